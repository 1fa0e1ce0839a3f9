#pragma once
// GreenLotteryUIForm (view 12): the green card, one prize under one coating made from the card's
// cover artwork. Progress weighs (1 − d / dmax)^12 (clamped to [0.001, 1], dmax half the mask's
// diagonal), so the card settles once its centre is scratched: at 0.8 by hand, 0.999 in auto mode.
//
// [SECTION] Opening, after the base's (charm and guarantee, shovel, brush, the coating from the
//   cover): the glow hidden, one draw (LotteryRules, green column; with the best reward the row
//   of the highest AddCoin), its name under the coating and the prize list "{Name} {AddCoin}\n"
//   (made once). The draw starts from no prize, so a missing or empty table, or one whose weights
//   are all 0, settles without pay instead of paying the last card's prize. One frame later the
//   total weight, from the cache of the cover's name and size when it is there.
//
// [SECTION] Settlement, once (a second one warns "GreenLotteryUIForm.OnLotteryComplete: 已经完成，跳过"):
//   auto mode stopped, debris cleared; without a prize nothing more. Otherwise the coin pop text,
//   the guarantee counted at once (unless a charm or a guarantee gave the prize) and
//   LotteryCompleted. By hand the coating then fades while the glow flashes, is cleared, and the
//   form closes 0.5 s later; in auto mode it closes at once.
//
// [SECTION] Without a usable cover (none on the mask image, or one that can't be read) the card
//   logs the error and closes the next frame: it can't be scratched, so it must not hold the screen.
//
// Prefab fields: the base's ("m_MaskImages": the one mask image, showing the cover),
// "m_ResultText", "m_RewardListText" (Text), "m_BackgroundImage", "m_HighlightImage" (Image).
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "data/tables/rows/GreenLotteryDataTable.h"
#include "scratch/ScrapeLotteryUIFormBase.h"

namespace screens {

class GreenLotteryUIForm final : public scratch::ScrapeLotteryUIFormBase {
public:
    GreenLotteryUIForm() = default;
    GreenLotteryUIForm(const GreenLotteryUIForm& other);
    ~GreenLotteryUIForm() override;

    void OnInit(const std::any& userData) override;
    void OnOpen(const std::any& userData) override;
    void OnClose(bool isShutdown, const std::any& userData) override;

    // The prize of this card; nullptr when none was drawn.
    const data::GreenLotteryDataTable* CurrentLotteryData() const {
        return m_CurrentLotteryData ? &*m_CurrentLotteryData : nullptr;
    }
    // The key of the weight cache for the current coating: "{cover}_{width}_{height}".
    std::string WeightCacheKey() const;

    void Deserialize(const nlohmann::json& data, engine::PrefabContext& context) override;
    void OnCloned(const std::function<engine::ObjectId(engine::ObjectId)>& remap) override;

protected:
    void CheckRedCharm() override;
    void CheckGuaranteed() override;
    void GenerateMask() override;
    scratch::WeightFormula GetWeightFormula() const override { return scratch::WeightFormula::HalfDiagonalPower12; }
    int FindPatternStartY() override;
    engine::Image* GetBackgroundImage(int maskIndex) override;
    engine::Routine OnSingleMaskCompleteForManualMode() override;
    std::shared_ptr<engine::Texture2D> GetCachedMaskTexture() override;
    void OnLotteryComplete() override;

private:
    void GenerateReward();
    void UpdateRewardList();
    engine::Routine CalculateWeightRoutine();
    engine::Routine CloseWithoutCover();

    static std::optional<std::string> s_CachedRewardListText;
    static std::map<std::string, std::shared_ptr<engine::Texture2D>> s_MaskTextureCache;
    static std::map<std::string, float> s_WeightCache;

    engine::Ref<engine::Text> m_ResultText;
    engine::Ref<engine::Text> m_RewardListText;
    engine::Ref<engine::Image> m_BackgroundImage;
    engine::Ref<engine::Image> m_HighlightImage;
    std::optional<data::GreenLotteryDataTable> m_CurrentLotteryData;
    std::string m_CoverName;
    bool m_CoverFailed = false;
};

} // namespace screens
