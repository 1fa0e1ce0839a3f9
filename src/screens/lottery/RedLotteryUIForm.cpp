/*
 * Carries one red card from opening to payout. OnOpen draws a row for each cell, lays the coatings
 * and shows the pictures; scraping, by hand or through the two sweeps, then raises a cell's
 * progress, and OnMaskProgressChanged opens cells and has CheckAllMasksComplete decide whether the
 * card is done. m_LotteryDataArray and m_MaskTypes are filled together and must stay in step: the
 * first feeds the pictures, the second the payout. m_IsCompleted is the shared stop sign that ends
 * the sweeps and keeps the settlement from running twice.
 */
#include "screens/lottery/RedLotteryUIForm.h"

#include <algorithm>
#include <cstring>

#include "data/models/GameRandom.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/core/FrameworkLog.h"
#include "playfield/entity/InteractiveEntity.h"
#include "scratch/mask/MaskBuffer.h"
#include "screens/lottery/LotteryPrizes.h"
#include "screens/lottery/LotteryRules.h"
#include "shell/ui/UIExtension.h"

namespace screens {

using engine::Color;
using framework::Log;

SpriteCache RedLotteryUIForm::s_BackgroundSpriteCache;

namespace {
constexpr engine::Color32 kCoating{128, 128, 128, 255};
// Base wait in seconds, which CellSweep stretches a little as the brush grows.
constexpr float kCellInterval = 0.01f;
// PictureNameAt returns a reference, so its "none" answer needs a string that outlives the call.
const std::string kNoName;
} // namespace

// Only the base part is copied. The drawn types, rows and picture names start empty in the copy
// until its own OnOpen fills them.
RedLotteryUIForm::RedLotteryUIForm(const RedLotteryUIForm& o) : MultiMaskLotteryCard(o) {}

RedLotteryUIForm::~RedLotteryUIForm() {
    // The finishing routines' cleanups reach this card's fields.
    StopAllRoutines();
}

const std::string& RedLotteryUIForm::PictureNameAt(int cell) const {
    return Valid(cell) ? m_PictureNames[Index(cell)] : kNoName;
}

// ---- hooks --------------------------------------------------------------------------------

void RedLotteryUIForm::OnInit(const std::any& userData) {
    // Set ahead of the base call, so base set-up already sees the side length that both sweeps
    // assume for x and y.
    m_TextureSize = kTextureSize;
    MultiMaskLotteryCard::OnInit(userData);
}

void RedLotteryUIForm::OnOpen(const std::any& userData) {
    MultiMaskLotteryCard::OnOpen(userData);
    // The order from here on matters. The draw comes before the pictures, which read its rows; the
    // reset comes before the coatings, which it would otherwise wipe, and before
    // LoadBackgroundImages, which records the white it sets.
    ResetUnlocks();
    for (int i = 0; i < MASK_COUNT; ++i) ResetMaskCounters(i);
    GenerateMaskTypes();
    ResetAllMasksImmediately();
    GenerateAllMasksImmediately();
    LoadBackgroundImages();
    UpdateRewardList();
}

void RedLotteryUIForm::CheckRedCharm() {
    ScrapeLotteryUIFormBase::CheckRedCharm();
    if (!m_HasRedCharm) return;
    // The base's answer only says that a charm may apply; the result of consuming it replaces that
    // answer, so a failed consumption gives no best reward through m_HasRedCharm.
    m_HasRedCharm = LotteryRules::ConsumeRedCharm(kRedCard);
    if (m_HasRedCharm) RefreshTopbarLuckyCharmItems();
}

void RedLotteryUIForm::CheckGuaranteed() {
    m_IsGuaranteedReward = LotteryRules::CheckGuaranteed(kRedCard);
}

// ---- opening ------------------------------------------------------------------------------

void RedLotteryUIForm::GenerateMaskTypes() {
    // Every card starts from empty cells: a draw that yields nothing must not pay the last card's.
    m_MaskTypes.fill(MaskType::None);
    for (auto& row : m_LotteryDataArray) row.reset();
    const bool best = ShouldGiveBestReward();
    LotteryDraw<data::RedLotteryDataTable> draw(kRedCard, best);
    for (int i = 0; i < MASK_COUNT; ++i) {
        const data::RedLotteryDataTable* row = draw.Draw();
        // Without a row the cell keeps type None and no data, so it shows no picture and adds
        // nothing to either count.
        if (!row) continue;
        m_LotteryDataArray[Index(i)] = *row;
        // With the best reward the type is forced to Star whatever the row is called. Otherwise a
        // name that is neither of the two below leaves None: such a cell still has a row and a
        // picture, but counts as neither star nor skull.
        if (best)
            m_MaskTypes[Index(i)] = MaskType::Star;
        else if (row->Name() == "星星")
            m_MaskTypes[Index(i)] = MaskType::Star;
        else if (row->Name() == "骷髅")
            m_MaskTypes[Index(i)] = MaskType::Skull;
    }
    if (best && draw.HasRows()) Log::Info("红色彩票特殊奖励：所有25个蒙版都是星星");
}

void RedLotteryUIForm::ResetAllMasksImmediately() {
    for (int i = 0; i < MASK_COUNT; ++i) {
        if (scratch::MaskBuffer* mask = MaskAt(i)) {
            mask->Clear();
            mask->Upload();
        }
        if (engine::Image* glow = At(m_HighlightImages, i)) shell::UIExtension::SetColorAlpha(glow, 0.f);
        // Undoes any fade from the last card and the zero alpha that LoadBackgroundImages leaves
        // on a cell without a row.
        if (engine::Image* picture = At(m_BackgroundImages, i)) picture->SetColor(Color::White());
        if (engine::Image* tint = At(m_BackgroundMaskImages, i)) tint->SetColor({0.f, 0.f, 0.f, 0.f});
    }
}

void RedLotteryUIForm::GenerateAllMasksImmediately() {
    scratch::MaskBuffer* first = MaskAt(0);
    // Cell 0 is the template for the rest: without its mask no cell is coated or weighed here.
    if (!first) return;
    first->FillAll(kCoating);
    first->Upload();
    // Every cell wears the same coating: copy the first one's pixels instead of drawing 24 more.
    const size_t bytes = static_cast<size_t>(first->PixelCount()) * sizeof(engine::Color32);
    for (int i = 1; i < MASK_COUNT; ++i) {
        scratch::MaskBuffer* mask = MaskAt(i);
        // The copy uses cell 0's byte count, so a buffer of another size is skipped; a smaller one
        // would be overrun.
        if (!mask || mask->PixelCount() != first->PixelCount()) continue;
        std::memcpy(mask->MutablePixels(), first->Pixels(), bytes);
        // The raw copy goes around the buffer's own drawing calls, so the whole rectangle is
        // reported as written by hand before the upload.
        mask->NoteWritten({0, 0, mask->Width(), mask->Height()});
        mask->Upload();
    }
    CalculateTotalWeightForMask(0);
    // Identical coatings weigh the same: cell 0's total serves every cell.
    const scratch::LotteryMask* cell0 = LotteryMaskAt(0);
    const float total = cell0 ? cell0->Counters().totalWeight : 0.f;
    for (int i = 1; i < MASK_COUNT; ++i) SetMaskTotalWeight(i, total);
}

void RedLotteryUIForm::LoadBackgroundImages() {
    for (int i = 0; i < MASK_COUNT; ++i) {
        // Cleared before any of the early exits below, so PictureNameAt cannot return a name from
        // the last card.
        m_PictureNames[Index(i)].clear();
        engine::Image* picture = At(m_BackgroundImages, i);
        if (!picture) continue;
        const auto& row = m_LotteryDataArray[Index(i)];
        if (!row || row->Path().empty()) {
            // Nothing lies under this cell: show nothing rather than the last card's picture.
            if (!row) {
                picture->SetSprite(nullptr);
                picture->SetColor({1.f, 1.f, 1.f, 0.f});
            }
            continue;
        }
        m_OriginalBackgroundColors[Index(i)] = picture->GetColor();
        std::string name = row->Path();
        // This path is a placeholder, not a picture name. The pick is made per cell, so two cells
        // with the same row can show different numbers, and m_PictureNames keeps the picked name
        // rather than the row's path. The index must stay below the list's size.
        if (name == "数字")
            name = std::string(LotteryPrizes::NumbersImages[static_cast<size_t>(
                data::GameRandom::Range(0, static_cast<int32_t>(LotteryPrizes::NumbersImages.size())))]);
        m_PictureNames[Index(i)] = name;
        PictureLoader::Show(s_BackgroundSpriteCache, picture, LotteryPrizes::PictureKey(name), std::nullopt,
                            StillThisOpening());
    }
}

void RedLotteryUIForm::UpdateRewardList() {
    if (engine::Text* text = m_RewardListText.Get()) text->SetText(LotteryPrizes::RedPayTable());
}

// ---- cells --------------------------------------------------------------------------------

void RedLotteryUIForm::OnMaskProgressChanged(int maskIndex) {
    if (!Valid(maskIndex)) return;
    ScrapeLotteryUIFormBase::OnMaskProgressChanged(maskIndex);
    // This runs again for a cell that is already open while its progress climbs from 0.8 towards
    // 1, so UnlockMask has to tolerate repeated calls.
    if (GetMaskProgress(maskIndex) >= UNLOCK_THRESHOLD) UnlockMask(maskIndex);
    CheckAllMasksComplete();
}

void RedLotteryUIForm::CheckAllMasksComplete() {
    if (m_IsCompleted) return;
    // A catch-up pass for cells that reached the threshold without being opened. The count and
    // m_IsCompleted are read again afterwards, because the unlocks can change both.
    if (m_UnlockedCount < MASK_COUNT) {
        for (int i = 0; i < MASK_COUNT; ++i)
            if (!m_MaskUnlocked[Index(i)] && GetMaskProgress(i) >= UNLOCK_THRESHOLD) UnlockMask(i);
        if (m_UnlockedCount < MASK_COUNT || m_IsCompleted) return;
    }
    if (!m_IsAutoMode) {
        // Marks the cells as finished by hand before handing over, so the manual check finds none
        // still pending. The resize covers a list that is still shorter than the card.
        if (m_MaskCompleted.size() < static_cast<size_t>(MASK_COUNT)) m_MaskCompleted.resize(MASK_COUNT, false);
        std::fill(m_MaskCompleted.begin(), m_MaskCompleted.end(), true);
        CheckAllMasksCompleteForManualMode();
        return;
    }
    // Auto mode settles by hand once it is off, with the same end sequence.
    StopAutoMode();
    StartRoutine(DelayedComplete());
}

engine::Routine RedLotteryUIForm::DelayedComplete() {
    // Gives the settlement started by StopAutoMode one frame to happen. If it did, m_IsCompleted
    // is set and this fallback neither pays nor closes.
    co_await engine::NextFrame();
    if (m_IsCompleted) co_return;
    OnLotteryComplete();
    OnClickClose();
}

engine::Routine RedLotteryUIForm::FlashBackground(int maskIndex) {
    // The card's own per-cell finish replaces the base's, the only caller of this one.
    Log::Warning("RedLotteryUIForm.FlashBackground: 蒙版 {0} 的底板图片为 null，m_BackgroundImages.Length={1}",
                 maskIndex, static_cast<int>(m_BackgroundImages.size()));
    co_await engine::WaitSeconds(0.3f);
}

// ---- settlement ---------------------------------------------------------------------------

void RedLotteryUIForm::OnLotteryComplete() {
    if (m_IsCompleted) return;
    // Set before anything is paid, so a call that comes back in during the payout returns at the
    // check above.
    m_IsCompleted = true;
    ClearScratchParticle();
    int stars = 0;
    int skulls = 0;
    for (int i = 0; i < MASK_COUNT; ++i) {
        // Cells still closed pay nothing, even with a star drawn for them.
        if (!m_MaskUnlocked[Index(i)]) continue;
        stars += m_MaskTypes[Index(i)] == MaskType::Star;
        skulls += m_MaskTypes[Index(i)] == MaskType::Skull;
    }
    // With 3 stars, 4 skulls and 18 number cells open this is PayRed(3, 4); the 18 do not enter
    // the sum.
    const LotteryPrizes::RedPayout pay = LotteryPrizes::PayRed(stars, skulls);
    Log::Info("红色彩票结算：星星{0}个(+{1})，骷髅{2}个({3})，总计：{4}", stars, pay.starPay, skulls, pay.skullPay,
              pay.total);
    if (pay.bigPrize)
        LotteryCardViews::ShowBigPrize(pay.total);
    else
        playfield::InteractiveEntity::ShowCoinPopTextStatic(pay.total);
    // Counted now: a count left for the next frame was lost when the form closed in this one.
    LotteryRules::CountDraw(kRedCard, ShouldGiveBestReward());
    LotteryCardViews::FireLotteryCompleted(this);
}

// ---- auto mode ----------------------------------------------------------------------------

engine::Routine RedLotteryUIForm::AutoScrapeAllMasksSequentially() {
    // Lives in the coroutine's frame, so the claim is released however the routine ends: after the
    // last cell, at an early return, or when it is destroyed during a wait.
    engine::ScopeExit release = ClaimAutoScrapeRoutine();
    const float e = m_BrushSize * m_BrushScale;
    if (m_IsShovelMode)
        co_await ShovelSweep(e);
    else
        co_await CellSweep(e);
}

engine::Routine RedLotteryUIForm::CellSweep(float e) {
    // At least 1, since a step of 0 would never leave the loops. With e = 20 the step is 10: x
    // runs 0, 10 … 250 and y runs 255, 245 … 5, so 26 × 26 stamps at most per cell, with waits of
    // about 0.0103 s.
    const int step = std::max(1, RoundHalfEven(e / 2.f));
    const float interval = (e / 300.f * 0.5f + 1.f) * kCellInterval;
    for (int cell = 0; cell < MASK_COUNT; ++cell) {
        if (!m_IsAutoMode || m_IsCompleted) co_return;
        if (OpenAndCheck(cell)) co_return;
        if (GetMaskProgress(cell) >= AUTO_COMPLETE_THRESHOLD) continue;
        bool done = false;
        for (int y = kTextureSize - 1; y >= 0 && !done; y -= step) {
            for (int x = 0; x < kTextureSize; x += step) {
                // Checked again for each stamp, because the player can stop auto mode or the card
                // can settle during the wait.
                if (!m_IsAutoMode || m_IsCompleted) co_return;
                if (OpenAndCheck(cell) || !m_IsAutoMode) co_return;
                if (GetMaskProgress(cell) >= AUTO_COMPLETE_THRESHOLD) {
                    // The break leaves only the x loop; the flag ends the y loop too.
                    done = true;
                    break;
                }
                const scratch::ScrapeInfo info = ScrapeAtPositionForMask(cell, x, y, {1.f, 0.f});
                if (info.scrapedPixelCount > 0) PlayScratchParticleForMask(cell, info);
                co_await engine::WaitRealSeconds(interval);
            }
        }
        // The loop looks at progress before each stamp, so the effect of the final stamp is picked
        // up here.
        if (OpenAndCheck(cell)) co_return;
    }
}

engine::Routine RedLotteryUIForm::ShovelSweep(float e) {
    // With e = 20 the step is 3, finer than the 10 of CellSweep.
    const int step = std::max(1, RoundHalfEven(e * 0.15f));
    for (int row = 0; row < kGridSide; ++row) {
        for (int y = kTextureSize - 1; y >= 0; y -= step) {
            for (int x = 0; x < kTextureSize; x += step) {
                if (!m_IsAutoMode || m_IsCompleted) co_return;
                // One brush position is stamped into the whole grid row before the wait: row 2
                // covers cells 10 to 14.
                for (int cell = row * kGridSide; cell < (row + 1) * kGridSide; ++cell) {
                    const float before = GetMaskProgress(cell);
                    if (before >= AUTO_COMPLETE_THRESHOLD) continue;
                    const scratch::ScrapeInfo info = ScrapeAtPositionForMask(cell, x, y, {1.f, 0.f});
                    if (info.scrapedPixelCount > 0) PlayScratchParticleForMask(cell, info);
                    // Uses the progress from before the stamp. A cell that crosses 0.8 with this
                    // very stamp is caught by CheckAllMasksComplete just below.
                    if (before >= UNLOCK_THRESHOLD) UnlockMask(cell);
                }
                CheckAllMasksComplete();
                if (!m_IsAutoMode || m_IsCompleted) co_return;
                co_await engine::WaitRealSeconds(m_ScratchInterval);
            }
        }
        for (int cell = row * kGridSide; cell < (row + 1) * kGridSide; ++cell)
            if (GetMaskProgress(cell) >= UNLOCK_THRESHOLD) UnlockMask(cell);
        CheckAllMasksComplete();
        // Only completion is tested here; a switched-off auto mode is noticed at the first stamp
        // of the next row.
        if (m_IsCompleted) co_return;
    }
}

} // namespace screens
