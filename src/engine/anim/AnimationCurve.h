#pragma once
// A curve of keys joined by cubic Hermite segments: each key has a time, a value and the
// slopes going in and out of it. Outside the first and last key the curve holds the end
// values. Used by clips, particle modules over a particle's life, and custom tween eases.
//
// Curves built from (time, value) pairs get smooth slopes: an inner key takes the slope
// between its neighbours, an end key the slope towards its one neighbour.
#include <nlohmann/json_fwd.hpp>

#include <initializer_list>
#include <utility>
#include <vector>

namespace engine {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);
    // Keys (time, value) with smooth slopes.
    AnimationCurve(std::initializer_list<std::pair<float, float>> points);

    static AnimationCurve Constant(float value);
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);

    // 0 for a curve without keys; the key's value for a single key.
    float Evaluate(float time) const;

    // Keys are kept sorted by time; AddKey returns the index of the new key.
    int AddKey(Keyframe key);
    int AddKey(float time, float value);
    const std::vector<Keyframe>& Keys() const { return m_Keys; }
    int Length() const { return static_cast<int>(m_Keys.size()); }
    bool Empty() const { return m_Keys.empty(); }
    // Recomputes every key's slopes as described above.
    void SmoothTangents();
    // Time of the last key (0 without keys).
    float EndTime() const { return m_Keys.empty() ? 0.f : m_Keys.back().time; }

private:
    std::vector<Keyframe> m_Keys;
};

// Reads [[t, v], ...] (smooth slopes), [[t, v, in, out], ...], or {"keys": [...]}; a malformed
// entry is skipped. A plain number is a constant curve.
AnimationCurve ReadAnimationCurve(const nlohmann::json& j, const AnimationCurve& fallback = {});

} // namespace engine
