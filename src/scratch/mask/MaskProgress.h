#pragma once
// The progress counters of one mask and the share they make.
//   weighted, total weight above 0:  clamp(scraped weight / total weight, 0, 1)
//   otherwise, a denominator above 0: scraped pixels / denominator, not clamped (a card's
//                                     denominator is all its pixels, covered or not, so a mask
//                                     with uncovered pixels never reaches 1 that way)
//   otherwise                          0
#include <algorithm>
#include <cstdint>

namespace scratch {

struct MaskProgress {
    int64_t scrapedPixels = 0;
    float scrapedWeight = 0.f;
    float totalWeight = 0.f;

    float Share(bool weighted, int64_t denominator) const {
        if (weighted && totalWeight > 0.f) return std::clamp(scrapedWeight / totalWeight, 0.f, 1.f);
        if (denominator > 0) return static_cast<float>(scrapedPixels) / static_cast<float>(denominator);
        return 0.f;
    }
    void Reset() { *this = {}; }
};

} // namespace scratch
