#pragma once
// The pixel set of a brush stamp: every offset (dx, dy) with dx² + dy² ≤ r², kept as one
// half-width per row, so a stamp walks whole row spans instead of testing a square. The
// half-widths are exact integer square roots, so the set is exactly the one the rule names.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace scratch {

class DiscShape {
public:
    DiscShape() = default;
    explicit DiscShape(int radius) { SetRadius(radius); }

    // Radius in pixels (negative counts as 0: the single centre pixel). Recomputes the spans
    // only when the radius changes, so a form may call it before every stamp.
    void SetRadius(int radius);
    int Radius() const { return m_Radius; }
    // The largest dx with dx² + dy² ≤ r², for |dy| ≤ r.
    int HalfWidth(int dy) const { return m_Half[static_cast<size_t>(dy < 0 ? -dy : dy)]; }
    // Pixels of the whole disc, and of the part that falls inside a width × height mask when
    // centred on (cx, cy).
    int64_t PixelCount() const { return m_Count; }
    int64_t ClippedPixelCount(int cx, int cy, int width, int height) const;

    // floor(sqrt(v)) for 0 ≤ v < 2^62 (0 for v < 0), exact.
    static int64_t FloorSqrt(int64_t v);

private:
    int m_Radius = -1;
    std::vector<int> m_Half;
    int64_t m_Count = 0;
};

} // namespace scratch
