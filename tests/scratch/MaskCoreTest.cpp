// The mask core shared by every scratch surface: thresholds on bytes, disc stamps, weights,
// progress, the fade and the upload rectangle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "scratch/mask/AlphaThreshold.h"
#include "scratch/mask/DiscShape.h"
#include "scratch/mask/MaskBuffer.h"
#include "scratch/mask/MaskFade.h"
#include "scratch/mask/MaskProgress.h"
#include "scratch/mask/WeightTable.h"

using engine::Color32;
using engine::RectInt;
using namespace scratch;

namespace {

constexpr Color32 kGrey{204, 204, 204, 255};

// The rule as written: every offset of the square with dx² + dy² ≤ r² inside the mask.
int64_t BruteDiscCount(int cx, int cy, int r, int w, int h) {
    int64_t n = 0;
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx) {
            if (dx * dx + dy * dy > r * r) continue;
            int x = cx + dx, y = cy + dy;
            if (x >= 0 && y >= 0 && x < w && y < h) ++n;
        }
    return n;
}

} // namespace

TEST(AlphaThreshold, ByteTestMatchesTheFloatTestForEveryByte) {
    for (float t : {0.1f, 0.01f, 0.5f, 0.f}) {
        int edge = AlphaByteAbove(t);
        for (int b = 0; b < 256; ++b)
            EXPECT_EQ(static_cast<float>(b) / 255.f > t, b >= edge) << "threshold " << t << " byte " << b;
    }
    EXPECT_EQ(AlphaByteAbove(1.f), 256); // nothing is above 1
}

TEST(DiscShape, FloorSqrtIsExact) {
    for (int64_t s : {0LL, 1LL, 2LL, 3LL, 46340LL, 46341LL, 1000003LL, 94906265LL, 2147483647LL}) {
        int64_t sq = s * s;
        EXPECT_EQ(DiscShape::FloorSqrt(sq), s);
        if (sq > 0) {
            EXPECT_EQ(DiscShape::FloorSqrt(sq - 1), s - 1);
        }
        if (s > 1) {
            EXPECT_EQ(DiscShape::FloorSqrt(sq + 1), s);
        }
    }
}

TEST(DiscShape, SpansAreExactlyTheLatticeDisc) {
    for (int r : {0, 1, 2, 5, 15, 30, 60, 120, 614, 1023, 1229}) {
        DiscShape d(r);
        const int64_t r2 = static_cast<int64_t>(r) * r;
        for (int dy = -r; dy <= r; ++dy) {
            int64_t hw = d.HalfWidth(dy);
            EXPECT_LE(hw * hw + static_cast<int64_t>(dy) * dy, r2);
            EXPECT_GT((hw + 1) * (hw + 1) + static_cast<int64_t>(dy) * dy, r2);
        }
        if (r <= 120) {
            EXPECT_EQ(d.PixelCount(), BruteDiscCount(r, r, r, 2 * r + 1, 2 * r + 1)) << r;
        }
    }
    EXPECT_EQ(DiscShape(30).PixelCount(), 2821);
    EXPECT_EQ(DiscShape(-4).PixelCount(), 1); // a radius below 0 is the centre pixel
}

TEST(MaskStamp, RadiusThirtyOnA512MaskClearsTheClippedDisc) {
    struct Case {
        int x, y;
        int64_t expected; // -1: as many as the rule's own loop finds
    };
    const Case cases[] = {
        {0, 0, 736},    {256, 256, 2821}, {511, 511, 736}, {511, 0, 736}, {0, 256, -1},
        {30, 30, 2821}, {29, 256, -1},    {-30, 0, 1},     {-31, 0, 0},   {600, 600, 0},
    };
    DiscShape disc(30);
    for (const Case& c : cases) {
        MaskBuffer mask(512, 512);
        mask.FillAll(kGrey);
        int64_t expected = c.expected >= 0 ? c.expected : BruteDiscCount(c.x, c.y, 30, 512, 512);
        EXPECT_EQ(mask.EraseDisc(c.x, c.y, disc, kCoveredAlpha), expected) << c.x << "," << c.y;
        EXPECT_EQ(disc.ClippedPixelCount(c.x, c.y, 512, 512), expected);
        EXPECT_EQ(mask.CountCovered(kCoveredAlpha), 512 * 512 - expected);
        // Exactly the disc's pixels went.
        for (int y = std::max(0, c.y - 32); y <= std::min(511, c.y + 32); ++y)
            for (int x = std::max(0, c.x - 32); x <= std::min(511, c.x + 32); ++x) {
                bool inside = (x - c.x) * (x - c.x) + (y - c.y) * (y - c.y) <= 900;
                ASSERT_EQ(mask.At(x, y).a, inside ? 0 : 255) << x << "," << y;
            }
        // A second stamp in the same place finds nothing and marks nothing.
        mask.Upload();
        EXPECT_EQ(mask.EraseDisc(c.x, c.y, disc, kCoveredAlpha), 0);
        EXPECT_TRUE(mask.Dirty().Empty());
    }
}

TEST(MaskStamp, OnlyPixelsAboveTheThresholdAreCleared) {
    // Byte 25 is 0.098 (not above 0.1), 26 is 0.102; the fade's edge sits between 2 and 3.
    struct Case {
        uint8_t alpha;
        int threshold;
        bool cleared;
    };
    const Case cases[] = {{25, kCoveredAlpha, false}, {26, kCoveredAlpha, true}, {255, kCoveredAlpha, true},
                          {0, kCoveredAlpha, false},  {2, kFadingAlpha, false},  {3, kFadingAlpha, true}};
    DiscShape disc(3);
    for (const Case& c : cases) {
        MaskBuffer mask(16, 16);
        mask.FillAll({10, 20, 30, c.alpha});
        int n = mask.EraseDisc(8, 8, disc, c.threshold);
        EXPECT_EQ(n, c.cleared ? disc.PixelCount() : 0) << int(c.alpha);
        const Color32 expected = c.cleared ? Color32{0, 0, 0, 0} : Color32{10, 20, 30, c.alpha};
        EXPECT_EQ(mask.At(8, 8), expected);
        EXPECT_EQ(mask.CountCovered(c.threshold), c.cleared ? 256 - disc.PixelCount() : 0);
    }
}

TEST(MaskUpload, DirtyRectangleIsTheUnionOfClearedRowsAndUploadSendsExactlyIt) {
    MaskBuffer mask(512, 512);
    mask.FillSquare(100, 100, 20, kGrey); // x and y 80..120
    EXPECT_EQ(mask.Content(), (RectInt{80, 80, 41, 41}));
    mask.Upload();
    mask.Texture()->TakePendingUpload();
    EXPECT_EQ(mask.UploadCount(), 1);
    EXPECT_EQ(mask.UploadedPixels(), 41 * 41);

    DiscShape disc(10);
    // Centred on the square's top edge: only rows 110..120 find cover.
    EXPECT_GT(mask.EraseDisc(100, 120, disc, kCoveredAlpha), 0);
    EXPECT_EQ(mask.Dirty(), (RectInt{90, 110, 21, 11}));
    // Far from any cover: nothing cleared, nothing marked.
    EXPECT_EQ(mask.EraseDisc(400, 400, disc, kCoveredAlpha), 0);
    EXPECT_EQ(mask.Dirty(), (RectInt{90, 110, 21, 11}));
    // On the left edge: rows 80..100, spans reaching x = 70.
    EXPECT_GT(mask.EraseDisc(80, 90, disc, kCoveredAlpha), 0);
    EXPECT_EQ(mask.Dirty(), (RectInt{70, 80, 41, 41}));

    uint64_t version = mask.Texture()->Version();
    mask.Upload();
    EXPECT_EQ(mask.Texture()->TakePendingUpload(), (RectInt{70, 80, 41, 41}));
    EXPECT_GT(mask.Texture()->Version(), version);
    EXPECT_TRUE(mask.Dirty().Empty());
    // An upload with nothing changed is counted but sends nothing.
    mask.Upload();
    EXPECT_EQ(mask.UploadCount(), 3);
    EXPECT_EQ(mask.UploadedPixels(), 41 * 41 * 2);
    EXPECT_TRUE(mask.Texture()->TakePendingUpload().Empty());
}

TEST(MaskUpload, ClearWalksOnlyTheContentAndLeavesAFullyTransparentMask) {
    MaskBuffer mask(256, 256);
    mask.FillSquare(10, 10, 2, kGrey);
    mask.FillSquare(200, 150, 3, kGrey);
    EXPECT_EQ(mask.Content(), (RectInt{8, 8, 196, 146}));
    EXPECT_EQ(mask.TopCoveredRow(kCoveredAlpha), 153);
    mask.Upload();
    mask.Clear();
    EXPECT_EQ(mask.Dirty(), (RectInt{8, 8, 196, 146}));
    EXPECT_TRUE(mask.Content().Empty());
    EXPECT_EQ(mask.CountCovered(0), 0);
    EXPECT_EQ(mask.TopCoveredRow(kCoveredAlpha), -1);
    for (const Color32& p : mask.Texture()->Pixels()) ASSERT_EQ(p, (Color32{0, 0, 0, 0}));
    // A second clear has nothing to do.
    mask.Upload();
    mask.Clear();
    EXPECT_TRUE(mask.Dirty().Empty());
}

TEST(MaskUpload, ClearCoveredCountsWhatItClearsAndKeepsFaintPixels) {
    MaskBuffer mask(64, 64);
    mask.FillSquare(20, 20, 5, {1, 2, 3, 200}); // 121 covered
    mask.SetPixel(50, 50, {1, 2, 3, 25});       // faint: not covered
    mask.SetPixel(51, 50, {1, 2, 3, 26});       // just covered
    EXPECT_EQ(mask.CountCovered(kCoveredAlpha), 122);
    EXPECT_EQ(mask.ClearCovered(kCoveredAlpha), 122);
    EXPECT_EQ(mask.CountCovered(kCoveredAlpha), 0);
    EXPECT_EQ(mask.At(50, 50).a, 25);
    EXPECT_EQ(mask.At(51, 50).a, 0);
}

TEST(Weights, FormulasAtTheirEdges) {
    struct Case {
        WeightFormula f;
        int x, y, w, h, size;
        float expected;
    };
    const Case cases[] = {
        {WeightFormula::Base, 256, 256, 512, 512, 512, 1.f},
        {WeightFormula::Base, 0, 256, 512, 512, 512, 0.3f}, // 1 − 256 / 256 = 0, raised to 0.3
        {WeightFormula::Base, 0, 0, 512, 512, 512, 0.3f},
        {WeightFormula::Base, 384, 256, 512, 512, 512, 0.5f},
        {WeightFormula::Uniform, 3, 7, 16, 16, 16, 1.f},
        {WeightFormula::CentrePower8, 128, 128, 256, 256, 256, 1.f},
        {WeightFormula::CentrePower8, 0, 0, 256, 256, 256, 0.001f},          // beyond the inscribed circle
        {WeightFormula::CentrePower8, 192, 128, 256, 256, 256, 0.00390625f}, // 0.5^8
        {WeightFormula::CentrePower8, 256, 128, 512, 256, 512, 0.00390625f}, // c = 256 also when H = 256
        {WeightFormula::HalfDiagonalPower12, 256, 256, 512, 512, 0, 1.f},
        {WeightFormula::HalfDiagonalPower12, 0, 0, 512, 512, 0, 0.001f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(WeightTable::Evaluate(c.f, c.x, c.y, c.w, c.h, c.size), c.expected)
            << int(c.f) << " at " << c.x << "," << c.y;
        auto table = WeightTable::Get(c.f, c.w, c.h, c.size);
        EXPECT_EQ(table->At(c.x, c.y), WeightTable::Evaluate(c.f, c.x, c.y, c.w, c.h, c.size));
    }
    // One table per formula and size, shared.
    EXPECT_EQ(WeightTable::Get(WeightFormula::CentrePower8, 256, 256, 256).get(),
              WeightTable::Get(WeightFormula::CentrePower8, 256, 256, 256).get());
    EXPECT_NE(WeightTable::Get(WeightFormula::CentrePower8, 256, 256, 256).get(),
              WeightTable::Get(WeightFormula::Base, 256, 256, 256).get());
}

TEST(Weights, TrackedStampAddsEachClearedPixelsWeightInTheRulesOrder) {
    auto table = WeightTable::Get(WeightFormula::Base, 512, 512, 512);
    MaskBuffer mask(512, 512);
    mask.FillAll(kGrey);
    mask.FillSquare(250, 250, 4, {0, 0, 0, 20}); // a faint patch the stamp must skip
    DiscShape disc(30);

    float sum = 0.125f; // stamps add to what the surface already has
    StampStats s = mask.EraseDiscTracked(240, 260, disc, kCoveredAlpha, table.get(), &sum);

    // The rule's own loop over the square, adding to the same float one pixel at a time.
    MaskBuffer ref(512, 512);
    ref.FillAll(kGrey);
    ref.FillSquare(250, 250, 4, {0, 0, 0, 20});
    float expected = 0.125f, alpha = 0.f;
    int count = 0;
    int64_t sx = 0, sy = 0;
    for (int dy = -30; dy <= 30; ++dy)
        for (int dx = -30; dx <= 30; ++dx) {
            if (dx * dx + dy * dy > 900) continue;
            int x = 240 + dx, y = 260 + dy;
            if (ref.At(x, y).a / 255.f <= 0.1f) continue;
            expected += WeightTable::Evaluate(WeightFormula::Base, x, y, 512, 512, 512);
            alpha += ref.At(x, y).a / 255.f;
            ++count;
            sx += x;
            sy += y;
        }
    EXPECT_EQ(s.count, count);
    EXPECT_EQ(sum, expected); // bit for bit
    EXPECT_EQ(s.alphaSum, alpha);
    EXPECT_EQ(s.sumX, sx);
    EXPECT_EQ(s.sumY, sy);

    // Without a table each pixel weighs 1 (the shovel); without a sum only the stats.
    float ones = 0.f;
    mask.FillAll(kGrey);
    EXPECT_EQ(mask.EraseDiscTracked(100, 100, disc, kCoveredAlpha, nullptr, &ones).count, 2821);
    EXPECT_EQ(ones, 2821.f);
    mask.FillAll(kGrey);
    EXPECT_EQ(mask.EraseDiscTracked(100, 100, disc, kCoveredAlpha, table.get(), nullptr).count, 2821);
}

TEST(Progress, WeightedAndUnweightedShares) {
    // A 256 red cell covered except for a 20-pixel strip along the left side.
    auto table = WeightTable::Get(WeightFormula::CentrePower8, 256, 256, 256);
    MaskBuffer mask(256, 256);
    mask.FillAll(kGrey);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 20; ++x) mask.SetPixel(x, y, {0, 0, 0, 0});

    MaskProgress p;
    p.totalWeight = mask.CoveredWeight(*table, kCoveredAlpha);
    const int64_t all = mask.PixelCount();
    EXPECT_EQ(p.Share(true, all), 0.f);
    EXPECT_EQ(p.Share(false, all), 0.f);

    // Half the centre: weighted counts it far more than the pixel count does.
    DiscShape disc(40);
    p.scrapedPixels += mask.EraseDiscTracked(128, 128, disc, kCoveredAlpha, table.get(), &p.scrapedWeight).count;
    float weighted = p.Share(true, all);
    float unweighted = p.Share(false, all);
    EXPECT_GT(weighted, 0.5f);
    EXPECT_LT(unweighted, 0.1f);

    // Everything scraped: weighted reaches 1 (clamped), unweighted stays below 1 because the
    // strip was never covered.
    DiscShape big(200);
    p.scrapedPixels += mask.EraseDiscTracked(128, 128, big, kCoveredAlpha, table.get(), &p.scrapedWeight).count;
    EXPECT_EQ(mask.CountCovered(kCoveredAlpha), 0);
    EXPECT_GE(p.scrapedWeight / p.totalWeight, 0.999f); // float sums still reach the card's bar
    EXPECT_EQ(p.Share(true, all), std::min(1.f, p.scrapedWeight / p.totalWeight));
    EXPECT_FLOAT_EQ(p.Share(false, all), (256.f * 236.f) / (256.f * 256.f));

    // No total weight: the pixel share; no denominator either: 0.
    MaskProgress empty;
    empty.scrapedPixels = 10;
    EXPECT_FLOAT_EQ(empty.Share(true, 100), 0.1f);
    EXPECT_EQ(empty.Share(true, 0), 0.f);
}

TEST(Fade, CompoundsPerFrameAndFreezesFaintPixels) {
    MaskBuffer mask(8, 8);
    mask.FillAll({98, 187, 225, 255});
    mask.SetPixel(1, 1, {98, 187, 225, 13}); // 0.051
    mask.SetPixel(2, 2, {98, 187, 225, 2});  // 0.0078: already faint, never touched
    MaskFade fade(mask);

    // 0.125 s frames of a 0.5 s fade: factors 0.75, 0.5, 0.25, 0.
    const float factors[] = {0.75f, 0.5f, 0.25f, 0.f};
    const float full[] = {0.75f, 0.375f, 0.09375f, 0.f};
    float small = 13.f / 255.f;
    for (int i = 0; i < 4; ++i) {
        fade.Apply(factors[i]);
        EXPECT_FLOAT_EQ(fade.AlphaOf(255), full[i]);
        EXPECT_EQ(mask.At(5, 5).a, Color32::FromColor({0, 0, 0, full[i]}).a);
        if (small > 0.01f) small *= factors[i];
        EXPECT_EQ(fade.AlphaOf(13), small) << i;
        EXPECT_EQ(mask.At(1, 1).a, Color32::FromColor({0, 0, 0, small}).a);
        EXPECT_EQ(mask.At(2, 2).a, 2);
        EXPECT_EQ(mask.At(5, 5).r, 98); // only the alpha fades
        EXPECT_EQ(mask.Dirty(), (RectInt{0, 0, 8, 8}));
        mask.Upload();
    }
    // 0.051 → 0.0382 → 0.0191 → 0.00478, then frozen: the last factor 0 leaves it.
    EXPECT_GT(fade.AlphaOf(13), 0.f);
    EXPECT_LE(fade.AlphaOf(13), 0.01f);
    EXPECT_EQ(fade.AlphaOf(255), 0.f);
}

TEST(Fade, APixelClearedDuringTheFadeStaysClear) {
    MaskBuffer mask(32, 32);
    mask.FillAll({200, 100, 50, 255});
    MaskFade fade(mask);
    fade.Apply(0.75f);
    DiscShape disc(2);
    EXPECT_GT(mask.EraseDisc(10, 10, disc, kCoveredAlpha), 0);
    fade.Apply(0.5f);
    EXPECT_EQ(mask.At(10, 10).a, 0);
    EXPECT_EQ(mask.At(20, 20).a, Color32::FromColor({0, 0, 0, 0.375f}).a);
}
