#include "engine/platform/sdl/SdlQuads.h"

#include <algorithm>

namespace engine {

void NormaliseQuadsForSdl(uint32_t* idx, size_t count, float* xy, const float* uv) {
    auto X = [&](uint32_t v) { return xy[v * 2]; };
    auto Y = [&](uint32_t v) { return xy[v * 2 + 1]; };
    // The corners of an axis-aligned rectangle split along a diagonal, or false.
    auto asRectangle = [&](const uint32_t* a, const uint32_t* b, uint32_t out[4]) {
        for (const uint32_t* t : {a, b})
            if (t[0] == t[1] || t[1] == t[2] || t[0] == t[2]) return false;
        uint32_t shared[2] = {0, 0};
        uint32_t own[2] = {0, 0};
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
        uint32_t c[4] = {shared[0], own[0], shared[1], own[1]};
        float x0 = std::min({X(c[0]), X(c[1]), X(c[2]), X(c[3])});
        float x1 = std::max({X(c[0]), X(c[1]), X(c[2]), X(c[3])});
        float y0 = std::min({Y(c[0]), Y(c[1]), Y(c[2]), Y(c[3])});
        float y1 = std::max({Y(c[0]), Y(c[1]), Y(c[2]), Y(c[3])});
        if (x0 == x1 || y0 == y1) return false;
        int slots[4] = {-1, -1, -1, -1}; // TL, TR, BR, BL
        for (uint32_t v : c) {
            bool left = X(v) == x0, right = X(v) == x1, top = Y(v) == y0, bottom = Y(v) == y1;
            int slot = left && top ? 0 : right && top ? 1 : right && bottom ? 2 : left && bottom ? 3 : -1;
            if (slot < 0 || slots[slot] != -1) return false;
            slots[slot] = static_cast<int>(v);
        }
        // Shared corners must be opposite (0-2 or 1-3), or the triangles don't tile the rectangle.
        bool diagonal = (static_cast<int>(shared[0]) == slots[0] && static_cast<int>(shared[1]) == slots[2]) ||
                        (static_cast<int>(shared[0]) == slots[2] && static_cast<int>(shared[1]) == slots[0]) ||
                        (static_cast<int>(shared[0]) == slots[1] && static_cast<int>(shared[1]) == slots[3]) ||
                        (static_cast<int>(shared[0]) == slots[3] && static_cast<int>(shared[1]) == slots[1]);
        if (!diagonal) return false;
        for (int i = 0; i < 4; ++i) out[i] = static_cast<uint32_t>(slots[i]);
        return true;
    };
    bool havePrev = false;
    for (size_t t = 0; t + 3 <= count; t += 3) {
        uint32_t corners[4];
        if (!havePrev || !asRectangle(idx + t - 3, idx + t, corners)) {
            havePrev = true; // this triangle waits to be paired with the next one
            continue;
        }
        havePrev = false; // SDL joins these two; the next triangle starts a new pair
        const uint32_t TL = corners[0], TR = corners[1], BR = corners[2], BL = corners[3];
        if (uv) {
            auto U = [&](uint32_t v) { return uv[v * 2]; };
            auto V = [&](uint32_t v) { return uv[v * 2 + 1]; };
            bool upright = U(TL) == U(BL) && U(TR) == U(BR) && V(TL) == V(TR) && V(BL) == V(BR);
            if (!upright) {
                xy[TR * 2] += 1e-3f;
                continue;
            }
        }
        const uint32_t good[6] = {TL, TR, BR, TL, BR, BL};
        std::copy(good, good + 6, idx + t - 3);
    }
}

} // namespace engine
