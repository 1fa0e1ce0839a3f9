/*
 * Turns a tween's progress into the fraction of the way covered, by a built-in formula or a custom
 * curve, and converts ease names to and from the enum. The built-in path fixes both ends before it
 * picks a formula, so the formulas only see values strictly between 0 and 1.
 */
#include "kit/tween/Ease.h"

#include <cmath>

#include "engine/anim/AnimationCurve.h"

namespace kit {

namespace {
constexpr float kBack = 1.70158f;
constexpr float kPi = 3.14159265358979323846f;

// Four parabolas of the same steepness. Since 7.5625 is 2.75 squared, the first reaches 1 at t = 1
// / 2.75; the later ones start and end at 1 and dip to 0.75, 0.9375 and 0.984375.
float OutBounce(float t) {
    const float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// Indexed by the enum's value, so the order here must match the enumerators in Ease.
constexpr std::string_view kNames[] = {"Linear",     "InQuad", "OutQuad", "InOutQuad",  "InCubic",  "OutCubic",
                                       "InOutCubic", "InBack", "OutBack", "OutElastic", "OutBounce"};
} // namespace

float EvaluateEase(Ease ease, float t) {
    // Exact ends, whatever rounding the formulas do.
    if (t <= 0.f) return 0.f;
    if (t >= 1.f) return 1.f;
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::InQuad:
        return t * t;
    case Ease::OutQuad:
        return t * (2.f - t);
    case Ease::InOutQuad:
        return t < 0.5f ? 2.f * t * t : 1.f - 2.f * (1.f - t) * (1.f - t);
    case Ease::InCubic:
        return t * t * t;
    case Ease::OutCubic: {
        float u = t - 1.f;
        return u * u * u + 1.f;
    }
    case Ease::InOutCubic: {
        if (t < 0.5f) return 4.f * t * t * t;
        float u = 1.f - t;
        return 1.f - 4.f * u * u * u;
    }
    case Ease::InBack:
        // Goes below 0 first: t = 0.5 gives about -0.088. OutBack is its mirror image and gives
        // about 1.088 there.
        return t * t * ((kBack + 1.f) * t - kBack);
    case Ease::OutBack: {
        float u = t - 1.f;
        return u * u * ((kBack + 1.f) * u + kBack) + 1.f;
    }
    case Ease::OutElastic:
        // At t = 1 this formula would give about 1.0005, which is why the end is returned exactly
        // above.
        return std::pow(2.f, -10.f * t) * std::sin((t * 10.f - 0.75f) * (2.f * kPi / 3.f)) + 1.f;
    case Ease::OutBounce:
        return OutBounce(t);
    }
    return t;
}

float EvaluateEase(const engine::AnimationCurve& curve, float t) {
    // The curve's own time axis, up to its last key, spans the whole tween.
    float end = curve.EndTime();
    // With the last key at 2, progress 0.25 reads the curve at 0.5. A curve without a positive end
    // time is read at t itself, as there is nothing to stretch.
    return curve.Evaluate(end > 0.f ? t * end : t);
}

std::string_view EaseName(Ease ease) {
    auto i = static_cast<size_t>(ease);
    return i < std::size(kNames) ? kNames[i] : kNames[0];
}

bool ParseEase(std::string_view name, Ease& out) {
    for (size_t i = 0; i < std::size(kNames); ++i)
        if (kNames[i] == name) {
            out = static_cast<Ease>(i);
            return true;
        }
    return false;
}

} // namespace kit
