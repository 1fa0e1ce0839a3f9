#pragma once
// The player's counters: coins, diamonds, health, energy, level id, shovels, fish food, eggs and
// puzzle pieces. Every change through SetData or a counter property is announced as a queued
// PlayerDataChangedEventArgs (type, old, new) with the model as sender. Storage key
// "PlayerDataModel"; the model never saves by itself: callers save after their change (or, for
// the purchases that don't, the change reaches the store with the next save or the release).
//
// [SECTION] Counters
//   GetData             the stored value; 0 for a counter that is absent
//   SetData             stores any value unchanged (no clamp), the event when triggerEvent; the
//                       sign-in rewards and the worker cat's feeding use it
//   Coins, Hp, ShovelCount, FishFood, MasterpiecePuzzlePieceCount
//                       a write below 0 stores 0, with the event; a rise of Coins then runs the
//                       unlock checks (below)
//   LevelId             stored unchanged (the level repeats past the level table)
//   Add..., AddCoins    a 64-bit delta added and saturated to the counter's range ([0, 2^31-1] for
//                       the properties above, the 32-bit range otherwise): an idle game passes
//                       2^31 coins, and a 32-bit sum there would wrap and wipe the purse. Callers
//                       add through these, never with Coins() + x.
//
// [SECTION] Coin rise (a Coins write above the old value), in this order:
//   1. the Coins event;
//   2. no or an empty GameProgressTable: the warning
//      "PlayerDataModel: GameProgressTable数据表未初始化或无效，跳过物品解锁检查" and stop (no
//      auction unlocks either);
//   3. each row by ascending id, except 14 (the gallery opens with its first puzzle piece), that
//      is still locked and whose UnlockCoin the new coins reach: unlocked in the game-progress
//      model (which saves), then the event (ItemUnlocked, 0, id);
//   4. the popups of those features are chained through the guide's item-unlock queue
//      (shell/services/ItemUnlockQueue.h), one at a time: each bag holds "ItemType" and
//      "NextIndex" (the next entry, or -1), and the item-unlock form's Custom event with
//      "UnlockIndex" continues the chain from that entry; an index outside the chain ends it.
//      PaintedEggs is skipped while no loaded top bar has its eggs button. Features unlocked by
//      a rise while a chain still waits for a popup's report join the end of that chain, so no
//      popup is lost or shown twice;
//   5. each auction row by ascending id that is still locked and whose UnlockCoin the coins
//      reach: unlocked in the auction model (which saves), a Custom event holding
//      "AuctionItemUnlocked" = id, and the log line "拍卖品解锁: {0} (ID: {1}, 解锁金币: {2})".
// A rise through SetData runs none of this. Loading the stored state fires no events.
//
// After a release the same object returns: the counters take the stored content, while the
// chain, its subscription and IsShovelMode keep their values. Main thread only.
#include <cstdint>
#include <map>
#include <vector>

#include "data/models/DataModelStorageBase.h"
#include "data/models/ModelEnums.h"

namespace framework {
class GameEventArgs;
}

namespace data {

class PlayerDataModel final : public DataModelStorageBase {
public:
    PlayerDataModel();

    int32_t GetData(PlayerDataType type) const;
    void SetData(PlayerDataType type, int32_t value, bool triggerEvent = true);

    int32_t Coins() const { return GetData(PlayerDataType::Coins); }
    void SetCoins(int32_t value);
    void AddCoins(int64_t delta);
    int32_t Hp() const { return GetData(PlayerDataType::Hp); }
    void SetHp(int32_t value);
    int32_t ShovelCount() const { return GetData(PlayerDataType::ShovelCount); }
    void SetShovelCount(int32_t value);
    int32_t FishFood() const { return GetData(PlayerDataType::FishFood); }
    void SetFishFood(int32_t value);
    int32_t MasterpiecePuzzlePieceCount() const { return GetData(PlayerDataType::MasterpiecePuzzlePieceCount); }
    void SetMasterpiecePuzzlePieceCount(int32_t value);
    int32_t LevelId() const { return GetData(PlayerDataType::LevelId); }
    void SetLevelId(int32_t value);

    // delta added to the counter by its write rule above, saturated (Coins through AddCoins).
    void Add(PlayerDataType type, int64_t delta);
    // value + delta within the 32-bit range.
    static int32_t SaturatingAdd(int32_t value, int64_t delta);

    // The shovel dialog's toggle; runtime only, nothing reads it.
    bool IsShovelMode() const { return m_IsShovelMode; }
    void SetIsShovelMode(bool on) { m_IsShovelMode = on; }
    // The shovel is unlocked, the preference uses it by default, and there is a shovel.
    bool ShouldUseShovelMode() const;

    // The defaults again; no event, no save. Nothing in the game calls it.
    void ClearData();

    // The features of the current popup chain, in order (consumed entries included); empty
    // when no chain runs.
    const std::vector<GameProgressType>& CurrentUnlockList() const { return m_CurrentUnlockList; }
    // The chain waits for item-unlock popups to report back.
    bool IsChainingUnlockPopups() const;

protected:
    void OnInitialDataModel() override;

private:
    void CheckUnlocks(int32_t coins);
    void UnlockAuctionItems(int32_t coins);
    void RunPopupChain(size_t index);
    void EndPopupChain();
    void SubscribePopupReports(bool on);
    void OnUnlockUIComplete(const void* sender, const framework::GameEventArgs& e);

    static constexpr auto SaveFields() {
        return std::tuple{save::Member("m_PlayerDataDic", &PlayerDataModel::m_PlayerDataDic)};
    }
    void WriteSave(save::Writer& w) const override { save::WriteObject(w, *this, SaveFields()); }
    void ReadSave(const save::Json& j) override { save::ReadObject(j, *this, SaveFields()); }

    std::map<PlayerDataType, int32_t> m_PlayerDataDic;
    std::vector<GameProgressType> m_CurrentUnlockList;
    // The last popup queued carries a NextIndex of 0 or more, whose report continues the chain.
    bool m_AwaitingPopupReport = false;
    bool m_IsShovelMode = false;
};

} // namespace data
