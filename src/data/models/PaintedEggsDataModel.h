#pragma once
// The golden-egg pool. A cycle offers 100 numbered slots (pool indices 0 to 99); each can be
// summoned once per cycle, and a new cycle, every slot free again, starts once REFRESH_INTERVAL
// seconds of UTC wall-clock time (ModelClock, whole seconds) have passed since the last one, so
// the pool refills while the game is closed. The cycle's start doubles as its id, which every
// egg summoned in it carries.
//
// The pool (built on demand from PaintedEggsDataTable): each row, in table order, repeated
// HaveCount times (rows below 1 give nothing), then, while it holds fewer than 100 slots and the
// table has a Coin row, filled up to 100 with the first Coin row: the random-coin slots, which
// pay 10,000 to 100,000 coins drawn at the summon. Slots past 100 are never built: they could
// never be summoned. A table without a Coin row may give a pool shorter than 100; summons and
// the remaining count then both keep to the slots that exist, so a summon that is offered
// always succeeds.
//
// Every public operation except Refresh, GetFullEggPool, IsRandomCoinEgg and
// GetRandomCoinAmount first runs the refresh check, so a due cycle starts on any use. A clock
// set back never makes the cycle's elapsed time negative: the refresh then waits until the
// clock passes the cycle's start again, and the remaining time reads at most REFRESH_INTERVAL.
//
// Stored under "PaintedEggsDataModel". Damaged lists (indices out of range, repeats, an older
// save's count without its list) are repaired in memory before use and reach the store with the
// next save. A refresh fires the Custom command "PaintedEggsCountChanged" (queued). Random draws
// go through GameRandom. Main thread only.
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "data/models/DataModelStorageBase.h"
#include "data/tables/rows/PaintedEggsDataTable.h"

namespace data {

class PaintedEggsDataModel final : public DataModelStorageBase {
public:
    static constexpr int64_t REFRESH_INTERVAL = 7200;
    static constexpr int32_t TOTAL_EGG_COUNT = 100;
    static constexpr int32_t kMinRandomCoins = 10000;
    static constexpr int32_t kMaxRandomCoins = 100000;

    PaintedEggsDataModel();

    // Reserves a free slot of the current cycle and saves. The outputs start as nullptr, -1, 0,
    // 0, 0; on success eggData is the slot's row (valid while the table is loaded), cycleId the
    // cycle's id, randomCoinAmount the coins of a random-coin slot and mysteryGiftId the
    // EggsMysteryGiftsTable row of a mystery gift (0 when none could be drawn). False, with
    // nothing reserved, when every slot is taken or the table gives no pool.
    bool TrySummonEgg(const PaintedEggsDataTable*& eggData, int32_t& poolIndex, int64_t& cycleId,
                      int32_t& randomCoinAmount, int32_t& mysteryGiftId);
    // Records an opened egg and saves. False when the index is outside 0..99, the cycle is not
    // the current one, or the egg was recorded already.
    bool ConfirmEggDrawn(int32_t poolIndex, int64_t cycleId);

    // The free slots of the current cycle that exist in the pool (0 without the table).
    int32_t GetRemainingSummonCount();
    bool IsPoolEmpty();
    // Seconds until the next cycle, 0 to REFRESH_INTERVAL.
    int32_t GetRemainingRefreshTime();

    // The pool as described above; empty without the table. The rows live as long as the table.
    std::vector<const PaintedEggsDataTable*> GetFullEggPool() const;
    // Whether the slot is a random-coin slot: with s the slots the rows give, poolIndex >= s and
    // s < 100. False without the table.
    bool IsRandomCoinEgg(int32_t poolIndex) const;
    // Uniform in 10,000 .. 100,000, both included.
    int32_t GetRandomCoinAmount() const;
    // Row id -> (opened this cycle, slots in the pool), every row in the table; entry -1 holds
    // the random-coin slots once one of them is opened. Empty without the table.
    std::map<int32_t, std::pair<int32_t, int32_t>> GetItemStatistics();

    // Starts a new cycle now: every slot free, saved, "PaintedEggsCountChanged" fired.
    void Refresh();

    // The current cycle's id (its start, UTC seconds).
    int64_t CycleId() const { return m_LastRefreshTime; }

protected:
    void OnCreate(shell::RefParams* userdata) override;
    void OnInitialDataModel() override;

private:
    static constexpr auto SaveFields() {
        return std::tuple{save::Member("m_DrawnEggIds", &PaintedEggsDataModel::m_DrawnEggIds),
                          save::Member("m_ReservedEggPoolIndices", &PaintedEggsDataModel::m_ReservedEggPoolIndices),
                          save::Member("m_ConsumedEggCount", &PaintedEggsDataModel::m_ConsumedEggCount),
                          save::Member("m_LastRefreshTime", &PaintedEggsDataModel::m_LastRefreshTime)};
    }
    void WriteSave(save::Writer& w) const override { save::WriteObject(w, *this, SaveFields()); }
    void ReadSave(const save::Json& j) override { save::ReadObject(j, *this, SaveFields()); }

    void CheckRefresh();
    void RepairIntegrity();
    // The slots that can be summoned: min(pool size, 100).
    static int32_t SummonableSlots(const std::vector<const PaintedEggsDataTable*>& pool);
    int32_t DrawMysteryGift() const;

    std::vector<int32_t> m_DrawnEggIds;
    std::vector<int32_t> m_ReservedEggPoolIndices;
    int32_t m_ConsumedEggCount = 0;
    int64_t m_LastRefreshTime = 0;
};

} // namespace data
