#pragma once
// The forms of the game by their UI-table id: the row of the UI table with the same id names
// the form's asset, group, default sort order, Escape permission and pause rule.
#include <cstdint>
#include <string_view>

namespace shell {

enum class UIViews : int32_t {
    MenuUIForm = 1,
    GameUIForm = 2,
    GameOverUIForm = 3,
    Topbar = 4,
    SettingDialog = 5,
    RatingDialog = 6,
    TermsOfServiceDialog = 7,
    CommonDialog = 8,
    LanguagesDialog = 9,
    ToastTips = 10,
    ScrapePlateUIForm = 11,
    GreenLotteryUIForm = 12,
    GuideUIForm = 13,
    CoinUIForm = 14,
    YellowLotteryUIForm = 15,
    RedLotteryUIForm = 16,
    UpgradeUIForm = 17,
    OnlineRewardUIForm = 18,
    SignInUIForm = 19,
    AuctionSellDialog = 20,
    AuctionInventoryUI = 21,
    AuctionItemDetailDialog = 22,
    AuctionPurchaseDialog = 23,
    AuctionMixedUIForm = 24,
    BuyShovelDialog = 25,
    DrawLuckyCharmDialog = 26,
    FeedWorkerCatDialog = 27,
    ShovelEmptyDialog = 28,
    BigPrizeUIForm = 29,
    ItemUnlockUIForm = 30,
    PaintedEggsUIForm = 31,
    MasterpieceGalleryUIForm = 32,
};

// The member's name ("Topbar"); empty for a value that is no member.
std::string_view EnumMemberName(UIViews view);

} // namespace shell
