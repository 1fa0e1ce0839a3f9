/*
 * Holds keys sorted by time and turns a time into a value by cubic interpolation between the two
 * keys around it. The constructors and AddKey keep that order, which the binary search in Evaluate
 * relies on. Slopes are stored per key and are not updated when a key is added, so SmoothTangents
 * has to run after the last AddKey for smooth results.
 */
#include "engine/anim/AnimationCurve.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

// Slopes are kept as given. The stable sort leaves keys with equal times in the order they came.
AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : m_Keys(std::move(keys)) {
    std::stable_sort(m_Keys.begin(), m_Keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve::AnimationCurve(std::initializer_list<std::pair<float, float>> points) {
    for (auto& [t, v] : points) AddKey(Keyframe{t, v, 0, 0});
    SmoothTangents();
}

AnimationCurve AnimationCurve::Constant(float value) {
    return AnimationCurve({Keyframe{0, value, 0, 0}});
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Two equal times would divide by zero, so the slope is 0 then. Linear(0, 0, 2, 1) gives 0.5
    // at both keys.
    float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.f;
    return AnimationCurve({Keyframe{t0, v0, slope, slope}, Keyframe{t1, v1, slope, slope}});
}

int AnimationCurve::AddKey(Keyframe key) {
    // upper_bound puts the new key after existing ones with the same time.
    auto it =
        std::upper_bound(m_Keys.begin(), m_Keys.end(), key.time, [](float t, const Keyframe& k) { return t < k.time; });
    it = m_Keys.insert(it, key);
    return static_cast<int>(it - m_Keys.begin());
}

int AnimationCurve::AddKey(float time, float value) {
    return AddKey(Keyframe{time, value, 0, 0});
}

void AnimationCurve::SmoothTangents() {
    size_t n = m_Keys.size();
    if (n < 2) {
        for (auto& k : m_Keys) k.inTangent = k.outTangent = 0;
        return;
    }
    auto slope = [this](size_t a, size_t b) {
        float dt = m_Keys[b].time - m_Keys[a].time;
        return dt > 0 ? (m_Keys[b].value - m_Keys[a].value) / dt : 0.f;
    };
    for (size_t i = 0; i < n; ++i) {
        // For keys (0, 0), (1, 1), (3, 0) the slopes come out as 1, 0 and -0.5.
        float s = i == 0 ? slope(0, 1) : (i == n - 1 ? slope(n - 2, n - 1) : slope(i - 1, i + 1));
        m_Keys[i].inTangent = m_Keys[i].outTangent = s;
    }
}

float AnimationCurve::Evaluate(float time) const {
    if (m_Keys.empty()) return 0.f;
    if (time <= m_Keys.front().time) return m_Keys.front().value;
    if (time >= m_Keys.back().time) return m_Keys.back().value;
    auto it =
        std::upper_bound(m_Keys.begin(), m_Keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& b = *it;
    const Keyframe& a = *(it - 1);
    float dt = b.time - a.time;
    if (dt <= 0) return b.value;
    // Infinite slopes are how stepped keys are written: hold the left value.
    if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) return a.value;
    // Slopes are per unit of time while s runs from 0 to 1, hence the factor dt on both slope
    // terms. Between (0, 0) and (2, 1) with flat slopes, time 0.5 gives s = 0.25 and the value
    // 0.15625.
    float s = (time - a.time) / dt;
    float s2 = s * s, s3 = s2 * s;
    float h00 = 2 * s3 - 3 * s2 + 1;
    float h10 = s3 - 2 * s2 + s;
    float h01 = -2 * s3 + 3 * s2;
    float h11 = s3 - s2;
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

AnimationCurve ReadAnimationCurve(const nlohmann::json& j, const AnimationCurve& fallback) {
    if (j.is_number()) return AnimationCurve::Constant(j.get<float>());
    const nlohmann::json* keys = &j;
    if (j.is_object()) {
        auto it = j.find("keys");
        if (it == j.end()) return fallback;
        keys = &*it;
    }
    if (!keys->is_array()) return fallback;
    std::vector<Keyframe> out;
    bool anyWithoutSlopes = false;
    for (const auto& k : *keys) {
        if (!k.is_array() || k.size() < 2 || !k[0].is_number() || !k[1].is_number()) continue;
        Keyframe key{k[0].get<float>(), k[1].get<float>(), 0, 0};
        if (k.size() >= 4 && k[2].is_number() && k[3].is_number()) {
            key.inTangent = k[2].get<float>();
            key.outTangent = k[3].get<float>();
        } else {
            anyWithoutSlopes = true;
        }
        out.push_back(key);
    }
    AnimationCurve curve(std::move(out));
    // One entry without slopes is enough to recompute all of them, including those written out in
    // other entries.
    if (anyWithoutSlopes) curve.SmoothTangents();
    return curve;
}

} // namespace engine
