#include "shell/view/TweenExtension.h"

#include "engine/ui/CanvasGroup.h"

namespace shell {

kit::TweenerPtr<float> TweenExtension::TweenAlpha(engine::CanvasGroup* cg, float targetValue, float duration) {
    if (!cg) return nullptr;
    auto t = kit::Tweens::To<float>([cg] { return cg->GetAlpha(); }, [cg](float a) { cg->SetAlpha(a); }, targetValue,
                                    duration);
    t->SetTarget(cg);
    return t;
}

} // namespace shell
