#pragma once
// Ease curves: map a tween's progress t in [0, 1] to the fraction of the way from its start to
// its end value. Every ease gives 0 at t = 0 and 1 at t = 1; the Back and Elastic kinds leave
// [0, 1] in between (overshoot). A custom ease is an AnimationCurve whose time axis, from 0 to
// its last key, is laid over the tween's progress; its value is the fraction.
#include <string_view>

namespace engine {
class AnimationCurve;
}

namespace kit {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InBack,
    OutBack,
    OutElastic,
    OutBounce,
};

float EvaluateEase(Ease ease, float t);
float EvaluateEase(const engine::AnimationCurve& curve, float t);

// The enumerator's name ("OutQuad"); "Linear" for values out of range.
std::string_view EaseName(Ease ease);
// Parses an ease name; false (out untouched) when unknown.
bool ParseEase(std::string_view name, Ease& out);

} // namespace kit
