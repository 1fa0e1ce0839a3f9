#pragma once
// Plays a clip of an Animation component forward or backward under a tween, on unscaled
// time: the tween, not the component's own playback, sets the clip's time at every update,
// so a clip plays at real speed whatever the game's time scale, and backwards when asked.
// Form opening and closing animations use it.
//
// The tween runs linearly over (clip length - 0.001) seconds, targets the component (it stops
// with it), and when it completes the clip is left at its end (forward) or at 0 (backward),
// no longer playing by itself, and onComplete runs. A clip shorter than 0.001 s gets a tween
// of duration 0, which completes at the next frame.
#include <functional>
#include <string>

#include "kit/tween/Tween.h"

namespace engine {
class Animation;
}

namespace shell {

class AnimationExtension {
public:
    // The tween, or nullptr when the component is null or has no clip of that name; then a
    // warning is logged and onComplete runs at once, so that a form waiting for it goes on.
    static kit::TweenPtr PlayForward(engine::Animation* animation, const std::string& clipName,
                                     std::function<void()> onComplete = nullptr);
    static kit::TweenPtr PlayBackward(engine::Animation* animation, const std::string& clipName,
                                      std::function<void()> onComplete = nullptr);
};

} // namespace shell
