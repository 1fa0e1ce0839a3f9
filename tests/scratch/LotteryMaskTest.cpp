// One lottery mask (stamps, weights, progress) and the batched upload schedule, without a form.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/render/Texture2D.h"
#include "scratch/lottery/LotteryMask.h"
#include "scratch/lottery/MaskUploadSchedule.h"
#include "scratch/mask/DiscShape.h"

using engine::Color32;
using scratch::DiscShape;
using scratch::LotteryMask;
using scratch::MaskUploadSchedule;
using scratch::WeightFormula;

// The counts are lattice points with dx² + dy² up to 30²: 2821 in the whole disc. A corner stamp
// keeps one quadrant with both its axes, (2821 - 1 - 4 * 30) / 4 + 2 * 30 + 1 = 736.
TEST(LotteryMaskTest, AStampClearsTheCoveredPixelsOfItsDiscOnce) {
    LotteryMask mask(512, 512);
    mask.Buffer().FillAll({128, 128, 128, 255});
    mask.SetWeightFormula(WeightFormula::Base, 512);
    const DiscShape disc(30);
    // A corner stamp clears the quarter disc inside the mask; an inner one the whole disc.
    EXPECT_EQ(mask.Stamp(0, 0, disc, false).count, 736);
    // This disc lies well clear of the corner one, so all its pixels are still coated. At alpha
    // 255 each adds 1 to alphaSum, and the symmetry about the centre makes each coordinate sum
    // count * 256.
    const scratch::StampStats inner = mask.Stamp(256, 256, disc, false);
    EXPECT_EQ(inner.count, 2821);
    EXPECT_FLOAT_EQ(inner.alphaSum, 2821.f);
    EXPECT_EQ(inner.sumX, 2821 * 256);
    EXPECT_EQ(inner.sumY, 2821 * 256);
    EXPECT_EQ(mask.Counters().scrapedPixels, 736 + 2821);
    // The same place again clears nothing and counts nothing.
    EXPECT_EQ(mask.Stamp(256, 256, disc, false).count, 0);
    EXPECT_EQ(mask.Counters().scrapedPixels, 736 + 2821);
}

// Just one pixel is coated by hand, so the stamp's count is 0 or 1 and shows the threshold
// directly.
TEST(LotteryMaskTest, OnlyAlphasAboveOneTenthCountAsCovered) {
    // Bytes: 25 is 0.098 (kept), 26 is 0.102 (the first above 0.1), 28 is 0.11.
    for (auto [alpha, cleared] : {std::pair{25, 0}, std::pair{26, 1}, std::pair{28, 1}}) {
        LotteryMask mask(16, 16);
        mask.Buffer().SetPixel(8, 8, {255, 255, 255, static_cast<uint8_t>(alpha)});
        EXPECT_EQ(mask.Stamp(8, 8, DiscShape(2), false).count, cleared) << alpha;
        EXPECT_EQ(mask.Counters().scrapedPixels, cleared);
        // A pixel at or below the threshold keeps its alpha; it is not zeroed silently.
        EXPECT_EQ(mask.Buffer().At(8, 8).a, cleared ? 0 : alpha);
    }
}

TEST(LotteryMaskTest, EachCardFormulaWeighsItsCentreAndRim) {
    struct Case {
        WeightFormula formula;
        int size, x, y;
        float weight;
    };
    // Base expects 0.3 at the edge midpoint and also at the farther corner, so its falloff must
    // end in a floor. The two power formulas are pinned at 0.001 in the corner.
    const Case cases[] = {
        {WeightFormula::Base, 512, 256, 256, 1.f},
        {WeightFormula::Base, 512, 0, 256, 0.3f},
        {WeightFormula::Base, 512, 0, 0, 0.3f},
        {WeightFormula::Uniform, 512, 0, 0, 1.f},
        {WeightFormula::Uniform, 512, 300, 17, 1.f},
        {WeightFormula::CentrePower8, 256, 128, 128, 1.f},
        {WeightFormula::CentrePower8, 256, 0, 0, 0.001f},
        {WeightFormula::HalfDiagonalPower12, 512, 256, 256, 1.f},
        {WeightFormula::HalfDiagonalPower12, 512, 0, 0, 0.001f},
    };
    for (const Case& c : cases) {
        LotteryMask mask(c.size, c.size);
        mask.SetWeightFormula(c.formula, c.size);
        EXPECT_FLOAT_EQ(mask.WeightAt(c.x, c.y), c.weight)
            << static_cast<int>(c.formula) << " at " << c.x << "," << c.y;
    }
}

TEST(LotteryMaskTest, AHalfCoveredMaskReachesOneWeightedAndOneHalfByPixels) {
    for (bool weighted : {true, false}) {
        LotteryMask mask(256, 256);
        mask.SetWeightFormula(WeightFormula::Uniform, 256);
        mask.Buffer().FillRect({0, 0, 256, 128}, {128, 128, 128, 255});
        // The total is taken from the coat, so it has to follow the fill and precede the stamps:
        // 256 * 128 = 32768, not the full 65536.
        mask.CalculateTotalWeight();
        EXPECT_FLOAT_EQ(mask.Counters().totalWeight, 256.f * 128.f);
        const DiscShape disc(20);
        // Centres 10 apart with radius 20 overlap, so no coated pixel is missed. Weighted progress
        // is then 32768 / 32768 = 1, by pixels 32768 / 65536 = 0.5.
        for (int y = 0; y < 256; y += 10)
            for (int x = 0; x < 256; x += 10) mask.Stamp(x, y, disc, weighted);
        ASSERT_EQ(mask.Buffer().CountCovered(26), 0);
        EXPECT_EQ(mask.Progress(weighted), weighted ? 1.f : 0.5f) << weighted;
    }
    // With the centre-weighted formula the clamp keeps the weighted share at most 1.
    LotteryMask mask(256, 256);
    mask.SetWeightFormula(WeightFormula::Base, 256);
    mask.Buffer().FillRect({0, 0, 256, 128}, {128, 128, 128, 255});
    mask.CalculateTotalWeight();
    // The last centre is (248, 120), and the far coated pixel (255, 127) is about 9.9 away, inside
    // radius 12. The weights are summed in stamp order here, so rounding may differ from the
    // total; hence the tolerance.
    for (int y = 0; y < 128; y += 8)
        for (int x = 0; x < 256; x += 8) mask.Stamp(x, y, DiscShape(12), true);
    EXPECT_NEAR(mask.Progress(true), 1.f, 1e-5f);
    EXPECT_LE(mask.Progress(true), 1.f);
}

TEST(LotteryMaskTest, WithoutATotalWeightProgressFallsBackToPixels) {
    LotteryMask mask(100, 100);
    mask.Buffer().FillAll({1, 2, 3, 255});
    // Weighted stamps add weight, not pixels: with no total computed the share stays 0.
    mask.Stamp(50, 50, DiscShape(5), true);
    EXPECT_EQ(mask.Progress(true), 0.f);
    // The stamp did clear coated pixels, so the zero share above comes from the missing total and
    // not from a miss.
    EXPECT_GT(mask.Counters().scrapedWeight, 0.f);
}

namespace {
// The upload here already raises each mask's count, so tests compare with a snapshot rather than a
// fixed number.
std::vector<std::unique_ptr<LotteryMask>> Masks(int n) {
    std::vector<std::unique_ptr<LotteryMask>> masks;
    for (int i = 0; i < n; ++i) {
        masks.push_back(std::make_unique<LotteryMask>(8, 8));
        masks.back()->Buffer().FillAll({1, 1, 1, 255});
        masks.back()->Buffer().Upload();
    }
    return masks;
}
std::vector<int64_t> Uploads(const std::vector<std::unique_ptr<LotteryMask>>& masks) {
    std::vector<int64_t> v;
    for (const auto& m : masks) v.push_back(m->Buffer().UploadCount());
    return v;
}
} // namespace

// Above 24 masks a pass sends at most four, so 25 masks need six full passes and one of a single
// mask.
TEST(LotteryMaskTest, TwentyFivePendingMasksGoOutFourAPassInSevenPasses) {
    auto masks = Masks(25);
    MaskUploadSchedule schedule;
    schedule.Resize(25);
    for (int i = 0; i < 25; ++i) schedule.MarkPending(i);
    const std::vector<int64_t> before = Uploads(masks);
    std::vector<std::vector<int>> passes;
    while (schedule.Dirty()) {
        // A mask counts as sent in this pass when its upload count differs from this snapshot.
        std::vector<int64_t> was = Uploads(masks);
        ASSERT_LE(schedule.Pass(masks), 4);
        std::vector<int> sent;
        for (int i = 0; i < 25; ++i)
            if (masks[static_cast<size_t>(i)]->Buffer().UploadCount() != was[static_cast<size_t>(i)]) sent.push_back(i);
        passes.push_back(sent);
        // Ends the loop if the schedule never becomes clean; even one mask a pass would finish
        // within 25.
        ASSERT_LE(passes.size(), 25u);
    }
    const std::vector<std::vector<int>> expected = {
        {0, 1, 2, 3}, {4, 5, 6, 7}, {8, 9, 10, 11}, {12, 13, 14, 15}, {16, 17, 18, 19}, {20, 21, 22, 23}, {24}};
    EXPECT_EQ(passes, expected);
    // One step a pass, however far each pass went.
    EXPECT_EQ(schedule.Cursor(), 7);
    for (int i = 0; i < 25; ++i)
        EXPECT_EQ(masks[static_cast<size_t>(i)]->Buffer().UploadCount(), before[static_cast<size_t>(i)] + 1);
    // A further mark arms it again.
    schedule.MarkPending(3);
    EXPECT_TRUE(schedule.Dirty());
    EXPECT_EQ(schedule.Pass(masks), 1);
    EXPECT_FALSE(schedule.Dirty());
}

TEST(LotteryMaskTest, FiveMasksGoOutInOnePass) {
    auto masks = Masks(5);
    MaskUploadSchedule schedule;
    schedule.Resize(5);
    for (int i = 0; i < 5; ++i) schedule.MarkPending(i);
    schedule.MarkPending(2); // twice counts once
    EXPECT_EQ(schedule.PendingCount(), 5);
    EXPECT_EQ(schedule.Pass(masks), 5);
    EXPECT_FALSE(schedule.Dirty());
    // The cap switches between these two sizes: up to 24 masks may go in one pass, from 25 on only
    // four.
    EXPECT_EQ(MaskUploadSchedule::CapFor(24), 24);
    EXPECT_EQ(MaskUploadSchedule::CapFor(25), 4);
    // Masks beyond 32 keep their own flags.
    auto many = Masks(40);
    schedule.Resize(40);
    // 33 is 32 + 1, so flags held in a single 32-bit word could confuse it with mask 1.
    schedule.MarkPending(33);
    EXPECT_FALSE(schedule.IsPending(1));
    EXPECT_TRUE(schedule.IsPending(33));
}
