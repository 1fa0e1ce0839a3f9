#pragma once
// The top bar (UI view 4, form object "Topbar"): the heads-up hub of play.
//
// [SECTION] Counters. Coins (counted up by one real-time tween at a time: |change| x 0.01 s,
// clamped to 0.3 .. 1.0 s, quadratic ease-out, a new change starting from the value shown),
// diamonds, energy and shovels ("x{0}").
//
// [SECTION] Purchases. The plate (price 0 allowed), the green, yellow and red cards and the
// golden egg (price 1 or more) cost the BuyCoin of their GameProgressTable row (1, 3, 4, 5, 13).
// Too few coins: the toast "金币不足！" and nothing else. Otherwise the coins drop through the
// player model, the placing sound plays and the command "SpawnPlate", "SpawnLottery" (with
// "LotteryType") or "SpawnPaintedEggs" goes to the level. A missing row or a price under the
// minimum does nothing, silently.
// Golden eggs are held before they are paid: the pool's free slots, less the eggs already paid
// and still on their way to the level, must leave one for this egg, else the toast
// "彩蛋已抽完，请等待刷新！" shows and nothing is charged. An egg is paid only while a level is
// there to receive it, and when the command arrives and no level is left to take it, the price
// ("Price" in the command) goes back to the player.
// Price texts read "<sprite name=\"金币\">{price}" (a negative price as 0), in PriceEnoughColor
// when the coins reach the price, else PriceNotEnoughColor.
//
// [SECTION] Feature buttons. One per unlocked feature (shovel widget, cards, charm bar, sign-in,
// online reward, upgrade, auto toggle, auction inventory, golden egg, gallery); each opens its
// form by view id. A form whose asset is missing is not opened: one warning line names it. The
// upgrade button opens the upgrade form and closes it at the next tap. Three red dots (sign-in,
// online reward, upgrade) follow the models at open, on coin changes and unlocks and every
// 0.5 s of real time.
//
// [SECTION] Lucky charms and the egg clock: UITopbarCharms.cpp. One row per active charm, the
// first-draw hint, the draw itself; the eggs left, the empty-pool mask, the clock that rings in
// the last minute and the refill time on request.
//
// [SECTION] Lifecycle. Open: the base's open; events subscribed; "EnableBG", "EnableSettingBtn",
// "EnablePlatesBtn" applied; counters; feature buttons and prices; click handlers; auto-mode
// reset; the egg clock, the charm bar, the hint; red dots; the auction corner (view 24) opened
// with the bar. Close: the count-up stopped, everything detached, the rows back in their pool,
// the auction corner closed, then the base's close. The form is pooled: every opening attaches
// again what the closing detached.
//
// Lookups for other parts: the loaded top bar (FindLoaded), the rectangles and sprites of the
// feature buttons (nullptr while a control is unbound), the coin icon the coins fly to.
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "kit/skeleton/SkeletonGraphic.h"
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/models/LuckyCharmQuality.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "kit/tween/Tween.h"
#include "scratch/LuckyCharmBar.h"
#include "shell/services/Topbar.h"
#include "shell/ui/ICoinTarget.h"
#include "shell/ui/UIFormBase.h"

namespace data {
class LuckyCharmsTable;
struct LuckyCharmInfo;
} // namespace data

namespace framework {
class EntityLogic;
class GameEventArgs;
} // namespace framework

namespace playfield {
class LevelEntity;
}

namespace shell {
class UIItemObject;
}

namespace screens {

class UITopbar final : public shell::UIFormBase,
                       public shell::ITopbar,
                       public shell::ICoinTarget,
                       public scratch::ILuckyCharmBar {
public:
    static constexpr std::string_view P_EnableBG = "EnableBG";
    static constexpr std::string_view P_EnableSettingBtn = "EnableSettingBtn";
    static constexpr std::string_view P_EnablePlatesBtn = "EnablePlatesBtn";
    static constexpr engine::Color32 PriceEnoughColor{112, 69, 58, 255};
    static constexpr engine::Color32 PriceNotEnoughColor{252, 86, 71, 255};
    static constexpr float AUTO_MODE_DURATION = 180.f;
    static constexpr float RED_DOT_TICK_INTERVAL = 0.5f;
    static constexpr float PaintedEggsClockUpdateInterval = 1.f;
    static constexpr int kMaxActiveCharmsForButton = 3;

    enum class Purchase { Plate, GreenLottery, YellowLottery, RedLottery, PaintedEggs };

    UITopbar() { m_ReverseOpenAnimAsClose = true; }
    UITopbar(const UITopbar&) = default;

    // The first loaded form whose logic is a top bar; nullptr when none is.
    static UITopbar* FindLoaded();

    // --- Framework hooks ---
    void OnOpen(const std::any& userData) override;
    void OnClose(bool isShutdown, const std::any& userData) override;
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;
    void OnButtonClick(const void* sender, engine::Button* button) override;
    using shell::UIFormBase::OnButtonClick;

    // --- Purchases (the buttons' handlers) ---
    void Buy(Purchase what);
    void OnPlatesButtonClick() { Buy(Purchase::Plate); }
    void OnGreenLotteryButtonClick() { Buy(Purchase::GreenLottery); }
    void OnYellowLotteryButtonClick() { Buy(Purchase::YellowLottery); }
    void OnRedLotteryButtonClick() { Buy(Purchase::RedLottery); }
    void OnPaintedEggsButtonClick() { Buy(Purchase::PaintedEggs); }
    // Golden eggs paid for whose command the level has not taken yet.
    int EggsOnTheWay() const { return m_EggsOnTheWay; }

    // --- Feature buttons ---
    void OnBuyShovelClick();
    void OnLuckyCharmButtonClick();
    void OnAuctionInventoryButtonClick();
    void OnSignInButtonClick();
    void OnOnlineRewardButtonClick();
    void OnMasterpieceGalleryClick();
    void UPButtonClick();
    int UpgradeUIFormId() const { return m_UpgradeUIFormId; }
    int AuctionMixedUIFormId() const { return m_AuctionMixedUIFormId; }
    int FirstGuideDialogId() const { return m_FirstGuideDialogId; }

    // --- Refreshes ---
    void UpdateItemButtons();
    void UpdateLuckyCharmButtonVisibility();
    void UpdateAuctionInventoryButton();
    void UpdateRedDots();
    void RefreshAllPurchasePriceTexts();
    void AnimateCoinChange(int fromValue, int toValue);
    int DisplayedCoins() const { return m_CurrentDisplayedCoins; }
    // The running coin count-up; nullptr when none runs.
    const kit::Tween* CoinCountUp() const;
    // Whether an upgrade can be bought now (the upgrade red dot's rule).
    static bool CanBuyAnyUpgrade();

    // --- Lucky charms (UITopbarCharms.cpp) ---
    // A card that used a charm asks the first loaded top bar to tidy and redraw these.
    void RefreshLuckyCharmItems() override;
    void CleanupExpiredCharmItems() override;
    void DrawLuckyCharm(bool isFree);
    void UpdateLuckyCharmFirstGuide();
    void OnLuckyCharmFirstGuideDrawClick();
    const std::vector<shell::UIItemObject*>& ActiveCharmItems() const { return m_ActiveCharmItems; }
    static data::LuckyCharmQuality QualityOfName(std::string_view name);

    // --- Egg clock (UITopbarCharms.cpp) ---
    void InitializePaintedEggsUI();
    void UpdatePaintedEggsUI();
    void UpdatePaintedEggsRemainingCount();
    void UpdatePaintedEggsMask();
    void UpdatePaintedEggsClockState(int64_t remainingSeconds);
    void UpdatePaintedEggsClockSkeleton(int64_t remainingSeconds);
    void UpdatePaintedEggsRemainingTimeText(int64_t remainingSeconds);
    void TickPaintedEggsClock(float realElapseSeconds);
    void OnPaintedEggsClockButtonClick();
    void CleanupPaintedEggsUI();
    const std::string& CurrentPaintedEggsClockAnim() const { return m_CurrentPaintedEggsClockAnim; }
    static std::string FormatRefillTime(int64_t remainingSeconds);

    // --- Auto mode (UITopbarAutoMode.cpp) ---
    // The toggle runs the level's auto mode for AUTO_MODE_DURATION s of real time. Switching it on
    // with shovels held but not used by default asks first ("开启" turns the default on); switching
    // it off while a run goes on asks whether to stop early ("取消" puts the toggle back on, the
    // countdown untouched). At the end of the run the toggle turns itself off without asking.
    // Other forms read the toggle's state and the run flag to pause and resume the level.
    void OnAutoToggleChanged(bool isOn);
    void HandleAutoModeOn();
    void StartAutoMode();
    void ShowEarlyCloseDialog();
    void HandleAutoModeOff();
    void UpdateAutoModeTimerText();
    engine::Toggle* AutoToggle() const { return varToggleAuto.Get(); }
    bool IsAutoModeActive() const { return m_IsAutoModeActive; }
    float AutoModeTimer() const { return m_AutoModeTimer; }

    // --- Level ---
    // The first valid entity of the group "Level" whose logic is the level; nullptr without one.
    static playfield::LevelEntity* GetLevelEntity();

    // --- Rectangles and sprites of the feature buttons (nullptr when unbound) ---
    engine::RectTransform* GetPaintedEggsButtonRect() const override;
    std::shared_ptr<engine::Sprite> GetPaintedEggsButtonSprite() const;
    engine::RectTransform* GetShovelButtonRect() const;
    std::shared_ptr<engine::Sprite> GetShovelButtonSprite() const;
    engine::RectTransform* GetGreenLotteryButtonRect() const;
    std::shared_ptr<engine::Sprite> GetGreenLotteryButtonSprite() const;
    engine::RectTransform* GetYellowLotteryButtonRect() const;
    std::shared_ptr<engine::Sprite> GetYellowLotteryButtonSprite() const;
    engine::RectTransform* GetRedLotteryButtonRect() const;
    std::shared_ptr<engine::Sprite> GetRedLotteryButtonSprite() const;
    engine::RectTransform* GetLuckyCharmButtonRect() const;
    std::shared_ptr<engine::Sprite> GetLuckyCharmButtonSprite() const;
    engine::RectTransform* GetSignInButtonRect() const;
    std::shared_ptr<engine::Sprite> GetSignInButtonSprite() const;
    engine::RectTransform* GetOnlineRewardButtonRect() const;
    std::shared_ptr<engine::Sprite> GetOnlineRewardButtonSprite() const;
    engine::RectTransform* GetUpgradeButtonRect() const;
    std::shared_ptr<engine::Sprite> GetUpgradeButtonSprite() const;
    engine::RectTransform* GetAutomaticToggleRect() const;
    std::shared_ptr<engine::Sprite> GetAutomaticToggleSprite() const;
    engine::RectTransform* GetMasterpieceGalleryButtonRect() const;
    std::shared_ptr<engine::Sprite> GetMasterpieceGalleryButtonSprite() const;

    // The coin counter's icon, where flying coins land.
    engine::RectTransform* GetCoinTargetRect() const override;
    engine::GameObject* CoinImage() const { return varCoinImage.Get(); }

protected:
    void BindFields(engine::FieldBinder& binder) override;

private:
    struct Listener {
        engine::Ref<engine::Button> button;
        int id = 0;
    };
    void Listen(const engine::Ref<engine::Button>& button, void (UITopbar::*handler)());
    void DetachListeners();
    void Subscribe(bool on);
    void OnPlayerDataChanged(const void* sender, const framework::GameEventArgs& e);
    void OnGameplayEventForUI(const void* sender, const framework::GameEventArgs& e);
    void OnCloseUIFormComplete(const void* sender, const framework::GameEventArgs& e);
    void OnOwnEggCommand(const framework::GameEventArgs& e);
    void SetCounters();
    void ResetAutoMode();
    void TickAutoMode(float realElapseSeconds);
    void SetPriceText(engine::Text* text, int32_t gameProgressId);
    int OpenFeatureForm(shell::UIViews view, shell::UIParams* bag = nullptr);
    void KillCoinTween();
    // Charms
    void SpawnLuckyCharmItem(const data::LuckyCharmsTable& charmData, data::LuckyCharmQuality quality,
                             const data::LuckyCharmInfo& charmInfo);
    void SetupLuckyCharmFirstGuideButtons();
    void CloseLuckyCharmFirstGuide();

    // --- Bound controls ---
    engine::Ref<engine::GameObject> varShovel;
    engine::Ref<engine::Text> varTxtShovelCount;
    engine::Ref<engine::GameObject> varBtnBuyShovel;
    engine::Ref<engine::Toggle> varToggleAuto;
    engine::Ref<engine::Image> varToggleAutoBackground;
    engine::Ref<engine::Text> varTxtAutoModeTimer;
    engine::Ref<engine::Button> varBtnLuckyCharm;
    engine::Ref<engine::Button> varBtnAuctionInventory;
    engine::Ref<engine::GameObject> varLuckyCharm;
    engine::Ref<engine::Transform> varLuckyCharmContainer;
    engine::Ref<engine::GameObject> varLuckyCharmItemTemplate;
    engine::Ref<engine::GameObject> varLuckyCharmFirstGuide;
    engine::Ref<engine::Button> varBtnPaintedEggs;
    engine::Ref<engine::Text> varTxtPaintedEggsPrice;
    engine::Ref<engine::Button> varBtnMasterpieceGallery;
    engine::Ref<engine::GameObject> varSignInRedDot;
    engine::Ref<engine::GameObject> varOnlineRewardRedDot;
    engine::Ref<engine::GameObject> varUpgradeRedDot;
    engine::Ref<engine::GameObject> varCoinImage;
    std::vector<shell::UIItemObject*> m_ActiveCharmItems;
    int m_CurrentDisplayedCoins = 0;
    kit::TweenPtr m_CoinTweener;
    int m_UpgradeUIFormId = 0;
    int m_AuctionMixedUIFormId = 0;
    int m_FirstGuideDialogId = 0;
    float m_AutoModeTimer = 0.f;
    bool m_IsAutoModeActive = false;
    float m_RedDotTickTimer = 0.f;
    engine::Ref<kit::SkeletonGraphic> varPaintedEggsClockSkeleton;
    engine::Ref<engine::Button> varBtnPaintedEggsClock;
    engine::Ref<engine::GameObject> varPaintedEggsRemainingTimeText;
    engine::Ref<engine::Text> varTxtPaintedEggsRemainingTime;
    engine::Ref<engine::GameObject> varPaintedEggsMask;
    engine::Ref<engine::Text> varTxtPaintedEggsRemainingCount;
    bool m_IsPaintedEggsRemainingTimeVisible = false;
    float m_PaintedEggsClockUpdateTimer = 0.f;
    std::string m_CurrentPaintedEggsClockAnim;
    engine::Ref<engine::Text> varTxtEnergy;
    engine::Ref<engine::Text> varTxtCoin;
    engine::Ref<engine::Text> varTxtGem;
    engine::Ref<engine::Button> varBtnEnergy;
    engine::Ref<engine::Button> varBtnCoin;
    engine::Ref<engine::Button> varBtnGem;
    engine::Ref<engine::Button> varBtnMenu;
    engine::Ref<engine::Image> varBg;
    engine::Ref<engine::Button> varPlatesButton;
    engine::Ref<engine::Button> varGreenLotteryPlatesButton;
    engine::Ref<engine::Text> varTxtPlatesPrice;
    engine::Ref<engine::Text> varTxtGreenLotteryPrice;
    engine::Ref<engine::Button> varYelowLotteryPlatesButton;
    engine::Ref<engine::Button> varRedLotteryPlatesButton;
    engine::Ref<engine::Text> varTxtYellowLotteryPrice;
    engine::Ref<engine::Text> varTxtRedLotteryPrice;
    engine::Ref<engine::Button> varUpgradeButton;
    engine::Ref<engine::Button> varSignInButton;
    engine::Ref<engine::Button> varOnlineRewardButton;

    std::vector<Listener> m_Listeners;
    int m_AutoToggleListener = 0;
    bool m_Subscribed = false;
    int m_EggsOnTheWay = 0;
};

} // namespace screens
