/*
 * Checks a pool of up to 100 egg slots that is summoned from, confirmed and refilled in two-hour
 * cycles, all against a pinned clock. Table rows are expanded into slots; a summon reserves a free
 * slot and returns its row and cycle with any coins or gift, and a confirmation with that index
 * and cycle then records the egg as drawn. Scripted draws fix single outcomes, while seeded runs
 * check spreads and exhaustion. A saved state must be in the settings before the first Model()
 * call, because creation loads it and runs the refresh check.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "RulesTestSupport.h"
#include "data/models/PaintedEggsDataModel.h"
#include "data/tables/DataTableExtension.h"
#include "data/tables/rows/EggsMysteryGiftsTable.h"
#include "data/tables/rows/PaintedEggsDataTable.h"
#include "framework/reference/ReferencePool.h"

using data::PaintedEggsDataModel;
using data::PaintedEggsDataTable;
using models_test::CustomHeard;
using models_test::ScriptedRandom;

namespace {

constexpr int64_t kStart = 1'700'000'000; // the first cycle's start, UTC seconds

// Builds one tab-separated table row. haveCount is the number of pool slots the row fills, so
// EggRow(1, 40, "Shovel") makes 40 slots that share row 1.
std::string EggRow(int id, int haveCount, const char* kind) {
    return "\t" + std::to_string(id) + "\t\tegg" + std::to_string(id) + "\t" + std::to_string(haveCount) +
           "\tPaintedEggsEnum." + kind + "\t1\tEggs/Egg.png\n";
}
// The weight is relative to the sum over the table: 3 beside 7 means 3 chances in 10.
std::string GiftRow(int id, int weight) {
    return "\t" + std::to_string(id) + "\t\tgift\tPaintedEggsEnum.Coin\t100\tEggs/Gift.png\t" + std::to_string(weight) +
           "\n";
}

// The event expected when a due cycle starts; it carries no key or value.
const CustomHeard kCountChanged{"PaintedEggsCountChanged", "", 0};

class PaintedEggsModelTest : public models_test::ModelTest {
protected:
    // The clock is pinned to kStart before a test can create the model, so a new player's first
    // cycle id is exactly kStart.
    PaintedEggsModelTest() : clock(models_test::Clock::time_point(std::chrono::seconds(kStart))) {}

    // The model is created on first use, which lets a test fill tables or write a save beforehand.
    // Pointers obtained here must be fetched again after Restart or FreshStart.
    PaintedEggsDataModel* Model() { return registry->GetOrCreate<PaintedEggsDataModel>(); }
    // Rows summing to 80 slots, with one Coin row whose first occurrence fills 80..99.
    void EightyWithCoin() {
        Table<PaintedEggsDataTable>(EggRow(1, 40, "Shovel") + EggRow(2, 10, "Coin") + EggRow(3, 30, "FishFood"));
    }
    // Holds the outputs of one TrySummonEgg call. coins stays 0 unless a random-coin slot was hit,
    // and gift stays 0 when no gift was determined.
    struct Summon {
        bool ok = false;
        const PaintedEggsDataTable* row = nullptr;
        int32_t index = -1;
        int64_t cycle = 0;
        int32_t coins = 0, gift = 0;
    };
    Summon Summon1() {
        Summon s;
        s.ok = Model()->TrySummonEgg(s.row, s.index, s.cycle, s.coins, s.gift);
        return s;
    }
    // A new run: the model object is made anew, as at the game's start.
    void FreshStart() {
        // Releasing comes first, so that what it returns to the pool is discarded by ClearAll
        // instead of being handed out again.
        registry->ReleaseAll();
        framework::ReferencePool::ClearAll();
    }
    // Unlike FreshStart this keeps the reference pool, so the next model may be a reused object
    // that has to take its state from the save. Deliver flushes events still queued from before.
    void Restart() {
        registry->ReleaseAll();
        Deliver();
    }

    models_test::PinnedClock clock;
    models_test::CustomEventLog heard{*events, {}};
};

TEST_F(PaintedEggsModelTest, ANewPlayerStartsACycleAtOnceWithoutAnEventOrASave) {
    PaintedEggsDataModel* m = Model();
    EXPECT_EQ(m->CycleId(), kStart);
    EXPECT_EQ(m->GetRemainingRefreshTime(), 7200);
    Deliver();
    EXPECT_TRUE(heard.Take().empty());
    EXPECT_FALSE(settings->HasSetting("PaintedEggsDataModel"));
}

TEST_F(PaintedEggsModelTest, TheCycleRefreshesAfterExactlyTwoHours) {
    EightyWithCoin();
    PaintedEggsDataModel* m = Model();
    ASSERT_TRUE(Summon1().ok);
    // One second short of the cycle: 7200 - 7199 leaves 1, and the summoned slot is still missing
    // from the 100.
    clock.Advance(std::chrono::seconds(7199));
    EXPECT_EQ(m->GetRemainingRefreshTime(), 1);
    EXPECT_EQ(m->GetRemainingSummonCount(), 99);
    Deliver();
    EXPECT_TRUE(heard.Take().empty());

    clock.Advance(std::chrono::seconds(1));
    EXPECT_EQ(m->GetRemainingSummonCount(), 100) << "any query starts the due cycle";
    EXPECT_EQ(m->CycleId(), kStart + 7200);
    // The refresh writes itself to the settings without a Save call, with both lists emptied and
    // the new start 1700000000 + 7200.
    EXPECT_EQ(
        Stored("PaintedEggsDataModel"),
        R"({"m_DrawnEggIds":[],"m_ReservedEggPoolIndices":[],"m_ConsumedEggCount":0,"m_LastRefreshTime":1700007200})");
    EXPECT_EQ(m->GetRemainingRefreshTime(), 7200);
    Deliver();
    EXPECT_EQ(heard.Take(), std::vector<CustomHeard>{kCountChanged}) << "once";
}

TEST_F(PaintedEggsModelTest, ThePoolRefillsWhileTheGameIsClosed) {
    EightyWithCoin();
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(Summon1().ok);
    Restart();
    // 119 minutes are 7140 seconds, so 60 of the 7200 remain and the three reservations still
    // hold.
    clock.Advance(std::chrono::minutes(119));
    EXPECT_EQ(Model()->GetRemainingSummonCount(), 97) << "the cycle goes on across a restart";
    EXPECT_EQ(Model()->GetRemainingRefreshTime(), 60);

    Restart();
    clock.Advance(std::chrono::minutes(5));
    PaintedEggsDataModel* m = Model(); // creation runs the refresh check
    // 119 + 5 = 124 minutes have passed. The new cycle starts at the moment it is noticed, not at
    // the 120-minute mark when it fell due.
    EXPECT_EQ(m->CycleId(), kStart + 124 * 60);
    Deliver();
    EXPECT_EQ(heard.Take(), std::vector<CustomHeard>{kCountChanged});
    EXPECT_EQ(m->GetRemainingSummonCount(), 100);
}

TEST_F(PaintedEggsModelTest, AClockSetBackNeverShowsMoreThanTwoHoursToWait) {
    EightyWithCoin();
    PaintedEggsDataModel* m = Model();
    // The elapsed time is now -108000 seconds; without a cap the wait would read 7200 + 108000 =
    // 115200. Keeping the old start means the refresh still falls due at kStart + 7200.
    clock.Advance(std::chrono::hours(-30));
    EXPECT_EQ(m->GetRemainingRefreshTime(), 7200);
    EXPECT_EQ(m->GetRemainingSummonCount(), 100);
    EXPECT_EQ(m->CycleId(), kStart) << "no refresh, and the cycle's start is kept";
    clock.Set(models_test::Clock::time_point(std::chrono::seconds(kStart + 7200)));
    EXPECT_EQ(m->GetRemainingRefreshTime(), 7200) << "refreshed once the clock passes the cycle again";
    EXPECT_EQ(m->CycleId(), kStart + 7200);
}

TEST_F(PaintedEggsModelTest, RowsAreRepeatedByCountAndTheFirstCoinRowFillsThePool) {
    EightyWithCoin();
    PaintedEggsDataModel* m = Model();
    const auto pool = m->GetFullEggPool();
    ASSERT_EQ(pool.size(), 100u);
    std::vector<int32_t> ids;
    for (const PaintedEggsDataTable* r : pool) ids.push_back(r->Id());
    // Slots follow table order: 0..39 are row 1, 40..49 row 2 and 50..79 row 3. The missing 20,
    // slots 80..99, repeat row 2 because it is the first Coin row.
    std::vector<int32_t> expected(40, 1);
    expected.insert(expected.end(), 10, 2);
    expected.insert(expected.end(), 30, 3);
    expected.insert(expected.end(), 20, 2);
    EXPECT_EQ(ids, expected);
    EXPECT_FALSE(m->IsRandomCoinEgg(79));
    EXPECT_TRUE(m->IsRandomCoinEgg(80));
    EXPECT_TRUE(m->IsRandomCoinEgg(99));
    EXPECT_FALSE(m->IsRandomCoinEgg(45)) << "the Coin row's own slots pay its AddCount";
}

TEST_F(PaintedEggsModelTest, ARandomCoinSlotPaysTenThousandToAHundredThousand) {
    EightyWithCoin();
    ScriptedRandom random;
    // The first draw picks the slot, the second its coins. Slot 85 lies in the filler part 80..99,
    // and the upper bound of a draw is exclusive, hence 100001 for a top prize of 100000.
    random.Then({85, 100000});
    Summon s = Summon1();
    ASSERT_TRUE(s.ok);
    EXPECT_EQ(s.index, 85);
    EXPECT_EQ(s.row->Id(), 2);
    EXPECT_EQ(s.cycle, kStart);
    EXPECT_EQ(s.coins, 100000);
    EXPECT_EQ(random.Draws(), (std::vector<ScriptedRandom::Draw>{{0, 100}, {10000, 100001}})) << "both ends included";

    // Slot 45 belongs to row 2 itself, so no coin draw follows. The script is then used up, and
    // the next draw gives the bottom of its range.
    random.Then({45});
    s = Summon1();
    EXPECT_EQ(s.row->Id(), 2);
    EXPECT_EQ(s.coins, 0) << "a Coin row's own slot carries no random amount";
    EXPECT_EQ(Model()->GetRandomCoinAmount(), 10000) << "the screen's own draw, bottom of its range";

    // Removes the script so that the seeded generator supplies the draws again.
    data::GameRandom::SetSource(nullptr);
    data::GameRandom::Seed(5);
    for (int i = 0; i < 200; ++i) {
        const int32_t c = Model()->GetRandomCoinAmount();
        EXPECT_TRUE(c >= 10000 && c <= 100000) << c;
    }
}

TEST_F(PaintedEggsModelTest, StatisticsCountOpenedEggsPerRowAndTheRandomCoinSlotsTogether) {
    EightyWithCoin();
    ScriptedRandom random;
    // The first summon uses 85 as its slot and 20000 as its coins; the second uses 3, a slot of
    // row 1 that needs no further draw.
    random.Then({85, 20000, 3});
    const Summon coin = Summon1();
    const Summon shovel = Summon1();
    PaintedEggsDataModel* m = Model();
    auto stats = m->GetItemStatistics();
    EXPECT_EQ(stats.count(-1), 0u) << "only once a random-coin slot is opened";
    EXPECT_EQ(stats[1], std::make_pair(0, 40));

    ASSERT_TRUE(m->ConfirmEggDrawn(coin.index, coin.cycle));
    ASSERT_TRUE(m->ConfirmEggDrawn(shovel.index, shovel.cycle));
    stats = m->GetItemStatistics();
    // Pairs are (opened, total). The 20 filler slots are counted under key -1 although their row
    // is 2, so row 2 keeps its own total of 10 and shows none opened.
    EXPECT_EQ(stats[-1], std::make_pair(1, 20));
    EXPECT_EQ(stats[1], std::make_pair(1, 40));
    EXPECT_EQ(stats[2], std::make_pair(0, 10));
    EXPECT_EQ(stats[3], std::make_pair(0, 30));
    EXPECT_EQ(stats.size(), 4u);
    // Despite its name, m_DrawnEggIds holds pool indices in the order of confirmation, not row
    // ids: 85 and 3 here, where the rows are 2 and 1.
    EXPECT_EQ(Stored("PaintedEggsDataModel"),
              R"({"m_DrawnEggIds":[85,3],"m_ReservedEggPoolIndices":[85,3],"m_ConsumedEggCount":2,)"
              R"("m_LastRefreshTime":1700000000})");
}

TEST_F(PaintedEggsModelTest, AnEggIsConfirmedOnceAndOnlyInItsOwnCycle) {
    EightyWithCoin();
    const Summon s = Summon1();
    PaintedEggsDataModel* m = Model();
    EXPECT_FALSE(m->ConfirmEggDrawn(s.index, s.cycle + 1));
    EXPECT_FALSE(m->ConfirmEggDrawn(-1, s.cycle));
    EXPECT_FALSE(m->ConfirmEggDrawn(100, s.cycle));
    EXPECT_TRUE(m->ConfirmEggDrawn(s.index, s.cycle));
    EXPECT_FALSE(m->ConfirmEggDrawn(s.index, s.cycle)) << "twice";
    // The modulo keeps the neighbour inside 0..99 when the summoned slot is 99.
    EXPECT_TRUE(m->ConfirmEggDrawn((s.index + 1) % 100, s.cycle)) << "a slot need not be reserved";

    clock.Advance(std::chrono::hours(2));
    // The refresh emptied the drawn list, so the slot itself would be free to confirm; the
    // outdated cycle id is what rejects it.
    EXPECT_FALSE(m->ConfirmEggDrawn(s.index, s.cycle)) << "an egg of the last cycle is not recorded";
}

TEST_F(PaintedEggsModelTest, TheHundredthSummonSucceedsAndTheNextFails) {
    EightyWithCoin();
    data::GameRandom::Seed(99);
    PaintedEggsDataModel* m = Model();
    // A set drops repeats, so a size of 100 after 100 summons proves that no slot was given twice.
    std::set<int32_t> indices;
    for (int i = 0; i < 99; ++i) {
        const Summon s = Summon1();
        ASSERT_TRUE(s.ok) << i;
        indices.insert(s.index);
    }
    EXPECT_EQ(m->GetRemainingSummonCount(), 1);
    EXPECT_FALSE(m->IsPoolEmpty());
    const Summon last = Summon1();
    ASSERT_TRUE(last.ok);
    indices.insert(last.index);
    EXPECT_EQ(indices.size(), 100u) << "every slot once";
    EXPECT_EQ(m->GetRemainingSummonCount(), 0);
    EXPECT_TRUE(m->IsPoolEmpty());
    // An exhausted pool must leave a null row and index -1, so callers have to check the result
    // before using the row.
    const Summon none = Summon1();
    EXPECT_FALSE(none.ok);
    EXPECT_EQ(none.index, -1);
    EXPECT_EQ(none.row, nullptr);
}

TEST_F(PaintedEggsModelTest, TheLastFreeSlotIsFoundWhenEveryRandomDrawMisses) {
    EightyWithCoin();
    std::string reserved;
    for (int i = 0; i < 100; ++i)
        if (i != 42) reserved += (reserved.empty() ? "" : ",") + std::to_string(i);
    // Slot 42 is the only free one. The refresh time equals the pinned clock, so the loaded cycle
    // is still running and the reservations are not cleared.
    settings->SetString("PaintedEggsDataModel", R"({"m_ReservedEggPoolIndices":[)" + reserved +
                                                    R"(],"m_ConsumedEggCount":99,"m_LastRefreshTime":1700000000})");
    ScriptedRandom random;
    // After 65 misses on slot 7 the model stops guessing and draws among the free slots. One is
    // left, so the 66th draw has range {0, 1} and can only give slot 42.
    random.Then(7, 65); // the first draw and 64 more, all on taken slots
    const Summon s = Summon1();
    ASSERT_TRUE(s.ok);
    EXPECT_EQ(s.index, 42);
    ASSERT_EQ(random.Draws().size(), 66u);
    EXPECT_EQ(random.Draws().back(), (ScriptedRandom::Draw{0, 1})) << "a pick among the free slots";
    EXPECT_TRUE(Model()->IsPoolEmpty());
}

TEST_F(PaintedEggsModelTest, APoolShorterThanAHundredOnlyOffersTheSlotsItHas) {
    // No Coin row to fill the pool: 60 slots. The top bar charges for an egg whenever the
    // remaining count is above 0, so every offered summon must succeed.
    Table<PaintedEggsDataTable>(EggRow(1, 40, "Shovel") + EggRow(2, 20, "FishFood") + EggRow(3, -5, "Shovel"));
    PaintedEggsDataModel* m = Model();
    EXPECT_EQ(m->GetFullEggPool().size(), 60u);
    EXPECT_EQ(m->GetRemainingSummonCount(), 60);
    ScriptedRandom random;
    // 59 is the last of the 60 slots, and rows 1 and 2 fill 0..39 and 40..59. The draw range must
    // follow the real pool size, not 100.
    random.Then({59});
    Summon s = Summon1();
    ASSERT_TRUE(s.ok);
    EXPECT_EQ(random.Draws().front(), (ScriptedRandom::Draw{0, 60}));
    EXPECT_EQ(s.row->Id(), 2);

    data::GameRandom::SetSource(nullptr);
    data::GameRandom::Seed(3);
    int summoned = 1;
    // Stops on the same count the top bar relies on, so a count higher than the slots really free
    // would fail the assertion inside.
    while (m->GetRemainingSummonCount() > 0) {
        s = Summon1();
        ASSERT_TRUE(s.ok) << "an offered summon failed after " << summoned;
        EXPECT_LT(s.index, 60);
        ++summoned;
    }
    EXPECT_EQ(summoned, 60);
    EXPECT_TRUE(m->IsPoolEmpty());
    EXPECT_FALSE(Summon1().ok);
    // Summing the counts with -5 would give 55 and make slot 59 look like a filler slot; a
    // negative count has to be taken as 0.
    EXPECT_FALSE(m->IsRandomCoinEgg(59)) << "the negative count is not counted as slots";
}

TEST_F(PaintedEggsModelTest, NothingIsSummonedWithoutTheTable) {
    PaintedEggsDataModel* m = Model();
    EXPECT_FALSE(Summon1().ok);
    EXPECT_TRUE(m->GetFullEggPool().empty());
    EXPECT_EQ(m->GetRemainingSummonCount(), 0);
    EXPECT_TRUE(m->IsPoolEmpty());
    EXPECT_FALSE(m->IsRandomCoinEgg(99));
    EXPECT_TRUE(m->GetItemStatistics().empty());
}

TEST_F(PaintedEggsModelTest, DamagedListsAreRepairedBeforeUse) {
    EightyWithCoin();
    const auto upTo = [](int n) {
        std::vector<int32_t> v(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) v[static_cast<size_t>(i)] = i;
        return v;
    };
    // Each case pairs a damaged save with the reservations it must load as. A count without a list
    // reserves the first slots, 5 giving 0..4, and 500 is cut to 100. When a list exists it wins
    // over the count: [3,3,150,-1,7] loses the repeat and the two indices outside 0..99, and the
    // count 9 becomes 2.
    const struct {
        const char* save;
        std::vector<int32_t> reserved;
    } cases[] = {
        {R"({"m_ConsumedEggCount":5,"m_LastRefreshTime":1700000000})", upTo(5)},
        {R"({"m_ReservedEggPoolIndices":[3,3,150,-1,7],"m_ConsumedEggCount":9,"m_LastRefreshTime":1700000000})",
         {3, 7}},
        {R"({"m_ConsumedEggCount":500,"m_LastRefreshTime":1700000000})", upTo(100)},
    };
    for (const auto& c : cases) {
        // The model of the previous case has to go first, or Model() would hand it back without
        // reading the new save.
        FreshStart();
        settings->SetString("PaintedEggsDataModel", c.save);
        PaintedEggsDataModel* m = Model();
        EXPECT_EQ(m->GetRemainingSummonCount(), 100 - static_cast<int32_t>(c.reserved.size())) << c.save;
        EXPECT_EQ(Stored("PaintedEggsDataModel"), c.save) << "repairs are not saved by themselves";
        // An explicit save is needed to see the repaired lists, since loading leaves the stored
        // text alone.
        m->Save();
        std::string list;
        for (const int32_t i : c.reserved) list += (list.empty() ? "" : ",") + std::to_string(i);
        EXPECT_EQ(Stored("PaintedEggsDataModel"), R"({"m_DrawnEggIds":[],"m_ReservedEggPoolIndices":[)" + list +
                                                      R"(],"m_ConsumedEggCount":)" + std::to_string(c.reserved.size()) +
                                                      R"(,"m_LastRefreshTime":1700000000})")
            << c.save;
    }
    registry->ReleaseAll();
    settings->SetString(
        "PaintedEggsDataModel",
        R"({"m_DrawnEggIds":[5,5,-3,200,6],"m_ReservedEggPoolIndices":[5,6],"m_LastRefreshTime":1700000000})");
    EXPECT_FALSE(Model()->ConfirmEggDrawn(5, kStart)) << "a repeat keeps its first place";
    // Confirming 7 appends it to the repaired [5,6]. It was not reserved, so the reservations stay
    // [5,6] and the consumed count, absent from the save, is written as their number, 2.
    EXPECT_TRUE(Model()->ConfirmEggDrawn(7, kStart));
    EXPECT_EQ(Stored("PaintedEggsDataModel"),
              R"({"m_DrawnEggIds":[5,6,7],"m_ReservedEggPoolIndices":[5,6],"m_ConsumedEggCount":2,)"
              R"("m_LastRefreshTime":1700000000})");
}

TEST_F(PaintedEggsModelTest, AMysteryGiftIsDrawnByWeightIgnoringNegativeWeights) {
    // One row of 100 slots fills the whole pool, so whichever slot is drawn holds a gift egg.
    Table<PaintedEggsDataTable>(EggRow(1, 100, "None"));
    Table<data::EggsMysteryGiftsTable>(GiftRow(1, -5) + GiftRow(2, 0) + GiftRow(3, 3) + GiftRow(4, 7));
    ScriptedRandom random;
    // Usable weights add up to 3 + 7 = 10. The first summon takes slot 0, and its gift draw 3 is
    // past row 3's range 0..2, giving row 4. The second summon's 0 hits the taken slot, so 2
    // becomes its slot, and the gift draw after the script's end gives 0, which is row 3.
    random.Then({0, 3, 0, 2});
    EXPECT_EQ(Summon1().gift, 4) << "3 passes the row of weight 3";
    EXPECT_EQ(random.Draws().back(), (ScriptedRandom::Draw{0, 10}));
    EXPECT_EQ(Summon1().gift, 3);
}

TEST_F(PaintedEggsModelTest, GiftsFollowTheirWeights) {
    Table<PaintedEggsDataTable>(EggRow(1, 100, "None"));
    Table<data::EggsMysteryGiftsTable>(GiftRow(1, -5) + GiftRow(2, 0) + GiftRow(3, 3) + GiftRow(4, 7));
    data::GameRandom::Seed(77);
    PaintedEggsDataModel* m = Model();
    int hits[5] = {};
    constexpr int kDraws = 2000;
    for (int i = 0; i < kDraws; ++i) {
        // 2000 draws need far more than the 100 slots of one pool, and the pinned clock never
        // makes a cycle due, so the pool is refilled by hand.
        if (m->IsPoolEmpty()) m->Refresh();
        const Summon s = Summon1();
        ASSERT_TRUE(s.ok);
        ++hits[s.gift];
    }
    // Index 0 counts summons without a gift, and 1 and 2 are the rows of weight -5 and 0; none of
    // them may occur.
    EXPECT_EQ(hits[0] + hits[1] + hits[2], 0);
    // Weights 3 and 7 out of 10 give 600 and 1400 expected hits in 2000 draws.
    const double e3 = kDraws * 0.3, e4 = kDraws * 0.7;
    const double chi2 = (hits[3] - e3) * (hits[3] - e3) / e3 + (hits[4] - e4) * (hits[4] - e4) / e4;
    EXPECT_LT(chi2, 10.83) << "chi-squared, 1 degree of freedom, p = 0.001";
}

TEST_F(PaintedEggsModelTest, AGiftEggWithoutUsableWeightsStillComesWithAWarning) {
    Table<PaintedEggsDataTable>(EggRow(1, 100, "None"));
    Table<data::EggsMysteryGiftsTable>(GiftRow(1, -5) + GiftRow(2, 0));
    // With a weight sum of 0 no gift can be chosen. The egg is still handed out with gift id 0,
    // and one warning is logged.
    const Summon s = Summon1();
    EXPECT_TRUE(s.ok);
    EXPECT_EQ(s.gift, 0);
    EXPECT_EQ(
        log.Count("PaintedEggs: EggsMysteryGiftsTable为空或权重无效，神秘礼品将无法确定具体奖励（mysteryGiftId=0）",
                  engine::LogLevel::Warning),
        1);
}

TEST_F(PaintedEggsModelTest, TheShippedPoolHoldsAHundredEggs) {
    LoadShippedData();
    // LoadShippedData does not include the egg table, so it is loaded here on top.
    data::DataTableExtension::LoadDataTable(*tables, "PaintedEggsDataTable", "", false, nullptr);
    Deliver();
    PaintedEggsDataModel* m = Model();
    ASSERT_EQ(m->GetFullEggPool().size(), 100u);
    EXPECT_EQ(m->GetRemainingSummonCount(), 100);
}

} // namespace
