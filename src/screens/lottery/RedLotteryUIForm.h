#pragma once
// RedLotteryUIForm (view 16): the red card, a 5 × 5 grid of cells, each a star, a skull or a
// number picture under an opaque grey coating of 256 × 256 pixels. When every cell is open the
// card pays STAR_REWARDS[stars] + SKULL_REWARDS[skulls] (both capped at 5): five stars or more
// through the big-prize popup, else through the coin pop text.
//
// [SECTION] Opening, after the base's (charm, guarantee, shovel, brush): every cell closed with
//   its counters at 0; 25 draws (LotteryRules, red column) decide the cells, "星星" a star,
//   "骷髅" a skull, anything else a number; with the best reward all 25 are stars of the best
//   row. The draws start from empty cells, so a missing or empty table, or one whose weights are
//   all 0, leaves cells with nothing under them (no picture, no pay) rather than the last card's.
//   Then the coatings: cleared, cell 0 filled grey and copied into the other 24, and the total
//   weight of cell 0 given to every cell. Pictures: "Test/<Path>.png", a random number picture
//   for "数字"; the pay table text.
//
// [SECTION] Weights: (1 − d / 128)^8 clamped to [0.001, 1], d the distance to the cell centre, so
//   the centre of a cell counts far more than its rim (also in shovel mode).
//
// [SECTION] Cells: a cell opens once at 0.8 of its weight. The full check opens every cell at
//   0.8 and, when all 25 are open, settles: by hand at once, with the base's end sequence (all
//   cells fade together; the last cell gets no flash of its own); in auto mode through
//   StopAutoMode, which settles the same way by hand, and a close one frame later if still
//   needed. A cell completing by hand fades while its glow flashes, then is cleared; in auto
//   mode it is cleared at once.
//
// [SECTION] Settlement, once: the open cells' stars and skulls are paid, the log
//   "红色彩票结算：星星{0}个(+{1})，骷髅{2}个({3})，总计：{4}" written, the guarantee counted (at once,
//   unless a charm or a guarantee gave the stars) and LotteryCompleted fired. The caller closes
//   the form.
//
// [SECTION] Auto scraping: cell by cell from the top row down, one stamp per wait of
//   (e / 300 × 0.5 + 1) × 0.01 s of real time, step e / 2 (e = brush × scale); in shovel mode the
//   grid row by row, one stamp in each cell of the row per 0.005 s, step e × 0.15.
//
// Prefab fields: the base's ("m_MaskImages", 25), then MultiMaskLotteryCard's: "m_BackgroundImages",
// "m_BackgroundMaskImages", "m_HighlightImages" (25 Image refs each), "m_RewardListText" (Text).
#include <array>
#include <optional>
#include <vector>

#include "data/tables/rows/RedLotteryDataTable.h"
#include "screens/lottery/LotteryCardViews.h"
#include "screens/lottery/MultiMaskLotteryCard.h"

namespace screens {

class RedLotteryUIForm final : public MultiMaskLotteryCard {
public:
    enum class MaskType { None = 0, Star = 1, Skull = 2 };
    static constexpr int MASK_COUNT = 25;
    static constexpr float UNLOCK_THRESHOLD = 0.8f;
    static constexpr float AUTO_COMPLETE_THRESHOLD = 0.999f;
    static constexpr int kTextureSize = 256;

    RedLotteryUIForm() : MultiMaskLotteryCard(MASK_COUNT, UNLOCK_THRESHOLD, false) {}
    RedLotteryUIForm(const RedLotteryUIForm& other);
    ~RedLotteryUIForm() override;

    void OnInit(const std::any& userData) override;
    void OnOpen(const std::any& userData) override;

    // --- State, for the level and tests (IsUnlocked and UnlockedCount: MultiMaskLotteryCard) ---
    MaskType MaskTypeAt(int cell) const { return Valid(cell) ? m_MaskTypes[Index(cell)] : MaskType::None; }
    // The row drawn for the cell; nullptr when it has none.
    const data::RedLotteryDataTable* RowAt(int cell) const {
        return Valid(cell) && m_LotteryDataArray[Index(cell)] ? &*m_LotteryDataArray[Index(cell)] : nullptr;
    }
    // The picture name chosen for the cell ("星星", "骷髅", "03" …); empty without one.
    const std::string& PictureNameAt(int cell) const;

protected:
    float GetBaseBrushSize() override { return 10.f; }
    void ApplyBrushSizeWithUpgrade() override { ApplyScratchRangeUpgrade(2.f); }
    void CheckRedCharm() override;
    void CheckGuaranteed() override;
    void GenerateMask() override {}
    scratch::WeightFormula GetWeightFormula() const override { return scratch::WeightFormula::CentrePower8; }
    void OnMaskProgressChanged(int maskIndex) override;
    engine::Routine FlashBackground(int maskIndex) override;
    void OnLotteryComplete() override;
    void CheckAllMasksComplete() override;
    engine::Routine AutoScrapeAllMasksSequentially() override;

private:
    static bool Valid(int cell) { return cell >= 0 && cell < MASK_COUNT; }
    static size_t Index(int cell) { return static_cast<size_t>(cell); }
    void GenerateMaskTypes();
    void ResetAllMasksImmediately();
    void GenerateAllMasksImmediately();
    void LoadBackgroundImages();
    void UpdateRewardList();
    engine::Routine DelayedComplete();
    engine::Routine ShovelSweep(float e);
    engine::Routine CellSweep(float e);

    static SpriteCache s_BackgroundSpriteCache;

    // --- Run-time state ---
    std::array<MaskType, MASK_COUNT> m_MaskTypes{};
    std::array<std::optional<data::RedLotteryDataTable>, MASK_COUNT> m_LotteryDataArray;
    std::array<std::string, MASK_COUNT> m_PictureNames;
};

} // namespace screens
