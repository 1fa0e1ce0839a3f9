#pragma once
// One mask of a lottery card: its byte mask (MaskBuffer, texture included), its progress
// counters and the weight table its stamps add from. The card form owns one (single-mask
// mode) or many (one per cell); this class knows nothing of the UI, so the benchmark and the
// core tests drive it directly.
//
// A stamp clears the covered pixels (alpha above 0.1) of an exact disc, visiting rows from the
// bottom and each row left to right, and adds, pixel by pixel in that order, the pixel's weight
// (weighted) or 1 (unweighted) to the counters. Totals are the sum of the weights of the
// covered pixels, row by row from the bottom, in floats.
//
// Progress, weighted with a total above 0: clamp(scraped weight / total, 0, 1); otherwise
// cleared pixels / all pixels of the mask (covered or not; not clamped); 0 for an empty mask.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/math/Math.h"
#include "scratch/mask/MaskBuffer.h"
#include "scratch/mask/MaskProgress.h"
#include "scratch/mask/WeightTable.h"

namespace scratch {

class DiscShape;

// What one brush stamp did, for the particles and the caller's bookkeeping.
struct ScrapeInfo {
    int scrapedPixelCount = 0;
    float totalAlphaReduction = 0.f;
    // Multi-mask stamps: mean position of the cleared pixels in texture fractions (x / W, y / H),
    // the stamp centre when nothing was cleared. Single-mask stamps: the image's local point.
    engine::Vector2 centerPosition;
    // Brush radius / the larger texture side.
    float affectedRadius = 0.f;
    engine::Vector2 scrapeDirection;
    engine::Color scrapedColor;
};

class LotteryMask {
public:
    // A transparent width × height mask.
    LotteryMask(int width, int height, std::string name = "LotteryMask");

    MaskBuffer& Buffer() { return *m_Buffer; }
    const MaskBuffer& Buffer() const { return *m_Buffer; }
    int Width() const { return m_Buffer->Width(); }
    int Height() const { return m_Buffer->Height(); }
    int64_t PixelCount() const { return m_Buffer->PixelCount(); }

    MaskProgress& Counters() { return m_Progress; }
    const MaskProgress& Counters() const { return m_Progress; }
    float Progress(bool weighted) const { return m_Progress.Share(weighted, PixelCount()); }

    // The weights this mask's stamps and totals use: the shared table of the formula for this
    // mask's size on a card of that nominal texture side. Fetched again only when one changes.
    void SetWeightFormula(WeightFormula formula, int textureSize);
    WeightFormula Formula() const { return m_Formula; }
    const WeightTable& Weights();
    float WeightAt(int x, int y) { return Weights().At(x, y); }

    // One stamp centred on (cx, cy); the counters grow by what it cleared.
    StampStats Stamp(int cx, int cy, const DiscShape& disc, bool weighted);
    // Sets and returns the total weight of the covered pixels.
    float CalculateTotalWeight();

private:
    std::unique_ptr<MaskBuffer> m_Buffer;
    MaskProgress m_Progress;
    WeightFormula m_Formula = WeightFormula::Base;
    int m_FormulaTextureSize = 512;
    std::shared_ptr<const WeightTable> m_Weights;
};

} // namespace scratch
