/*
 * Keeps the state of the auctions: unlocked items, lots on the table, bought items with the
 * merchant's offers, and coolings. Buying removes the lot and starts coolings; when a bought
 * item's cooling ends, UpdateAuction reports it, the caller may open an offer with
 * TriggerAuctionEvent, and a sale or cancellation closes the offer and starts the next cooling.
 * Cooling ends are stored as local date-time texts and compared with ModelClock, while offers
 * count down by frame time. Methods that change this state during play call Save once the change
 * is made.
 */
#include "data/models/AuctionDataModel.h"

#include <algorithm>

#include "data/models/ModelClock.h"
#include "data/models/ModelRuntime.h"
#include "data/models/PlayerDataModel.h"
#include "data/tables/rows/AuctionDataTable.h"
#include "data/tables/rows/AuctionEventTable.h"
#include "framework/core/FrameworkLog.h"

namespace data {

namespace {

// An empty callback is allowed and means that nobody is listening. The ids come as a finished
// list, so a callback may change the model's maps.
void Call(const AuctionDataModel::ItemCallback& callback, const std::vector<int32_t>& ids) {
    if (!callback) return;
    for (const int32_t id : ids) callback(id);
}

// The merchant's price goes to the player's coins through the Coins property, so the coin
// change event and the unlock checks run; the add saturates, so a bargained price on a full
// purse can't wrap it round.
void PayPlayer(int32_t amount) {
    if (PlayerDataModel* player = GetModel<PlayerDataModel>()) player->AddCoins(amount);
}

} // namespace

AuctionDataModel::AuctionDataModel() : DataModelStorageBase("AuctionDataModel") {}

// [SECTION] Creation and save

void AuctionDataModel::OnCreate(shell::RefParams* userdata) {
    DataModelStorageBase::OnCreate(userdata);
    // A set: a damaged save's repeats count once.
    std::vector<int32_t> unique;
    unique.reserve(m_UnlockedAuctionItems.size());
    // Keeps the first of each id and the order: 3, 5, 3 becomes 3, 5.
    for (const int32_t id : m_UnlockedAuctionItems)
        if (std::ranges::find(unique, id) == unique.end()) unique.push_back(id);
    m_UnlockedAuctionItems = std::move(unique);
}

// Empties the containers without calling Save itself.
void AuctionDataModel::OnInitialDataModel() {
    m_UnlockedAuctionItems.clear();
    m_SceneAuctionItems.clear();
    m_PurchasedItems.clear();
    m_SceneItemCoolings.clear();
}

// [SECTION] Unlocking

bool AuctionDataModel::IsAuctionItemUnlocked(int32_t id) const {
    return std::ranges::find(m_UnlockedAuctionItems, id) != m_UnlockedAuctionItems.end();
}

// A second unlock of the same id neither saves nor logs, and the list stays free of repeats.
void AuctionDataModel::UnlockAuctionItem(int32_t id) {
    if (IsAuctionItemUnlocked(id)) return;
    m_UnlockedAuctionItems.push_back(id);
    Save();
    framework::Log::Info("解锁拍卖品：ID={0}", id);
}

std::vector<int32_t> AuctionDataModel::GetAllUnlockedItemIds() const {
    return m_UnlockedAuctionItems;
}

// [SECTION] Lots on the table

const AuctionSceneItemInfo& AuctionDataModel::CreateSceneAuctionItem(int32_t id, int32_t initialPrice, float duration) {
    // Makes the entry or reuses the one already there, so putting an item up again replaces its
    // price and restarts its timers. The returned reference points into the map and ends with the
    // lot, when PurchaseAuctionItem or RemoveSceneAuctionItem erases it.
    AuctionSceneItemInfo& lot = m_SceneAuctionItems[id];
    lot = AuctionSceneItemInfo{id, initialPrice, duration, 0.0f};
    Save();
    return lot;
}

const AuctionSceneItemInfo* AuctionDataModel::GetSceneAuctionItem(int32_t id) const {
    const auto it = m_SceneAuctionItems.find(id);
    return it == m_SceneAuctionItems.end() ? nullptr : &it->second;
}

void AuctionDataModel::UpdateSceneAuctionItem(int32_t id, int32_t currentPrice, float remainingTime,
                                              float priceChangeTimer) {
    // Uses find, not operator[], so a late update for a lot that was already sold or removed
    // doesn't bring it back.
    const auto it = m_SceneAuctionItems.find(id);
    if (it == m_SceneAuctionItems.end()) return;
    it->second.CurrentPrice = currentPrice;
    it->second.RemainingTime = remainingTime;
    it->second.PriceChangeTimer = priceChangeTimer;
    Save();
}

void AuctionDataModel::RemoveSceneAuctionItem(int32_t id) {
    if (m_SceneAuctionItems.erase(id) > 0) Save();
}

std::vector<AuctionSceneItemInfo> AuctionDataModel::GetAllSceneAuctionItems() const {
    std::vector<AuctionSceneItemInfo> out;
    out.reserve(m_SceneAuctionItems.size());
    for (const auto& [id, lot] : m_SceneAuctionItems) out.push_back(lot);
    return out;
}

// Stores the moment the cooling ends, not the time left, so it also runs down while the game is
// closed. Calling it again replaces the earlier end.
void AuctionDataModel::SetSceneItemCooling(int32_t id) {
    m_SceneItemCoolings[id] = ModelClock::LocalNow().AddSeconds(ItemCoolingSeconds(id)).ToText();
    Save();
}

// [SECTION] Coolings

float AuctionDataModel::ItemCoolingSeconds(int32_t id) {
    // A missing table and a missing row both lead to the default length.
    const auto* table = FindTable<AuctionDataTable>();
    const AuctionDataTable* row = table ? table->GetDataRow(id) : nullptr;
    return row ? row->CoolingTime() : kDefaultCoolingSeconds;
}

// The upper bound that ClampCooling allows: the largest of the default, the item's own cooling and
// the coolings of the events that target it. With 300 for the item and 600 and 450 for its events,
// the result is 600, provided the default is no higher.
double AuctionDataModel::LongestCoolingSeconds(int32_t id) {
    double longest = kDefaultCoolingSeconds;
    const auto keep = [&longest](float seconds) {
        if (seconds > longest) longest = seconds;
    };
    keep(ItemCoolingSeconds(id));
    if (const auto* events = FindTable<AuctionEventTable>()) {
        ForEachRow(*events, [&](const AuctionEventTable& row) {
            if (row.TargetID() == id) keep(row.CoolingTime());
        });
    }
    return longest;
}

// Pulls in an end that lies further ahead than any cooling of this item could put it, as happens
// when the clock is set back. With a longest cooling of 600 seconds, an end 900 seconds ahead
// moves to 600 ahead. True means that end was changed and the caller must store its text again.
bool AuctionDataModel::ClampCooling(int32_t id, LocalDateTime now, LocalDateTime& end) {
    const double ahead = now.SecondsTo(end);
    // Every cooling lasts at least the default, so most frames need no table look-up.
    if (ahead <= kDefaultCoolingSeconds) return false;
    const double longest = LongestCoolingSeconds(id);
    if (ahead <= longest) return false;
    end = now.AddSeconds(longest);
    return true;
}

// Closes the item's offer data and starts the cooling, whose length comes from the event's row,
// not from the item's own. IsEventTriggered is left to the caller, and so is Save.
void AuctionDataModel::StartOfferCooling(AuctionItemInfo& item, std::string_view caller) {
    // Read before the fields are cleared below, since the row look-up needs it.
    const int32_t eventId = item.CurrentEventId;
    float cooling = kDefaultCoolingSeconds;
    if (eventId <= 0) {
        framework::Log::Warning("{0}: CurrentEventId无效({1})，使用默认冷却时间", caller, eventId);
    } else if (const auto* events = FindTable<AuctionEventTable>()) {
        if (const AuctionEventTable* row = events->GetDataRow(eventId))
            cooling = row->CoolingTime();
        else
            framework::Log::Warning("{0}: 找不到事件配置 EventId={1}", caller, eventId);
    }
    item.CurrentEventId = 0;
    item.EventBuyPrice = 0;
    item.EventRemainingTime = 0;
    item.EventTriggerTime.clear();
    item.CoolingEndTime = ModelClock::LocalNow().AddSeconds(cooling).ToText();
}

// [SECTION] Bought items and merchant offers

AuctionItemInfo* AuctionDataModel::Find(int32_t id) {
    // Gives the stored entry itself, so changes through the pointer reach the map. An entry stays
    // after its last unit is sold, so a non-null result doesn't prove that the player owns one.
    const auto it = m_PurchasedItems.find(id);
    return it == m_PurchasedItems.end() ? nullptr : &it->second;
}

const AuctionItemInfo* AuctionDataModel::Find(int32_t id) const {
    const auto it = m_PurchasedItems.find(id);
    return it == m_PurchasedItems.end() ? nullptr : &it->second;
}

// The item's cooling starts only with the first unit. Going from 0 to 1 sets a new end time; going
// from 2 to 3 raises the count and the noted price but leaves a running cooling or an open offer
// alone.
void AuctionDataModel::PurchaseAuctionItem(int32_t id, int32_t price) {
    AuctionItemInfo* item = Find(id);
    bool startCooling = false;
    if (item) {
        // Must be read before the increment, which would hide that the count was 0.
        startCooling = item->Quantity <= 0;
        ++item->Quantity;
        item->PurchasePrice = price;
        // An offer left open when the last unit went is stale.
        if (startCooling) item->IsEventTriggered = false;
    } else {
        AuctionItemInfo fresh;
        fresh.AuctionItemId = id;
        fresh.Quantity = 1;
        fresh.PurchasePrice = price;
        // Points at the copy in the map, because fresh ends with this block.
        item = &(m_PurchasedItems[id] = fresh);
        startCooling = true;
    }
    m_SceneAuctionItems.erase(id);
    if (startCooling) item->CoolingEndTime = ModelClock::LocalNow().AddSeconds(ItemCoolingSeconds(id)).ToText();
    // Separate from the item's own cooling: this one is kept by id in m_SceneItemCoolings,
    // restarts with every purchase and is reported through onCoolingEnd.
    SetSceneItemCooling(id);
    Save();
}

bool AuctionDataModel::HasAuctionItem(int32_t id) const {
    const AuctionItemInfo* item = Find(id);
    return item && item->Quantity > 0;
}

int32_t AuctionDataModel::GetAuctionItemQuantity(int32_t id) const {
    const AuctionItemInfo* item = Find(id);
    return item ? item->Quantity : 0;
}

const AuctionItemInfo* AuctionDataModel::GetAuctionItemInfo(int32_t id) const {
    return Find(id);
}

std::vector<AuctionItemInfo> AuctionDataModel::GetAllPurchasedItems() const {
    std::vector<AuctionItemInfo> out;
    for (const auto& [id, item] : m_PurchasedItems)
        if (item.Quantity > 0) out.push_back(item);
    return out;
}

std::vector<AuctionItemInfo> AuctionDataModel::GetActiveEventItems() const {
    std::vector<AuctionItemInfo> out;
    // An offer whose time has run out keeps IsEventTriggered until it is cancelled, so the
    // remaining time is tested as well.
    for (const auto& [id, item] : m_PurchasedItems)
        if (item.Quantity > 0 && item.IsEventTriggered && item.EventRemainingTime > 0) out.push_back(item);
    return out;
}

// Replaces an offer that is already open. An id that was never bought is ignored.
void AuctionDataModel::TriggerAuctionEvent(int32_t id, int32_t eventId, int32_t buyPrice, float duration) {
    AuctionItemInfo* item = Find(id);
    if (!item) return;
    item->CurrentEventId = eventId;
    item->EventBuyPrice = buyPrice;
    item->EventRemainingTime = duration;
    item->IsEventTriggered = true;
    item->EventTriggerTime = ModelClock::LocalNow().ToText();
    Save();
}

bool AuctionDataModel::UpdateEventBuyPrice(int32_t id, int32_t newPrice) {
    AuctionItemInfo* item = Find(id);
    if (!item || !item->IsEventTriggered) return false;
    item->EventBuyPrice = newPrice;
    Save();
    return true;
}

// The checks come before any change, so a refused sale leaves coins, count and offer as they were.
// An eventId of 0 or less accepts whichever offer is open; a positive one must match, so a price
// shown for an earlier offer can't be taken from its successor.
bool AuctionDataModel::SellAuctionItem(int32_t id, int32_t eventId) {
    AuctionItemInfo* item = Find(id);
    if (!item) return false;
    if (item->Quantity <= 0) {
        framework::Log::Warning("【卖出失败】拍卖品数量为0：ID={0}", id);
        return false;
    }
    if (!item->IsEventTriggered) {
        framework::Log::Warning("【卖出失败】黑猫商人的收购已经结束：ID={0}", id);
        return false;
    }
    if (eventId > 0 && item->CurrentEventId != eventId) {
        framework::Log::Warning("【卖出失败】黑猫商人的收购已经更换：ID={0}，EventId={1}，当前EventId={2}", id, eventId,
                                item->CurrentEventId);
        return false;
    }
    // The payment must come before StartOfferCooling, which sets EventBuyPrice to 0.
    PayPlayer(item->EventBuyPrice);
    --item->Quantity;
    StartOfferCooling(*item, "SetCoolingAfterSell");
    item->IsEventTriggered = false;
    Save();
    return true;
}

void AuctionDataModel::CancelAuctionEvent(int32_t id) {
    AuctionItemInfo* item = Find(id);
    // The sell dialog's own countdown and the procedures' time-out can both cancel one offer;
    // only the first may set the cooling.
    if (!item || !item->IsEventTriggered) return;
    StartOfferCooling(*item, "CancelAuctionEvent");
    item->IsEventTriggered = false;
    Save();
}

// Only asks; UpdateAuction removes ended coolings. The exact end moment no longer counts as
// cooling, the same boundary UpdateAuction uses, and an unreadable text counts as not cooling.
bool AuctionDataModel::IsInCooling(int32_t id) const {
    const AuctionItemInfo* item = Find(id);
    if (!item || item->CoolingEndTime.empty()) return false;
    const std::optional<LocalDateTime> end = LocalDateTime::Parse(item->CoolingEndTime);
    return end && ModelClock::LocalNow() < *end;
}

// [SECTION] Per frame

void AuctionDataModel::UpdateAuction(float deltaTime, const ItemCallback& onEventTrigger,
                                     const ItemCallback& onCoolingEnd, const ItemCallback& onEventTimeout) {
    // A frame never takes time back (nor poisons a countdown with NaN).
    if (!(deltaTime > 0)) deltaTime = 0;
    // One reading of the clock serves the whole pass, so all items are judged against the same
    // moment.
    const LocalDateTime now = ModelClock::LocalNow();
    std::vector<int32_t> sceneEnded, ready, timedOut;
    bool changed = false;

    // Erasing returns the next entry, so it moves on only when the current one stays.
    for (auto it = m_SceneItemCoolings.begin(); it != m_SceneItemCoolings.end();) {
        std::optional<LocalDateTime> end = LocalDateTime::Parse(it->second);
        if (!end) {
            framework::Log::Warning("拍卖品场景冷却时间无法读取，已移除：ID={0}", it->first);
            it = m_SceneItemCoolings.erase(it);
            changed = true;
            continue;
        }
        if (now >= *end) {
            sceneEnded.push_back(it->first);
            it = m_SceneItemCoolings.erase(it);
            changed = true;
            continue;
        }
        if (ClampCooling(it->first, now, *end)) {
            it->second = end->ToText();
            changed = true;
        }
        ++it;
    }

    for (auto& [id, item] : m_PurchasedItems) {
        if (item.IsEventTriggered && item.EventRemainingTime > 0) {
            // With 0.5 seconds left and a frame of 0.8 the time goes below zero, is set to 0 and
            // the id is noted once; the test above then skips it. The offer itself stays triggered
            // until CancelAuctionEvent closes it and starts the cooling.
            item.EventRemainingTime -= deltaTime;
            if (item.EventRemainingTime <= 0) {
                item.EventRemainingTime = 0;
                timedOut.push_back(id);
            }
            changed = true;
        }
        if (item.CoolingEndTime.empty()) continue;
        std::string error;
        std::optional<LocalDateTime> end = LocalDateTime::Parse(item.CoolingEndTime, &error);
        if (!end) {
            // Said once: the text goes, and the cooling counts as ended.
            framework::Log::Error("解析冷却时间失败：" + error);
        } else if (now < *end) {
            if (ClampCooling(id, now, *end)) {
                item.CoolingEndTime = end->ToText();
                changed = true;
            }
            // Still cooling, so the clean-up below is skipped.
            continue;
        }
        // Clearing the text makes the end count once, as the next frame finds it empty. An item
        // with no units left loses its cooling without being reported.
        item.CoolingEndTime.clear();
        if (item.Quantity > 0) ready.push_back(id);
        changed = true;
    }

    // Saved before the callbacks, which run only after both loops: they may call back into this
    // model and add or erase entries, which would upset a loop still under way.
    if (changed) Save();
    Call(onEventTrigger, ready);
    Call(onEventTimeout, timedOut);
    Call(onCoolingEnd, sceneEnded);
}

} // namespace data
