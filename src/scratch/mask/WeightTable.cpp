/*
 * Turns a pixel's distance from a centre into a weight, and shares the finished tables between
 * callers. Get looks a table up by formula, mask size and nominal side under a lock and builds it
 * on a miss; the constructor fills it row by row through Evaluate, so a stored weight equals a
 * direct call with the same arguments.
 */
#include "scratch/mask/WeightTable.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <tuple>

namespace scratch {

namespace {

float Distance(float x, float y, float cx, float cy) {
    float dx = x - cx;
    float dy = y - cy;
    return std::sqrt(dx * dx + dy * dy);
}

// Powers are taken in double and rounded back, as the game's float power always did.
float Power(float base, float exponent) {
    return static_cast<float>(std::pow(static_cast<double>(base), static_cast<double>(exponent)));
}

} // namespace

float WeightTable::Evaluate(WeightFormula formula, int x, int y, int width, int height, int textureSize) {
    const auto fx = static_cast<float>(x);
    const auto fy = static_cast<float>(y);
    switch (formula) {
    case WeightFormula::Uniform:
        return 1.f;
    case WeightFormula::Base: {
        float h = static_cast<float>(textureSize) * 0.5f;
        // With textureSize 256, h is 128: a pixel 64 away from the centre weighs 0.5, and beyond
        // 0.7 * h (89.6) the floor of 0.3 holds.
        return std::clamp(1.f - Distance(fx, fy, h, h) / h, 0.3f, 1.f);
    }
    case WeightFormula::CentrePower8: {
        float c = static_cast<float>(textureSize) * 0.5f;
        // Halfway out, 0.5^8 gives about 0.0039. The floor of 0.001 takes over once the base drops
        // below about 0.42.
        return std::clamp(Power(1.f - Distance(fx, fy, c, c) / c, 8.f), 0.001f, 1.f);
    }
    case WeightFormula::HalfDiagonalPower12: {
        float cx = static_cast<float>(width) * 0.5f;
        float cy = static_cast<float>(height) * 0.5f;
        float dmax = std::sqrt(cx * cx + cy * cy);
        // Pixel (0, 0) lies exactly dmax away, so its base is 0 and the floor gives 0.001. A
        // quarter of the way out, 0.75^12 gives about 0.032.
        return std::clamp(Power(1.f - Distance(fx, fy, cx, cy) / dmax, 12.f), 0.001f, 1.f);
    }
    }
    return 1.f;
}

// A negative side counts as 0 and leaves the table empty. m_Weights is sized from m_Width and
// m_Height, so these must stay declared before it.
WeightTable::WeightTable(WeightFormula formula, int width, int height, int textureSize)
    : m_Formula(formula), m_Width(std::max(width, 0)), m_Height(std::max(height, 0)),
      m_Weights(static_cast<size_t>(m_Width) * static_cast<size_t>(m_Height)) {
    for (int y = 0; y < m_Height; ++y)
        for (int x = 0; x < m_Width; ++x)
            m_Weights[static_cast<size_t>(y) * m_Width + x] = Evaluate(formula, x, y, m_Width, m_Height, textureSize);
}

std::shared_ptr<const WeightTable> WeightTable::Get(WeightFormula formula, int width, int height, int textureSize) {
    // Only the two formulas that read it are keyed by the nominal size.
    if (formula == WeightFormula::Uniform || formula == WeightFormula::HalfDiagonalPower12) textureSize = 0;
    static std::mutex mutex;
    static std::map<std::tuple<int, int, int, int>, std::shared_ptr<const WeightTable>> tables;
    // Held through the build as well, so two threads asking for the same table get one build and
    // one pointer.
    std::lock_guard lock(mutex);
    auto& slot = tables[{static_cast<int>(formula), width, height, textureSize}];
    // A new key starts with a null pointer, which marks the table as not built yet. The map keeps
    // its own reference, so a table outlives its last user.
    if (!slot) slot = std::make_shared<const WeightTable>(formula, width, height, textureSize);
    return slot;
}

} // namespace scratch
