/*
 * Turns a radius into one half-width per row distance and derives pixel counts from those spans.
 * SetRadius fills the table HalfWidth reads, so a default-built shape needs it first.
 */
#include "scratch/mask/DiscShape.h"

#include <algorithm>
#include <cmath>

namespace scratch {

int64_t DiscShape::FloorSqrt(int64_t v) {
    if (v <= 0) return 0;
    auto s = static_cast<int64_t>(std::sqrt(static_cast<double>(v)));
    // The double root can be one off either way for large values; settle it in integers.
    while (s * s > v) --s;
    while ((s + 1) * (s + 1) <= v) ++s;
    return s;
}

void DiscShape::SetRadius(int radius) {
    radius = std::max(radius, 0);
    if (radius == m_Radius) return;
    m_Radius = radius;
    m_Half.resize(static_cast<size_t>(radius) + 1);
    const int64_t r2 = static_cast<int64_t>(radius) * radius;
    m_Count = 0;
    for (int dy = 0; dy <= radius; ++dy) {
        int hw = static_cast<int>(FloorSqrt(r2 - static_cast<int64_t>(dy) * dy));
        m_Half[static_cast<size_t>(dy)] = hw;
        // The middle row counts once, the others twice, for dy and −dy. Radius 2 has half-widths
        // 2, 1, 0, giving 5 + 2 × 3 + 2 × 1 = 13.
        m_Count += (dy == 0 ? 1 : 2) * (2 * static_cast<int64_t>(hw) + 1);
    }
}

int64_t DiscShape::ClippedPixelCount(int cx, int cy, int width, int height) const {
    int64_t n = 0;
    const int y0 = std::max(cy - m_Radius, 0);
    const int y1 = std::min(cy + m_Radius, height - 1);
    for (int y = y0; y <= y1; ++y) {
        int hw = HalfWidth(y - cy);
        int x0 = std::max(cx - hw, 0);
        int x1 = std::min(cx + hw, width - 1);
        // A row inside the mask vertically can still lie wholly to its left or right.
        if (x1 >= x0) n += x1 - x0 + 1;
    }
    return n;
}

} // namespace scratch
