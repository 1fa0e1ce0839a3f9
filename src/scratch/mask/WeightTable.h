#pragma once
// How much each mask pixel counts towards a surface's progress, precomputed once per formula
// and mask size: a stamp adds table[y * width + x] for every pixel it clears, and a total is a
// sum over the covered pixels, so no formula is evaluated while scratching.
//
// The formulas, with (x, y) the pixel and d its distance to the centre, all in floats:
//   Uniform               1 everywhere (the shovel's brush counts every pixel alike)
//   Base                  clamp(1 − d / h, 0.3, 1), h = textureSize / 2, centre (h, h)
//   CentrePower8          clamp((1 − d / c)^8, 0.001, 1), c = textureSize / 2, centre (c, c),
//                         on any mask size (the red and yellow cells)
//   HalfDiagonalPower12   clamp((1 − d / dmax)^12, 0.001, 1), centre (W / 2, H / 2) and dmax
//                         half the mask's diagonal (the green card)
#include <cstdint>
#include <memory>
#include <vector>

namespace scratch {

enum class WeightFormula { Uniform, Base, CentrePower8, HalfDiagonalPower12 };

class WeightTable {
public:
    // The shared table of a formula for a width × height mask on a surface whose nominal
    // texture side is textureSize (read by Base and CentrePower8 only). Built on first request
    // and kept for the program's life; the pointer stays valid as long as it is held.
    static std::shared_ptr<const WeightTable> Get(WeightFormula formula, int width, int height, int textureSize);
    // One pixel's weight, evaluated from the formula (what the table holds).
    static float Evaluate(WeightFormula formula, int x, int y, int width, int height, int textureSize);

    WeightTable(WeightFormula formula, int width, int height, int textureSize);

    WeightFormula Formula() const { return m_Formula; }
    int Width() const { return m_Width; }
    int Height() const { return m_Height; }
    float At(int x, int y) const { return m_Weights[static_cast<size_t>(y) * m_Width + x]; }
    const float* Data() const { return m_Weights.data(); }

private:
    WeightFormula m_Formula;
    int m_Width;
    int m_Height;
    std::vector<float> m_Weights;
};

} // namespace scratch
