/*
 * Runs the top bar: counters, purchase buttons, feature buttons and red dots. Opening subscribes
 * to events, fills the widgets from the models and attaches the button listeners; closing undoes
 * this. In between, player-data and gameplay events refresh the widgets they concern, and a timer
 * rechecks the red dots. A purchase takes the coins first and then fires a spawn command. Golden
 * eggs are counted while their command is under way and are refunded if no level is there to
 * receive them.
 */
#include "screens/hud/UITopbar.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "data/models/AuctionDataModel.h"
#include "data/models/GameProgressDataModel.h"
#include "data/models/GameRandom.h"
#include "data/models/LuckyCharmsDataModel.h"
#include "data/models/PaintedEggsDataModel.h"
#include "data/models/PlayerDataModel.h"
#include "data/models/PlayerPreferenceDataModel.h"
#include "data/models/SignInRewardDataModel.h"
#include "data/models/UpgradeDataModel.h"
#include "data/tables/rows/GameProgressTable.h"
#include "data/tables/rows/UpgradeTable.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "framework/core/FrameworkLog.h"
#include "framework/datatable/DataTableComponent.h"
#include "framework/entity/Entity.h"
#include "framework/entity/EntityComponent.h"
#include "framework/entity/EntityGroup.h"
#include "framework/entity/EntityLogic.h"
#include "framework/event/EventComponent.h"
#include "framework/reference/ReferencePool.h"
#include "framework/resource/ResourceComponent.h"
#include "framework/ui/UIComponent.h"
#include "framework/ui/UIEvents.h"
#include "framework/ui/UIForm.h"
#include "kit/skeleton/SkeletonGraphic.h"
#include "kit/tween/Tweens.h"
#include "playfield/PlayfieldSupport.h"
#include "playfield/events/GameplayCommands.h"
#include "playfield/level/LevelEntity.h"
#include "shell/events/GameplayEventArgs.h"
#include "shell/events/GameplayVocabulary.h"
#include "shell/events/PlayerDataChangedEventArgs.h"
#include "shell/params/UIParams.h"
#include "shell/ui/FrameworkComponents.h"
#include "shell/ui/UIExtension.h"
#include "shell/ui/UIItemObject.h"

namespace screens {

using data::GameProgressType;
using data::PlayerDataType;
using framework::Log;
using shell::GameplayCommands;
using shell::GameplayKeys;

namespace {
// The price paid travels with the egg command under this key, so a refund returns the amount
// charged without looking it up again.
constexpr std::string_view kPrice = "Price";

// Ties a purchase to its table row and to the lowest price at which it may be sold; a row priced
// below that is treated as not for sale.
struct PurchaseRow {
    GameProgressType row;
    int32_t lowestPrice;
};
PurchaseRow RowOf(UITopbar::Purchase what) {
    switch (what) {
    case UITopbar::Purchase::Plate:
        return {GameProgressType::Plates, 0};
    case UITopbar::Purchase::GreenLottery:
        return {GameProgressType::GreenLottery, 1};
    case UITopbar::Purchase::YellowLottery:
        return {GameProgressType::YellowLottery, 1};
    case UITopbar::Purchase::RedLottery:
        return {GameProgressType::RedLottery, 1};
    case UITopbar::Purchase::PaintedEggs:
        return {GameProgressType::PaintedEggs, 1};
    }
    // A value outside the enumeration is handled as a plate.
    return {GameProgressType::Plates, 0};
}

// The enumeration's number is the row id. The result is null when the table component, the table
// or the row is missing, and callers must check for that.
const data::GameProgressTable* ProgressRow(GameProgressType type) {
    framework::DataTableComponent* tables = shell::fw::DataTable();
    auto* table = tables ? tables->GetDataTable<data::GameProgressTable>() : nullptr;
    return table ? table->GetDataRow(static_cast<int32_t>(type)) : nullptr;
}

void SetShown(engine::GameObject* g, bool shown) {
    if (g) g->SetActive(shown);
}
// Shows or hides the whole game object that carries the component, not just the component itself.
template <class T> void SetShown(const engine::Ref<T>& c, bool shown) {
    if (T* t = c.Get()) t->GetGameObject()->SetActive(shown);
}
// A reference to a game object picks this overload over the template, which expects a component
// that can name its object.
void SetShown(const engine::Ref<engine::GameObject>& g, bool shown) {
    SetShown(g.Get(), shown);
}

// The size of 50 matters for more than scale: ToastTips gives exactly that size its own text
// colour.
void Toast(std::string_view text) {
    shell::UIExtension::ShowToast(shell::fw::UI(), text, shell::UIExtension::ToastStyle::White, 2.f, 50.f);
}

// The child must be named exactly "Icon"; a missing child or one without an image gives null.
engine::Image* IconChild(engine::GameObject* g) {
    if (!g) return nullptr;
    engine::Transform* icon = g->GetTransform()->Find("Icon");
    return icon ? icon->GetGameObject()->GetComponent<engine::Image>() : nullptr;
}
template <class T> engine::RectTransform* RectOf(const engine::Ref<T>& c) {
    T* t = c.Get();
    return t ? t->GetGameObject()->GetRectTransform() : nullptr;
}
std::shared_ptr<engine::Sprite> SpriteOf(engine::Image* image) {
    return image ? image->GetSprite() : nullptr;
}
std::shared_ptr<engine::Sprite> OwnSprite(engine::Button* button) {
    return button ? SpriteOf(button->GetGameObject()->GetComponent<engine::Image>()) : nullptr;
}
// An Icon child with an image decides the result even if that image has no sprite set. The
// button's own image is used only when there is no such child.
std::shared_ptr<engine::Sprite> IconElseOwnSprite(engine::Button* button) {
    if (!button) return nullptr;
    if (engine::Image* icon = IconChild(button->GetGameObject())) return icon->GetSprite();
    return OwnSprite(button);
}
} // namespace

// ---- lookups ------------------------------------------------------------------------------
UITopbar* UITopbar::FindLoaded() {
    // Returns the first loaded form whose logic is a top bar, or null when there is none or the UI
    // component is not there.
    framework::UIComponent* ui = shell::fw::UI();
    if (!ui) return nullptr;
    for (framework::UIForm* form : ui->GetAllLoadedUIForms())
        if (auto* topbar = dynamic_cast<UITopbar*>(form->Logic())) return topbar;
    return nullptr;
}

// Entities in the "Level" group that are not available are passed over, so a non-null result is a
// level that can be used now. It is looked up afresh on each call and should not be kept across
// frames.
playfield::LevelEntity* UITopbar::GetLevelEntity() {
    framework::EntityComponent* entities = shell::fw::Entity();
    framework::EntityGroup* group = entities ? entities->GetEntityGroup("Level") : nullptr;
    if (!group) return nullptr;
    for (framework::Entity* entity : group->GetAllEntities())
        if (auto* level = entity ? dynamic_cast<playfield::LevelEntity*>(entity->Logic()) : nullptr;
            level && level->Available())
            return level;
    return nullptr;
}

// ---- binding ------------------------------------------------------------------------------
void UITopbar::BindFields(engine::FieldBinder& b) {
    // The keys are matched as text, spelling included, so renaming one here,
    // varYelowLotteryPlatesButton for instance, needs the same change in the data it is bound
    // from.
    b.Bind("varShovel", varShovel);
    b.Bind("varTxtShovelCount", varTxtShovelCount);
    b.Bind("varBtnBuyShovel", varBtnBuyShovel);
    b.Bind("varToggleAuto", varToggleAuto);
    b.Bind("varToggleAutoBackground", varToggleAutoBackground);
    b.Bind("varTxtAutoModeTimer", varTxtAutoModeTimer);
    b.Bind("varBtnLuckyCharm", varBtnLuckyCharm);
    b.Bind("varBtnAuctionInventory", varBtnAuctionInventory);
    b.Bind("varLuckyCharm", varLuckyCharm);
    b.Bind("varLuckyCharmContainer", varLuckyCharmContainer);
    b.Bind("varLuckyCharmItemTemplate", varLuckyCharmItemTemplate);
    b.Bind("varLuckyCharmFirstGuide", varLuckyCharmFirstGuide);
    b.Bind("varBtnPaintedEggs", varBtnPaintedEggs);
    b.Bind("varTxtPaintedEggsPrice", varTxtPaintedEggsPrice);
    b.Bind("varBtnMasterpieceGallery", varBtnMasterpieceGallery);
    b.Bind("varSignInRedDot", varSignInRedDot);
    b.Bind("varOnlineRewardRedDot", varOnlineRewardRedDot);
    b.Bind("varUpgradeRedDot", varUpgradeRedDot);
    b.Bind("varCoinImage", varCoinImage);
    b.Bind("varPaintedEggsClockSkeleton", varPaintedEggsClockSkeleton);
    b.Bind("varBtnPaintedEggsClock", varBtnPaintedEggsClock);
    b.Bind("varPaintedEggsRemainingTimeText", varPaintedEggsRemainingTimeText);
    b.Bind("varTxtPaintedEggsRemainingTime", varTxtPaintedEggsRemainingTime);
    b.Bind("varPaintedEggsMask", varPaintedEggsMask);
    b.Bind("varTxtPaintedEggsRemainingCount", varTxtPaintedEggsRemainingCount);
    b.Bind("varTxtEnergy", varTxtEnergy);
    b.Bind("varTxtCoin", varTxtCoin);
    b.Bind("varTxtGem", varTxtGem);
    b.Bind("varBtnEnergy", varBtnEnergy);
    b.Bind("varBtnCoin", varBtnCoin);
    b.Bind("varBtnGem", varBtnGem);
    b.Bind("varBtnMenu", varBtnMenu);
    b.Bind("varBg", varBg);
    b.Bind("varPlatesButton", varPlatesButton);
    b.Bind("varGreenLotteryPlatesButton", varGreenLotteryPlatesButton);
    b.Bind("varTxtPlatesPrice", varTxtPlatesPrice);
    b.Bind("varTxtGreenLotteryPrice", varTxtGreenLotteryPrice);
    b.Bind("varYelowLotteryPlatesButton", varYelowLotteryPlatesButton);
    b.Bind("varRedLotteryPlatesButton", varRedLotteryPlatesButton);
    b.Bind("varTxtYellowLotteryPrice", varTxtYellowLotteryPrice);
    b.Bind("varTxtRedLotteryPrice", varTxtRedLotteryPrice);
    b.Bind("varUpgradeButton", varUpgradeButton);
    b.Bind("varSignInButton", varSignInButton);
    b.Bind("varOnlineRewardButton", varOnlineRewardButton);
}

// ---- lifecycle ----------------------------------------------------------------------------
void UITopbar::OnOpen(const std::any& userData) {
    shell::UIFormBase::OnOpen(userData);
    Subscribe(true);
    // A count left from an earlier opening would make Buy treat free egg slots as taken.
    m_EggsOnTheWay = 0;
    const shell::UIParams* bag = Params();
    // Without a parameter bag, or without the key in it, the background and the menu button
    // default to shown.
    if (engine::Image* bg = varBg.Get()) bg->SetEnabled(bag ? bag->Get<bool>(P_EnableBG, true) : true);
    SetShown(varBtnMenu, bag ? bag->Get<bool>(P_EnableSettingBtn, true) : true);
    SetShown(varPlatesButton, bag ? bag->Get<bool>(P_EnablePlatesBtn, true) : true);
    SetCounters();
    UpdateItemButtons();
    RefreshAllPurchasePriceTexts();
    // The shovel shop is bound as a game object, so its button component has to be fetched before
    // it can be listened to.
    if (engine::GameObject* shop = varBtnBuyShovel.Get())
        if (auto* button = shop->GetComponent<engine::Button>())
            Listen(engine::Ref<engine::Button>(button), &UITopbar::OnBuyShovelClick);
    Listen(varPlatesButton, &UITopbar::OnPlatesButtonClick);
    Listen(varGreenLotteryPlatesButton, &UITopbar::OnGreenLotteryButtonClick);
    Listen(varYelowLotteryPlatesButton, &UITopbar::OnYellowLotteryButtonClick);
    Listen(varRedLotteryPlatesButton, &UITopbar::OnRedLotteryButtonClick);
    Listen(varUpgradeButton, &UITopbar::UPButtonClick);
    // Also attaches the toggle's listener, which is kept apart from the button listeners because
    // it has a different signature.
    ResetAutoMode();
    Listen(varBtnLuckyCharm, &UITopbar::OnLuckyCharmButtonClick);
    Listen(varBtnAuctionInventory, &UITopbar::OnAuctionInventoryButtonClick);
    Listen(varSignInButton, &UITopbar::OnSignInButtonClick);
    Listen(varOnlineRewardButton, &UITopbar::OnOnlineRewardButtonClick);
    Listen(varBtnPaintedEggs, &UITopbar::OnPaintedEggsButtonClick);
    Listen(varBtnMasterpieceGallery, &UITopbar::OnMasterpieceGalleryClick);
    InitializePaintedEggsUI();
    RefreshLuckyCharmItems();
    UpdateLuckyCharmFirstGuide();
    UpdateLuckyCharmButtonVisibility();
    UpdateAuctionInventoryButton();
    UpdateRedDots();
    // This form lives and closes with the bar, so its id is kept for OnClose. A refused opening
    // gives -1, which the test for a positive id there ignores.
    m_AuctionMixedUIFormId = OpenFeatureForm(shell::UIViews::AuctionMixedUIForm, shell::UIParams::Create());
}

void UITopbar::OnClose(bool isShutdown, const std::any& userData) {
    // Stops the count-up first, so that it does not go on writing to a closed bar's text.
    KillCoinTween();
    m_AutoModeTimer = 0.f;
    m_IsAutoModeActive = false;
    Subscribe(false);
    // The upgrade form is only forgotten here, not closed.
    m_UpgradeUIFormId = 0;
    DetachListeners();
    CleanupPaintedEggsUI();
    // At shutdown the models are gone already; the base gives every row back by itself.
    if (isShutdown)
        m_ActiveCharmItems.clear();
    else
        CleanupExpiredCharmItems();
    if (m_AuctionMixedUIFormId > 0) {
        framework::UIComponent* ui = shell::fw::UI();
        // A form that is still loading is closed as well; otherwise it could appear after the bar
        // has gone.
        if (ui && (ui->HasUIForm(m_AuctionMixedUIFormId) || ui->IsLoadingUIForm(m_AuctionMixedUIFormId)))
            ui->CloseUIForm(m_AuctionMixedUIFormId);
        m_AuctionMixedUIFormId = 0;
    }
    shell::UIFormBase::OnClose(isShutdown, userData);
}

void UITopbar::OnUpdate(float elapseSeconds, float realElapseSeconds) {
    shell::UIFormBase::OnUpdate(elapseSeconds, realElapseSeconds);
    TickAutoMode(realElapseSeconds);
    TickPaintedEggsClock(realElapseSeconds);
    // Some red dots change without a player-data event, for example when a new sign-in day begins,
    // so they are also polled. The timer restarts at the full interval, so one very long frame
    // causes one refresh and not a burst of them.
    m_RedDotTickTimer -= realElapseSeconds;
    if (m_RedDotTickTimer <= 0.f) {
        m_RedDotTickTimer = RED_DOT_TICK_INTERVAL;
        UpdateRedDots();
    }
}

void UITopbar::Subscribe(bool on) {
    framework::EventComponent* events = shell::fw::Event();
    // The flag makes repeated calls harmless to the handler lists. When the event component is
    // missing the flag stays as it was, so a later call can still take effect.
    if (!events || m_Subscribed == on) return;
    m_Subscribed = on;
    // The handlers are built afresh on every call, so unsubscribing relies on two handlers for the
    // same method and object being equal.
    const auto player = framework::EventHandler::Bind<&UITopbar::OnPlayerDataChanged>(this);
    const auto closed = framework::EventHandler::Bind<&UITopbar::OnCloseUIFormComplete>(this);
    const auto gameplay = framework::EventHandler::Bind<&UITopbar::OnGameplayEventForUI>(this);
    if (on) {
        events->Subscribe(shell::PlayerDataChangedEventArgs::EventId(), player);
        events->Subscribe(framework::CloseUIFormCompleteEventArgs::EventId(), closed);
        events->Subscribe(shell::GameplayEventArgs::EventId(), gameplay);
    } else {
        events->Unsubscribe(shell::PlayerDataChangedEventArgs::EventId(), player);
        events->Unsubscribe(framework::CloseUIFormCompleteEventArgs::EventId(), closed);
        events->Unsubscribe(shell::GameplayEventArgs::EventId(), gameplay);
    }
}

void UITopbar::Listen(const engine::Ref<engine::Button>& button, void (UITopbar::*handler)()) {
    engine::Button* b = button.Get();
    if (!b) return;
    // The callback holds a reference that can turn null instead of a bare pointer, so a click
    // arriving after the bar is destroyed does nothing.
    engine::Ref<UITopbar> self(this);
    const int id = b->OnClick().AddListener([self, handler] {
        if (UITopbar* bar = self.Get()) (bar->*handler)();
    });
    // The id is needed to remove exactly this listener on close; without that, a reopened bar
    // would react twice to one click.
    m_Listeners.push_back({button, id});
}

void UITopbar::DetachListeners() {
    // A button may already be destroyed, in which case its reference gives null and there is
    // nothing to remove.
    for (const Listener& l : m_Listeners)
        if (engine::Button* b = l.button.Get()) b->OnClick().RemoveListener(l.id);
    m_Listeners.clear();
    if (engine::Toggle* toggle = varToggleAuto.Get(); toggle && m_AutoToggleListener != 0)
        toggle->OnValueChanged().RemoveListener(m_AutoToggleListener);
    // Zero stands for no listener attached, which lets ResetAutoMode add one again at the next
    // opening.
    m_AutoToggleListener = 0;
}

void UITopbar::ResetAutoMode() {
    engine::Toggle* toggle = varToggleAuto.Get();
    // Set silently, because a listener that is already attached would otherwise run
    // OnAutoToggleChanged in the middle of the reset.
    if (toggle) toggle->SetIsOnWithoutNotify(false);
    m_AutoModeTimer = 0.f;
    m_IsAutoModeActive = false;
    // The silent change above reaches nobody else, so the level has to be told directly.
    if (playfield::LevelEntity* level = GetLevelEntity()) level->SetAutoMode(false);
    // The check allows ResetAutoMode to run several times in one opening with only one listener
    // attached.
    if (toggle && m_AutoToggleListener == 0) {
        engine::Ref<UITopbar> self(this);
        m_AutoToggleListener = toggle->OnValueChanged().AddListener([self](bool on) {
            if (UITopbar* bar = self.Get()) bar->OnAutoToggleChanged(on);
        });
    }
    SetShown(varToggleAutoBackground, true);
    SetShown(varTxtAutoModeTimer, false);
}

// ---- counters -----------------------------------------------------------------------------
void UITopbar::SetCounters() {
    auto* player = playfield::Model<data::PlayerDataModel>();
    if (!player) return;
    // The counters jump straight to the model's values. A count-up still running would overwrite
    // the coin text at its next step, so it is ended before the new number is stored.
    KillCoinTween();
    m_CurrentDisplayedCoins = player->Coins();
    if (engine::Text* t = varTxtCoin.Get()) t->SetText(std::to_string(m_CurrentDisplayedCoins));
    if (engine::Text* t = varTxtEnergy.Get()) t->SetText(std::to_string(player->GetData(PlayerDataType::Energy)));
    if (engine::Text* t = varTxtGem.Get()) t->SetText(std::to_string(player->GetData(PlayerDataType::Diamond)));
    if (engine::Text* t = varTxtShovelCount.Get()) t->SetText("x" + std::to_string(player->ShovelCount()));
}

void UITopbar::AnimateCoinChange(int fromValue, int toValue) {
    // The first argument only decides whether there is anything to animate; the count-up itself
    // starts from the number now on screen.
    if (fromValue == toValue) {
        KillCoinTween();
        m_CurrentDisplayedCoins = toValue;
        if (engine::Text* t = varTxtCoin.Get()) t->SetText(std::to_string(toValue));
        return;
    }
    KillCoinTween();
    // Each coin of difference adds 0.01 s within limits: 10 coins give 0.1 and are raised to 0.3
    // s, 50 give 0.5 s, 5000 are cut to 1 s. The subtraction is done in 64 bits so that distant
    // values can not overflow.
    const float duration = std::clamp(
        static_cast<float>(std::abs(static_cast<int64_t>(toValue) - m_CurrentDisplayedCoins)) * 0.01f, 0.3f, 1.0f);
    engine::Ref<UITopbar> self(this);
    auto tween = kit::Tweens::To<int>([self] { return self ? self->m_CurrentDisplayedCoins : 0; },
                                      [self](int v) {
                                          UITopbar* bar = self.Get();
                                          if (!bar) return;
                                          // Every step is stored, so a count-up that is
                                          // interrupted leaves its last shown number as the start
                                          // of the next one.
                                          bar->m_CurrentDisplayedCoins = v;
                                          if (engine::Text* t = bar->varTxtCoin.Get()) t->SetText(std::to_string(v));
                                      },
                                      toValue, duration);
    tween->SetStartValue(m_CurrentDisplayedCoins);
    tween->SetEase(kit::Ease::OutQuad);
    // Runs on real time, so the count goes on when the game's time scale is slowed or stopped.
    tween->SetUpdate(true);
    tween->SetTarget(this);
    m_CoinTweener = tween;
}

// Gives the tween only while it is counting; a finished or killed one may still be held but is
// reported as null.
const kit::Tween* UITopbar::CoinCountUp() const {
    return m_CoinTweener && m_CoinTweener->IsActive() && !m_CoinTweener->IsComplete() ? m_CoinTweener.get() : nullptr;
}

void UITopbar::KillCoinTween() {
    if (m_CoinTweener && m_CoinTweener->IsActive()) m_CoinTweener->Kill();
    m_CoinTweener.reset();
}

// ---- events -------------------------------------------------------------------------------
void UITopbar::OnPlayerDataChanged(const void*, const framework::GameEventArgs& e) {
    // The cast is valid because this handler is subscribed under that event's id alone.
    const auto& change = static_cast<const shell::PlayerDataChangedEventArgs&>(e);
    switch (change.DataType()) {
    case PlayerDataType::Coins:
        // Counting from the displayed number avoids a jump when changes follow quickly: if 100 to
        // 150 is interrupted at 120 by a change to 200, the new run goes from 120 to 200 in 0.8 s.
        AnimateCoinChange(m_CurrentDisplayedCoins, change.Value());
        // The balance also decides whether an upgrade is affordable and which colour each price
        // has, so both are redone.
        UpdateRedDots();
        RefreshAllPurchasePriceTexts();
        break;
    case PlayerDataType::Diamond:
        if (engine::Text* t = varTxtGem.Get()) t->SetText(std::to_string(change.Value()));
        break;
    case PlayerDataType::Energy:
        if (engine::Text* t = varTxtEnergy.Get()) t->SetText(std::to_string(change.Value()));
        break;
    case PlayerDataType::ShovelCount:
        // The count is read from the model and not from the event's value, the same source that
        // SetCounters uses.
        if (auto* player = playfield::Model<data::PlayerDataModel>(); player && varTxtShovelCount)
            varTxtShovelCount->SetText("x" + std::to_string(player->ShovelCount()));
        break;
    case PlayerDataType::ItemUnlocked:
        UpdateItemButtons();
        UpdateRedDots();
        // For an unlock the event's value is the id of the feature, so the guide is looked at only
        // when lucky charms were the thing unlocked.
        if (change.Value() == static_cast<int32_t>(GameProgressType::LuckyCharms)) UpdateLuckyCharmFirstGuide();
        break;
    default:
        break;
    }
}

void UITopbar::OnGameplayEventForUI(const void* sender, const framework::GameEventArgs& e) {
    const auto& g = static_cast<const shell::GameplayEventArgs&>(e);
    const shell::RefParams* bag = g.Params();
    if (g.EventType() != shell::GameplayEventType::Custom || !bag) return;
    // TryGet serves only as a test for presence; the number it reads is not used.
    int32_t unused = 0;
    if (bag->TryGet(shell::GameplayAnnouncements::AuctionItemUnlocked, unused)) UpdateAuctionInventoryButton();
    if (bag->TryGet(shell::GameplayAnnouncements::LuckyCharmCountChanged, unused)) {
        UpdateLuckyCharmButtonVisibility();
        RefreshLuckyCharmItems();
    }
    // The announcements above and the command here are separate entries of one bag, so a single
    // event may trigger both kinds of refresh.
    const std::string cmd = bag->Get<std::string>(GameplayKeys::P_Cmd);
    if (cmd == GameplayCommands::DrawLuckyCharm) DrawLuckyCharm(false);
    if (cmd == GameplayCommands::PaintedEggsCountChanged) UpdatePaintedEggsUI();
    if (cmd == GameplayCommands::FirstGuideDialogClosed && playfield::GameplayCommands::IsConfirmedOf(*bag))
        CloseLuckyCharmFirstGuide();
    // Only commands sent by this bar were counted by Buy, so one from another sender must not
    // lower the count.
    if (cmd == GameplayCommands::SpawnPaintedEggs && sender == this) OnOwnEggCommand(e);
}

void UITopbar::OnCloseUIFormComplete(const void*, const framework::GameEventArgs& e) {
    const int id = static_cast<const framework::CloseUIFormCompleteEventArgs&>(e).SerialId;
    // Clearing the id after the form closes by any route makes the next click on the upgrade
    // button open it again.
    if (id == m_UpgradeUIFormId) m_UpgradeUIFormId = 0;
    if (id == m_FirstGuideDialogId) m_FirstGuideDialogId = 0;
}

// ---- purchases ----------------------------------------------------------------------------
void UITopbar::Buy(Purchase what) {
    // All the checks that refuse a purchase come before the coins are taken, so a refusal costs
    // nothing. After the charge, only the egg branch looks at whether its command went out.
    const bool egg = what == Purchase::PaintedEggs;
    if (egg) {
        // With 2 summons left and 2 eggs on the way the difference is 0, so a third quick click is
        // turned away although the model still reports 2.
        auto* eggs = playfield::Model<data::PaintedEggsDataModel>();
        // Eggs paid for and not yet taken by the level hold their slots already.
        if (!eggs || eggs->GetRemainingSummonCount() - m_EggsOnTheWay <= 0) {
            UpdatePaintedEggsUI();
            Toast("彩蛋已抽完，请等待刷新！");
            return;
        }
    }
    const PurchaseRow row = RowOf(what);
    const data::GameProgressTable* progress = ProgressRow(row.row);
    // A lottery ticket or an egg priced at 0 is refused without a message, while a plate priced at
    // 0 goes through free of charge.
    if (!progress || progress->BuyCoin() < row.lowestPrice) return;
    const int32_t price = progress->BuyCoin();
    auto* player = playfield::Model<data::PlayerDataModel>();
    if (!player) return;
    if (player->Coins() < price) {
        Toast("金币不足！");
        return;
    }
    // An egg needs a level to take it, and this is tested while there is still nothing to pay
    // back.
    if (egg && !GetLevelEntity()) {
        Log::Warning("Topbar: no level is on the table to take a golden egg; nothing was charged.");
        return;
    }
    player->SetCoins(player->Coins() - price);
    switch (what) {
    case Purchase::Plate:
        // The upper bound is exclusive, hence the added 1 that lets the fourth sound be drawn.
        playfield::PlaySound(static_cast<shell::MusicNames>(
            data::GameRandom::Range(static_cast<int32_t>(shell::MusicNames::Plate_placement1),
                                    static_cast<int32_t>(shell::MusicNames::Plate_placement4) + 1)));
        playfield::GameplayCommands::FireCommand(this, GameplayCommands::SpawnPlate);
        break;
    case Purchase::GreenLottery:
    case Purchase::YellowLottery:
    case Purchase::RedLottery: {
        playfield::PlaySound(shell::MusicNames::Lottery_placement);
        // The view points at a string literal, so it stays valid inside the callback below.
        const std::string_view type = what == Purchase::GreenLottery    ? "GreenLottery"
                                      : what == Purchase::YellowLottery ? "YellowLottery"
                                                                        : "RedLottery";
        playfield::GameplayCommands::FireCommand(this, GameplayCommands::SpawnLottery, [type](shell::RefParams& b) {
            b.Set(GameplayKeys::P_LotteryType, type);
        });
        break;
    }
    case Purchase::PaintedEggs:
        playfield::PlaySound(shell::MusicNames::Lottery_placement);
        // The count goes up only after the command was accepted and comes down in OnOwnEggCommand.
        // Delivery therefore has to happen after this call returns; delivered at once, the
        // decrease would come first and the count would stay one too high. A command that was not
        // accepted is paid back on the spot.
        if (playfield::GameplayCommands::FireCommand(this, GameplayCommands::SpawnPaintedEggs,
                                                     [price](shell::RefParams& b) { b.Set(kPrice, price); }))
            ++m_EggsOnTheWay;
        else
            player->SetCoins(player->Coins() + price);
        UpdatePaintedEggsUI();
        break;
    }
}

void UITopbar::OnOwnEggCommand(const framework::GameEventArgs& e) {
    // The bar may have been reopened while the command was under way, which resets the count to 0,
    // so it must not drop below that.
    if (m_EggsOnTheWay > 0) --m_EggsOnTheWay;
    // The level hears the command in this same delivery; without one the egg has nowhere to go.
    if (GetLevelEntity()) return;
    const shell::RefParams* bag = static_cast<const shell::GameplayEventArgs&>(e).Params();
    // Without a recorded price there is no known amount to return, and the refund is left out.
    const int32_t price = bag ? bag->Get<int32_t>(kPrice) : 0;
    if (price <= 0) return;
    // The price is added to the present balance instead of restoring the old one, so purchases and
    // income since the charge stay counted.
    if (auto* player = playfield::Model<data::PlayerDataModel>()) player->SetCoins(player->Coins() + price);
    Log::Warning("Topbar: the golden egg found no level on the table; its {0} coins went back.", price);
}

void UITopbar::SetPriceText(engine::Text* text, int32_t gameProgressId) {
    if (!text) return;
    const data::GameProgressTable* row = ProgressRow(static_cast<GameProgressType>(gameProgressId));
    if (!row) return;
    // A negative table price is displayed as 0, while the colour below is still chosen from the
    // table's own value.
    const int32_t price = std::max(0, row->BuyCoin());
    auto* player = playfield::Model<data::PlayerDataModel>();
    // Without a player model the balance counts as 0, which marks every price above zero as not
    // affordable.
    const int32_t coins = player ? player->Coins() : 0;
    // The tag's name is the one TextSprite looks up, so the label draws the picture of that name
    // from the TextSprites folder before the number.
    text->SetText("<sprite name=\"金币\">" + std::to_string(price));
    // A balance equal to the price is enough: at a price of 50, 49 coins give the colour for too
    // little and 50 the normal one.
    text->SetColor((coins < row->BuyCoin() ? PriceNotEnoughColor : PriceEnoughColor).ToColor());
}

void UITopbar::RefreshAllPurchasePriceTexts() {
    framework::DataTableComponent* tables = shell::fw::DataTable();
    if (!tables || !tables->GetDataTable<data::GameProgressTable>()) return;
    // These ids must agree with the rows that RowOf picks for the same goods; otherwise a button
    // would show one price and charge another.
    SetPriceText(varTxtPlatesPrice.Get(), 1);
    SetPriceText(varTxtGreenLotteryPrice.Get(), 3);
    SetPriceText(varTxtYellowLotteryPrice.Get(), 4);
    SetPriceText(varTxtRedLotteryPrice.Get(), 5);
    SetPriceText(varTxtPaintedEggsPrice.Get(), 13);
}

// ---- feature buttons ----------------------------------------------------------------------
void UITopbar::UpdateItemButtons() {
    auto* progress = playfield::Model<data::GameProgressDataModel>();
    if (!progress) return;
    SetShown(varShovel, progress->IsShovelUnlocked());
    // The cards hold references to the bar's own members, so the loop works on the real buttons
    // and texts and not on copies.
    struct Card {
        engine::Ref<engine::Button>& button;
        engine::Ref<engine::Text>& price;
        bool unlocked;
        int32_t row;
    };
    for (const Card& card :
         {Card{varGreenLotteryPlatesButton, varTxtGreenLotteryPrice, progress->IsGreenLotteryUnlocked(), 3},
          Card{varYelowLotteryPlatesButton, varTxtYellowLotteryPrice, progress->IsYellowLotteryUnlocked(), 4},
          Card{varRedLotteryPlatesButton, varTxtRedLotteryPrice, progress->IsRedLotteryUnlocked(), 5}}) {
        SetShown(card.button, card.unlocked);
        // Without a table row the price text keeps both its content and its visibility.
        if (card.price && ProgressRow(static_cast<GameProgressType>(card.row))) {
            SetPriceText(card.price.Get(), card.row);
            SetShown(card.price, true);
        }
    }
    SetShown(varPlatesButton, true);
    if (varTxtPlatesPrice) {
        SetPriceText(varTxtPlatesPrice.Get(), 1);
        SetShown(varTxtPlatesPrice, true);
    }
    // The charm area follows the unlock alone, whereas the button for drawing a charm has further
    // conditions and is decided by the next call.
    SetShown(varLuckyCharm, progress->IsLuckyCharmsUnlocked());
    UpdateLuckyCharmButtonVisibility();
    SetShown(varSignInButton, progress->IsSignInUnlocked());
    SetShown(varOnlineRewardButton, progress->IsOnlineRewardUnlocked());
    SetShown(varUpgradeButton, progress->IsUpgradeUnlocked());
    SetShown(varToggleAuto, progress->IsAutomaticUnlocked());
    UpdateAuctionInventoryButton();
    SetShown(varBtnPaintedEggs, progress->IsPaintedEggsUnlocked());
    if (varTxtPaintedEggsPrice) {
        SetPriceText(varTxtPaintedEggsPrice.Get(), 13);
        SetShown(varTxtPaintedEggsPrice, progress->IsPaintedEggsUnlocked());
    }
    SetShown(varBtnMasterpieceGallery, progress->IsMasterpieceUnlocked());
    // Comes last because the dots depend on the same unlock flags as the buttons above.
    UpdateRedDots();
}

void UITopbar::UpdateLuckyCharmButtonVisibility() {
    if (!varBtnLuckyCharm) return;
    auto* progress = playfield::Model<data::GameProgressDataModel>();
    auto* prefs = playfield::Model<data::PlayerPreferenceDataModel>();
    auto* charms = playfield::Model<data::LuckyCharmsDataModel>();
    // The draw button needs the feature unlocked, its first guide closed and fewer active charms
    // than the limit; a missing model hides it. Since the charm count matters, this is run again
    // whenever a change of that count is announced.
    const bool shown = progress && progress->IsLuckyCharmsUnlocked() && prefs &&
                       prefs->IsLuckyCharmFirstGuideClosed() && charms &&
                       static_cast<int>(charms->GetActiveCharms().size()) < kMaxActiveCharmsForButton;
    SetShown(varBtnLuckyCharm, shown);
}

void UITopbar::UpdateAuctionInventoryButton() {
    if (!varBtnAuctionInventory) return;
    auto* auction = playfield::Model<data::AuctionDataModel>();
    // The button stays hidden until at least one auction item has been unlocked.
    SetShown(varBtnAuctionInventory, auction && !auction->GetAllUnlockedItemIds().empty());
}

// Answers as soon as one unlocked upgrade below its top level is affordable, so the result says
// that something can be bought but not what.
bool UITopbar::CanBuyAnyUpgrade() {
    framework::DataTableComponent* tables = shell::fw::DataTable();
    auto* table = tables ? tables->GetDataTable<data::UpgradeTable>() : nullptr;
    auto* upgrades = playfield::Model<data::UpgradeDataModel>();
    auto* player = playfield::Model<data::PlayerDataModel>();
    auto* progress = playfield::Model<data::GameProgressDataModel>();
    // The empty table must be ruled out here, because the rows with the lowest and highest id are
    // dereferenced right after.
    if (!table || !upgrades || !player || !progress || table->Count() == 0) return false;
    const int32_t lowest = table->GetMinIdDataRow()->Id(), highest = table->GetMaxIdDataRow()->Id();
    for (int32_t id = lowest; id <= highest; ++id) {
        const data::UpgradeTable* row = table->GetDataRow(id);
        // The loop walks the whole id range, and ids without a row in between are passed over.
        if (!row) continue;
        bool unlocked = false;
        // Each upgrade id is tied to one feature's unlock flag. A row with an id not listed here
        // counts as locked and can not light the dot until it gets a case of its own.
        switch (id) {
        case 1:
            unlocked = progress->IsPlatesUnlocked();
            break;
        case 2:
            unlocked = progress->IsShovelUnlocked();
            break;
        case 3:
            unlocked = progress->IsGreenLotteryUnlocked();
            break;
        case 4:
            unlocked = progress->IsYellowLotteryUnlocked();
            break;
        case 5:
            unlocked = progress->IsRedLotteryUnlocked();
            break;
        default:
            unlocked = false;
            break;
        }
        if (!unlocked) continue;
        const int32_t level = upgrades->GetLevel(id);
        if (level >= row->MaxLevel()) continue;
        // The next level costs the start price plus a step for each level already owned: a start
        // of 100 and a step of 50 give 100 at level 0 and 250 at level 3. The product is formed in
        // 64 bits because it may not fit in 32.
        const int64_t cost = static_cast<int64_t>(row->StartNeedCoin()) +
                             static_cast<int64_t>(level) * static_cast<int64_t>(row->LevelCoinEffect());
        if (player->Coins() >= cost) return true;
    }
    return false;
}

void UITopbar::UpdateRedDots() {
    auto* progress = playfield::Model<data::GameProgressDataModel>();
    if (!progress) return;
    if (varSignInRedDot) {
        auto* signIn = playfield::Model<data::SignInRewardDataModel>();
        // The dot is lit while today's sign-in is open or an earlier day was missed, so signing in
        // today does not clear it if a missed day remains. Once all sign-ins are completed it
        // stays off.
        const bool due = progress->IsSignInUnlocked() && signIn && !signIn->IsAllSignInCompleted() &&
                         (!signIn->HasSignedInToday() || signIn->HasMissedDays());
        SetShown(varSignInRedDot, due);
    }
    if (varOnlineRewardRedDot) {
        auto* online = playfield::Model<data::SignInRewardDataModel>();
        SetShown(varOnlineRewardRedDot, progress->IsOnlineRewardUnlocked() && online && online->CanClaimOnlineReward());
    }
    // The unlock flag is tested first, which spares the scan of the upgrade table while the
    // feature is locked.
    if (varUpgradeRedDot) SetShown(varUpgradeRedDot, progress->IsUpgradeUnlocked() && CanBuyAnyUpgrade());
}

// Opens a form only when its asset exists and takes charge of the parameter bag either way: it is
// passed on with the opening or given back to the pool on refusal. Callers must not use the bag
// afterwards. A refusal returns -1, so code that keeps the id tests for a value above 0.
int UITopbar::OpenFeatureForm(shell::UIViews view, shell::UIParams* bag) {
    framework::UIComponent* ui = shell::fw::UI();
    framework::ResourceComponent* resource = shell::fw::Resource();
    const std::string asset = shell::UIExtension::GetUIFormAssetName(ui, view);
    // An empty name skips the asset check and leaves the outcome to OpenUIForm.
    if (!asset.empty() && resource && !resource->HasAsset(asset)) {
        Log::Warning("Topbar: {0} can not open yet: its form '{1}' is not in the game's assets.",
                     shell::EnumMemberName(view), asset);
        // The bag is released only if the pool still counts it as in use, which prevents giving it
        // back twice.
        if (bag && framework::ReferencePool::IsInUse(bag)) framework::ReferencePool::Release(bag);
        return -1;
    }
    return shell::UIExtension::OpenUIForm(ui, view, bag);
}

// This handler and the similar ones below create a new bag for each click, since OpenFeatureForm
// gives the bag away.
void UITopbar::OnBuyShovelClick() {
    OpenFeatureForm(shell::UIViews::BuyShovelDialog, shell::UIParams::Create());
}
void UITopbar::OnLuckyCharmButtonClick() {
    OpenFeatureForm(shell::UIViews::DrawLuckyCharmDialog, shell::UIParams::Create());
}
void UITopbar::OnAuctionInventoryButtonClick() {
    OpenFeatureForm(shell::UIViews::AuctionInventoryUI, shell::UIParams::Create());
}
void UITopbar::OnSignInButtonClick() {
    OpenFeatureForm(shell::UIViews::SignInUIForm, shell::UIParams::Create());
}
void UITopbar::OnOnlineRewardButtonClick() {
    OpenFeatureForm(shell::UIViews::OnlineRewardUIForm, shell::UIParams::Create());
}
void UITopbar::OnMasterpieceGalleryClick() {
    OpenFeatureForm(shell::UIViews::MasterpieceGalleryUIForm, shell::UIParams::Create());
}

void UITopbar::UPButtonClick() {
    framework::UIComponent* ui = shell::fw::UI();
    // The upgrade button works as a switch: a second click closes the form. The UI component is
    // asked as well, because a remembered id alone does not prove that the form is still there.
    if (m_UpgradeUIFormId > 0 && ui && ui->HasUIForm(m_UpgradeUIFormId)) {
        shell::UIExtension::Close(ui, m_UpgradeUIFormId);
        m_UpgradeUIFormId = 0;
        return;
    }
    m_UpgradeUIFormId = OpenFeatureForm(shell::UIViews::UpgradeUIForm, shell::UIParams::Create());
}

void UITopbar::OnButtonClick(const void* sender, engine::Button* button) {
    shell::UIFormBase::OnButtonClick(sender, button);
    // An unbound button reference also yields null, so without this check a null sender button
    // would match the first unbound one below and trigger its action.
    if (!button) return;
    // These four buttons are told apart by identity here and have no listener of their own from
    // OnOpen.
    if (button == varBtnMenu.Get())
        OpenFeatureForm(shell::UIViews::SettingDialog);
    else if (button == varBtnCoin.Get())
        Toast("加金币");
    else if (button == varBtnGem.Get())
        Toast("加钻石");
    else if (button == varBtnEnergy.Get())
        Toast("加能量");
}

// ---- rectangles and sprites ---------------------------------------------------------------
engine::RectTransform* UITopbar::GetPaintedEggsButtonRect() const {
    // As with the other rectangle getters here, the result is null when the button is not bound,
    // so callers have to allow for that.
    return RectOf(varBtnPaintedEggs);
}
std::shared_ptr<engine::Sprite> UITopbar::GetPaintedEggsButtonSprite() const {
    return IconElseOwnSprite(varBtnPaintedEggs.Get());
}
engine::RectTransform* UITopbar::GetShovelButtonRect() const {
    engine::GameObject* shovel = varShovel.Get();
    if (!shovel) return nullptr;
    // The icon's rectangle is preferred so that it matches the picture GetShovelButtonSprite
    // returns. Without an icon the whole shovel object's rectangle is used, while the sprite is
    // then null.
    if (engine::Image* icon = IconChild(shovel)) return icon->GetGameObject()->GetRectTransform();
    return shovel->GetRectTransform();
}
std::shared_ptr<engine::Sprite> UITopbar::GetShovelButtonSprite() const {
    return SpriteOf(IconChild(varShovel.Get()));
}
engine::RectTransform* UITopbar::GetGreenLotteryButtonRect() const {
    return RectOf(varGreenLotteryPlatesButton);
}
std::shared_ptr<engine::Sprite> UITopbar::GetGreenLotteryButtonSprite() const {
    // The lottery buttons take their picture from the Icon child alone and do not fall back to the
    // button's own image, so the sprite can be null while the rectangle is not.
    return varGreenLotteryPlatesButton ? SpriteOf(IconChild(varGreenLotteryPlatesButton->GetGameObject())) : nullptr;
}
engine::RectTransform* UITopbar::GetYellowLotteryButtonRect() const {
    return RectOf(varYelowLotteryPlatesButton);
}
std::shared_ptr<engine::Sprite> UITopbar::GetYellowLotteryButtonSprite() const {
    return varYelowLotteryPlatesButton ? SpriteOf(IconChild(varYelowLotteryPlatesButton->GetGameObject())) : nullptr;
}
engine::RectTransform* UITopbar::GetRedLotteryButtonRect() const {
    return RectOf(varRedLotteryPlatesButton);
}
std::shared_ptr<engine::Sprite> UITopbar::GetRedLotteryButtonSprite() const {
    return varRedLotteryPlatesButton ? SpriteOf(IconChild(varRedLotteryPlatesButton->GetGameObject())) : nullptr;
}
engine::RectTransform* UITopbar::GetLuckyCharmButtonRect() const {
    return RectOf(varBtnLuckyCharm);
}
std::shared_ptr<engine::Sprite> UITopbar::GetLuckyCharmButtonSprite() const {
    // Reads the button's own image and ignores any Icon child; the sign-in, online reward and
    // upgrade buttons below do the same.
    return OwnSprite(varBtnLuckyCharm.Get());
}
engine::RectTransform* UITopbar::GetSignInButtonRect() const {
    return RectOf(varSignInButton);
}
std::shared_ptr<engine::Sprite> UITopbar::GetSignInButtonSprite() const {
    return OwnSprite(varSignInButton.Get());
}
engine::RectTransform* UITopbar::GetOnlineRewardButtonRect() const {
    return RectOf(varOnlineRewardButton);
}
std::shared_ptr<engine::Sprite> UITopbar::GetOnlineRewardButtonSprite() const {
    return OwnSprite(varOnlineRewardButton.Get());
}
engine::RectTransform* UITopbar::GetUpgradeButtonRect() const {
    return RectOf(varUpgradeButton);
}
std::shared_ptr<engine::Sprite> UITopbar::GetUpgradeButtonSprite() const {
    return OwnSprite(varUpgradeButton.Get());
}
engine::RectTransform* UITopbar::GetAutomaticToggleRect() const {
    return RectOf(varToggleAuto);
}
std::shared_ptr<engine::Sprite> UITopbar::GetAutomaticToggleSprite() const {
    // A bound background decides the result even if it has no sprite; the toggle's own image is
    // used only when no background is bound.
    if (engine::Image* background = varToggleAutoBackground.Get()) return background->GetSprite();
    engine::Toggle* toggle = varToggleAuto.Get();
    return toggle ? SpriteOf(toggle->GetGameObject()->GetComponent<engine::Image>()) : nullptr;
}
engine::RectTransform* UITopbar::GetMasterpieceGalleryButtonRect() const {
    return RectOf(varBtnMasterpieceGallery);
}
std::shared_ptr<engine::Sprite> UITopbar::GetMasterpieceGalleryButtonSprite() const {
    // Follows the same order as the painted eggs button: the Icon child first, then the button's
    // own image.
    return IconElseOwnSprite(varBtnMasterpieceGallery.Get());
}
engine::RectTransform* UITopbar::GetCoinTargetRect() const {
    // The coin is bound as a game object and not as an image, so its rectangle is taken directly
    // from the object.
    engine::GameObject* coin = varCoinImage.Get();
    return coin ? coin->GetRectTransform() : nullptr;
}

} // namespace screens
