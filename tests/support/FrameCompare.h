#pragma once
// Frames side by side: the software rasteriser's picture against the one SDL's own software
// renderer draws from the same draw list, made in the same run (no stored golden images).
#include <memory>
#include <string>

#include "engine/render/DrawList.h"
#include "engine/render/Texture2D.h"

namespace testing_support {

struct FrameDiff {
    int64_t pixels = 0;    // compared
    int64_t differing = 0; // with a channel off by more than the tolerance
    int maxDelta = 0;      // the largest difference of one channel
    double meanDelta = 0;  // mean absolute difference per channel
    std::string Describe() const;
    double DifferingShare() const { return pixels ? static_cast<double>(differing) / static_cast<double>(pixels) : 0; }
};

// Compares colour and alpha; frames of different sizes differ everywhere.
FrameDiff CompareFrames(const engine::Texture2D& a, const engine::Texture2D& b, int tolerance);

// The list drawn by SDL's software renderer on a black width x height surface, nullptr when SDL
// can't make one.
std::unique_ptr<engine::Texture2D> DrawWithSdl(const engine::DrawList& list, int width, int height);
// The list drawn by the software rasteriser on black.
std::unique_ptr<engine::Texture2D> DrawWithRasteriser(const engine::DrawList& list, int width, int height,
                                                      int threads = 0);

} // namespace testing_support
