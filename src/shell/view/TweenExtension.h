#pragma once
// Tweens the form base, the tween sequence and the entity helpers build on: the alpha of a
// canvas group and of a world text, and a path for a 2D physics body. Each is the kit's tween
// of that property (kit/tween/Shortcuts.h), whose target is the component, so it stops with it.
#include <memory>
#include <optional>
#include <vector>

#include "engine/math/Math.h"
#include "kit/tween/Shortcuts.h"

namespace engine {
class CanvasGroup;
class Rigidbody2D;
class TextMesh;
} // namespace engine

namespace shell {

class TweenExtension {
public:
    // A float tween that reads and writes the group's alpha, to targetValue over duration.
    // nullptr for a null group.
    static kit::TweenerPtr<float> TweenAlpha(engine::CanvasGroup* canvasGroup, float targetValue, float duration);
    // The same on the alpha of a world text's colour. nullptr for a null text.
    static kit::TweenerPtr<float> TweenAlpha(engine::TextMesh* text, float targetValue, float duration);
    // A path tween over the points: it reads the body's 2D position (z 0) and moves the body
    // through MovePosition, so the body reaches each point in the physics step and draws
    // interpolated. A resolution below 2 becomes 1. The gizmo colour is an editor aid; nothing
    // is drawn in the game. nullptr for a null body.
    static std::shared_ptr<kit::PathTweener> TweenPath(engine::Rigidbody2D* body, std::vector<engine::Vector3> path,
                                                       float duration, kit::PathType pathType = kit::PathType::Linear,
                                                       kit::PathMode pathMode = kit::PathMode::Full3D,
                                                       int resolution = 10,
                                                       std::optional<engine::Color> gizmoColor = std::nullopt);
};

} // namespace shell
