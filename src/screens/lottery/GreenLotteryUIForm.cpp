/*
 * Plays one green card from opening to closing by filling in the hooks of ScrapeLotteryUIFormBase.
 * The base's OnOpen builds the coating through GenerateMask, which reports a failure in
 * m_CoverFailed; OnOpen then either closes the card or draws the prize and prepares the total
 * weight. The drawn row stays in m_CurrentLotteryData until OnLotteryComplete settles it. Prize
 * list text, mask textures and total weights are kept in static caches that all cards of this
 * class share.
 */
#include "screens/lottery/GreenLotteryUIForm.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

#include "data/models/ModelRuntime.h"
#include "engine/core/GameObject.h"
#include "engine/render/Texture2D.h"
#include "engine/text/Format.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/core/FrameworkLog.h"
#include "kit/tween/Tweens.h"
#include "playfield/entity/InteractiveEntity.h"
#include "scratch/mask/AlphaThreshold.h"
#include "scratch/mask/MaskBuffer.h"
#include "screens/lottery/LotteryCardViews.h"
#include "screens/lottery/LotteryPrizes.h"
#include "screens/lottery/LotteryRules.h"
#include "shell/ui/UIExtension.h"

namespace screens {

using framework::Log;

// Kept for the life of the program and not cleared in this class, so a prize table loaded later
// doesn't change a text already made.
std::optional<std::string> GreenLotteryUIForm::s_CachedRewardListText;
// The key is the texture's name alone, so two covers with the same name would share one mask.
std::map<std::string, std::shared_ptr<engine::Texture2D>> GreenLotteryUIForm::s_MaskTextureCache;
std::map<std::string, float> GreenLotteryUIForm::s_WeightCache;

namespace {
constexpr float kCloseWait = 0.5f;
}

// Copies the component references but not the state of a running card, so the copy starts without
// prize, cover name or failure flag. The references still point at the source's components until
// OnCloned remaps them.
GreenLotteryUIForm::GreenLotteryUIForm(const GreenLotteryUIForm& o)
    : ScrapeLotteryUIFormBase(o), m_ResultText(o.m_ResultText), m_RewardListText(o.m_RewardListText),
      m_BackgroundImage(o.m_BackgroundImage), m_HighlightImage(o.m_HighlightImage) {}

GreenLotteryUIForm::~GreenLotteryUIForm() {
    // The routines use this object, so they are stopped while its members still exist.
    StopAllRoutines();
}

// ---- hooks --------------------------------------------------------------------------------

void GreenLotteryUIForm::OnInit(const std::any& userData) {
    ScrapeLotteryUIFormBase::OnInit(userData);
    m_UseWeightedScratching = true;
    if (engine::Image* glow = m_HighlightImage.Get()) shell::UIExtension::SetColorAlpha(glow, 0.f);
}

void GreenLotteryUIForm::OnOpen(const std::any& userData) {
    // Must be reset before the base opens, since the base's opening is what runs GenerateMask and
    // may set it.
    m_CoverFailed = false;
    ScrapeLotteryUIFormBase::OnOpen(userData);
    if (m_CoverFailed) {
        // Returns before GenerateReward, so a card without a cover draws no prize.
        StartRoutine(CloseWithoutCover());
        return;
    }
    if (engine::Image* glow = m_HighlightImage.Get()) shell::UIExtension::SetColorAlpha(glow, 0.f);
    GenerateReward();
    if (engine::Text* result = m_ResultText.Get())
        result->SetText(m_CurrentLotteryData ? m_CurrentLotteryData->Name() : "");
    UpdateRewardList();
    StartRoutine(CalculateWeightRoutine());
}

void GreenLotteryUIForm::OnClose(bool isShutdown, const std::any& userData) {
    // A tween still running would go on changing the glow after the close.
    if (engine::Image* glow = m_HighlightImage.Get()) kit::Tweens::Kill(glow);
    ScrapeLotteryUIFormBase::OnClose(isShutdown, userData);
}

void GreenLotteryUIForm::CheckRedCharm() {
    ScrapeLotteryUIFormBase::CheckRedCharm();
    if (!m_HasRedCharm) return;
    // The base finds out whether there is a charm, and this uses it up. The flag then takes the
    // result, so a charm that could not be consumed gives no best reward, and the top bar is
    // refreshed just after a real use.
    m_HasRedCharm = LotteryRules::ConsumeRedCharm(kGreenCard);
    if (m_HasRedCharm) RefreshTopbarLuckyCharmItems();
}

void GreenLotteryUIForm::CheckGuaranteed() {
    m_IsGuaranteedReward = LotteryRules::CheckGuaranteed(kGreenCard);
}

// ---- the prize ----------------------------------------------------------------------------

void GreenLotteryUIForm::GenerateReward() {
    // Each card starts without a prize: a draw that yields nothing must not pay the last card's.
    m_CurrentLotteryData.reset();
    const bool best = ShouldGiveBestReward();
    LotteryDraw<data::GreenLotteryDataTable> draw(kGreenCard, best);
    // The row is copied, so the prize doesn't depend on the table staying loaded until settlement.
    if (const data::GreenLotteryDataTable* row = draw.Draw()) m_CurrentLotteryData = *row;
    if (best && m_CurrentLotteryData)
        Log::Info("绿色彩票触发特殊奖励！获得最好奖励: {0}, AddCoin: {1}", m_CurrentLotteryData->Name(),
                  m_CurrentLotteryData->AddCoin());
}

void GreenLotteryUIForm::UpdateRewardList() {
    engine::Text* text = m_RewardListText.Get();
    if (!text) return;
    // An empty text counts as not cached, so a list made from an empty table is built again at the
    // next opening.
    if (!s_CachedRewardListText || s_CachedRewardListText->empty()) {
        const auto* table = data::FindTable<data::GreenLotteryDataTable>();
        if (!table) return;
        s_CachedRewardListText = LotteryPrizes::PrizeList<data::GreenLotteryDataTable>(*table);
    }
    text->SetText(*s_CachedRewardListText);
}

// ---- the coating --------------------------------------------------------------------------

std::shared_ptr<engine::Texture2D> GreenLotteryUIForm::GetCachedMaskTexture() {
    std::shared_ptr<engine::Texture2D> source = ScrapeLotteryUIFormBase::GetCachedMaskTexture();
    if (!source) return nullptr;
    if (auto it = s_MaskTextureCache.find(source->Name()); it != s_MaskTextureCache.end() && it->second)
        return it->second;
    // A texture whose pixels can't be read can't be copied either; it is passed on as it is and
    // not cached.
    if (!IsReadable(source.get())) return source;
    // The copy keeps size and name, so GenerateMask and WeightCacheKey get the same values on a
    // cache hit as on a miss.
    auto copy = std::make_shared<engine::Texture2D>(source->Width(), source->Height(), source->Name());
    copy->SetPixels(0, 0, source->Width(), source->Height(), source->Pixels().data());
    copy->Apply();
    s_MaskTextureCache[source->Name()] = copy;
    return copy;
}

void GreenLotteryUIForm::GenerateMask() {
    try {
        std::shared_ptr<engine::Texture2D> source = GetCachedMaskTexture();
        if (source) {
            // Stored for WeightCacheKey, which the weight routine uses a frame later.
            m_CoverName = source->Name();
            GenerateMaskFromImageTexture(source, false);
            return;
        }
        Log::Warning("绿色彩票：没有缓存的蒙版纹理，使用默认生成方式");
        GenerateUnifiedMask();
    } catch (const std::exception& e) {
        // Without a usable cover the card can't be scratched: it closes rather than hold the
        // screen for good.
        Log::Error(std::string("绿色彩票：无法生成蒙版，关闭彩票: ") + e.what());
        // Just a flag, because this runs inside the base's OnOpen. Closing from here would close
        // the form in the middle of opening.
        m_CoverFailed = true;
    }
}

engine::Routine GreenLotteryUIForm::CloseWithoutCover() {
    // The wait lets OnOpen return before the form closes.
    co_await engine::NextFrame();
    OnClickClose();
}

// The size belongs in the key because the weights depend on the mask's dimensions: cover "A" at
// 400 by 300 gives "A_400_300". Without a mask both numbers are 0.
std::string GreenLotteryUIForm::WeightCacheKey() const {
    const scratch::LotteryMask* mask = m_SingleMask.get();
    return engine::text::Format("{0}_{1}_{2}", m_CoverName, mask ? mask->Width() : 0, mask ? mask->Height() : 0);
}

engine::Routine GreenLotteryUIForm::CalculateWeightRoutine() {
    co_await engine::NextFrame();
    scratch::LotteryMask* mask = SingleLotteryMask();
    if (!mask) co_return;
    const std::string key = WeightCacheKey();
    if (auto it = s_WeightCache.find(key); it != s_WeightCache.end()) {
        // Writing the cached total straight into the counters saves going over the mask's pixels
        // again.
        mask->Counters().totalWeight = it->second;
        Log::Info("绿色彩票：使用缓存的权重值 {0} (纹理: {1})", it->second, key);
        co_return;
    }
    CalculateTotalWeight();
    const float total = mask->Counters().totalWeight;
    // A total of 0 is not cached, or each later card with this cover would take it over instead of
    // calculating again.
    if (total <= 0.f) co_return;
    const bool fresh = s_WeightCache.find(key) == s_WeightCache.end();
    s_WeightCache[key] = total;
    if (fresh) Log::Info("绿色彩票：权重计算完成并缓存 {0} (纹理: {1})", total, key);
}

int GreenLotteryUIForm::FindPatternStartY() {
    // -1 means that there is no row to start from: shovel mode doesn't use the pattern, and
    // without a mask there is nothing to search.
    if (m_IsShovelMode || !m_SingleMask) return -1;
    return m_SingleMask->Buffer().TopCoveredRow(scratch::kCoveredAlpha);
}

// ---- settlement and finish ----------------------------------------------------------------

void GreenLotteryUIForm::OnLotteryComplete() {
    if (m_IsCompleted) {
        Log::Warning("GreenLotteryUIForm.OnLotteryComplete: 已经完成，跳过");
        return;
    }
    // Set before the rest, so a second call made while this one runs is turned away too.
    m_IsCompleted = true;
    if (m_IsAutoMode) ScrapeableUIFormBase::StopAutoMode();
    ClearScratchParticle();
    if (!m_CurrentLotteryData) return;
    playfield::InteractiveEntity::ShowCoinPopTextStatic(m_CurrentLotteryData->AddCoin());
    // Counted now: a count left for the next frame was lost when the form closed in this one.
    LotteryRules::CountDraw(kGreenCard, ShouldGiveBestReward());
    // Fired last, when the draw has been counted, so listeners see the updated guarantee.
    LotteryCardViews::FireLotteryCompleted(this);
}

engine::Routine GreenLotteryUIForm::OnSingleMaskCompleteForManualMode() {
    // Clears the flag however the routine ends, also when it is stopped halfway.
    engine::ScopeExit done([this] { m_IsProcessingSingleMaskComplete = false; });
    // Fade and flash run side by side, and each lowers this counter by one when it ends. It is
    // shared because the two routines and the wait all hold it.
    auto left = std::make_shared<int>(2);
    StartRoutine(LotteryCardViews::Counted(FadeOutMask(0), left));
    StartRoutine(LotteryCardViews::Counted(LotteryCardViews::FlashHighlight(m_HighlightImage), left));
    co_await engine::WaitUntil([left] { return *left <= 0; });
    // The pixels are cleared after the fade; done earlier, the coating would vanish at once.
    ClearMaskPixels(0);
    co_await engine::WaitSeconds(kCloseWait);
    OnClickClose();
}

engine::Image* GreenLotteryUIForm::GetBackgroundImage(int) {
    return m_BackgroundImage.Get();
}

// ---- prefab -------------------------------------------------------------------------------

void GreenLotteryUIForm::Deserialize(const nlohmann::json& data, engine::PrefabContext& context) {
    ScrapeLotteryUIFormBase::Deserialize(data, context);
    // A key missing from the data leaves its reference as it was, here and below.
    if (auto it = data.find("m_ResultText"); it != data.end())
        m_ResultText = context.ResolveComponent<engine::Text>(*it);
    if (auto it = data.find("m_RewardListText"); it != data.end())
        m_RewardListText = context.ResolveComponent<engine::Text>(*it);
    if (auto it = data.find("m_BackgroundImage"); it != data.end())
        m_BackgroundImage = context.ResolveComponent<engine::Image>(*it);
    if (auto it = data.find("m_HighlightImage"); it != data.end())
        m_HighlightImage = context.ResolveComponent<engine::Image>(*it);
}

void GreenLotteryUIForm::OnCloned(const std::function<engine::ObjectId(engine::ObjectId)>& remap) {
    // A clone's references still name the source's components. Each must be remapped, or the clone
    // would change the source's texts and images; a new reference field needs a line here too.
    ScrapeLotteryUIFormBase::OnCloned(remap);
    LotteryCardViews::Remap(m_ResultText, remap);
    LotteryCardViews::Remap(m_RewardListText, remap);
    LotteryCardViews::Remap(m_BackgroundImage, remap);
    LotteryCardViews::Remap(m_HighlightImage, remap);
}

} // namespace screens
