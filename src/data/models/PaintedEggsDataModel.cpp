/*
 * Runs a timed pool of 100 numbered egg slots and saves which of them are taken. A summon reserves
 * a random free slot and hands out its index with the cycle id; the confirmation brings both back
 * and counts the egg as opened only while the id still matches. Reserved and opened slots are
 * separate lists: the first decides what can still be summoned, the second feeds the statistics.
 * Where the lists are used, the refresh check runs before the repair, so a due cycle empties them
 * first.
 */
#include "data/models/PaintedEggsDataModel.h"

#include <algorithm>
#include <array>
#include <limits>

#include "data/models/GameRandom.h"
#include "data/models/ModelClock.h"
#include "data/models/ModelRuntime.h"
#include "data/tables/rows/EggsMysteryGiftsTable.h"
#include "framework/core/FrameworkLog.h"
#include "shell/events/GameplayEventArgs.h"
#include "shell/events/GameplayVocabulary.h"
#include "shell/params/RefParams.h"

namespace data {

namespace {

using Taken = std::array<bool, PaintedEggsDataModel::TOTAL_EGG_COUNT>;

// Turns an index list into one flag per slot, so that a membership test needs no search. An index
// outside 0..99 is ignored, as it would write past the array.
Taken TakenSlots(const std::vector<int32_t>& indices) {
    Taken taken{};
    for (const int32_t i : indices)
        if (i >= 0 && i < PaintedEggsDataModel::TOTAL_EGG_COUNT) taken[static_cast<size_t>(i)] = true;
    return taken;
}

// The slots the rows give: only counts of 1 or more, as the pool takes them, so a negative
// count in the table can't shift which slots are random-coin slots.
int64_t RowSlots(const framework::DataTable<PaintedEggsDataTable>& table) {
    // Summed in 64 bits, since the counts of several rows could together pass the 32-bit range.
    int64_t sum = 0;
    ForEachRow(table, [&sum](const PaintedEggsDataTable& row) { sum += std::max(0, row.HaveCount()); });
    return sum;
}

bool HasCoinRow(const framework::DataTable<PaintedEggsDataTable>& table) {
    bool found = false;
    ForEachRow(table, [&found](const PaintedEggsDataTable& r) {
        found = found || r.PaintedEggsEnum() == PaintedEggsEnum::Coin;
    });
    return found;
}

// Keeps the first occurrence of every index in 0..99, in order.
void KeepValidOnce(std::vector<int32_t>& indices) {
    Taken seen{};
    // The flags are captured by reference because the algorithm may copy the predicate, and the
    // copies must share them. The range test comes before the array access it protects. Example:
    // 3, 120, 3, 7 becomes 3, 7.
    std::erase_if(indices, [&seen](int32_t i) {
        if (i < 0 || i >= PaintedEggsDataModel::TOTAL_EGG_COUNT || seen[static_cast<size_t>(i)]) return true;
        seen[static_cast<size_t>(i)] = true;
        return false;
    });
}

} // namespace

// The cycle starts at the current time, since a start of 0 would look long overdue to the first
// refresh check.
PaintedEggsDataModel::PaintedEggsDataModel()
    : DataModelStorageBase("PaintedEggsDataModel"), m_LastRefreshTime(ModelClock::UtcUnixSeconds()) {}

// The base class goes first, so the check judges the cycle start that it leaves in place.
void PaintedEggsDataModel::OnCreate(shell::RefParams* userdata) {
    DataModelStorageBase::OnCreate(userdata);
    CheckRefresh();
}

void PaintedEggsDataModel::OnInitialDataModel() {
    m_DrawnEggIds.clear();
    m_ReservedEggPoolIndices.clear();
    m_ConsumedEggCount = 0;
    m_LastRefreshTime = ModelClock::UtcUnixSeconds();
}

// A cycle is due from the exact second: one started at 10,000 is replaced at 17,200 but not at
// 17,199.
void PaintedEggsDataModel::CheckRefresh() {
    // Written as "last <= now - interval" so that a damaged cycle start can't overflow the
    // subtraction, and a start in the future (the clock set back) counts as no time passed.
    if (m_LastRefreshTime <= ModelClock::UtcUnixSeconds() - REFRESH_INTERVAL) Refresh();
}

void PaintedEggsDataModel::Refresh() {
    m_DrawnEggIds.clear();
    m_ReservedEggPoolIndices.clear();
    m_ConsumedEggCount = 0;
    // This is also the new cycle id, so an egg that carries a different start can no longer be
    // confirmed.
    m_LastRefreshTime = ModelClock::UtcUnixSeconds();
    Save();
    auto* bag = shell::RefParams::Create();
    bag->Set(shell::GameplayKeys::P_Cmd, shell::GameplayCommands::PaintedEggsCountChanged);
    FireModelEvent(this, shell::GameplayEventArgs::Create(shell::GameplayEventType::Custom, bag));
}

void PaintedEggsDataModel::RepairIntegrity() {
    // An older save kept only the count: its first slots were the ones taken.
    if (m_ReservedEggPoolIndices.empty() && m_ConsumedEggCount > 0) {
        // A count of 7 gives slots 0 to 6. The cap keeps a damaged count from building a huge
        // list.
        const int32_t n = std::min(m_ConsumedEggCount, TOTAL_EGG_COUNT);
        for (int32_t i = 0; i < n; ++i) m_ReservedEggPoolIndices.push_back(i);
    }
    KeepValidOnce(m_ReservedEggPoolIndices);
    KeepValidOnce(m_DrawnEggIds);
    // From here on the list decides and the count only mirrors it, so a stored count that
    // disagrees, or is negative, is overruled.
    m_ConsumedEggCount = static_cast<int32_t>(m_ReservedEggPoolIndices.size());
}

std::vector<const PaintedEggsDataTable*> PaintedEggsDataModel::GetFullEggPool() const {
    std::vector<const PaintedEggsDataTable*> pool;
    const auto* table = FindTable<PaintedEggsDataTable>();
    if (!table) return pool;
    pool.reserve(TOTAL_EGG_COUNT);
    const std::vector<const PaintedEggsDataTable*> rows = table->GetAllDataRows();
    for (const PaintedEggsDataTable* row : rows) {
        // Rows with counts 60 and 50 give slots 0 to 59 to the first and 60 to 99 to the second,
        // whose last ten are cut off.
        for (int32_t n = 0; n < row->HaveCount() && pool.size() < size_t{TOTAL_EGG_COUNT}; ++n) pool.push_back(row);
    }
    if (pool.size() < size_t{TOTAL_EGG_COUNT}) {
        for (const PaintedEggsDataTable* row : rows) {
            if (row->PaintedEggsEnum() != PaintedEggsEnum::Coin) continue;
            // Appends copies of the pointer to this row: with 90 slots built, slots 90 to 99 all
            // point to it. The loop then stops, so later Coin rows take no part in the filling.
            pool.resize(TOTAL_EGG_COUNT, row);
            break;
        }
    }
    return pool;
}

// The cap makes an index below the result fit the 100-entry flag arrays too, whatever pool is
// passed in.
int32_t PaintedEggsDataModel::SummonableSlots(const std::vector<const PaintedEggsDataTable*>& pool) {
    return static_cast<int32_t>(std::min(pool.size(), size_t{TOTAL_EGG_COUNT}));
}

// Decides by position alone and does not look for a Coin row, so a summon tests the slot's row as
// well. When the rows give 90 slots, 90 and above qualify; when they give 100 or more, none does.
bool PaintedEggsDataModel::IsRandomCoinEgg(int32_t poolIndex) const {
    const auto* table = FindTable<PaintedEggsDataTable>();
    if (!table) return false;
    const int64_t slots = RowSlots(*table);
    return poolIndex >= slots && slots < TOTAL_EGG_COUNT;
}

int32_t PaintedEggsDataModel::GetRandomCoinAmount() const {
    return GameRandom::RangeInclusive(kMinRandomCoins, kMaxRandomCoins);
}

// A weighted draw: r is a number below the total, and each row's weight is taken off it until it
// falls inside a row. With weights 5, 0 and 3 the total is 8; r = 6 passes the first row, leaves
// 1, skips the second and picks the third. A result of 0 means that no gift could be drawn.
int32_t PaintedEggsDataModel::DrawMysteryGift() const {
    const auto* table = FindTable<EggsMysteryGiftsTable>();
    if (!table) return 0;
    const std::vector<const EggsMysteryGiftsTable*> rows = table->GetAllDataRows();
    int64_t total = 0;
    for (const EggsMysteryGiftsTable* row : rows)
        if (row->Weigh() > 0) total += row->Weigh();
    if (total <= 0) return 0;
    // The draw takes a 32-bit range; only weights far beyond any table would reach it.
    int64_t r =
        GameRandom::Range(0, static_cast<int32_t>(std::min<int64_t>(total, std::numeric_limits<int32_t>::max())));
    for (const EggsMysteryGiftsTable* row : rows) {
        if (row->Weigh() <= 0) continue;
        if (r < row->Weigh()) return row->Id();
        r -= row->Weigh();
    }
    // A draw below the total always ends inside the loop above, so this is only a fallback that
    // still names a row with a weight.
    for (const EggsMysteryGiftsTable* row : rows)
        if (row->Weigh() > 0) return row->Id();
    return 0;
}

bool PaintedEggsDataModel::TrySummonEgg(const PaintedEggsDataTable*& eggData, int32_t& poolIndex, int64_t& cycleId,
                                        int32_t& randomCoinAmount, int32_t& mysteryGiftId) {
    eggData = nullptr;
    poolIndex = -1;
    cycleId = 0;
    randomCoinAmount = 0;
    mysteryGiftId = 0;

    CheckRefresh();
    RepairIntegrity();
    // Read after the refresh check, which may have replaced the start: an egg given the old one
    // could not be confirmed.
    cycleId = m_LastRefreshTime;
    if (m_ReservedEggPoolIndices.size() >= size_t{TOTAL_EGG_COUNT}) return false;
    const std::vector<const PaintedEggsDataTable*> pool = GetFullEggPool();
    if (pool.empty()) return false;

    // Only slots that exist are drawn: a pool shorter than 100 would otherwise turn a summon
    // the top bar has already charged for into a failure.
    const int32_t slots = SummonableSlots(pool);
    const Taken taken = TakenSlots(m_ReservedEggPoolIndices);
    // Trying at random is quick while many slots are free. With a single free slot among 100, all
    // 65 draws miss about half the time (0.99^65 is roughly 0.52), so the search below settles
    // those cases.
    int32_t index = GameRandom::Range(0, slots);
    for (int retry = 0; retry < 64 && taken[static_cast<size_t>(index)]; ++retry) index = GameRandom::Range(0, slots);
    if (taken[static_cast<size_t>(index)]) {
        std::vector<int32_t> free;
        for (int32_t i = 0; i < slots; ++i)
            if (!taken[static_cast<size_t>(i)]) free.push_back(i);
        // Possible although fewer than 100 slots are reserved: a pool of only 80 slots can be used
        // up.
        if (free.empty()) return false;
        index = free[static_cast<size_t>(GameRandom::Range(0, static_cast<int32_t>(free.size())))];
    }

    poolIndex = index;
    eggData = pool[static_cast<size_t>(index)];
    // Both tests are needed: a Coin row also fills ordinary slots through its own count, and for
    // those the amount stays 0.
    if (eggData->PaintedEggsEnum() == PaintedEggsEnum::Coin && IsRandomCoinEgg(index))
        randomCoinAmount = GameRandom::RangeInclusive(kMinRandomCoins, kMaxRandomCoins);
    // The gift is settled at the summon, not at the opening. A failed draw is only logged; the egg
    // is still handed out, with gift id 0.
    if (eggData->PaintedEggsEnum() == PaintedEggsEnum::None) {
        mysteryGiftId = DrawMysteryGift();
        if (mysteryGiftId == 0)
            framework::Log::Warning("PaintedEggs: EggsMysteryGiftsTable为空或权重无效，神秘礼品将无法确定具体奖励"
                                    "（mysteryGiftId=0）");
    }
    // The reservation comes after the last step that can refuse the summon, so a refused one takes
    // no slot.
    m_ReservedEggPoolIndices.push_back(index);
    m_ConsumedEggCount = static_cast<int32_t>(m_ReservedEggPoolIndices.size());
    Save();
    return true;
}

bool PaintedEggsDataModel::ConfirmEggDrawn(int32_t poolIndex, int64_t cycleId) {
    // Refreshing first means that an egg opened after its cycle ran out is turned down, because
    // its id no longer matches the new start.
    CheckRefresh();
    RepairIntegrity();
    if (poolIndex < 0 || poolIndex >= TOTAL_EGG_COUNT || cycleId != m_LastRefreshTime) return false;
    if (std::ranges::find(m_DrawnEggIds, poolIndex) != m_DrawnEggIds.end()) return false;
    m_DrawnEggIds.push_back(poolIndex);
    Save();
    return true;
}

// Counts free flags instead of subtracting the list's size, because a reserved index may lie
// beyond a short pool. With 80 slots and 5 and 90 reserved, the result is 79, not 78.
int32_t PaintedEggsDataModel::GetRemainingSummonCount() {
    CheckRefresh();
    RepairIntegrity();
    const int32_t slots = SummonableSlots(GetFullEggPool());
    const Taken taken = TakenSlots(m_ReservedEggPoolIndices);
    int32_t remaining = 0;
    for (int32_t i = 0; i < slots; ++i)
        if (!taken[static_cast<size_t>(i)]) ++remaining;
    return remaining;
}

// Goes through the remaining count, so it can itself start a due cycle and then report the
// refilled pool.
bool PaintedEggsDataModel::IsPoolEmpty() {
    return GetRemainingSummonCount() <= 0;
}

int32_t PaintedEggsDataModel::GetRemainingRefreshTime() {
    CheckRefresh();
    const int64_t now = ModelClock::UtcUnixSeconds();
    if (m_LastRefreshTime > now) return static_cast<int32_t>(REFRESH_INTERVAL);
    // The check above has just run, so this holds only if the clock moved on between the two
    // reads. It also keeps the subtraction below from going negative.
    if (m_LastRefreshTime <= now - REFRESH_INTERVAL) return 0;
    // With 5000 seconds gone, 2200 are left.
    return static_cast<int32_t>(REFRESH_INTERVAL - (now - m_LastRefreshTime));
}

std::map<int32_t, std::pair<int32_t, int32_t>> PaintedEggsDataModel::GetItemStatistics() {
    CheckRefresh();
    RepairIntegrity();
    std::map<int32_t, std::pair<int32_t, int32_t>> stats;
    const auto* table = FindTable<PaintedEggsDataTable>();
    if (!table) return stats;
    const std::vector<const PaintedEggsDataTable*> pool = GetFullEggPool();
    // Every row gets its entry first, so rows without an opened egg are listed with 0.
    ForEachRow(*table, [&stats](const PaintedEggsDataTable& row) {
        stats[row.Id()] = {0, std::max(0, row.HaveCount())};
    });

    const int64_t slots = RowSlots(*table);
    // Random-coin slots point to the first Coin row in the pool; without this split they would be
    // counted under that row's id.
    const bool coinSlots = slots < TOTAL_EGG_COUNT && HasCoinRow(*table);
    const Taken drawn = TakenSlots(m_DrawnEggIds);
    for (int32_t i = 0; i < TOTAL_EGG_COUNT; ++i) {
        if (!drawn[static_cast<size_t>(i)]) continue;
        if (coinSlots && i >= slots) {
            // An existing entry is left as it is, so the total is set only once. With 90 slots
            // from the rows, the first opened coin slot creates (0, 10) and raises it to (1, 10).
            ++stats.try_emplace(-1, 0, static_cast<int32_t>(TOTAL_EGG_COUNT - slots)).first->second.first;
        } else if (static_cast<size_t>(i) < pool.size()) {
            // The size test above passes over an opened index for which a short pool has no row.
            ++stats[pool[static_cast<size_t>(i)]->Id()].first;
        }
    }
    return stats;
}

} // namespace data
