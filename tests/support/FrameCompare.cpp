/*
 * Measures how far two pictures differ and draws one draw list in two ways to get such pictures.
 * Both drawing functions start from black and return a texture, which CompareFrames takes pixel by
 * pixel.
 */
#include "support/FrameCompare.h"

#include <SDL.h>

#include <cstdlib>

#include <fmt/format.h>

#include "engine/platform/sdl/SdlRenderBackend.h"
#include "engine/render/SoftRasteriser.h"

namespace testing_support {

std::string FrameDiff::Describe() const {
    return fmt::format("{} of {} pixels differ by more than the tolerance ({:.3f} %), largest difference {}, "
                       "mean {:.4f}",
                       differing, pixels, 100.0 * DifferingShare(), maxDelta, meanDelta);
}

FrameDiff CompareFrames(const engine::Texture2D& a, const engine::Texture2D& b, int tolerance) {
    FrameDiff d;
    d.pixels = static_cast<int64_t>(a.Width()) * a.Height();
    if (a.Width() != b.Width() || a.Height() != b.Height()) {
        // Sizes must match before the loop below, which indexes both pixel arrays with one
        // counter. On a mismatch all of a's pixels count as differing and meanDelta stays 0.
        d.differing = d.pixels;
        d.maxDelta = 255;
        return d;
    }
    double sum = 0;
    const auto& pa = a.Pixels();
    const auto& pb = b.Pixels();
    for (size_t i = 0; i < pa.size(); ++i) {
        const int dr = std::abs(pa[i].r - pb[i].r), dg = std::abs(pa[i].g - pb[i].g);
        const int db = std::abs(pa[i].b - pb[i].b), da = std::abs(pa[i].a - pb[i].a);
        // A pixel is judged by its worst channel: with tolerance 2, differences of 1, 2, 0 and 3
        // give m = 3, so it counts once, while sum grows by 6.
        const int m = std::max({dr, dg, db, da});
        sum += dr + dg + db + da;
        d.maxDelta = std::max(d.maxDelta, m);
        if (m > tolerance) ++d.differing;
    }
    // Four channels per pixel went into sum; an empty picture gives 0 instead of dividing by zero.
    d.meanDelta = d.pixels ? sum / (4.0 * static_cast<double>(d.pixels)) : 0;
    return d;
}

std::unique_ptr<engine::Texture2D> DrawWithSdl(const engine::DrawList& list, int width, int height) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return nullptr;
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        SDL_FreeSurface(surface);
        return nullptr;
    }
    std::unique_ptr<engine::Texture2D> frame;
    {
        // The inner scope ends the backend's life before its renderer is destroyed; frame is
        // declared outside to outlast it.
        engine::SdlRenderBackend backend(renderer);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        backend.Draw(list, width, height);
        SDL_RenderFlush(renderer);
        frame = backend.ReadPixels(width, height);
    }
    // The renderer draws into the surface, so it goes first.
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    return frame;
}

std::unique_ptr<engine::Texture2D> DrawWithRasteriser(const engine::DrawList& list, int width, int height,
                                                      int threads) {
    engine::SoftRasteriser r(threads);
    r.Submit(list, width, height);
    r.Rasterise();
    return r.ReadPixels();
}

} // namespace testing_support
