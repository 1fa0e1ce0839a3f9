#pragma once
// The auction house's state: which items are unlocked, the lots on the table, the items bought
// with the black-cat merchant's offers on them, and the coolings that space those offers out.
// Prices, offer amounts and durations are decided by the auction screens and passed in.
//
// Life of an item (all keyed by AuctionDataTable row id):
//   locked -> unlocked (UnlockAuctionItem, when the coins first reach its UnlockCoin)
//   -> bought (PurchaseAuctionItem; the first unit starts the purchase cooling, every purchase
//      the scene cooling)
//   -> offer open (TriggerAuctionEvent; counts down in game time through UpdateAuction)
//   -> ended by SellAuctionItem, or by CancelAuctionEvent (declined, or timed out), each of
//      which starts the offer cooling
//   -> held, cooling; when the cooling passes and units are held, UpdateAuction reports the
//      item as ready for the next offer.
//
// Clocks: offers count down with the deltaTime given to UpdateAuction, so they stand still
// while the game is closed; coolings are local wall-clock date-time texts (LocalDateTime.h,
// ModelClock), so they run on while it is closed. A cooling that reaches further ahead than the
// longest cooling its item can have (the clock was set back) is pulled in to now + that longest
// cooling, so a clock change can't hold an item back for longer than a cooling lasts.
// Cooling lengths come from AuctionDataTable.CoolingTime (purchases) and
// AuctionEventTable.CoolingTime (offers), kDefaultCoolingSeconds where a table, row or offer id
// is missing.
//
// Bought entries are never removed (their quantity may fall to 0) and are kept in id order.
// Stored under "AuctionDataModel"; most changes save at once, and UpdateAuction saves on every
// frame in which an offer with time left counts down. Fires no events: UpdateAuction reports
// through its callbacks, which the procedures turn into gameplay events. Main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "data/models/AuctionRecords.h"
#include "data/models/AuctionUnlocks.h"
#include "data/models/DataModelStorageBase.h"
#include "data/models/LocalDateTime.h"

namespace data {

class AuctionDataModel final : public DataModelStorageBase, public IAuctionUnlocks {
public:
    static constexpr float kDefaultCoolingSeconds = 120.0f;
    using ItemCallback = std::function<void(int32_t auctionItemId)>;

    AuctionDataModel();

    // [SECTION] Unlocking
    bool IsAuctionItemUnlocked(int32_t id) const override;
    // Adds the id (once), saves and logs it; nothing when it is unlocked already.
    void UnlockAuctionItem(int32_t id) override;
    // In unlock order.
    std::vector<int32_t> GetAllUnlockedItemIds() const;

    // [SECTION] Lots on the table
    // A new lot under id (replacing any), saved. The reference lives until the lot changes.
    const AuctionSceneItemInfo& CreateSceneAuctionItem(int32_t id, int32_t initialPrice, float duration);
    // nullptr when there is none; valid until the lots change.
    const AuctionSceneItemInfo* GetSceneAuctionItem(int32_t id) const;
    // Only for an existing lot: its three values, saved.
    void UpdateSceneAuctionItem(int32_t id, int32_t currentPrice, float remainingTime, float priceChangeTimer);
    // Only for an existing lot: removed, saved.
    void RemoveSceneAuctionItem(int32_t id);
    std::vector<AuctionSceneItemInfo> GetAllSceneAuctionItems() const;
    // The item's scene cooling ends at now + its AuctionDataTable CoolingTime; saved.
    void SetSceneItemCooling(int32_t id);

    // [SECTION] Bought items and merchant offers
    // Records the purchase of one unit at price (the caller has taken the coins); saves.
    void PurchaseAuctionItem(int32_t id, int32_t price);
    // Units are held.
    bool HasAuctionItem(int32_t id) const;
    // 0 without an entry.
    int32_t GetAuctionItemQuantity(int32_t id) const;
    // nullptr without an entry; valid until the entries change.
    const AuctionItemInfo* GetAuctionItemInfo(int32_t id) const;
    // The entries with units held, in id order.
    std::vector<AuctionItemInfo> GetAllPurchasedItems() const;
    // Held entries with an open offer that has time left.
    std::vector<AuctionItemInfo> GetActiveEventItems() const;
    // Opens an offer on an existing entry (any quantity); saves.
    void TriggerAuctionEvent(int32_t id, int32_t eventId, int32_t buyPrice, float duration);
    // The bargain: a new price for an open offer; saves. False, changing nothing, without one.
    bool UpdateEventBuyPrice(int32_t id, int32_t newPrice);
    // Sells one unit to the open offer: the offer's price goes to the player's coins, the unit
    // goes, the offer cooling starts; saves. False, with a warning and nothing changed, without
    // an entry, without units, without an open offer, or (eventId above 0) when the open offer
    // is not that event: a sell dialog whose offer has ended can't sell for nothing.
    bool SellAuctionItem(int32_t id, int32_t eventId = 0);
    // Closes the open offer without a sale (declined or timed out) and starts the offer
    // cooling; saves. Nothing when no offer is open, so a second cancel keeps the cooling the
    // first one set.
    void CancelAuctionEvent(int32_t id);
    // The entry's cooling has not ended; false for a text that does not parse.
    bool IsInCooling(int32_t id) const;

    // [SECTION] Per frame
    // Ends scene coolings, counts the open offers down by deltaTime (game seconds) and ends
    // purchase and offer coolings, saves when anything changed, then calls back: onEventTrigger
    // for each held item whose cooling ended (ready for an offer), onEventTimeout for each offer
    // that ran out this frame, onCoolingEnd for each ended scene cooling. Empty callbacks are
    // skipped. An offer that runs out stays open until it is cancelled.
    void UpdateAuction(float deltaTime, const ItemCallback& onEventTrigger, const ItemCallback& onCoolingEnd,
                       const ItemCallback& onEventTimeout);

protected:
    void OnCreate(shell::RefParams* userdata) override;
    void OnInitialDataModel() override;

private:
    static constexpr auto SaveFields() {
        return std::tuple{save::Member("m_UnlockedAuctionItems", &AuctionDataModel::m_UnlockedAuctionItems),
                          save::Member("m_SceneAuctionItems", &AuctionDataModel::m_SceneAuctionItems),
                          save::Member("m_PurchasedItems", &AuctionDataModel::m_PurchasedItems),
                          save::Member("m_SceneItemCoolings", &AuctionDataModel::m_SceneItemCoolings)};
    }
    void WriteSave(save::Writer& w) const override { save::WriteObject(w, *this, SaveFields()); }
    void ReadSave(const save::Json& j) override { save::ReadObject(j, *this, SaveFields()); }

    AuctionItemInfo* Find(int32_t id);
    const AuctionItemInfo* Find(int32_t id) const;
    static float ItemCoolingSeconds(int32_t id);
    // The longest cooling the item can have, purchases and offers alike.
    static double LongestCoolingSeconds(int32_t id);
    // After a sale or a cancelled offer: the cooling of the offer's event row; caller names the
    // operation in the warnings ("SetCoolingAfterSell", "CancelAuctionEvent").
    void StartOfferCooling(AuctionItemInfo& item, std::string_view caller);
    // A stored cooling end, pulled in when it reaches further than the item's longest cooling
    // (the clock was set back). True when it was changed.
    static bool ClampCooling(int32_t id, LocalDateTime now, LocalDateTime& end);

    std::vector<int32_t> m_UnlockedAuctionItems;
    std::map<int32_t, AuctionSceneItemInfo> m_SceneAuctionItems;
    std::map<int32_t, AuctionItemInfo> m_PurchasedItems;
    std::map<int32_t, std::string> m_SceneItemCoolings;
};

} // namespace data
