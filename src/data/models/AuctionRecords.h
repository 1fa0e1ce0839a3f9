#pragma once
// The auction model's records (members in save order). Date-time texts are local wall-clock
// times in the saves' form (LocalDateTime.h); "" means none.
#include <cstdint>
#include <string>
#include <tuple>

#include "data/models/save/SaveFormat.h"

namespace data {

// An auction lot lying on the table.
struct AuctionSceneItemInfo {
    int32_t AuctionItemId = 0;  // AuctionDataTable row
    int32_t CurrentPrice = 0;   // coins
    float RemainingTime = 0;    // seconds before the lot leaves the table
    float PriceChangeTimer = 0; // seconds gathered toward the next price change

    static constexpr auto SaveFields() {
        return std::tuple{save::Member("AuctionItemId", &AuctionSceneItemInfo::AuctionItemId),
                          save::Member("CurrentPrice", &AuctionSceneItemInfo::CurrentPrice),
                          save::Member("RemainingTime", &AuctionSceneItemInfo::RemainingTime),
                          save::Member("PriceChangeTimer", &AuctionSceneItemInfo::PriceChangeTimer)};
    }
};

// An item the player has bought, and the black-cat merchant's offer on it.
struct AuctionItemInfo {
    int32_t AuctionItemId = 0;     // AuctionDataTable row
    int32_t Quantity = 0;          // units held; the entry stays at 0
    int32_t PurchasePrice = 0;     // paid for the last unit bought
    bool IsEventTriggered = false; // an offer is open
    int32_t CurrentEventId = 0;    // AuctionEventTable row of the open offer; 0 when none
    int32_t EventBuyPrice = 0;     // coins the merchant pays for one unit
    float EventRemainingTime = 0;  // seconds left on the open offer (game time)
    std::string EventTriggerTime;  // when the offer opened
    std::string CoolingEndTime;    // until when no offer may open

    static constexpr auto SaveFields() {
        return std::tuple{save::Member("AuctionItemId", &AuctionItemInfo::AuctionItemId),
                          save::Member("Quantity", &AuctionItemInfo::Quantity),
                          save::Member("PurchasePrice", &AuctionItemInfo::PurchasePrice),
                          save::Member("IsEventTriggered", &AuctionItemInfo::IsEventTriggered),
                          save::Member("CurrentEventId", &AuctionItemInfo::CurrentEventId),
                          save::Member("EventBuyPrice", &AuctionItemInfo::EventBuyPrice),
                          save::Member("EventRemainingTime", &AuctionItemInfo::EventRemainingTime),
                          save::Member("EventTriggerTime", &AuctionItemInfo::EventTriggerTime),
                          save::Member("CoolingEndTime", &AuctionItemInfo::CoolingEndTime)};
    }
};

} // namespace data
