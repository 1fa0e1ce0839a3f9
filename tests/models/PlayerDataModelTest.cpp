/*
 * Checks what a write to the player's counters sets off: coin rises that unlock features and
 * auction items, popups chained one after another, clamping, saturation, defaults and reloading.
 * The fixture supplies small tables, a fake auction and a recording popup queue. A typical test
 * sets a silent starting state, writes through the player model, calls Deliver and compares the
 * events heard, in order. Popups reach the queue during the write itself, so some tests check them
 * without Deliver, but events must be delivered before they are read.
 */
#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <vector>

#include "ModelTestSupport.h"
#include "data/models/AuctionUnlocks.h"
#include "data/models/GameProgressDataModel.h"
#include "data/models/PlayerDataModel.h"
#include "data/models/PlayerPreferenceDataModel.h"
#include "data/tables/rows/AuctionDataTable.h"
#include "data/tables/rows/GameProgressTable.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

using data::GameProgressType;
using data::PlayerDataModel;
using data::PlayerDataType;
using models_test::Custom;
using models_test::Heard;
using models_test::PlayerChange;
using Popup = models_test::RecordingUnlockQueue::Popup;

namespace {

// The top of the counters' 32-bit range. The saturation tests start at five below it, so that
// adding 10 would pass the end.
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// The auction model's unlocks, as the coin rise sees them.
class FakeAuction final : public data::IAuctionUnlocks {
public:
    FakeAuction() {
        // The finder holds a raw pointer to this object, so the destructor has to clear it.
        // Otherwise a later coin rise would call into a destroyed fake.
        data::SetAuctionUnlocksFinder([this] { return this; });
    }
    ~FakeAuction() override { data::SetAuctionUnlocksFinder(nullptr); }
    bool IsAuctionItemUnlocked(int32_t id) const override { return unlocked.contains(id); }
    void UnlockAuctionItem(int32_t id) override {
        unlocked.insert(id);
        // The set answers whether an item is unlocked, while this list keeps every call. A second
        // unlock of the same item would be invisible in the set but would lengthen the list.
        order.push_back(id);
    }
    std::set<int32_t> unlocked;
    std::vector<int32_t> order;
};

// Features 1 to 5, 13 and 14 (the gallery, which coins never open); in the file out of id order.
constexpr char kProgressRows[] = "\t1\t\t盘子\t0\t0\n"
                                 "\t4\t\t黄色彩票\t300\t120\n"
                                 "\t3\t\t绿色彩票\t60\t10\n"
                                 "\t2\t\t铲子\t25\t50\n"
                                 "\t5\t\t红色彩票\t2500\t2000\n"
                                 "\t6\t\t打工猫\t5000\t0\n"
                                 "\t7\t\t幸运符\t10000\t0\n"
                                 "\t13\t\t金蛋\t185000\t20000\n"
                                 "\t14\t\t名画馆\t0\t0\n";
// Items 2 (at 150,000) and 5 (at 110,000): reached together, unlocked by id.
constexpr char kAuctionRows[] = "\t5\t\t小鱼干\t500\t110000\t45\t60\t5\t5\t5\t喂猫\t10\n"
                                "\t2\t\t猫爪印章\t20000\t150000\t60\t240\t5\t10\t10\t印章\t25\n"
                                "\t9\t\t黄金鱼骨\t120000\t500000\t60\t360\t5\t10\t10\t鱼骨\t15\n";

// Gives each test a player with 20 coins and a progress model, both made over the small tables
// above. The queue and the auction are members, so they exist before the constructor body creates
// the models and are gone before the base fixture is torn down.
class PlayerDataModelTest : public models_test::ModelTest {
protected:
    PlayerDataModelTest() {
        config->AddConfig("DefaultCoins", "20");
        config->AddConfig("DefaultDiamonds", "0");
        Table<data::GameProgressTable>(kProgressRows);
        Table<data::AuctionDataTable>(kAuctionRows);
        player = registry->GetOrCreate<PlayerDataModel>();
        progress = registry->GetOrCreate<data::GameProgressDataModel>();
        Deliver();
        // Throws away whatever the setup announced, because the tests compare the complete list of
        // events and not just its end.
        TakeHeard();
    }

    // Starts from coins (no events) with the features up to `last` unlocked.
    void Given(int32_t coins, int32_t last) {
        // SetData skips the unlock check and the false keeps it silent, so a start at 100,000
        // coins opens nothing by itself. Features the test wants open are marked one by one below,
        // including ids that have no row in the small table, such as 8 to 12.
        player->SetData(PlayerDataType::Coins, coins, false);
        for (int32_t id = 1; id <= last; ++id) progress->SetItemUnlocked(id, true);
    }

    models_test::RecordingUnlockQueue queue;
    FakeAuction auction;
    PlayerDataModel* player = nullptr;
    data::GameProgressDataModel* progress = nullptr;
};

// The rise from 50 to 400 passes 60 (feature 3) and 300 (feature 4) but not 2500 (feature 5). The
// coin change is heard first, then the unlocks as 3 and 4, although the table text lists 4 before
// 3.
TEST_F(PlayerDataModelTest, ARiseOverTwoAmountsUnlocksBothInOrderAndChainsTheirPopups) {
    Given(50, 2);
    player->SetCoins(400);
    Deliver();
    EXPECT_EQ(TakeHeard(), (std::vector<Heard>{PlayerChange(PlayerDataType::Coins, 50, 400),
                                               PlayerChange(PlayerDataType::ItemUnlocked, 0, 3),
                                               PlayerChange(PlayerDataType::ItemUnlocked, 0, 4)}));
    EXPECT_TRUE(progress->IsGreenLotteryUnlocked());
    EXPECT_TRUE(progress->IsYellowLotteryUnlocked());
    EXPECT_FALSE(progress->IsRedLotteryUnlocked());
    // Unlocking saved the progress model.
    EXPECT_NE(Stored("GameProgressDataModel").find("\"m_IsYellowLotteryUnlocked\":true"), std::string::npos);
    // A popup holds the feature and the index in the unlock list to report when it closes. The
    // list is {3, 4}, so feature 3 carries index 1, and only this first popup is queued until that
    // report comes.
    EXPECT_EQ(queue.popups, (std::vector<Popup>{{3, 1}}));
    EXPECT_TRUE(player->IsChainingUnlockPopups());

    // Index 1 is feature 4. Nothing follows it in the list, so its own next index is -1.
    ReportPopupClosed(1);
    Deliver();
    EXPECT_EQ(queue.popups, (std::vector<Popup>{{3, 1}, {4, -1}}));
    // The last popup reports nothing; a stray report outside the chain ends it.
    ReportPopupClosed(7);
    Deliver();
    EXPECT_FALSE(player->IsChainingUnlockPopups());
    EXPECT_TRUE(player->CurrentUnlockList().empty());
    EXPECT_EQ(queue.popups.size(), 2u);
}

// The list grows from {3, 4, 5} to {3, 4, 5, 6, 7} while popup 3 is open. Its next index stays
// valid because new features are added at the end and earlier positions do not move.
TEST_F(PlayerDataModelTest, FeaturesUnlockedWhileAChainWaitsJoinItsEndAndEachPopupShowsOnce) {
    Given(50, 2);
    player->SetCoins(3000); // 3, 4, 5
    Deliver();
    EXPECT_EQ(queue.popups, (std::vector<Popup>{{3, 1}}));
    player->AddCoins(9000); // 6 and 7 while popup 3 is still open
    Deliver();
    EXPECT_EQ(queue.popups.size(), 1u); // nothing jumps the queue
    // Each report shows the entry at that index and hands out the following one: 1 shows feature 4
    // with next 2, and so on until 4 shows feature 7 with -1.
    for (int32_t next : {1, 2, 3, 4}) {
        ReportPopupClosed(next);
        Deliver();
    }
    EXPECT_EQ(queue.popups, (std::vector<Popup>{{3, 1}, {4, 2}, {5, 3}, {6, 4}, {7, -1}}));
}

// A popup with next index -1 never reports back, so the chain must not count as waiting after it.
// If it did, feature 5 would join a list that nobody advances. Its popup is {5, -1}, which shows
// that it starts a list of its own.
TEST_F(PlayerDataModelTest, AFeatureUnlockedAfterTheLastPopupOfAChainGetsItsOwnChainAtOnce) {
    Given(50, 3);
    player->SetCoins(400); // 4 only: its popup is the last and reports nothing
    EXPECT_EQ(queue.popups, (std::vector<Popup>{{4, -1}}));
    player->SetCoins(2600); // 5
    EXPECT_EQ(queue.popups, (std::vector<Popup>{{4, -1}, {5, -1}}));
}

TEST_F(PlayerDataModelTest, APopupThatNoGuideCouldTakeDoesNotHoldUpLaterOnes) {
    Given(50, 2);
    // With no queue installed the popup of feature 3 cannot be taken. The chain is given up with a
    // warning, so the popup of feature 4 is not shown later either, though both features count as
    // unlocked.
    shell::ItemUnlockQueue::Install(nullptr);
    player->SetCoins(400); // 3 and 4: the first popup is dropped, so nothing will report back
    EXPECT_EQ(log.Count("No guide to show the unlock popup of feature 3.", engine::LogLevel::Warning), 1);
    EXPECT_FALSE(progress->IsRedLotteryUnlocked());
    shell::ItemUnlockQueue::Install(&queue);
    player->SetCoins(2600); // 5
    EXPECT_EQ(queue.popups, (std::vector<Popup>{{5, -1}}));
}

// The gallery's row has an unlock amount of 0, which any purse meets, so the amount alone would
// open it. Features 1 to 13 are already open, which leaves it as the only candidate in the table.
TEST_F(PlayerDataModelTest, TheGalleryNeverOpensByCoins) {
    Given(0, 13);
    player->SetCoins(kMax);
    EXPECT_FALSE(progress->IsMasterpieceUnlocked());
    EXPECT_TRUE(queue.popups.empty());
}

TEST_F(PlayerDataModelTest, TheEggPopupWaitsForTheTopBarsEggButton) {
    engine::GameObject* button =
        engine::GameObject::Create("EggsButton", nullptr, engine::GameObject::TransformKind::Rect);
    auto* rect = dynamic_cast<engine::RectTransform*>(button->GetTransform());
    ASSERT_NE(rect, nullptr);
    struct Case {
        const char* what;
        bool topbar;
        bool bound;
        bool popup;
    };
    for (const Case c : {Case{"no top bar", false, false, false}, Case{"button not bound", true, false, false},
                         Case{"button there", true, true, true}}) {
        SCOPED_TRACE(c.what);
        // The cases share one progress model, so the eggs have to be locked again before each
        // rise, and popups from the previous case must not be counted.
        progress->ResetData();
        queue.popups.clear();
        Given(100'000, 7);
        // Lives for one case only, so the next case starts without a top bar again. A null button
        // stands for a top bar whose egg button is not bound.
        std::optional<models_test::FakeTopbar> topbar;
        if (c.topbar) topbar.emplace(c.bound ? rect : nullptr);
        player->SetCoins(190'000); // only the eggs are left below this
        Deliver();
        EXPECT_TRUE(progress->IsPaintedEggsUnlocked());
        EXPECT_NE(Stored("GameProgressDataModel").find("\"m_IsPaintedEggsUnlocked\":true"), std::string::npos);
        const std::vector<Heard> heard = TakeHeard();
        // The event is searched for instead of comparing the whole list, because a rise to 190,000
        // also passes the amounts of auction items 2 and 5. The unlock is announced and saved in
        // all three cases; only the popup depends on the button.
        EXPECT_NE(std::find(heard.begin(), heard.end(), PlayerChange(PlayerDataType::ItemUnlocked, 0, 13)),
                  heard.end());
        const std::vector<Popup> expected = c.popup ? std::vector<Popup>{{13, -1}} : std::vector<Popup>{};
        EXPECT_EQ(queue.popups, expected);
        // A popup that was held back must leave no open chain, or the popups of later features
        // would wait behind it.
        if (!c.popup) {
            EXPECT_FALSE(player->IsChainingUnlockPopups());
        }
    }
}

// Item 5 comes first in the table text and has the lower amount, 110,000 against 150,000, so the
// order 2, 5 can come only from the ids. Item 9 at 500,000 stays locked.
TEST_F(PlayerDataModelTest, AuctionItemsUnlockInIdOrderWithTheirAnnouncements) {
    Given(100'000, 13);
    player->SetCoins(160'000);
    Deliver();
    EXPECT_EQ(auction.order, (std::vector<int32_t>{2, 5}));
    EXPECT_EQ(TakeHeard(), (std::vector<Heard>{PlayerChange(PlayerDataType::Coins, 100'000, 160'000),
                                               Custom("AuctionItemUnlocked", 2), Custom("AuctionItemUnlocked", 5)}));
    EXPECT_TRUE(log.Contains("拍卖品解锁: 猫爪印章 (ID: 2, 解锁金币: 150000)"));
    EXPECT_TRUE(log.Contains("拍卖品解锁: 小鱼干 (ID: 5, 解锁金币: 110000)"));
    player->SetCoins(170'000); // nothing new
    EXPECT_EQ(auction.order.size(), 2u);
}

// The coin write itself still goes through and is announced from the configured 20. The missing
// table ends the unlock step early, before the auction check, although 1,000,000 is above every
// auction amount.
TEST_F(PlayerDataModelTest, WithoutTheProgressTableARiseOnlyWarns) {
    tables->DestroyDataTable<data::GameProgressTable>();
    player->SetCoins(1'000'000);
    Deliver();
    EXPECT_EQ(TakeHeard(), (std::vector<Heard>{PlayerChange(PlayerDataType::Coins, 20, 1'000'000)}));
    EXPECT_EQ(log.Count("PlayerDataModel: GameProgressTable数据表未初始化或无效，跳过物品解锁检查",
                        engine::LogLevel::Warning),
              1);
    EXPECT_TRUE(auction.order.empty()); // the auction check does not run either
    EXPECT_FALSE(progress->IsShovelUnlocked());
}

// The cases run on the same player, so their order matters: coins go 100, 50, 0 and then -7. The
// zero floor belongs to the setters of certain counters, which is why a level id, a diamond count
// changed by Add and a raw SetData can go negative.
TEST_F(PlayerDataModelTest, CountersClampWhereTheRulesSayAndSetDataBypassesEverything) {
    Given(100, 5);
    struct Case {
        const char* what;
        void (*write)(PlayerDataModel&);
        PlayerDataType type;
        int32_t expected;
    };
    const Case cases[] = {
        {"coins fall", [](PlayerDataModel& p) { p.SetCoins(50); }, PlayerDataType::Coins, 50},
        {"coins below 0", [](PlayerDataModel& p) { p.SetCoins(-20); }, PlayerDataType::Coins, 0},
        {"hp below 0", [](PlayerDataModel& p) { p.SetHp(-1); }, PlayerDataType::Hp, 0},
        {"shovels below 0", [](PlayerDataModel& p) { p.SetShovelCount(-5); }, PlayerDataType::ShovelCount, 0},
        {"fish food below 0", [](PlayerDataModel& p) { p.SetFishFood(-5); }, PlayerDataType::FishFood, 0},
        {"pieces below 0", [](PlayerDataModel& p) { p.SetMasterpiecePuzzlePieceCount(-5); },
         PlayerDataType::MasterpiecePuzzlePieceCount, 0},
        {"level id unclamped", [](PlayerDataModel& p) { p.SetLevelId(-3); }, PlayerDataType::LevelId, -3},
        {"SetData unclamped", [](PlayerDataModel& p) { p.SetData(PlayerDataType::Coins, -7, true); },
         PlayerDataType::Coins, -7},
        {"diamonds by Add", [](PlayerDataModel& p) { p.Add(PlayerDataType::Diamond, -2); }, PlayerDataType::Diamond,
         -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Read before the write, since the expected event carries the value left by the previous
        // case.
        const int32_t old = player->GetData(c.type);
        c.write(*player);
        Deliver();
        EXPECT_EQ(player->GetData(c.type), c.expected);
        EXPECT_EQ(TakeHeard(), (std::vector<Heard>{PlayerChange(c.type, old, c.expected)}));
    }
    EXPECT_TRUE(queue.popups.empty()); // no fall ran an unlock check
}

// SetData's last argument decides only whether the change is announced. Even when it is true,
// 1,000,000 coins do not open the shovel, whose amount is 25.
TEST_F(PlayerDataModelTest, ARiseThroughSetDataRunsNoUnlocks) {
    Given(0, 1);
    player->SetData(PlayerDataType::Coins, 1'000'000, true);
    Deliver();
    EXPECT_EQ(TakeHeard(), (std::vector<Heard>{PlayerChange(PlayerDataType::Coins, 0, 1'000'000)}));
    EXPECT_FALSE(progress->IsShovelUnlocked());
    EXPECT_TRUE(auction.order.empty());
    player->SetData(PlayerDataType::FishFood, 9, false);
    Deliver();
    EXPECT_TRUE(TakeHeard().empty());
}

TEST_F(PlayerDataModelTest, AddsSaturateAtThe32BitTopInsteadOfWrappingTheCoinsAway) {
    Given(kMax - 5, 13);
    player->AddCoins(10);
    EXPECT_EQ(player->Coins(), kMax);
    player->AddCoins(std::numeric_limits<int64_t>::max());
    EXPECT_EQ(player->Coins(), kMax);
    // Two limits act in turn here: the sum stops at the lowest 32-bit value, then the coin setter
    // raises it to 0.
    player->AddCoins(std::numeric_limits<int64_t>::min());
    EXPECT_EQ(player->Coins(), 0);
    player->Add(PlayerDataType::ShovelCount, int64_t{kMax} * 3);
    EXPECT_EQ(player->ShovelCount(), kMax);
    player->Add(PlayerDataType::FishFood, -10);
    EXPECT_EQ(player->FishFood(), 0);

    struct Case {
        int32_t value;
        int64_t delta;
        int32_t sum;
    };
    // SaturatingAdd has no floor at zero, so 5 - 10 gives -5. The row with the largest 64-bit
    // delta matters because adding it to kMax plainly would overflow 64 bits too, before any clamp
    // on the result could help.
    const Case cases[] = {{kMax - 5, 10, kMax},
                          {5, -10, -5},
                          {std::numeric_limits<int32_t>::min() + 1, -3, std::numeric_limits<int32_t>::min()},
                          {0, std::numeric_limits<int64_t>::min(), std::numeric_limits<int32_t>::min()},
                          {kMax, std::numeric_limits<int64_t>::max(), kMax},
                          {100, 23, 123}};
    for (const Case& c : cases)
        EXPECT_EQ(PlayerDataModel::SaturatingAdd(c.value, c.delta), c.sum) << c.value << " + " << c.delta;
}

TEST_F(PlayerDataModelTest, AFreshStoreGivesTheDefaultsWithTheConfiguredCoins) {
    // The release saves the model, so the stored entry is removed after it. In the other order the
    // old counters would be written back and loaded instead of the defaults.
    registry->ReleaseAll();
    settings->RemoveSetting("PlayerDataModel");
    config->RemoveConfig("DefaultCoins");
    config->AddConfig("DefaultCoins", "500");
    PlayerDataModel* fresh = registry->GetOrCreate<PlayerDataModel>();
    EXPECT_EQ(fresh->Coins(), 500);
    EXPECT_EQ(fresh->ShovelCount(), 30);
    EXPECT_EQ(fresh->FishFood(), 3);
    EXPECT_EQ(fresh->LevelId(), 1);
    EXPECT_EQ(fresh->Hp(), 100);
    EXPECT_EQ(fresh->GetData(PlayerDataType::Energy), 100);
    EXPECT_EQ(fresh->GetData(PlayerDataType::ItemUnlocked), 0);
    Deliver();
    EXPECT_TRUE(TakeHeard().empty()); // making the defaults announces nothing
}

// Only the coins depend on the configuration. Without the key they fall back to 0 with one error
// logged, and the other defaults, such as 30 shovels, are still set.
TEST_F(PlayerDataModelTest, AConfigurationWithoutDefaultCoinsStillGivesAPlayer) {
    registry->ReleaseAll();
    settings->RemoveSetting("PlayerDataModel");
    config->RemoveConfig("DefaultCoins");
    log.ExpectError("the configuration has no \"DefaultCoins\"");
    PlayerDataModel* fresh = registry->GetOrCreate<PlayerDataModel>();
    EXPECT_EQ(fresh->Coins(), 0);
    EXPECT_EQ(fresh->ShovelCount(), 30);
    EXPECT_EQ(log.Count("PlayerDataModel: the configuration has no \"DefaultCoins\"; 0 is used instead.",
                        engine::LogLevel::Error),
              1);
}

TEST_F(PlayerDataModelTest, TheShovelIsUsedOnlyWhenUnlockedPreferredAndThere) {
    auto* preference = registry->GetOrCreate<data::PlayerPreferenceDataModel>();
    struct Case {
        bool unlocked, preferred;
        int32_t shovels;
        bool use;
    };
    // The first case meets all three conditions, and each later one breaks exactly one of them, so
    // a dropped condition fails its own case.
    for (const Case c : {Case{true, true, 1, true}, Case{false, true, 1, false}, Case{true, false, 1, false},
                         Case{true, true, 0, false}}) {
        progress->SetIsShovelUnlocked(c.unlocked);
        preference->SetIsDefaultUseShovel(c.preferred);
        player->SetShovelCount(c.shovels);
        EXPECT_EQ(player->ShouldUseShovelMode(), c.use) << c.unlocked << c.preferred << c.shovels;
    }
}

TEST_F(PlayerDataModelTest, AReleaseKeepsTheChainAndTheShovelModeButReloadsTheCounters) {
    Given(50, 2);
    player->SetIsShovelMode(true);
    player->SetCoins(400);
    player->Save();
    player->SetData(PlayerDataType::FishFood, 77, false); // not saved
    registry->ReleaseAll();                               // the release saves it
    // Written after the release, whose save would otherwise replace this text. It names only the
    // coins, so fish food reads 0 and not the fresh default of 3.
    settings->SetString("PlayerDataModel", R"({"m_PlayerDataDic":{"Coins":12}})");
    PlayerDataModel* again = registry->GetOrCreate<PlayerDataModel>();
    // The registry hands back the same object, which is how the shovel mode and the unlock list
    // survive without being in the stored text.
    EXPECT_EQ(again, player);
    EXPECT_EQ(again->Coins(), 12);
    EXPECT_EQ(again->FishFood(), 0); // the stored map replaces the whole map
    EXPECT_TRUE(again->IsShovelMode());
    EXPECT_EQ(again->CurrentUnlockList(),
              (std::vector<GameProgressType>{GameProgressType::GreenLottery, GameProgressType::YellowLottery}));
    // The reused player still hears popup reports after the release, and index 1 of the kept list
    // {3, 4} shows feature 4.
    ReportPopupClosed(1);
    Deliver();
    EXPECT_EQ(queue.popups, (std::vector<Popup>{{3, 1}, {4, -1}}));
}

} // namespace
