/*
 * Runs a yellow card, whose areas each hide one prize row under a cover taken from the prefab's
 * own art. OnInit keeps copies of the covers while the images still show them; OnOpen draws the
 * rows, rebuilds the masks from those copies and spreads the weighing over several frames.
 * Progress changes then update the labels, open areas and, in auto mode, settle the card through
 * CheckAllMasksComplete. OnLotteryComplete sums the drawn rows, with m_IsCompleted guarding
 * against a second payout.
 */
#include "screens/lottery/YellowLotteryUIForm.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <stdexcept>

#include "data/models/GameRandom.h"
#include "data/models/ModelRuntime.h"
#include "engine/core/GameObject.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "framework/core/FrameworkLog.h"
#include "playfield/entity/InteractiveEntity.h"
#include "scratch/mask/AlphaThreshold.h"
#include "scratch/mask/DiscShape.h"
#include "scratch/mask/MaskBuffer.h"
#include "screens/lottery/LotteryPrizes.h"
#include "screens/lottery/LotteryRules.h"
#include "shell/ui/FrameworkComponents.h"
#include "shell/ui/UIExtension.h"

namespace screens {

using engine::Color;
using framework::Log;

SpriteCache YellowLotteryUIForm::s_BackgroundSpriteCache;
// Shared by all instances and keyed by texture name alone, so covers with equal names share the
// copy made first. Covers with different art need different names.
std::map<std::string, std::shared_ptr<engine::Texture2D>> YellowLotteryUIForm::s_MaskTextureCache;

namespace {
constexpr engine::Color32 kDefaultCoating{128, 128, 128, 255};
// The tint that ResetAllMasksImmediately puts back on m_BackgroundMaskImages: white at 40 %
// opacity.
constexpr Color kTint{1.f, 1.f, 1.f, 0.4f};
// Base wait in seconds, stretched with the brush: at e = 60 it becomes 1.1 × 0.001 = 0.0011 s.
constexpr float kAreaInterval = 0.001f;

// Reads the source's pixels directly, so callers must check IsReadable first, as both do. The
// result is a separate texture that no longer depends on the source.
std::shared_ptr<engine::Texture2D> ReadableCopy(const engine::Texture2D& source, std::string name) {
    auto copy = std::make_shared<engine::Texture2D>(source.Width(), source.Height(), std::move(name));
    copy->SetPixels(0, 0, source.Width(), source.Height(), source.Pixels().data());
    copy->Apply();
    return copy;
}
} // namespace

// The label references are carried over by hand. Drawn rows and kept covers are not: a copy
// gathers its own in OnInit and OnOpen.
YellowLotteryUIForm::YellowLotteryUIForm(const YellowLotteryUIForm& o)
    : MultiMaskLotteryCard(o), m_ProgressTexts(o.m_ProgressTexts) {}

YellowLotteryUIForm::~YellowLotteryUIForm() {
    // The running routines use this class's own fields, so they must be stopped before those
    // fields are destroyed.
    StopAllRoutines();
}

// ---- hooks --------------------------------------------------------------------------------

void YellowLotteryUIForm::OnInit(const std::any& userData) {
    // The base keeps the covers (CacheInitialMaskTextures) while the images still show them.
    MultiMaskLotteryCard::OnInit(userData);
    // From here on CacheInitialMaskTextures takes no new copies, because the images now show the
    // masks.
    m_ShowsMasks = true;
}

void YellowLotteryUIForm::OnOpen(const std::any& userData) {
    MultiMaskLotteryCard::OnOpen(userData);
    if (MaskCount() < MASK_COUNT) {
        Log::Error("黄色彩票的多蒙版数组未初始化！OnInit可能失败了。");
        // Leaves before anything is reset or drawn, as the steps below count on a full set of
        // masks.
        return;
    }
    ResetUnlocks();
    for (int i = 0; i < MASK_COUNT; ++i) ResetMaskCounters(i);
    // Rows come first, since the pictures are chosen from them; the masks are cleared before
    // GenerateMaskForIndex coats them, and the covers must be listed before it asks for one.
    GenerateRewardsForAllMasks();
    ResetAllMasksImmediately();
    LoadBackgroundImages();
    // At this point no new copies are made: the call only refills m_CachedMaskTextures from the
    // ones kept at OnInit.
    CacheInitialMaskTextures();
    for (int i = 0; i < MASK_COUNT; ++i) GenerateMaskForIndex(i);
    // Must follow the coating loop, because the totals are measured on the finished masks.
    StartRoutine(CalculateWeightsOverFrames());
    for (int i = 0; i < MASK_COUNT; ++i) UpdateProgressDisplayForMask(i);
    UpdateRewardList();
}

void YellowLotteryUIForm::CheckRedCharm() {
    ScrapeLotteryUIFormBase::CheckRedCharm();
    if (!m_HasRedCharm) return;
    // The flag ends up true only if the charm was really consumed, and the top bar is refreshed
    // only then.
    m_HasRedCharm = LotteryRules::ConsumeRedCharm(kYellowCard);
    if (m_HasRedCharm) RefreshTopbarLuckyCharmItems();
}

void YellowLotteryUIForm::CheckGuaranteed() {
    m_IsGuaranteedReward = LotteryRules::CheckGuaranteed(kYellowCard);
}

// ---- prizes -------------------------------------------------------------------------------

void YellowLotteryUIForm::GenerateRewardsForAllMasks() {
    // Every card starts from empty areas: a draw that yields nothing must not pay the last card's.
    for (auto& row : m_LotteryDataArray) row.reset();
    const bool best = ShouldGiveBestReward();
    LotteryDraw<data::YellowLotteryDataTable> draw(kYellowCard, best);
    for (int i = 0; i < MASK_COUNT; ++i)
        if (const data::YellowLotteryDataTable* row = draw.Draw()) m_LotteryDataArray[Index(i)] = *row;
    // Past this line the table is known to have rows, which the use of Best() without a null check
    // relies on.
    if (!best || !draw.HasRows()) return;
    shell::UIExtension::ShowToast(shell::fw::UI(), "恭喜获得头奖！");
    const data::YellowLotteryDataTable* row = draw.Best();
    Log::Info("黄色彩票触发特殊奖励！所有{0}个蒙版都获得最好奖励: {1}, AddCoin: {2}", MASK_COUNT, row->Name(),
              row->AddCoin());
}

void YellowLotteryUIForm::ResetAllMasksImmediately() {
    for (int i = 0; i < MASK_COUNT; ++i) {
        if (scratch::MaskBuffer* mask = MaskAt(i)) {
            mask->Clear();
            mask->Upload();
        }
        // Brings back the recorded colour, which undoes both a fade and the zero alpha that
        // LoadBackgroundImages sets on an area without a row.
        if (engine::Image* picture = At(m_BackgroundImages, i)) picture->SetColor(m_OriginalBackgroundColors[Index(i)]);
        if (engine::Image* tint = At(m_BackgroundMaskImages, i)) tint->SetColor(kTint);
        if (engine::Image* glow = At(m_HighlightImages, i)) shell::UIExtension::SetColorAlpha(glow, 0.f);
    }
}

void YellowLotteryUIForm::LoadBackgroundImages() {
    for (int i = 0; i < MASK_COUNT; ++i) {
        engine::Image* picture = At(m_BackgroundImages, i);
        if (!picture) continue;
        const auto& row = m_LotteryDataArray[Index(i)];
        if (!row) {
            // Nothing lies under this area: show nothing rather than the last card's prize.
            picture->SetSprite(nullptr);
            shell::UIExtension::SetColorAlpha(picture, 0.f);
            continue;
        }
        if (row->Path().empty()) continue;
        PictureLoader::Show(s_BackgroundSpriteCache, picture, LotteryPrizes::PictureKey(row->Path()),
                            m_OriginalBackgroundColors[Index(i)], StillThisOpening());
    }
}

void YellowLotteryUIForm::UpdateRewardList() {
    engine::Text* text = m_RewardListText.Get();
    const auto* table = data::FindTable<data::YellowLotteryDataTable>();
    // When either the text or the table is missing, the label keeps what it showed before.
    if (text && table) text->SetText(LotteryPrizes::PrizeList<data::YellowLotteryDataTable>(*table));
}

// ---- covers and coatings ------------------------------------------------------------------

void YellowLotteryUIForm::CacheInitialMaskTextures() {
    if (m_MaskImages.size() < static_cast<size_t>(MASK_COUNT)) {
        Log::Warning("黄色彩票的m_MaskImages未正确设置！当前长度: {0}, 需要: {1}",
                     static_cast<int>(m_MaskImages.size()), MASK_COUNT);
        return;
    }
    // Starts again with empty entries; one that stays null sends its area to the grey default
    // coating.
    m_CachedMaskTextures.assign(MASK_COUNT, nullptr);
    for (int i = 0; i < MASK_COUNT; ++i) {
        auto& copy = m_OriginalMaskTextures[Index(i)];
        engine::RawImage* image = GetMaskImageAt(i);
        // Taken once, while the image still shows its cover; later it shows the mask, which must
        // never pass for a cover.
        if (!copy && !m_ShowsMasks && image && image->GetTexture()) {
            const engine::Texture2D& cover = *image->GetTexture();
            if (IsReadable(&cover))
                copy = ReadableCopy(cover, cover.Name() + "_OriginalCopy");
            else
                Log::Error("蒙版 {0} 的纹理 {1} 不可读，请在纹理导入设置中开启 Read/Write Enabled", i, cover.Name());
        }
        if (!copy)
            Log::Warning("蒙版 {0} 没有保存的原始纹理！请检查m_MaskImages[{1}]是否正确设置。", i, i);
        else
            m_CachedMaskTextures[Index(i)] = copy;
    }
}

std::shared_ptr<engine::Texture2D> YellowLotteryUIForm::GetCachedMaskTextureForIndex(int area) {
    // The list can be empty when CacheInitialMaskTextures gave up early, so the index is checked
    // against its real size and not against MASK_COUNT.
    if (area < 0 || static_cast<size_t>(area) >= m_CachedMaskTextures.size()) return nullptr;
    const std::shared_ptr<engine::Texture2D>& entry = m_CachedMaskTextures[Index(area)];
    if (!entry) return nullptr;
    if (auto it = s_MaskTextureCache.find(entry->Name()); it != s_MaskTextureCache.end() && it->second)
        return it->second;
    // An unreadable texture cannot be copied, so the entry itself is handed back and nothing is
    // cached.
    if (!IsReadable(entry.get())) return entry;
    auto copy = ReadableCopy(*entry, entry->Name());
    s_MaskTextureCache[entry->Name()] = copy;
    return copy;
}

void YellowLotteryUIForm::GenerateMaskForIndex(int area) {
    if (!Valid(area) || !m_UseMultipleMasks) return;
    std::shared_ptr<engine::Texture2D> cover = GetCachedMaskTextureForIndex(area);
    if (!cover) {
        Log::Warning("黄色彩票蒙版 {0} 的纹理为null，请检查m_MaskImages是否正确设置！将使用默认灰色蒙版。", area);
        GenerateDefaultMaskForIndex(area);
        return;
    }
    // A cover that cannot be turned into a mask must not stop the card from opening: any standard
    // exception is logged and the area gets the grey discs instead.
    try {
        GenerateMaskFromImageTextureForMask(area, *cover);
    } catch (const std::exception& e) {
        Log::Error("从纹理生成蒙版失败 (mask {0}): {1}", area, std::string(e.what()));
        GenerateDefaultMaskForIndex(area);
    }
}

void YellowLotteryUIForm::GenerateDefaultMaskForIndex(int area) {
    scratch::MaskBuffer* mask = MaskAt(area);
    if (!mask) return;
    // Also wipes whatever a failed attempt from the cover may have left in the buffer.
    mask->Clear();
    // The discs stay inside the buffer it has now, whatever size a cover left it.
    const int w = mask->Width();
    const int h = mask->Height();
    const int count = data::GameRandom::Range(15, 30);
    scratch::DiscShape disc;
    for (int n = 0; n < count; ++n) {
        // Keeps the upper bound above the lower one. With a width of 256 the bounds are 50 and
        // 206; with a width of 80 they would be 50 and 30, and max turns them into 50 and 51.
        const int cx = data::GameRandom::Range(50, std::max(51, w - 50));
        const int cy = data::GameRandom::Range(50, std::max(51, h - 50));
        disc.SetRadius(data::GameRandom::Range(25, 50));
        mask->FillDisc(cx, cy, disc, kDefaultCoating);
    }
    mask->Upload();
}

engine::Routine YellowLotteryUIForm::CalculateWeightsOverFrames() {
    // One area a frame: each total is a pass over a whole mask.
    for (int i = 0; i < MASK_COUNT; ++i) {
        // The wait is skipped for area 0, so it is weighed first and area 2, for example, two
        // frames after it.
        if (i > 0) co_await engine::NextFrame();
        CalculateTotalWeightForMask(i);
    }
}

// Finds where the auto sweep should begin, so that it does not spend waits on empty rows above the
// pattern. A negative result, which shovel mode always gives, makes the sweep start at the top row
// of the buffer.
int YellowLotteryUIForm::FindPatternStartYForMask(int area) {
    if (m_IsShovelMode || !Valid(area)) return -1;
    scratch::MaskBuffer* mask = MaskAt(area);
    return mask ? mask->TopCoveredRow(scratch::kCoveredAlpha) : -1;
}

// ---- areas --------------------------------------------------------------------------------

void YellowLotteryUIForm::UpdateProgressDisplay() {
    for (int i = 0; i < MASK_COUNT; ++i) UpdateProgressDisplayForMask(i);
}

void YellowLotteryUIForm::UpdateProgressDisplayForMask(int area) {
    if (engine::Text* text = At(m_ProgressTexts, area))
        text->SetText(LotteryPrizes::ProgressLabel(GetMaskProgress(area)));
}

void YellowLotteryUIForm::OnMaskProgressChanged(int maskIndex) {
    if (!Valid(maskIndex)) return;
    // The label is refreshed first, so it is already right if the unlock or the check below goes
    // on to settle and close the card.
    UpdateProgressDisplayForMask(maskIndex);
    if (GetMaskProgress(maskIndex) >= UNLOCK_THRESHOLD) UnlockMask(maskIndex);
    ScrapeLotteryUIFormBase::OnMaskProgressChanged(maskIndex);
    CheckAllMasksComplete();
}

void YellowLotteryUIForm::CheckAllMasksComplete() {
    for (int i = 0; i < MASK_COUNT; ++i) {
        if (GetMaskProgress(i) >= UNLOCK_THRESHOLD) UnlockMask(i);
        // Stops at the first area that is still closed, so later ones are not looked at in this
        // call. Getting past the loop means that all are open.
        if (!m_MaskUnlocked[Index(i)]) return;
    }
    // By hand the areas' own finishes settle the card, so the last one still fades and glows.
    if (m_IsCompleted || !m_IsAutoMode) return;
    StopAutoMode();
    // Returns at once if stopping auto mode has already settled the card. When all areas are fish
    // it asks for the close itself, so OnClickClose is then reached twice.
    OnLotteryComplete();
    OnClickClose();
}

engine::Routine YellowLotteryUIForm::FlashBackground(int maskIndex) {
    // The card's own per-area finish replaces the base's, the only caller of this one.
    Log::Warning("YellowLotteryUIForm.FlashBackground: 蒙版 {0} 的底板图片为 null", maskIndex);
    co_await engine::WaitSeconds(0.3f);
}

// ---- settlement ---------------------------------------------------------------------------

void YellowLotteryUIForm::OnLotteryComplete() {
    if (m_IsCompleted) return;
    m_IsCompleted = true;
    ClearScratchParticle();
    // Counted before the payout branches, because the fish branch closes the form and returns
    // early.
    LotteryRules::CountDraw(kYellowCard, ShouldGiveBestReward());
    // Summed in 64 bits and clamped afterwards: two rows of 2,000,000,000 give 4,000,000,000,
    // which is paid as 2,147,483,647 instead of wrapping round.
    int64_t total = 0;
    int fish = 0;
    // Takes each drawn row without looking at m_MaskUnlocked, so deciding that the card is
    // finished is up to the callers.
    for (const auto& row : m_LotteryDataArray) {
        if (!row) continue;
        total += row->AddCoin();
        fish += row->Name() == LotteryPrizes::kFishName;
    }
    const auto coins = static_cast<int32_t>(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX));
    // Needs a fish row in each area; a single area without a row rules the big prize out. This
    // branch returns without firing LotteryCompleted.
    if (fish == MASK_COUNT) {
        // The level forgets the card when the form closes; the popup pays when it closes.
        LotteryCardViews::ShowBigPrize(coins);
        OnClickClose();
        return;
    }
    playfield::InteractiveEntity::ShowCoinPopTextStatic(coins);
    LotteryCardViews::FireLotteryCompleted(this);
}

// ---- auto mode ----------------------------------------------------------------------------

engine::Routine YellowLotteryUIForm::AutoScrapeAllMasksSequentially() {
    // Held by the coroutine, so the claim is given back on every way out, early returns included.
    engine::ScopeExit release = ClaimAutoScrapeRoutine();
    const float e = m_BrushSize * m_BrushScale;
    // Half the brush, so neighbouring stamps overlap: e = 20 gives a step of 10. The minimum of 1
    // keeps the loops moving with a tiny brush.
    const int step = std::max(1, RoundHalfEven(e / 2.f));
    const float interval = (e / 300.f * 0.5f + 1.f) * kAreaInterval;
    for (int area = 0; area < MASK_COUNT; ++area) {
        if (!m_IsAutoMode || m_IsCompleted) co_return;
        if (OpenAndCheck(area)) co_return;
        if (GetMaskProgress(area) >= AUTO_COMPLETE_THRESHOLD) continue;
        // The pointer is used across many waits, so the buffer must not be replaced while its area
        // is being swept.
        const scratch::MaskBuffer* mask = MaskAt(area);
        if (!mask) continue;
        int start = FindPatternStartYForMask(area);
        if (start < 0) start = mask->Height() - 1;
        bool done = false;
        for (int y = start; y >= 0 && !done; y -= step) {
            for (int x = 0; x < mask->Width(); x += step) {
                if (!m_IsAutoMode || m_IsCompleted) co_return;
                // The auto flag is read again after the call, since opening an area can switch the
                // mode off.
                if (OpenAndCheck(area) || !m_IsAutoMode) co_return;
                if (GetMaskProgress(area) >= AUTO_COMPLETE_THRESHOLD) {
                    done = true;
                    break;
                }
                const scratch::ScrapeInfo info = ScrapeAtPositionForMask(area, x, y, {1.f, 0.f});
                if (info.scrapedPixelCount > 0) PlayScratchParticleForMask(area, info);
                co_await engine::WaitRealSeconds(interval);
            }
        }
        if (OpenAndCheck(area)) co_return;
    }
    // The handle is dropped before the last check, because that check may call StopAutoMode while
    // this routine is still running.
    m_AutoScrapeRoutine = {};
    CheckAllMasksComplete();
}

// ---- prefab -------------------------------------------------------------------------------

void YellowLotteryUIForm::ReadOwnRefs(const nlohmann::json& data, engine::PrefabContext& context) {
    // A new reference field on this card needs a line here, one in RemapOwnRefs and one in the
    // copy constructor; otherwise it would not be read, remapped or carried to a copy.
    LotteryCardViews::ReadRefs(data, "m_ProgressTexts", context, m_ProgressTexts);
}

void YellowLotteryUIForm::RemapOwnRefs(const std::function<engine::ObjectId(engine::ObjectId)>& remap) {
    LotteryCardViews::Remap(m_ProgressTexts, remap);
}

} // namespace screens
