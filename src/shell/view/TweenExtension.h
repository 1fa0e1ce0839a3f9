#pragma once
// Alpha tweens the form base, the tween sequence and the entity helpers build on.
#include "kit/tween/Shortcuts.h"

namespace engine {
class CanvasGroup;
}

namespace shell {

class TweenExtension {
public:
    // A float tween that reads and writes the group's alpha, to targetValue over duration.
    // Its target is the group, so it stops with it. nullptr for a null group.
    static kit::TweenerPtr<float> TweenAlpha(engine::CanvasGroup* canvasGroup, float targetValue, float duration);
};

} // namespace shell
