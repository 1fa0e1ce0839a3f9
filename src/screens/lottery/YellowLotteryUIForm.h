#pragma once
// YellowLotteryUIForm (view 15): the yellow card, five areas, each hiding one prize row under a
// coating in the shape and colours of its cover picture, each with its own progress label. When
// all five are open the card pays the sum of their AddCoin; five fish ("鱼") pay that sum through
// the big-prize popup instead, and the card closes without LotteryCompleted.
//
// [SECTION] Covers: the five mask images show their cover pictures in the prefab; at init a
//   readable copy of each is kept ("<name>_OriginalCopy"), since the images then show the masks.
//   A cover becomes its area's mask at every open (its opaque pixels at full opacity, the long
//   side 512); an area without a usable cover gets the default coating, 15 to 29 grey discs.
//
// [SECTION] Opening, after the base's: the areas closed with their counters at 0, five draws
//   (LotteryRules, yellow column; with the best reward five times the best row, the toast
//   "恭喜获得头奖！"), the areas reset (picture at its rest colour, the tint (1, 1, 1, 0.4), the
//   glow hidden), the coatings, the total weights one area a frame (area 0 at once), the labels
//   and the prize list "{Name} {AddCoin}\n". The draws start from empty areas, so a missing or
//   empty table pays nothing instead of the last card's prizes. Rest colours are those of the
//   prefab, so a card closed in the middle of a flash never keeps a dimmed picture.
//
// [SECTION] Areas: an area opens at 0.8 of its weight (c = 256 for the centre weights, on masks of
//   any shape). By hand each area finishes by itself (fade and glow, then cleared) and the card
//   settles when all five have; in auto mode the card settles and closes as soon as all five are
//   open.
//
// [SECTION] Settlement, once: the guarantee counted (unless a charm or a guarantee gave the best
//   row), then the fish prize or the coin pop text with LotteryCompleted.
//
// [SECTION] Auto scraping: area by area from its top covered row down, one stamp per wait of
//   (e / 300 × 0.5 + 1) × 0.001 s of real time, step e / 2 (e = brush × scale).
//
// Prefab fields: the base's ("m_MaskImages", 5, showing the covers), "m_ProgressTexts" (5 Text),
// then MultiMaskLotteryCard's: "m_BackgroundImages", "m_BackgroundMaskImages", "m_HighlightImages"
// (5 Image each), "m_RewardListText" (Text).
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "data/tables/rows/YellowLotteryDataTable.h"
#include "screens/lottery/LotteryCardViews.h"
#include "screens/lottery/MultiMaskLotteryCard.h"

namespace screens {

class YellowLotteryUIForm final : public MultiMaskLotteryCard {
public:
    static constexpr int MASK_COUNT = 5;
    static constexpr float UNLOCK_THRESHOLD = 0.8f;
    static constexpr float AUTO_COMPLETE_THRESHOLD = 0.999f;

    YellowLotteryUIForm() : MultiMaskLotteryCard(MASK_COUNT, UNLOCK_THRESHOLD, true) {}
    YellowLotteryUIForm(const YellowLotteryUIForm& other);
    ~YellowLotteryUIForm() override;

    void OnInit(const std::any& userData) override;
    void OnOpen(const std::any& userData) override;

    void UpdateProgressDisplay() override;

    // --- State, for the level and tests (IsUnlocked: MultiMaskLotteryCard) ---
    const data::YellowLotteryDataTable* RowAt(int area) const {
        return Valid(area) && m_LotteryDataArray[Index(area)] ? &*m_LotteryDataArray[Index(area)] : nullptr;
    }
    // The readable copy of an area's cover taken at init; nullptr without one.
    const engine::Texture2D* OriginalCover(int area) const {
        return Valid(area) ? m_OriginalMaskTextures[Index(area)].get() : nullptr;
    }
    // The top row of an area's coating holding a covered pixel; −1 in shovel mode, for an invalid
    // area or when there is none.
    int FindPatternStartYForMask(int area);

protected:
    float GetBaseBrushSize() override { return 15.f; }
    void ApplyBrushSizeWithUpgrade() override { ApplyScratchRangeUpgrade(2.f); }
    void CheckRedCharm() override;
    void CheckGuaranteed() override;
    void GenerateMask() override {}
    scratch::WeightFormula GetWeightFormula() const override { return scratch::WeightFormula::CentrePower8; }
    void CacheInitialMaskTextures() override;
    void OnMaskProgressChanged(int maskIndex) override;
    engine::Routine FlashBackground(int maskIndex) override;
    void OnLotteryComplete() override;
    void CheckAllMasksComplete() override;
    engine::Routine AutoScrapeAllMasksSequentially() override;
    void ReadOwnRefs(const nlohmann::json& data, engine::PrefabContext& context) override;
    void RemapOwnRefs(const std::function<engine::ObjectId(engine::ObjectId)>& remap) override;

private:
    static bool Valid(int area) { return area >= 0 && area < MASK_COUNT; }
    static size_t Index(int area) { return static_cast<size_t>(area); }
    void GenerateRewardsForAllMasks();
    void LoadBackgroundImages();
    void ResetAllMasksImmediately();
    std::shared_ptr<engine::Texture2D> GetCachedMaskTextureForIndex(int area);
    void GenerateMaskForIndex(int area);
    void GenerateDefaultMaskForIndex(int area);
    engine::Routine CalculateWeightsOverFrames();
    void UpdateProgressDisplayForMask(int area);
    void UpdateRewardList();

    static SpriteCache s_BackgroundSpriteCache;
    static std::map<std::string, std::shared_ptr<engine::Texture2D>> s_MaskTextureCache;

    // --- Editor data ---
    std::vector<engine::Ref<engine::Text>> m_ProgressTexts;

    // --- Run-time state ---
    std::array<std::optional<data::YellowLotteryDataTable>, MASK_COUNT> m_LotteryDataArray;
    std::array<std::shared_ptr<engine::Texture2D>, MASK_COUNT> m_OriginalMaskTextures;
    // The mask images show the masks now, no longer the covers.
    bool m_ShowsMasks = false;
};

} // namespace screens
