#pragma once
// Every name that travels in a Custom gameplay event, in one place.
//
// Commands: the bag holds the text P_Cmd naming one of GameplayCommands, with its arguments:
//   SpawnPlate, SpawnPaintedEggs, ClearPaintedEggsEntities, PaintedEggsCountChanged   none
//   SpawnLottery        P_LotteryType: text "GreenLottery", "YellowLottery" or "RedLottery";
//                       the level spawns kDefaultLotteryType when it is absent
//   FeedWorkerCat       P_UseAd: bool, false when absent
//   DrawLuckyCharm      P_IsFree: bool
//   FirstGuideDialogClosed  P_IsConfirmed: bool
//   Upgraded            P_UpgradeId, P_NewLevel: int32
//   AuctionPurchaseSuccess, AuctionPurchaseTimeout          P_AuctionItemId: int32
//   MerchantSellSuccess, MerchantEventCancelled, MerchantEventTimeout
//                       P_AuctionItemId and P_EventId: int32 (acted on only with both)
//
// Announcements: one int32 under a key of GameplayAnnouncements; AuctionItemPriceChanged has
// P_NewPrice beside it. "MerchantEventCancelled" is both a command and an announcement.
//
// A GameOver event's bag holds the bool P_IsWin.
#include <string_view>

namespace shell {

struct GameplayKeys {
    static constexpr std::string_view P_Cmd = "Cmd";
    static constexpr std::string_view P_LotteryType = "LotteryType";
    static constexpr std::string_view P_UseAd = "UseAd";
    static constexpr std::string_view P_IsFree = "IsFree";
    static constexpr std::string_view P_IsConfirmed = "IsConfirmed";
    static constexpr std::string_view P_UpgradeId = "UpgradeId";
    static constexpr std::string_view P_NewLevel = "NewLevel";
    static constexpr std::string_view P_AuctionItemId = "AuctionItemId";
    static constexpr std::string_view P_EventId = "EventId";
    static constexpr std::string_view P_NewPrice = "NewPrice";
    static constexpr std::string_view P_IsWin = "IsWin";

    // The card a "SpawnLottery" without P_LotteryType spawns.
    static constexpr std::string_view kDefaultLotteryType = "GreenLottery";
};

struct GameplayCommands {
    static constexpr std::string_view SpawnPlate = "SpawnPlate";
    static constexpr std::string_view SpawnLottery = "SpawnLottery";
    static constexpr std::string_view SpawnPaintedEggs = "SpawnPaintedEggs";
    static constexpr std::string_view FeedWorkerCat = "FeedWorkerCat";
    static constexpr std::string_view ClearPaintedEggsEntities = "ClearPaintedEggsEntities";
    static constexpr std::string_view PaintedEggsCountChanged = "PaintedEggsCountChanged";
    static constexpr std::string_view DrawLuckyCharm = "DrawLuckyCharm";
    static constexpr std::string_view FirstGuideDialogClosed = "FirstGuideDialogClosed";
    static constexpr std::string_view Upgraded = "Upgraded";
    static constexpr std::string_view AuctionPurchaseSuccess = "AuctionPurchaseSuccess";
    static constexpr std::string_view AuctionPurchaseTimeout = "AuctionPurchaseTimeout";
    static constexpr std::string_view MerchantSellSuccess = "MerchantSellSuccess";
    static constexpr std::string_view MerchantEventCancelled = "MerchantEventCancelled";
    static constexpr std::string_view MerchantEventTimeout = "MerchantEventTimeout";
};

struct GameplayAnnouncements {
    static constexpr std::string_view TriggerAuctionEvent = "TriggerAuctionEvent";
    static constexpr std::string_view AuctionItemUnlocked = "AuctionItemUnlocked";
    static constexpr std::string_view MerchantEventCancelled = "MerchantEventCancelled";
    static constexpr std::string_view LuckyCharmCountChanged = "LuckyCharmCountChanged";
    static constexpr std::string_view UnlockIndex = "UnlockIndex";
    static constexpr std::string_view AuctionItemPurchased = "AuctionItemPurchased";
    static constexpr std::string_view AuctionItemCancelled = "AuctionItemCancelled";
    static constexpr std::string_view AuctionItemPriceChanged = "AuctionItemPriceChanged";
};

} // namespace shell
