#include "engine/platform/sdl/SdlQuads.h"

#include <algorithm>

#include "engine/render/RectangleQuad.h"

namespace engine {

void NormaliseQuadsForSdl(uint32_t* idx, size_t count, float* xy, const float* uv) {
    auto X = [&](uint32_t v) { return xy[v * 2]; };
    auto Y = [&](uint32_t v) { return xy[v * 2 + 1]; };
    bool havePrev = false;
    for (size_t t = 0; t + 3 <= count; t += 3) {
        uint32_t corners[4];
        if (!havePrev || !AsRectangle(idx + t - 3, idx + t, X, Y, corners)) {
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
