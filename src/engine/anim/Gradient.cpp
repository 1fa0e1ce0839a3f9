/*
 * Turns a position t into a colour by blending between neighbouring keys, with colour and alpha
 * looked up in separate lists. The constructor sorts both lists once and the lookup relies on that
 * order, so JSON may list its keys in any order.
 */
#include "engine/anim/Gradient.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "engine/assets/Serialization.h"

namespace engine {

Gradient::Gradient(std::vector<ColorKey> colors, std::vector<AlphaKey> alphas)
    : m_Colors(std::move(colors)), m_Alphas(std::move(alphas)) {
    // Stable, so keys that share a time keep their given order, which sets the direction of a hard
    // step.
    std::stable_sort(m_Colors.begin(), m_Colors.end(), [](auto& a, auto& b) { return a.time < b.time; });
    std::stable_sort(m_Alphas.begin(), m_Alphas.end(), [](auto& a, auto& b) { return a.time < b.time; });
}

namespace {
// Needs sorted, non-empty keys. With keys at 0.2 and 0.6, t = 0.3 gives f = 0.1 / 0.4 = 0.25.
// Where two keys share a time, that exact t gives the first, and just after it the second takes
// over.
template <class Key, class Get, class Mix> auto Blend(const std::vector<Key>& keys, float t, Get get, Mix mix) {
    if (t <= keys.front().time) return get(keys.front());
    if (t >= keys.back().time) return get(keys.back());
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].time) {
            float span = keys[i].time - keys[i - 1].time;
            float f = span > 0 ? (t - keys[i - 1].time) / span : 1.f;
            return mix(get(keys[i - 1]), get(keys[i]), f);
        }
    }
    return get(keys.back());
}
} // namespace

Color Gradient::Evaluate(float t) const {
    Color c = Color::White();
    if (!m_Colors.empty()) {
        c = Blend(
            m_Colors, t, [](const ColorKey& k) { return k.color; },
            [](Color a, Color b, float f) { return Color::Lerp(a, b, f); });
    }
    // Alpha held in the colour keys is dropped here; only alpha keys can make the result
    // transparent.
    c.a = 1.f;
    if (!m_Alphas.empty()) {
        c.a = Blend(
            m_Alphas, t, [](const AlphaKey& k) { return k.alpha; },
            [](float a, float b, float f) { return math::Lerp(a, b, f); });
    }
    return c;
}

Gradient ReadGradient(const nlohmann::json& j) {
    std::vector<Gradient::ColorKey> colors;
    std::vector<Gradient::AlphaKey> alphas;
    if (!j.is_object()) return {};
    if (auto it = j.find("colorKeys"); it != j.end() && it->is_array())
        for (auto& k : *it)
            if (k.is_array() && k.size() >= 2 && k[0].is_number())
                colors.push_back({ReadColor(k[1]), k[0].get<float>()});
    // Files put the time first and the structs put it last, hence the swapped indices.
    if (auto it = j.find("alphaKeys"); it != j.end() && it->is_array())
        for (auto& k : *it)
            if (k.is_array() && k.size() >= 2 && k[0].is_number() && k[1].is_number())
                alphas.push_back({k[1].get<float>(), k[0].get<float>()});
    return Gradient(std::move(colors), std::move(alphas));
}

} // namespace engine
