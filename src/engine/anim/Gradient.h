#pragma once
// A colour gradient over [0, 1]: colour keys and alpha keys, each blended linearly between its
// neighbours and held beyond the first and last key. Particles use it for colour over life.
#include <nlohmann/json_fwd.hpp>

#include <vector>

#include "engine/math/Math.h"

namespace engine {

class Gradient {
public:
    struct ColorKey {
        Color color;
        float time = 0;
    };
    struct AlphaKey {
        float alpha = 1;
        float time = 0;
    };

    Gradient() = default;
    Gradient(std::vector<ColorKey> colors, std::vector<AlphaKey> alphas);

    // White and opaque without keys.
    Color Evaluate(float time) const;
    const std::vector<ColorKey>& ColorKeys() const { return m_Colors; }
    const std::vector<AlphaKey>& AlphaKeys() const { return m_Alphas; }

private:
    std::vector<ColorKey> m_Colors;
    std::vector<AlphaKey> m_Alphas;
};

// {"colorKeys": [[time, "#RRGGBB"], ...], "alphaKeys": [[time, alpha], ...]}; bad keys are skipped.
Gradient ReadGradient(const nlohmann::json& j);

} // namespace engine
