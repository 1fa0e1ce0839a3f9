/*
 * Builds the alpha and path tweens by handing the component to the kit's shortcuts, so a null
 * component comes back as a null tween for the caller to check.
 */
#include "shell/view/TweenExtension.h"

namespace shell {

kit::TweenerPtr<float> TweenExtension::TweenAlpha(engine::CanvasGroup* cg, float targetValue, float duration) {
    return kit::TweenFade(cg, targetValue, duration);
}

kit::TweenerPtr<float> TweenExtension::TweenAlpha(engine::TextMesh* text, float targetValue, float duration) {
    return kit::TweenFade(text, targetValue, duration);
}

std::shared_ptr<kit::PathTweener> TweenExtension::TweenPath(engine::Rigidbody2D* body,
                                                            std::vector<engine::Vector3> path, float duration,
                                                            kit::PathType pathType, kit::PathMode pathMode,
                                                            int resolution, std::optional<engine::Color>) {
    auto tween = kit::TweenPath(body, std::move(path), duration, pathType, resolution < 2 ? 1 : resolution);
    // The path mode is not an argument of the kit call, so it is set afterwards, and only when a
    // tween was made.
    if (tween) tween->SetPathMode(pathMode);
    return tween;
}

} // namespace shell
