// The top bar's lucky-charm bar with its first-draw hint and the draw, and the golden-egg clock.
#include <cinttypes>
#include <cstdio>

#include "data/models/GameProgressDataModel.h"
#include "data/models/GameRandom.h"
#include "data/models/LuckyCharmsDataModel.h"
#include "data/models/PaintedEggsDataModel.h"
#include "data/models/PlayerPreferenceDataModel.h"
#include "data/tables/rows/LuckyCharmsTable.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/core/FrameworkLog.h"
#include "framework/datatable/DataTableComponent.h"
#include "kit/skeleton/AnimationState.h"
#include "kit/skeleton/SkeletonGraphic.h"
#include "playfield/PlayfieldSupport.h"
#include "screens/hud/LuckyCharmItem.h"
#include "screens/hud/UITopbar.h"
#include "shell/params/UIParams.h"
#include "shell/ui/FrameworkComponents.h"
#include "shell/ui/UIExtension.h"
#include "shell/ui/UIItemObject.h"

namespace screens {

using data::LuckyCharmQuality;
using framework::Log;

namespace {
// These are the names of the clock's two animations in the skeleton data, so they must match it
// exactly.
constexpr std::string_view kClockStill = "jingzhi";
constexpr std::string_view kClockAlarm = "jinggao";
// The limit itself counts as alarm: 60 seconds left shows the alarm animation, 61 the still one.
constexpr int64_t kAlarmSeconds = 60;
} // namespace

// The match is exact and case-sensitive. Any other name, an empty one included, counts as Green.
data::LuckyCharmQuality UITopbar::QualityOfName(std::string_view name) {
    if (name == "Red") return LuckyCharmQuality::Red;
    if (name == "Yellow") return LuckyCharmQuality::Yellow;
    return LuckyCharmQuality::Green;
}

// ---- charm bar ----------------------------------------------------------------------------
void UITopbar::RefreshLuckyCharmItems() {
    // Rebuilds the bar from the model instead of updating single rows. All checks come before the
    // old rows are removed, so an early return leaves the bar as it was.
    if (!varLuckyCharmItemTemplate || !varLuckyCharmContainer) return;
    auto* progress = playfield::Model<data::GameProgressDataModel>();
    if (!progress || !progress->IsLuckyCharmsUnlocked()) return;
    // A hidden bar is not rebuilt, so its rows can be out of date until a refresh finds it
    // visible.
    if (varLuckyCharm && !varLuckyCharm->ActiveInHierarchy()) return;
    auto* charms = playfield::Model<data::LuckyCharmsDataModel>();
    if (!charms) return;
    // Copies: spawning rows must not hold pointers into the model's list.
    std::vector<data::LuckyCharmInfo> active;
    for (const data::LuckyCharmInfo* info : charms->GetActiveCharms())
        if (info) active.push_back(*info);
    CleanupExpiredCharmItems();
    framework::DataTableComponent* tables = shell::fw::DataTable();
    auto* table = tables ? tables->GetDataTable<data::LuckyCharmsTable>() : nullptr;
    for (const data::LuckyCharmInfo& info : active) {
        const data::LuckyCharmsTable* row = table ? table->GetDataRow(info.CharmId) : nullptr;
        // An active charm whose id is not in the table, or a table that isn't loaded, gives no row
        // in the bar; the charm stays active in the model.
        if (!row) continue;
        SpawnLuckyCharmItem(*row, QualityOfName(info.Name), info);
    }
    UpdateLuckyCharmButtonVisibility();
}

// Hands the rows back to the item pool, the newest first, whether their charms have expired or
// not. The list is cleared straight after, since a returned entry may be given out again and must
// not be used through the old pointer.
void UITopbar::CleanupExpiredCharmItems() {
    engine::GameObject* itemTemplate = varLuckyCharmItemTemplate.Get();
    for (auto it = m_ActiveCharmItems.rbegin(); it != m_ActiveCharmItems.rend(); ++it)
        if (*it && itemTemplate) UnspawnItem<shell::UIItemObject>(itemTemplate, (*it)->gameObject.Get());
    m_ActiveCharmItems.clear();
    UpdateLuckyCharmButtonVisibility();
}

void UITopbar::SpawnLuckyCharmItem(const data::LuckyCharmsTable& charmData, LuckyCharmQuality quality,
                                   const data::LuckyCharmInfo& charmInfo) {
    engine::GameObject* itemTemplate = varLuckyCharmItemTemplate.Get();
    if (!itemTemplate) {
        Log::Error("LuckyCharmItemTemplate is not assigned!");
        return;
    }
    engine::Transform* container = varLuckyCharmContainer.Get();
    if (!container) {
        Log::Error("LuckyCharmContainer is not assigned!");
        return;
    }
    shell::UIItemObject* entry = SpawnItem<shell::UIItemObject>(itemTemplate, container, 5.f, 50, 50.f);
    if (!entry) return;
    // A row taken from the pool keeps the place where it was made; the bar lays out its children.
    if (engine::GameObject* row = entry->gameObject.Get(); row && row->GetTransform()->GetParent() != container)
        row->GetTransform()->SetParent(container, false);
    auto* item = dynamic_cast<LuckyCharmItem*>(entry->itemLogic.Get());
    if (!item) return;
    // Id, name, luck and duration come from the table row, while InstanceId comes from the active
    // charm and tells apart two charms that share one table row.
    item->Setup(charmData.Id(), charmInfo.InstanceId, charmData.Name(), charmData.AddLucky(), charmData.Duration(),
                quality);
    item->RefreshDisplay();
    // Recorded last, once the row is set up. CleanupExpiredCharmItems returns just the rows in
    // this list to the pool.
    m_ActiveCharmItems.push_back(entry);
}

// Draws one charm by weight: collect the rows that may still be drawn, add up their weights, roll,
// and walk the running sum until it passes the roll. Each failure returns before ActivateCharm, so
// the model and the bar stay unchanged.
void UITopbar::DrawLuckyCharm(bool /*isFree*/) {
    framework::DataTableComponent* tables = shell::fw::DataTable();
    auto* table = tables ? tables->GetDataTable<data::LuckyCharmsTable>() : nullptr;
    if (!table) {
        Log::Error("LuckyCharmsTable not found!");
        return;
    }
    const std::vector<const data::LuckyCharmsTable*> rows = table->GetAllDataRows();
    if (rows.empty()) {
        Log::Error("No charms in LuckyCharmsTable!");
        return;
    }
    auto* charms = playfield::Model<data::LuckyCharmsDataModel>();
    if (!charms) return;
    std::vector<const data::LuckyCharmsTable*> candidates;
    // A row marked OnllyOnce leaves the draw once its charm has been used; the others can be drawn
    // again and again.
    for (const data::LuckyCharmsTable* row : rows)
        if (!row->OnllyOnce() || !charms->IsCharmUsed(row->Id())) candidates.push_back(row);
    if (candidates.empty()) {
        shell::UIExtension::ShowToast(shell::fw::UI(), "没有可用的幸运符！", shell::UIExtension::ToastStyle::White, 2.f,
                                      50.f);
        return;
    }
    // The sum is 64-bit so that many large weights can't overflow it, and a negative weight counts
    // as 0. It is cut to INT32_MAX for the roll because Range takes 32-bit bounds.
    int64_t total = 0;
    for (const data::LuckyCharmsTable* row : candidates) total += std::max(0, row->Probability());
    const int64_t roll =
        total > 0 ? data::GameRandom::Range(0, static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX))) : 0;
    const data::LuckyCharmsTable* drawn = nullptr;
    int64_t running = 0;
    // With weights 10, 0 and 30 the running sums are 10, 10 and 40. A roll of 9 picks the first
    // row and a roll of 10 the third. The comparison must stay strict, or a row of weight 0 could
    // be drawn.
    for (const data::LuckyCharmsTable* row : candidates) {
        running += std::max(0, row->Probability());
        if (roll < running) {
            drawn = row;
            break;
        }
    }
    // Reached when all weights are 0: the roll is then 0 and no running sum exceeds it.
    if (!drawn) {
        Log::Error("Failed to select a charm!");
        return;
    }
    // The charm must be active before the refresh, which reads the active charms back from the
    // model.
    charms->ActivateCharm(drawn->Id(), drawn->Name(), drawn->AddLucky(), drawn->Duration(),
                          QualityOfName(drawn->Name()));
    RefreshLuckyCharmItems();
    // The refresh can return early, for instance while the bar is hidden, so the button is updated
    // here as well.
    UpdateLuckyCharmButtonVisibility();
}

// ---- first-draw hint ----------------------------------------------------------------------
void UITopbar::UpdateLuckyCharmFirstGuide() {
    engine::GameObject* hint = varLuckyCharmFirstGuide.Get();
    if (!hint) return;
    auto* progress = playfield::Model<data::GameProgressDataModel>();
    auto* prefs = playfield::Model<data::PlayerPreferenceDataModel>();
    // The hint needs both the unlock and a preference that doesn't yet mark it as closed. If
    // either model is missing it stays hidden.
    if (progress && progress->IsLuckyCharmsUnlocked() && prefs && !prefs->IsLuckyCharmFirstGuideClosed()) {
        hint->SetActive(true);
        // The hint takes the place of the normal draw button while it shows.
        if (engine::Button* button = varBtnLuckyCharm.Get()) button->GetGameObject()->SetActive(false);
        SetupLuckyCharmFirstGuideButtons();
    } else {
        hint->SetActive(false);
    }
}

void UITopbar::SetupLuckyCharmFirstGuideButtons() {
    engine::GameObject* hint = varLuckyCharmFirstGuide.Get();
    if (!hint) return;
    engine::Ref<UITopbar> self(this);
    for (engine::Button* button : hint->GetComponentsInChildren<engine::Button>(true)) {
        // UpdateLuckyCharmFirstGuide can run many times. Without clearing the listeners they would
        // pile up, and one click would open several dialogs.
        button->OnClick().RemoveAllListeners();
        button->OnClick().AddListener([self] {
            if (UITopbar* bar = self.Get()) bar->OnLuckyCharmFirstGuideDrawClick();
        });
        if (auto* label = button->GetGameObject()->GetComponentInChildren<engine::Text>(true)) label->SetText("免费");
    }
}

// The click just opens the dialog, marked as free and as the first one. The hint is not closed
// here; CloseLuckyCharmFirstGuide does that.
void UITopbar::OnLuckyCharmFirstGuideDrawClick() {
    auto* bag = shell::UIParams::Create();
    bag->Set<bool>("IsFree", true);
    bag->Set<bool>("IsFirstGuide", true);
    m_FirstGuideDialogId = OpenFeatureForm(shell::UIViews::DrawLuckyCharmDialog, bag);
}

void UITopbar::CloseLuckyCharmFirstGuide() {
    // The preference is what keeps the hint away: with the object hidden alone, the next
    // UpdateLuckyCharmFirstGuide would show it again.
    if (auto* prefs = playfield::Model<data::PlayerPreferenceDataModel>()) prefs->SetIsLuckyCharmFirstGuideClosed(true);
    if (engine::GameObject* hint = varLuckyCharmFirstGuide.Get()) hint->SetActive(false);
    UpdateLuckyCharmButtonVisibility();
}

// ---- egg clock ----------------------------------------------------------------------------
void UITopbar::InitializePaintedEggsUI() {
    if (engine::Button* clock = varBtnPaintedEggsClock.Get()) {
        // A second set-up must not leave two listeners, because two toggles in one click would
        // cancel each other out.
        clock->OnClick().RemoveAllListeners();
        engine::Ref<UITopbar> self(this);
        clock->OnClick().AddListener([self] {
            if (UITopbar* bar = self.Get()) bar->OnPaintedEggsClockButtonClick();
        });
    }
    // Text, flag and mask are put into a known hidden state first; UpdatePaintedEggsUI then shows
    // what the model calls for.
    if (engine::GameObject* time = varPaintedEggsRemainingTimeText.Get()) time->SetActive(false);
    m_IsPaintedEggsRemainingTimeVisible = false;
    if (engine::GameObject* mask = varPaintedEggsMask.Get()) mask->SetActive(false);
    m_PaintedEggsClockUpdateTimer = 0.f;
    UpdatePaintedEggsUI();
}

// Brings count, mask and clock in line with the model at once. While the feature is locked, or a
// model is missing, mask and time are hidden and the flag is cleared, so the time doesn't reappear
// by itself after the unlock.
void UITopbar::UpdatePaintedEggsUI() {
    auto* progress = playfield::Model<data::GameProgressDataModel>();
    auto* eggs = playfield::Model<data::PaintedEggsDataModel>();
    if (progress && progress->IsPaintedEggsUnlocked() && eggs) {
        UpdatePaintedEggsRemainingCount();
        UpdatePaintedEggsMask();
        UpdatePaintedEggsClockState(eggs->GetRemainingRefreshTime());
        return;
    }
    if (engine::GameObject* mask = varPaintedEggsMask.Get()) mask->SetActive(false);
    if (engine::GameObject* time = varPaintedEggsRemainingTimeText.Get()) time->SetActive(false);
    m_IsPaintedEggsRemainingTimeVisible = false;
}

void UITopbar::UpdatePaintedEggsRemainingCount() {
    engine::Text* count = varTxtPaintedEggsRemainingCount.Get();
    auto* eggs = playfield::Model<data::PaintedEggsDataModel>();
    if (!count || !eggs) return;
    count->SetText(std::to_string(eggs->GetRemainingSummonCount()));
    // The layout of a shown label follows at once (it is rebuilt lazily when drawn otherwise).
    if (count->GetGameObject()->ActiveInHierarchy()) count->GetLayout();
}

void UITopbar::UpdatePaintedEggsMask() {
    engine::GameObject* mask = varPaintedEggsMask.Get();
    auto* eggs = playfield::Model<data::PaintedEggsDataModel>();
    if (mask && eggs) mask->SetActive(eggs->IsPoolEmpty());
}

void UITopbar::UpdatePaintedEggsClockState(int64_t remainingSeconds) {
    UpdatePaintedEggsClockSkeleton(remainingSeconds);
    engine::GameObject* time = varPaintedEggsRemainingTimeText.Get();
    // The flag says that the player wants the time, but a hidden parent can still keep it off
    // screen. The text is written just when both hold.
    if (m_IsPaintedEggsRemainingTimeVisible && time && time->ActiveInHierarchy())
        UpdatePaintedEggsRemainingTimeText(remainingSeconds);
}

void UITopbar::UpdatePaintedEggsClockSkeleton(int64_t remainingSeconds) {
    const std::string_view wanted = remainingSeconds <= kAlarmSeconds ? kClockAlarm : kClockStill;
    // Called on each clock update, so an animation that is already playing is left alone; setting
    // it again would start it over.
    if (wanted == m_CurrentPaintedEggsClockAnim) return;
    kit::SkeletonGraphic* clock = varPaintedEggsClockSkeleton.Get();
    if (!clock) return;
    if (!clock->IsValid()) clock->Initialize();
    kit::AnimationState* state = clock->GetAnimationState();
    if (!state) return;
    state->SetAnimation(0, wanted, true);
    // Remembered after the animation was really set. If the skeleton or its state was missing, the
    // old name stays and the next call tries again.
    m_CurrentPaintedEggsClockAnim = std::string(wanted);
}

// Gives hours, minutes and seconds of at least two digits: 3725 becomes "01:02:05". Hours don't
// wrap at a day, so 90000 becomes "25:00:00". PRId64 is used because the printf format of int64_t
// differs between platforms.
std::string UITopbar::FormatRefillTime(int64_t remainingSeconds) {
    char text[48];
    std::snprintf(text, sizeof text, "%02" PRId64 ":%02" PRId64 ":%02" PRId64, remainingSeconds / 3600,
                  (remainingSeconds % 3600) / 60, remainingSeconds % 60);
    return text;
}

void UITopbar::UpdatePaintedEggsRemainingTimeText(int64_t remainingSeconds) {
    if (engine::Text* text = varTxtPaintedEggsRemainingTime.Get()) text->SetText(FormatRefillTime(remainingSeconds));
}

void UITopbar::OnPaintedEggsClockButtonClick() {
    engine::GameObject* time = varPaintedEggsRemainingTimeText.Get();
    if (!time) return;
    // Flag and object change together; UpdatePaintedEggsClockState checks both before it writes
    // the time.
    m_IsPaintedEggsRemainingTimeVisible = !m_IsPaintedEggsRemainingTimeVisible;
    time->SetActive(m_IsPaintedEggsRemainingTimeVisible);
}

// Adds up frame time and refreshes the clock once per interval. The excess over the interval is
// dropped, which causes no drift because the remaining time is read anew from the model. Count and
// mask are not updated here.
void UITopbar::TickPaintedEggsClock(float realElapseSeconds) {
    auto* progress = playfield::Model<data::GameProgressDataModel>();
    if (!progress || !progress->IsPaintedEggsUnlocked()) return;
    m_PaintedEggsClockUpdateTimer += realElapseSeconds;
    if (m_PaintedEggsClockUpdateTimer < PaintedEggsClockUpdateInterval) return;
    m_PaintedEggsClockUpdateTimer = 0.f;
    if (auto* eggs = playfield::Model<data::PaintedEggsDataModel>())
        UpdatePaintedEggsClockState(eggs->GetRemainingRefreshTime());
}

void UITopbar::CleanupPaintedEggsUI() {
    if (engine::Button* clock = varBtnPaintedEggsClock.Get()) clock->OnClick().RemoveAllListeners();
}

} // namespace screens
