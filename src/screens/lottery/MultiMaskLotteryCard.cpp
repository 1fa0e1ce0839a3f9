/*
 * Runs the mask life cycle of a card with several masks on top of the scraping base class.
 * Progress on a mask leads to UnlockMask, and a completed mask goes through OnSingleMaskComplete,
 * which follows a manual or an automatic path depending on m_IsAutoMode. Derived cards supply the
 * full check and the auto-scraping routine that these methods call. Two serial numbers guard
 * against late work: one marks the opening a picture was requested for, the other the
 * auto-scraping run that owns the routine slot.
 */
#include "screens/lottery/MultiMaskLotteryCard.h"

#include <nlohmann/json.hpp>

#include <memory>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "kit/tween/Tweens.h"
#include "screens/lottery/LotteryCardViews.h"
#include "shell/ui/UIExtension.h"

namespace screens {

using engine::Color;

MultiMaskLotteryCard::MultiMaskLotteryCard(int maskCount, float unlockThreshold, bool watchFlash)
    : m_MaskUnlocked(static_cast<size_t>(maskCount), false), m_MaskCount(maskCount), m_UnlockThreshold(unlockThreshold),
      m_WatchFlash(watchFlash) {}

// The copied refs still point at the source's objects until OnCloned remaps them. Rest colours,
// the unlock count and both serials start at their defaults, and OnInit reads the colours again.
MultiMaskLotteryCard::MultiMaskLotteryCard(const MultiMaskLotteryCard& o)
    : ScrapeLotteryUIFormBase(o), m_BackgroundImages(o.m_BackgroundImages),
      m_BackgroundMaskImages(o.m_BackgroundMaskImages), m_HighlightImages(o.m_HighlightImages),
      m_RewardListText(o.m_RewardListText), m_MaskUnlocked(static_cast<size_t>(o.m_MaskCount), false),
      m_MaskCount(o.m_MaskCount), m_UnlockThreshold(o.m_UnlockThreshold), m_WatchFlash(o.m_WatchFlash) {}

// ---- hooks --------------------------------------------------------------------------------

void MultiMaskLotteryCard::OnInit(const std::any& userData) {
    ScrapeLotteryUIFormBase::OnInit(userData);
    m_UseWeightedScratching = true;
    InitializeMultipleMasks(m_MaskCount);
    // White stands in for a mask without a picture, which keeps the colours aligned with the mask
    // indices.
    m_OriginalBackgroundColors.assign(static_cast<size_t>(m_MaskCount), Color::White());
    for (int i = 0; i < m_MaskCount; ++i) {
        if (engine::Image* picture = At(m_BackgroundImages, i))
            m_OriginalBackgroundColors[static_cast<size_t>(i)] = picture->GetColor();
        if (engine::Image* glow = At(m_HighlightImages, i)) shell::UIExtension::SetColorAlpha(glow, 0.f);
    }
}

void MultiMaskLotteryCard::OnOpen(const std::any& userData) {
    ScrapeLotteryUIFormBase::OnOpen(userData);
    // A picture requested before this increment carries the older serial and is dropped on
    // arrival, so a card must ask for its pictures after this call.
    ++m_OpeningSerial;
}

void MultiMaskLotteryCard::OnClose(bool isShutdown, const std::any& userData) {
    for (const auto& glow : m_HighlightImages)
        if (engine::Image* image = glow.Get()) kit::Tweens::Kill(image);
    ScrapeLotteryUIFormBase::OnClose(isShutdown, userData);
}

// ---- masks --------------------------------------------------------------------------------

void MultiMaskLotteryCard::ResetUnlocks() {
    m_MaskUnlocked.assign(static_cast<size_t>(m_MaskCount), false);
    m_UnlockedCount = 0;
}

void MultiMaskLotteryCard::UnlockMask(int mask) {
    // The early return for an open mask keeps m_UnlockedCount equal to the number of set flags.
    if (!HasMask(mask) || m_MaskUnlocked[static_cast<size_t>(mask)]) return;
    m_MaskUnlocked[static_cast<size_t>(mask)] = true;
    ++m_UnlockedCount;
}

bool MultiMaskLotteryCard::OpenAndCheck(int mask) {
    if (GetMaskProgress(mask) >= m_UnlockThreshold) UnlockMask(mask);
    // The check runs even when this mask stays closed. It may settle the card, so m_IsCompleted is
    // read only afterwards.
    CheckAllMasksComplete();
    return m_IsCompleted;
}

engine::Routine MultiMaskLotteryCard::OnSingleMaskComplete(int maskIndex) {
    if (!m_IsAutoMode) {
        // The fade and the glow run together; the mask is cleared once both have ended.
        auto left = std::make_shared<int>(2);
        StartRoutine(LotteryCardViews::Counted(FadeOutMask(maskIndex), left));
        StartRoutine(
            LotteryCardViews::Counted(LotteryCardViews::FlashHighlight(At(m_HighlightImages, maskIndex)), left));
        // Counted takes one off however its routine ends, so a mask without a glow image still
        // brings its share of the count down from 2. The counter is shared because either routine
        // may outlive this one.
        co_await engine::WaitUntil([left] { return *left <= 0; });
        ClearMaskPixels(maskIndex);
        CheckAllMasksCompleteForManualMode();
        co_return;
    }
    ClearMaskPixels(maskIndex);
    // An empty list would pass the loop below as if every mask were done, and a settled card must
    // not settle twice.
    if (m_IsCompleted || m_MaskCompleted.empty()) co_return;
    for (bool done : m_MaskCompleted)
        if (!done) co_return;
    // Only the completion that finds every flag set gets here; the card settles first and then
    // closes.
    OnLotteryComplete();
    OnClickClose();
}

engine::Image* MultiMaskLotteryCard::GetBackgroundImage(int maskIndex) {
    return HasMask(maskIndex) ? At(m_BackgroundImages, maskIndex) : nullptr;
}

engine::Routine MultiMaskLotteryCard::FlashAllBackgrounds() {
    co_await LotteryCardViews::FlashPictures(m_BackgroundImages, m_OriginalBackgroundColors, m_WatchFlash);
}

// ---- auto mode ----------------------------------------------------------------------------

void MultiMaskLotteryCard::AutoComplete() {
    if (m_IsCompleted) return;
    // Set before the routine starts, so that masks it completes take the automatic path in
    // OnSingleMaskComplete.
    m_IsAutoMode = true;
    // An earlier run is stopped first, so two runs never scrape the same masks side by side.
    if (m_AutoScrapeRoutine) {
        StopRoutine(m_AutoScrapeRoutine);
        m_AutoScrapeRoutine = {};
    }
    m_AutoScrapeRoutine = StartRoutine(AutoScrapeAllMasksSequentially());
}

void MultiMaskLotteryCard::StopAutoMode() {
    m_IsAutoMode = false;
    if (m_AutoScrapeRoutine) {
        StopRoutine(m_AutoScrapeRoutine);
        m_AutoScrapeRoutine = {};
    }
    // The routine has stopped by now, so these masks are opened from the progress it left behind.
    // They must be open before the check below, which would otherwise judge the card by stale
    // flags.
    for (int i = 0; i < m_MaskCount; ++i)
        if (GetMaskProgress(i) >= m_UnlockThreshold) UnlockMask(i);
    CheckAllMasksComplete();
    ScrapeLotteryUIFormBase::StopAutoMode();
}

engine::ScopeExit MultiMaskLotteryCard::ClaimAutoScrapeRoutine() {
    // If run 1 holds serial 1 and a restart gives run 2 serial 2, the late end of run 1 finds 2
    // instead of 1 and leaves run 2's handle alone. The caller must keep the returned guard in a
    // local for the whole run, since dropping it frees the slot at once.
    const uint64_t serial = ++m_AutoSerial;
    return engine::ScopeExit([this, serial] {
        if (m_AutoSerial == serial) m_AutoScrapeRoutine = {};
    });
}

std::function<bool()> MultiMaskLotteryCard::StillThisOpening() {
    // The serial is captured by value when the load is requested, and the Ref replaces a plain
    // this that could dangle.
    return [self = engine::Ref<MultiMaskLotteryCard>(this), opening = m_OpeningSerial] {
        // The card may be gone by the time a picture arrives.
        const MultiMaskLotteryCard* card = self.Get();
        return card && card->m_OpeningSerial == opening;
    };
}

// ---- prefab -------------------------------------------------------------------------------

void MultiMaskLotteryCard::Deserialize(const nlohmann::json& data, engine::PrefabContext& context) {
    ScrapeLotteryUIFormBase::Deserialize(data, context);
    ReadOwnRefs(data, context);
    LotteryCardViews::ReadRefs(data, "m_BackgroundImages", context, m_BackgroundImages);
    LotteryCardViews::ReadRefs(data, "m_BackgroundMaskImages", context, m_BackgroundMaskImages);
    LotteryCardViews::ReadRefs(data, "m_HighlightImages", context, m_HighlightImages);
    if (auto it = data.find("m_RewardListText"); it != data.end())
        m_RewardListText = context.ResolveComponent<engine::Text>(*it);
}

// Each ref read in Deserialize needs its remap here; without it a clone would keep driving the
// images and text of its source.
void MultiMaskLotteryCard::OnCloned(const std::function<engine::ObjectId(engine::ObjectId)>& remap) {
    ScrapeLotteryUIFormBase::OnCloned(remap);
    RemapOwnRefs(remap);
    LotteryCardViews::Remap(m_BackgroundImages, remap);
    LotteryCardViews::Remap(m_BackgroundMaskImages, remap);
    LotteryCardViews::Remap(m_HighlightImages, remap);
    LotteryCardViews::Remap(m_RewardListText, remap);
}

} // namespace screens
