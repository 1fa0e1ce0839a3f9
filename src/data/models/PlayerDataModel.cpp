/*
 * Keeps the player's counters in one map and reacts when the coins rise. The setters bound their
 * value where a rule asks for it and pass it to SetData, which stores it and queues the change
 * event. A rise through SetCoins then unlocks features and auction items and starts a chain of
 * popups. Each popup is queued with the index of the next entry, and its report re-enters the
 * chain there. The list, the waiting flag and the event subscription form the chain's state and
 * are reset together when it ends.
 */
#include "data/models/PlayerDataModel.h"

#include <algorithm>
#include <limits>

#include "data/models/AuctionUnlocks.h"
#include "data/models/GameProgressDataModel.h"
#include "data/models/ModelRuntime.h"
#include "data/models/PlayerPreferenceDataModel.h"
#include "data/tables/rows/AuctionDataTable.h"
#include "data/tables/rows/GameProgressTable.h"
#include "data/tables/rows/LevelTable.h"
#include "framework/core/FrameworkLog.h"
#include "framework/event/EventComponent.h"
#include "shell/Const.h"
#include "shell/events/GameplayEventArgs.h"
#include "shell/events/GameplayVocabulary.h"
#include "shell/events/PlayerDataChangedEventArgs.h"
#include "shell/params/UIParams.h"
#include "shell/services/ItemUnlockQueue.h"
#include "shell/services/Topbar.h"

namespace data {

namespace {
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kGalleryId = static_cast<int32_t>(GameProgressType::Masterpiece);

// The rows of a table by ascending id: the same as walking the ids from the smallest to the
// largest and skipping those without a row, without walking the gaps.
template <class T> std::vector<const T*> RowsById(const framework::DataTable<T>& table) {
    // Sorts a copy of the row pointers, so the table's own order stays as it is.
    std::vector<const T*> rows = table.GetAllDataRows();
    std::sort(rows.begin(), rows.end(), [](const T* a, const T* b) { return a->Id() < b->Id(); });
    return rows;
}
} // namespace

PlayerDataModel::PlayerDataModel() : DataModelStorageBase("PlayerDataModel") {}

// Writes the map directly instead of through the setters, so setting the defaults queues no events
// and runs no unlock checks.
void PlayerDataModel::OnInitialDataModel() {
    auto& d = m_PlayerDataDic;
    d[PlayerDataType::Coins] = ConfigIntOr("DefaultCoins", 0, "PlayerDataModel");
    d[PlayerDataType::Diamond] = ConfigIntOr("DefaultDiamonds", 0, "PlayerDataModel");
    d[PlayerDataType::Hp] = 100;
    d[PlayerDataType::Energy] = 100;
    d[PlayerDataType::LevelId] = 1;
    d[PlayerDataType::ShovelCount] = 30;
    d[PlayerDataType::FishFood] = 3;
    d[PlayerDataType::PaintedEggsCount] = 0;
    d[PlayerDataType::MasterpiecePuzzlePieceCount] = 0;
}

void PlayerDataModel::ClearData() {
    OnInitialDataModel();
}

// Uses find because operator[] would insert a missing counter, which a const map does not allow.
int32_t PlayerDataModel::GetData(PlayerDataType type) const {
    auto it = m_PlayerDataDic.find(type);
    return it == m_PlayerDataDic.end() ? 0 : it->second;
}

void PlayerDataModel::SetData(PlayerDataType type, int32_t value, bool triggerEvent) {
    // Creates a missing counter as 0, so the event reports the same old value that GetData would
    // have given. The event is also queued when the value does not change.
    int32_t& slot = m_PlayerDataDic[type];
    const int32_t old = slot;
    slot = value;
    if (triggerEvent) FireModelEvent(this, shell::PlayerDataChangedEventArgs::Create(type, old, value));
}

int32_t PlayerDataModel::SaturatingAdd(int32_t value, int64_t delta) {
    // A delta beyond +-2^32 saturates whatever the value; clamping it first keeps the sum in
    // 64 bits.
    constexpr int64_t kSpan = int64_t{1} << 32;
    const int64_t sum = int64_t{value} + std::clamp(delta, -kSpan, kSpan);
    // Example: 2,147,483,000 plus 1,000 is 2,147,484,000 in 64 bits and is cut to 2,147,483,647.
    return static_cast<int32_t>(std::clamp<int64_t>(sum, kMin, kMax));
}

void PlayerDataModel::SetCoins(int32_t value) {
    value = std::max(value, 0);
    const int32_t old = Coins();
    SetData(PlayerDataType::Coins, value, true);
    // Compares the bounded value with the one before the write: going from 500 to 800 checks the
    // unlocks at 800, while 800 to 500, or 500 to 500, does not.
    if (value > old) CheckUnlocks(value);
}

// A loss larger than the purse empties it: 50 coins and a delta of -80 give -30, which is raised
// to 0.
void PlayerDataModel::AddCoins(int64_t delta) {
    SetCoins(std::max(SaturatingAdd(Coins(), delta), 0));
}

void PlayerDataModel::SetHp(int32_t value) {
    SetData(PlayerDataType::Hp, std::max(value, 0), true);
}
void PlayerDataModel::SetShovelCount(int32_t value) {
    SetData(PlayerDataType::ShovelCount, std::max(value, 0), true);
}
void PlayerDataModel::SetFishFood(int32_t value) {
    SetData(PlayerDataType::FishFood, std::max(value, 0), true);
}
void PlayerDataModel::SetMasterpiecePuzzlePieceCount(int32_t value) {
    SetData(PlayerDataType::MasterpiecePuzzlePieceCount, std::max(value, 0), true);
}

void PlayerDataModel::SetLevelId(int32_t value) {
    // The limits apply only while RepeatLevel is false. The count is tested first, so the lowest
    // and highest rows are asked for only when the table has rows.
    if constexpr (!shell::Const::RepeatLevel) {
        if (const auto* table = FindTable<LevelTable>(); table && table->Count() > 0)
            value = std::clamp(value, table->GetMinIdDataRow()->Id(), table->GetMaxIdDataRow()->Id());
    }
    SetData(PlayerDataType::LevelId, value, true);
}

// Hands the sum to the counter's own setter, so its bounds apply and a rise of coins runs the
// unlock checks. Counters without a setter go straight to SetData and may turn negative: with 5
// stored and a delta of -8, Energy becomes -3 but Hp becomes 0.
void PlayerDataModel::Add(PlayerDataType type, int64_t delta) {
    const int32_t sum = SaturatingAdd(GetData(type), delta);
    switch (type) {
    case PlayerDataType::Coins:
        SetCoins(sum);
        break;
    case PlayerDataType::Hp:
        SetHp(sum);
        break;
    case PlayerDataType::ShovelCount:
        SetShovelCount(sum);
        break;
    case PlayerDataType::FishFood:
        SetFishFood(sum);
        break;
    case PlayerDataType::MasterpiecePuzzlePieceCount:
        SetMasterpiecePuzzlePieceCount(sum);
        break;
    case PlayerDataType::LevelId:
        SetLevelId(sum);
        break;
    default:
        SetData(type, sum, true);
        break;
    }
}

bool PlayerDataModel::ShouldUseShovelMode() const {
    const auto* progress = GetModel<GameProgressDataModel>();
    const auto* preference = GetModel<PlayerPreferenceDataModel>();
    // The pointers are tested before they are used, so a missing model simply means no.
    return progress && preference && progress->IsShovelUnlocked() && preference->IsDefaultUseShovel() &&
           ShovelCount() > 0;
}

// [SECTION] Coin rise

void PlayerDataModel::CheckUnlocks(int32_t coins) {
    GameProgressDataModel* progress = GetModel<GameProgressDataModel>();
    const auto* table = FindTable<GameProgressTable>();
    if (!progress || !table || table->Count() == 0) {
        framework::Log::Warning("PlayerDataModel: GameProgressTable数据表未初始化或无效，跳过物品解锁检查");
        return;
    }
    std::vector<GameProgressType> unlocked;
    // One rise can pass several thresholds: with costs of 100, 500 and 900, a rise to 600 unlocks
    // the first two at once. The total is compared, not the step, so a row missed earlier is
    // caught by a later rise.
    for (const GameProgressTable* row : RowsById(*table)) {
        const int32_t id = row->Id();
        if (id == kGalleryId || progress->IsItemUnlocked(id) || coins < row->UnlockCoin()) continue;
        // Marked before the event is queued, so an item that is already unlocked is not announced
        // again by the next rise.
        progress->SetItemUnlocked(id, true);
        unlocked.push_back(static_cast<GameProgressType>(id));
        FireModelEvent(this, shell::PlayerDataChangedEventArgs::Create(PlayerDataType::ItemUnlocked, 0, id));
    }
    if (!unlocked.empty()) {
        if (m_AwaitingPopupReport) {
            // A popup of the running chain is still to report: the new features join the end of
            // the chain, which that report continues. (Replacing the list here would drop the
            // rest of the old chain and show some of the new one twice.)
            m_CurrentUnlockList.insert(m_CurrentUnlockList.end(), unlocked.begin(), unlocked.end());
        } else {
            // The list has to be in place before RunPopupChain, which reads its entries from it.
            m_CurrentUnlockList = std::move(unlocked);
            SubscribePopupReports(false);
            SubscribePopupReports(true);
            RunPopupChain(0);
        }
    }
    // Runs even when no feature was unlocked, since auction items have their own thresholds.
    UnlockAuctionItems(coins);
}

void PlayerDataModel::UnlockAuctionItems(int32_t coins) {
    const auto* table = FindTable<AuctionDataTable>();
    if (!table || table->Count() == 0) return;
    IAuctionUnlocks* auction = FindAuctionUnlocks();
    // Without the auction side nothing is marked, so these items stay locked and a later rise of
    // coins tries them again.
    if (!auction) return;
    for (const AuctionDataTable* row : RowsById(*table)) {
        const int32_t id = row->Id();
        if (auction->IsAuctionItemUnlocked(id) || row->UnlockCoin() > coins) continue;
        auction->UnlockAuctionItem(id);
        shell::RefParams* bag = shell::RefParams::Create();
        bag->Set<int32_t>(shell::GameplayAnnouncements::AuctionItemUnlocked, id);
        FireModelEvent(this, shell::GameplayEventArgs::Create(shell::GameplayEventType::Custom, bag));
        framework::Log::Info("拍卖品解锁: {0} (ID: {1}, 解锁金币: {2})", row->Name(), id, row->UnlockCoin());
    }
}

// [SECTION] Popup chain

void PlayerDataModel::RunPopupChain(size_t index) {
    const size_t count = m_CurrentUnlockList.size();
    if (index >= count) return;
    // Queues at most one popup per call; the loop goes round again only when an entry is skipped.
    while (index < count) {
        const GameProgressType feature = m_CurrentUnlockList[index++];
        if (feature == GameProgressType::PaintedEggs) {
            // The popup flies the egg to its top-bar button, which must be there.
            const shell::ITopbar* topbar = shell::Topbar::FindLoaded();
            if (!topbar || !topbar->GetPaintedEggsButtonRect()) continue;
        }
        // The index was already moved past the current entry. In a chain of three the popups carry
        // 1, 2 and -1.
        const int32_t next = index < count ? static_cast<int32_t>(index) : -1;
        shell::UIParams* bag = shell::UIParams::Create();
        bag->Set<int32_t>("ItemType", static_cast<int32_t>(feature));
        bag->Set<int32_t>("NextIndex", next);
        // Only a popup that will show can report back; without the guide the chain must not
        // wait for it, or every later unlock would wait behind it.
        m_AwaitingPopupReport = shell::ItemUnlockQueue::Enqueue(bag) && next >= 0;
        return;
    }
    // Reached when the remaining entries were all skipped: no popup was queued that could report
    // back, so the chain is closed here.
    EndPopupChain();
}

// The flag must fall together with the list: left set, it would make CheckUnlocks append new
// features to a chain that no report continues.
void PlayerDataModel::EndPopupChain() {
    SubscribePopupReports(false);
    m_CurrentUnlockList.clear();
    m_AwaitingPopupReport = false;
}

void PlayerDataModel::OnUnlockUIComplete(const void*, const framework::GameEventArgs& e) {
    const shell::RefParams* bag = shell::GameplayEventArgs::CustomParams(e);
    int32_t index = 0;
    // Other events arrive under the same event id; one without an unlock index is no popup report
    // and must leave the chain alone.
    if (!bag || !bag->TryGet<int32_t>(shell::GameplayAnnouncements::UnlockIndex, index)) return;
    if (index >= 0 && static_cast<size_t>(index) < m_CurrentUnlockList.size()) {
        // The awaited report has arrived. RunPopupChain decides afresh whether the next popup has
        // to be waited for.
        m_AwaitingPopupReport = false;
        RunPopupChain(static_cast<size_t>(index));
        return;
    }
    // The last popup of a chain carries -1, so its report ends up here.
    EndPopupChain();
}

void PlayerDataModel::SubscribePopupReports(bool on) {
    framework::EventComponent* events = ModelEvents();
    if (!events) return;
    // The same method and object are bound each time, which lets Check and Unsubscribe match the
    // handler subscribed earlier.
    const auto handler = framework::EventHandler::Bind<&PlayerDataModel::OnUnlockUIComplete>(this);
    if (on) {
        // Keeps the handler to a single subscription; a second one would advance the chain twice
        // for one report.
        if (!events->Check(shell::GameplayEventArgs::EventId(), handler))
            events->Subscribe(shell::GameplayEventArgs::EventId(), handler);
    } else {
        events->Unsubscribe(shell::GameplayEventArgs::EventId(), handler);
    }
}

// Asks for the subscription instead of the waiting flag, because the flag is already false while
// the last popup is still to report. The const_cast serves only to build a handler for the
// comparison; the model is not changed through it.
bool PlayerDataModel::IsChainingUnlockPopups() const {
    const framework::EventComponent* events = ModelEvents();
    return events && events->Check(shell::GameplayEventArgs::EventId(),
                                   framework::EventHandler::Bind<&PlayerDataModel::OnUnlockUIComplete>(
                                       const_cast<PlayerDataModel*>(this)));
}

} // namespace data
