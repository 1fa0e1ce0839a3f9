#pragma once
// Whether two triangles of a triangle list tile an axis-aligned rectangle, in a space with y
// down: SDL's renderer draws such a pair as one rectangle copy, so both the SDL backends and the
// rasteriser that stands in for SDL have to recognise the pairs the same way.
#include <algorithm>
#include <cstdint>

namespace engine {

// a and b are the three vertex indices of each triangle; x(v) and y(v) read vertex v's position.
// On true, corners holds the rectangle's corners TL, TR, BR, BL.
template <class XOf, class YOf>
bool AsRectangle(const uint32_t* a, const uint32_t* b, XOf x, YOf y, uint32_t corners[4]) {
    for (const uint32_t* t : {a, b})
        if (t[0] == t[1] || t[1] == t[2] || t[0] == t[2]) return false;
    uint32_t shared[2] = {0, 0}, own[2] = {0, 0};
    int ns = 0, no = 0;
    for (int i = 0; i < 3; ++i) {
        bool inA = b[i] == a[0] || b[i] == a[1] || b[i] == a[2];
        if (inA && ns < 2)
            shared[ns++] = b[i];
        else if (!inA && no < 1)
            own[no++] = b[i];
        else
            return false;
    }
    if (ns != 2 || no != 1) return false;
    for (int i = 0; i < 3; ++i)
        if (a[i] != shared[0] && a[i] != shared[1]) own[1] = a[i];
    // The two shared corners, then the one each triangle has of its own.
    const uint32_t c[4] = {shared[0], own[0], shared[1], own[1]};
    const float x0 = std::min({x(c[0]), x(c[1]), x(c[2]), x(c[3])});
    const float x1 = std::max({x(c[0]), x(c[1]), x(c[2]), x(c[3])});
    const float y0 = std::min({y(c[0]), y(c[1]), y(c[2]), y(c[3])});
    const float y1 = std::max({y(c[0]), y(c[1]), y(c[2]), y(c[3])});
    if (!(x0 < x1) || !(y0 < y1)) return false;
    int slots[4] = {-1, -1, -1, -1}; // TL, TR, BR, BL
    for (uint32_t v : c) {
        const bool left = x(v) == x0, right = x(v) == x1, top = y(v) == y0, bottom = y(v) == y1;
        const int slot = left && top ? 0 : right && top ? 1 : right && bottom ? 2 : left && bottom ? 3 : -1;
        if (slot < 0 || slots[slot] != -1) return false;
        slots[slot] = static_cast<int>(v);
    }
    // Shared corners must be opposite (0-2 or 1-3), or the triangles don't tile the rectangle.
    auto isSlot = [&](uint32_t v, int s) { return static_cast<int>(v) == slots[s]; };
    const bool diagonal =
        (isSlot(shared[0], 0) && isSlot(shared[1], 2)) || (isSlot(shared[0], 2) && isSlot(shared[1], 0)) ||
        (isSlot(shared[0], 1) && isSlot(shared[1], 3)) || (isSlot(shared[0], 3) && isSlot(shared[1], 1));
    if (!diagonal) return false;
    for (int i = 0; i < 4; ++i) corners[i] = static_cast<uint32_t>(slots[i]);
    return true;
}

} // namespace engine
