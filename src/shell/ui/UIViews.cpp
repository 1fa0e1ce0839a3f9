/*
 * Turns a UIViews value into its member's name by position in a fixed table, with no search: the
 * value less one is the index, so Topbar (4) reads entry 3. The views returned point at string
 * literals, so they stay valid for the whole run and callers need not copy them.
 */
#include "shell/ui/UIViews.h"

#include <array>

namespace shell {

std::string_view EnumMemberName(UIViews view) {
    // Entries must stand in the order of the enum's values, without gaps, as nothing but position
    // ties a name to its member. A new member needs its name here, the array size raised and the
    // upper bound in the return line raised with it. Too few names still compile and leave empty
    // views at the end; too many do not compile.
    static constexpr std::array<std::string_view, 32> kNames = {"MenuUIForm",
                                                                "GameUIForm",
                                                                "GameOverUIForm",
                                                                "Topbar",
                                                                "SettingDialog",
                                                                "RatingDialog",
                                                                "TermsOfServiceDialog",
                                                                "CommonDialog",
                                                                "LanguagesDialog",
                                                                "ToastTips",
                                                                "ScrapePlateUIForm",
                                                                "GreenLotteryUIForm",
                                                                "GuideUIForm",
                                                                "CoinUIForm",
                                                                "YellowLotteryUIForm",
                                                                "RedLotteryUIForm",
                                                                "UpgradeUIForm",
                                                                "OnlineRewardUIForm",
                                                                "SignInUIForm",
                                                                "AuctionSellDialog",
                                                                "AuctionInventoryUI",
                                                                "AuctionItemDetailDialog",
                                                                "AuctionPurchaseDialog",
                                                                "AuctionMixedUIForm",
                                                                "BuyShovelDialog",
                                                                "DrawLuckyCharmDialog",
                                                                "FeedWorkerCatDialog",
                                                                "ShovelEmptyDialog",
                                                                "BigPrizeUIForm",
                                                                "ItemUnlockUIForm",
                                                                "PaintedEggsUIForm",
                                                                "MasterpieceGalleryUIForm"};
    const int i = static_cast<int>(view);
    // An enum with a fixed underlying type can hold any int32_t, for example one cast from table
    // data, so the range is tested before the index is formed: 0 and 33 both give an empty view.
    return i >= 1 && i <= 32 ? kNames[static_cast<size_t>(i - 1)] : std::string_view();
}

} // namespace shell
