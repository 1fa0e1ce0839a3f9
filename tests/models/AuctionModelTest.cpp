/*
 * Checks the auction model: which items unlock, what buying, offers, sales and cancels do to an
 * entry, and the JSON that is stored after each change. Small tables and a pinned clock make each
 * result computable. Two kinds of time are driven apart: moving the clock lets coolings pass,
 * while Frame(dt) counts down open offers and reports whatever has become due. The callbacks from
 * Frame are collected as texts, so their order can be compared too. Dropping the model object and
 * asking for it again stands in for a restart of the game.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RulesTestSupport.h"
#include "data/models/AuctionDataModel.h"
#include "data/models/PlayerDataModel.h"
#include "data/tables/rows/AuctionDataTable.h"
#include "data/tables/rows/AuctionEventTable.h"
#include "data/tables/rows/GameProgressTable.h"
#include "framework/reference/ReferencePool.h"

using data::AuctionDataModel;
using data::AuctionItemInfo;
using data::PlayerDataModel;
using namespace std::chrono_literals;

namespace {

// Items 1 (cooling 300 s), 2 (240 s) and 3 (180 s).
constexpr char kItems[] = "\t1\t\t招财猫\t8000\t110000\t60\t300\t5\t10\t10\t猫\t30\n"
                          "\t2\t\t猫爪印章\t20000\t150000\t60\t240\t5\t10\t10\t印章\t25\n"
                          "\t3\t\t青花猫碗\t50000\t250000\t60\t180\t5\t10\t10\t碗\t20\n";
// Offers: 11 and 12 on item 1 (coolings 150 and 200 s), 21 on item 2 (90 s).
constexpr char kEvents[] = "\t11\t\t1\t8800\t11200\t卖给我吧！\t45\t150\t3\n"
                           "\t12\t\t1\t10000\t12800\t价钱好商量！\t30\t200\t1\n"
                           "\t21\t\t2\t22000\t28000\t就差这个！\t45\t90\t3\n";

// The tables are filled in the constructor, before a test first asks for the model. Models are
// fetched through the registry on each call, so Model() keeps working after NewRun has released
// the previous object.
class AuctionModelTest : public models_test::ModelTest {
protected:
    // The clock starts at 08:00 UTC, which is 16:00 in the local zone. The cooling texts are local
    // time, hence the 16:xx values in the tests.
    AuctionModelTest() : clock(models_test::Utc(2024, 6, 1, 8, 0, 0), "Asia/Shanghai") {
        config->AddConfig("DefaultCoins", "20");
        config->AddConfig("DefaultDiamonds", "0");
        Table<data::AuctionDataTable>(kItems);
        Table<data::AuctionEventTable>(kEvents);
    }

    AuctionDataModel* Model() { return registry->GetOrCreate<AuctionDataModel>(); }
    PlayerDataModel* Player() { return registry->GetOrCreate<PlayerDataModel>(); }
    // A missing entry fails the test but returns an empty record, so the caller's next field
    // access does not go through a null pointer. The reference points at the model's own entry:
    // copy a field to compare it later, and do not keep it across NewRun.
    const AuctionItemInfo& Item(int32_t id) {
        const AuctionItemInfo* item = Model()->GetAuctionItemInfo(id);
        EXPECT_NE(item, nullptr) << id;
        static const AuctionItemInfo kNone;
        return item ? *item : kNone;
    }
    // The game closed and started again: a new model object reads the store.
    void NewRun() {
        // Releasing alone could leave the old object in the pool to be handed out again with its
        // state; clearing the pool as well forces the next Model() to build one.
        registry->ReleaseAll();
        framework::ReferencePool::ClearAll();
    }
    // One frame of the procedures, recording the callbacks in order.
    void Frame(float dt) {
        // The parameters come as ready, scene, timeout, but the model reports in the order ready,
        // timeout, scene.
        Model()->UpdateAuction(
            dt, [this](int32_t id) { calls.push_back("ready " + std::to_string(id)); },
            [this](int32_t id) { calls.push_back("scene " + std::to_string(id)); },
            [this](int32_t id) { calls.push_back("timeout " + std::to_string(id)); });
    }
    // Empties the list as it returns it, so each expectation covers just the frames since the
    // previous call.
    std::vector<std::string> TakeCalls() { return std::exchange(calls, {}); }

    models_test::PinnedClock clock;
    std::vector<std::string> calls;
};

TEST_F(AuctionModelTest, ItemsUnlockWhenTheCoinsFirstReachTheirThreshold) {
    Table<data::GameProgressTable>("\t1\t\t盘子\t0\t0\n");
    // Exactly the threshold of item 2. Reaching it is enough: 150000 unlocks items 1 (110000) and
    // 2 (150000) but not item 3 (250000).
    Player()->SetCoins(150000);
    EXPECT_EQ(Model()->GetAllUnlockedItemIds(), (std::vector<int32_t>{1, 2}));
    EXPECT_FALSE(Model()->IsAuctionItemUnlocked(3));
    EXPECT_EQ(log.Count("解锁拍卖品：ID=2", engine::LogLevel::Info), 1);
    EXPECT_EQ(Stored("AuctionDataModel"),
              R"({"m_UnlockedAuctionItems":[1,2],"m_SceneAuctionItems":{},"m_PurchasedItems":{},)"
              R"("m_SceneItemCoolings":{}})");
    // Falling below a threshold takes nothing back; items 1 and 2 are still listed after the coins
    // drop and rise again.
    Player()->SetCoins(100);
    Player()->SetCoins(250000);
    EXPECT_EQ(Model()->GetAllUnlockedItemIds(), (std::vector<int32_t>{1, 2, 3}));
    // A repeated unlock must neither add the id twice nor log again.
    Model()->UnlockAuctionItem(3);
    EXPECT_EQ(log.Count("解锁拍卖品：ID=3", engine::LogLevel::Info), 1) << "once";
    NewRun();
    EXPECT_EQ(Model()->GetAllUnlockedItemIds(), (std::vector<int32_t>{1, 2, 3}));
}

TEST_F(AuctionModelTest, TheShippedItemsUnlockByTheShippedThresholds) {
    // The fixture's three-row table has to go first, so that the shipped rows take its place.
    tables->DestroyDataTable<data::AuctionDataTable>();
    LoadShippedData();
    Player()->SetCoins(110000);
    EXPECT_EQ(Model()->GetAllUnlockedItemIds(), (std::vector<int32_t>{1, 5, 6}));
}

TEST_F(AuctionModelTest, TheFirstUnitStartsBothCoolingsAndLaterUnitsOnlyTheSceneCooling) {
    AuctionDataModel* m = Model();
    // The lot is there to be consumed: the purchase below has to remove it from the table as well
    // as add the unit.
    m->CreateSceneAuctionItem(1, 8000, 60);
    m->PurchaseAuctionItem(1, 8000);
    EXPECT_EQ(m->GetSceneAuctionItem(1), nullptr) << "the lot leaves the table";
    EXPECT_EQ(Item(1).Quantity, 1);
    EXPECT_EQ(Item(1).CoolingEndTime, "01/06/2024 16:05:00") << "local time (UTC+8), now + 300 s";
    EXPECT_TRUE(m->IsInCooling(1));
    // Copied as a string, because Item returns a reference and the comparison after the second
    // purchase would otherwise compare the field with itself.
    const std::string firstCooling = Item(1).CoolingEndTime;

    clock.Advance(10s);
    m->PurchaseAuctionItem(1, 7600);
    EXPECT_EQ(Item(1).Quantity, 2);
    EXPECT_EQ(Item(1).PurchasePrice, 7600);
    EXPECT_EQ(Item(1).CoolingEndTime, firstCooling) << "a unit bought while one is held starts no cooling";
    // Ten seconds later the scene cooling is set anew to 16:00:10 + 300 s = 16:05:10, while the
    // entry's own cooling keeps the 16:05:00 of the first unit. The price stored is that of the
    // latest unit.
    EXPECT_EQ(Stored("AuctionDataModel"),
              R"({"m_UnlockedAuctionItems":[],"m_SceneAuctionItems":{},"m_PurchasedItems":{"1":{"AuctionItemId":1,)"
              R"("Quantity":2,"PurchasePrice":7600,"IsEventTriggered":false,"CurrentEventId":0,"EventBuyPrice":0,)"
              R"("EventRemainingTime":0.0,"EventTriggerTime":"","CoolingEndTime":"01/06/2024 16:05:00"}},)"
              R"("m_SceneItemCoolings":{"1":"01/06/2024 16:05:10"}})");
}

TEST_F(AuctionModelTest, BuyingAgainAfterSellingOutClearsAStaleOfferAndCoolsAgain) {
    AuctionDataModel* m = Model();
    m->PurchaseAuctionItem(1, 8000);
    m->TriggerAuctionEvent(1, 11, 9000, 45);
    // Sold without naming an offer id, which accepts whichever offer is open.
    ASSERT_TRUE(m->SellAuctionItem(1));
    EXPECT_EQ(m->GetAuctionItemQuantity(1), 0);
    EXPECT_FALSE(m->HasAuctionItem(1));
    EXPECT_TRUE(m->GetAllPurchasedItems().empty()) << "an entry at 0 is kept but not listed";
    m->TriggerAuctionEvent(1, 12, 10000, 30); // an offer may open on an entry at 0
    EXPECT_TRUE(Item(1).IsEventTriggered);

    // Moves the clock well past the earlier coolings, so the end time checked below can come from
    // the new purchase alone.
    clock.Advance(1h);
    m->PurchaseAuctionItem(1, 8100);
    // A purchase onto a quantity of 0 counts as a first unit: the offer left from before is
    // dropped and the item's 300 s start again.
    EXPECT_FALSE(Item(1).IsEventTriggered);
    EXPECT_EQ(Item(1).CoolingEndTime, clock.LocalTextIn(300));
}

TEST_F(AuctionModelTest, AnOfferIsBargainedAndSoldForItsPrice) {
    AuctionDataModel* m = Model();
    m->PurchaseAuctionItem(1, 8000);
    m->PurchaseAuctionItem(1, 8000);
    // A price can be changed only while an offer is open. The same call is refused again after the
    // sale.
    EXPECT_FALSE(m->UpdateEventBuyPrice(1, 1)) << "no offer yet";
    m->TriggerAuctionEvent(1, 12, 10000, 30);
    EXPECT_EQ(Item(1).EventTriggerTime, clock.LocalText());
    EXPECT_EQ(m->GetActiveEventItems().size(), 1u);
    ASSERT_TRUE(m->UpdateEventBuyPrice(1, 11500));
    // Taken just before the sale, so the difference is the sale price alone and does not depend on
    // the starting coins.
    const int32_t coins = Player()->Coins();

    clock.Advance(2s);
    ASSERT_TRUE(m->SellAuctionItem(1, 12));
    EXPECT_EQ(Player()->Coins(), coins + 11500) << "the bargained price";
    const AuctionItemInfo& item = Item(1);
    // One of the two units is gone and the offer's fields are back to their defaults, so a
    // following offer starts from a blank state.
    EXPECT_EQ(item.Quantity, 1);
    EXPECT_FALSE(item.IsEventTriggered);
    EXPECT_EQ(item.CurrentEventId, 0);
    EXPECT_EQ(item.EventBuyPrice, 0);
    EXPECT_EQ(item.EventRemainingTime, 0);
    EXPECT_EQ(item.EventTriggerTime, "");
    // Row 12 sets 200 s counted from the moment of sale, replacing the 300 s that the purchase had
    // started.
    EXPECT_EQ(item.CoolingEndTime, clock.LocalTextIn(200)) << "the offer row's cooling";
    EXPECT_FALSE(m->UpdateEventBuyPrice(1, 1));
    EXPECT_TRUE(m->GetActiveEventItems().empty());
}

TEST_F(AuctionModelTest, ASaleOfAnOfferWithoutAnIdWarnsAndCoolsForTheDefault) {
    AuctionDataModel* m = Model();
    m->PurchaseAuctionItem(2, 20000);
    // Three ways to have no usable offer row follow: an id of 0, an id missing from the table, and
    // no table at all. Each ends in the default of 120 s.
    m->TriggerAuctionEvent(2, 0, 25000, 45);
    ASSERT_TRUE(m->SellAuctionItem(2));
    EXPECT_EQ(log.Count("SetCoolingAfterSell: CurrentEventId无效(0)，使用默认冷却时间", engine::LogLevel::Warning), 1);
    EXPECT_EQ(Item(2).CoolingEndTime, clock.LocalTextIn(120));

    // The entry is at 0 after the sale, so this purchase sets item 2's own 240 s. Finding 120
    // afterwards shows that the next sale wrote its own cooling.
    m->PurchaseAuctionItem(2, 20000);
    m->TriggerAuctionEvent(2, 99, 25000, 45);
    ASSERT_TRUE(m->SellAuctionItem(2));
    EXPECT_EQ(log.Count("SetCoolingAfterSell: 找不到事件配置 EventId=99", engine::LogLevel::Warning), 1);
    EXPECT_EQ(Item(2).CoolingEndTime, clock.LocalTextIn(120));

    tables->DestroyDataTable<data::AuctionEventTable>();
    m->PurchaseAuctionItem(2, 20000);
    // Id 21 would give 90 s if its row could be read, so 120 here can only be the default.
    m->TriggerAuctionEvent(2, 21, 25000, 45);
    // Drops the two warnings provoked above, so that the count of 0 covers this sale alone.
    log.Clear();
    ASSERT_TRUE(m->SellAuctionItem(2));
    EXPECT_EQ(log.Count("SetCoolingAfterSell", engine::LogLevel::Warning), 0) << "no table: the default, silently";
    EXPECT_EQ(Item(2).CoolingEndTime, clock.LocalTextIn(120));
}

TEST_F(AuctionModelTest, NothingIsSoldWithoutAnOpenOffer) {
    AuctionDataModel* m = Model();
    EXPECT_FALSE(m->SellAuctionItem(1)) << "no entry";
    m->PurchaseAuctionItem(1, 8000);
    m->TriggerAuctionEvent(1, 11, 9000, 45);
    m->CancelAuctionEvent(1); // the procedures cancelled a timed-out offer
    // Coins and stored text are taken after the cancel. The refused sale below must leave both as
    // they are, along with the quantity.
    const int32_t coins = Player()->Coins();
    const std::string saved = Stored("AuctionDataModel");

    EXPECT_FALSE(m->SellAuctionItem(1)) << "the sell dialog was still open";
    EXPECT_EQ(log.Count("【卖出失败】黑猫商人的收购已经结束：ID=1", engine::LogLevel::Warning), 1);
    EXPECT_EQ(m->GetAuctionItemQuantity(1), 1);
    EXPECT_EQ(Player()->Coins(), coins);
    EXPECT_EQ(Stored("AuctionDataModel"), saved);

    m->TriggerAuctionEvent(1, 12, 12000, 30);
    // The caller names the offer it was showing. Offer 12 has taken its place, so the sale is
    // refused instead of going through at a price the player did not see.
    EXPECT_FALSE(m->SellAuctionItem(1, 11)) << "a dialog showing an offer that was replaced";
    EXPECT_EQ(
        log.Count("【卖出失败】黑猫商人的收购已经更换：ID=1，EventId=11，当前EventId=12", engine::LogLevel::Warning),
        1);
    EXPECT_EQ(m->GetAuctionItemQuantity(1), 1);

    ASSERT_TRUE(m->SellAuctionItem(1, 12));
    // An offer may open on an entry with no units, so an open offer is not enough: the sale checks
    // the quantity as well.
    m->TriggerAuctionEvent(1, 12, 12000, 30);
    EXPECT_FALSE(m->SellAuctionItem(1));
    EXPECT_EQ(log.Count("【卖出失败】拍卖品数量为0：ID=1", engine::LogLevel::Warning), 1);
}

TEST_F(AuctionModelTest, ASecondCancelKeepsTheCoolingTheFirstOneSet) {
    AuctionDataModel* m = Model();
    m->PurchaseAuctionItem(1, 8000);
    m->TriggerAuctionEvent(1, 11, 9000, 45);
    m->CancelAuctionEvent(1);
    // Offer 11 has a cooling of 150 s, counted from the first cancel. Kept as text because the
    // clock moves on before the second check.
    const std::string cooling = clock.LocalTextIn(150);
    EXPECT_EQ(Item(1).CoolingEndTime, cooling);
    EXPECT_EQ(Item(1).Quantity, 1);

    clock.Advance(5s);
    // With no offer open, a cancel has to do nothing. Setting the cooling again would push its end
    // 5 s later and would warn about an id of 0.
    m->CancelAuctionEvent(1); // the dialog's own countdown ran out too
    EXPECT_EQ(Item(1).CoolingEndTime, cooling);
    EXPECT_EQ(log.Count("CancelAuctionEvent:"), 0);
    // Cancelling for an item without an entry must not create one.
    m->CancelAuctionEvent(3); // no entry
    EXPECT_EQ(m->GetAuctionItemInfo(3), nullptr);

    m->TriggerAuctionEvent(1, 77, 9000, 45);
    m->CancelAuctionEvent(1);
    EXPECT_EQ(log.Count("CancelAuctionEvent: 找不到事件配置 EventId=77", engine::LogLevel::Warning), 1);
    // Negative ids are treated like 0: a warning and the default cooling, without a search for the
    // row. An unknown positive id, such as 77, gets a different warning.
    m->TriggerAuctionEvent(1, -3, 9000, 45);
    m->CancelAuctionEvent(1);
    EXPECT_EQ(log.Count("CancelAuctionEvent: CurrentEventId无效(-3)，使用默认冷却时间", engine::LogLevel::Warning), 1);
    EXPECT_EQ(Item(1).CoolingEndTime, clock.LocalTextIn(120));
}

TEST_F(AuctionModelTest, AnOfferTimesOutOnceAndCountsDownInGameTime) {
    AuctionDataModel* m = Model();
    m->PurchaseAuctionItem(1, 8000);
    m->TriggerAuctionEvent(1, 11, 9000, 5);
    // Only game time passes here: 5 - 2 leaves 3 s. The clock stands still, so the purchase
    // cooling does not end and cannot add a report.
    Frame(2);
    EXPECT_FLOAT_EQ(Item(1).EventRemainingTime, 3);
    EXPECT_NE(Stored("AuctionDataModel").find(R"("EventRemainingTime":3.0)"), std::string::npos)
        << "saved on every frame of the countdown";
    // Overshoots the 3 s left by 4; the remaining time stops at 0 instead of going negative.
    Frame(7);
    EXPECT_EQ(Item(1).EventRemainingTime, 0);
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"timeout 1"});
    EXPECT_TRUE(Item(1).IsEventTriggered) << "it stays open until someone cancels it";
    // Removing the stored text makes a save visible: if the next frame wrote anything, the setting
    // would be there again.
    settings->RemoveSetting("AuctionDataModel");
    Frame(1);
    EXPECT_TRUE(TakeCalls().empty()) << "reported once";
    EXPECT_FALSE(settings->HasSetting("AuctionDataModel")) << "nothing changed, nothing saved";
}

TEST_F(AuctionModelTest, APassingCoolingReportsAHeldItemOnceAndAnEmptyOneNever) {
    AuctionDataModel* m = Model();
    m->PurchaseAuctionItem(1, 8000);
    m->PurchaseAuctionItem(3, 50000);
    m->TriggerAuctionEvent(3, 0, 60000, 45);
    ASSERT_TRUE(m->SellAuctionItem(3)); // item 3: none held, cooling 120 s
    // One second short of item 1's 300 s. Item 3's two coolings, 120 s from the sale and 180 s for
    // the scene, are both over by now.
    clock.Advance(299s);
    Frame(0.016f);
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"scene 3"}) << "item 3's scene cooling (180 s) is over";
    EXPECT_EQ(Item(3).CoolingEndTime, "") << "cleared without a report";
    // Lands exactly on item 1's end time, which already counts as over. Both of its coolings
    // started with the same purchase, so both are reported in this frame.
    clock.Advance(1s);
    Frame(0.016f);
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"ready 1", "scene 1"}));
    EXPECT_FALSE(m->IsInCooling(1));
    // The ended coolings were removed when they were reported, so a further frame finds nothing to
    // tell.
    Frame(0.016f);
    EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(AuctionModelTest, CallbacksComeInTheOrderTriggerTimeoutSceneCooling) {
    AuctionDataModel* m = Model();
    m->PurchaseAuctionItem(2, 20000); // scene cooling 240 s
    clock.Advance(60s);
    m->PurchaseAuctionItem(1, 8000); // purchase cooling 300 s
    // Opening the offer leaves item 2's purchase cooling in place, so item 2 shows up under all
    // three kinds.
    m->TriggerAuctionEvent(2, 21, 25000, 1);
    // Now 360 s after the start. Item 2's coolings ended at 240 s and item 1's end right now, at
    // 60 + 300. The 2 s frame also runs out the 1 s offer.
    clock.Advance(300s);
    Frame(2);
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"ready 1", "ready 2", "timeout 2", "scene 1", "scene 2"}))
        << "each kind in id order";
}

TEST_F(AuctionModelTest, WithoutCallbacksTheUpdateStillCountsDownClearsAndSaves) {
    AuctionDataModel* m = Model();
    m->PurchaseAuctionItem(1, 8000);
    m->TriggerAuctionEvent(1, 11, 9000, 45);
    clock.Advance(301s);
    // Empty functions are allowed and must not be called. The bookkeeping does not depend on them:
    // the offer goes from 45 to 40 s and the ended cooling is cleared.
    m->UpdateAuction(5, {}, {}, {});
    EXPECT_FLOAT_EQ(Item(1).EventRemainingTime, 40);
    EXPECT_EQ(Item(1).CoolingEndTime, "");
    EXPECT_EQ(Stored("AuctionDataModel"), m->ToSaveText());
    // The searched text is 23 characters long and the closing brace of the object is one more, so
    // a match 24 from the end means the scene coolings are empty and come last.
    EXPECT_EQ(Stored("AuctionDataModel").find("m_SceneItemCoolings\":{}"), Stored("AuctionDataModel").size() - 24);
}

TEST_F(AuctionModelTest, CoolingsRunOnWhileTheGameIsClosedAndOffersDoNot) {
    Model()->PurchaseAuctionItem(1, 8000);
    Model()->PurchaseAuctionItem(2, 20000);
    Model()->TriggerAuctionEvent(2, 21, 25000, 30);
    // Leaves 20 of the offer's 30 s. That figure is checked again after two restarts.
    Frame(10);
    NewRun();
    clock.Advance(299s);
    EXPECT_TRUE(Model()->IsInCooling(1));
    // A frame of 0 s handles the ended coolings without taking anything from the offer.
    Frame(0);
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"ready 2", "scene 2"})) << "item 2's 240 s are over";
    NewRun();
    clock.Advance(1h);
    // IsInCooling compares with the clock by itself, so the answer is right before a frame has
    // run. The report still waits for the next frame.
    EXPECT_FALSE(Model()->IsInCooling(1));
    EXPECT_FLOAT_EQ(Item(2).EventRemainingTime, 20) << "an offer stands still while the game is closed";
    Frame(1);
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"ready 1", "scene 1"}));
}

TEST_F(AuctionModelTest, AClockSetBackHoldsAnItemBackNoLongerThanItsLongestCooling) {
    AuctionDataModel* m = Model();
    m->PurchaseAuctionItem(1, 8000);
    // The stored end is now 24 h and 300 s ahead. More than the item's longest cooling cannot be
    // genuine, so the frame cuts it down to 300 s from the new time.
    clock.Advance(-24h);
    EXPECT_TRUE(m->IsInCooling(1));
    Frame(0);
    EXPECT_EQ(Item(1).CoolingEndTime, clock.LocalTextIn(300)) << "item 1's longest cooling: 300 s";
    EXPECT_EQ(Stored("AuctionDataModel").find("02/06/2024"), std::string::npos) << "no end a day ahead is kept";
    // The shortened ends then run out like ordinary ones, for the held item and for its scene
    // cooling alike.
    clock.Advance(300s);
    Frame(0);
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"ready 1", "scene 1"}));
}

TEST_F(AuctionModelTest, UnreadableCoolingTextsAreDroppedAndSaidOnce) {
    // Three texts that cannot be read: one on a held item, one on an entry with no units, and one
    // scene cooling. The second is a proper date but not in the day/month/year form that the model
    // writes.
    settings->SetString("AuctionDataModel",
                        R"({"m_PurchasedItems":{"1":{"AuctionItemId":1,"Quantity":1,"CoolingEndTime":"next Tuesday"},)"
                        R"("3":{"AuctionItemId":3,"Quantity":0,"CoolingEndTime":"2024-06-01 16:00:00"}},)"
                        R"("m_SceneItemCoolings":{"2":"soon"}})");
    log.ExpectError("解析冷却时间失败：");
    AuctionDataModel* m = Model();
    // An unreadable end counts as no cooling. The question comes before the first frame, and the
    // text must still be logged once in total, not once here and once in the frame.
    EXPECT_FALSE(m->IsInCooling(1));
    Frame(0);
    // Item 1 is held, so its dropped cooling is reported as finished. Item 3 has no units and is
    // cleared without a report.
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"ready 1"}) << "no report for the dropped scene cooling";
    EXPECT_EQ(log.Count("解析冷却时间失败：String 'next Tuesday' was not recognized as a valid DateTime.",
                        engine::LogLevel::Error),
              1);
    EXPECT_EQ(log.Count("拍卖品场景冷却时间无法读取，已移除：ID=2", engine::LogLevel::Warning), 1);
    Frame(0);
    Frame(0);
    // The two are the texts of entries 1 and 3. The scene cooling gives a warning instead, so it
    // is not counted here.
    EXPECT_EQ(log.Count("解析冷却时间失败", engine::LogLevel::Error), 2) << "once for each of the two texts";
    EXPECT_EQ(Item(1).CoolingEndTime, "");
    EXPECT_EQ(Item(3).CoolingEndTime, "");
    EXPECT_EQ(Stored("AuctionDataModel").find("Tuesday"), std::string::npos);
}

TEST_F(AuctionModelTest, SceneLotsAreKeptAndSaved) {
    AuctionDataModel* m = Model();
    const data::AuctionSceneItemInfo& lot = m->CreateSceneAuctionItem(3, 50000, 60);
    EXPECT_EQ(lot.CurrentPrice, 50000);
    EXPECT_EQ(lot.RemainingTime, 60);
    // 12.5 and 2.25 are exact in binary floating point, so the stored text can be compared digit
    // by digit.
    m->UpdateSceneAuctionItem(3, 48000, 12.5f, 2.25f);
    m->UpdateSceneAuctionItem(9, 1, 1, 1); // no lot: nothing
    EXPECT_EQ(m->GetAllSceneAuctionItems().size(), 1u);
    EXPECT_EQ(Stored("AuctionDataModel"),
              R"({"m_UnlockedAuctionItems":[],"m_SceneAuctionItems":{"3":{"AuctionItemId":3,"CurrentPrice":48000,)"
              R"("RemainingTime":12.5,"PriceChangeTimer":2.25}},"m_PurchasedItems":{},"m_SceneItemCoolings":{}})");
    // Sets a scene cooling without a purchase, using item 3's 180 s from the table. The lot itself
    // stays until it is removed below.
    m->SetSceneItemCooling(3);
    EXPECT_NE(Stored("AuctionDataModel").find(R"("m_SceneItemCoolings":{"3":")" + clock.LocalTextIn(180) + "\""),
              std::string::npos);
    // Removing the lot is saved straight away; the stored text is read without a call to Save.
    m->RemoveSceneAuctionItem(3);
    EXPECT_EQ(m->GetSceneAuctionItem(3), nullptr);
    EXPECT_NE(Stored("AuctionDataModel").find(R"("m_SceneAuctionItems":{})"), std::string::npos);
}

TEST_F(AuctionModelTest, ASaveOfAnEarlierBuildReadsWithItsOrderAndNulls) {
    // Entries in the order of first purchase, a text written as null, repeats in the id set.
    settings->SetString(
        "AuctionDataModel",
        R"({"m_UnlockedAuctionItems":[3,1,3,2],"m_SceneAuctionItems":{},)"
        R"("m_PurchasedItems":{"3":{"AuctionItemId":3,"Quantity":2,"PurchasePrice":50000,)"
        R"("IsEventTriggered":true,"CurrentEventId":0,"EventBuyPrice":61000,"EventRemainingTime":12.5,)"
        R"("EventTriggerTime":"01/06/2024 15:59:00","CoolingEndTime":null},)"
        R"("1":{"AuctionItemId":1,"Quantity":1,"PurchasePrice":8000,"IsEventTriggered":false,)"
        R"("CurrentEventId":0,"EventBuyPrice":0,"EventRemainingTime":0.0,"EventTriggerTime":"",)"
        R"("CoolingEndTime":"01/06/2024 16:03:00"}},"m_SceneItemCoolings":{"1":"01/06/2024 16:01:00"}})");
    AuctionDataModel* m = Model();
    // Unlocked ids keep the order in which they first appear and lose repeats: 3, 1, 3, 2 becomes
    // 3, 1, 2. They are not sorted, unlike the purchased entries.
    EXPECT_EQ(m->GetAllUnlockedItemIds(), (std::vector<int32_t>{3, 1, 2}));
    EXPECT_TRUE(m->IsInCooling(1));
    // A null end reads as an empty text, which means no cooling, so item 3 is free although it is
    // held.
    EXPECT_FALSE(m->IsInCooling(3));
    EXPECT_EQ(Item(3).EventBuyPrice, 61000);
    const auto held = m->GetAllPurchasedItems();
    ASSERT_EQ(held.size(), 2u);
    EXPECT_EQ(held[0].AuctionItemId, 1) << "kept in id order";
    // Writes the loaded state back to show its present form: purchased entries sorted by id, the
    // null turned into an empty text, and the offer's values unchanged.
    m->Save();
    EXPECT_EQ(
        Stored("AuctionDataModel"),
        R"({"m_UnlockedAuctionItems":[3,1,2],"m_SceneAuctionItems":{},)"
        R"("m_PurchasedItems":{"1":{"AuctionItemId":1,"Quantity":1,"PurchasePrice":8000,"IsEventTriggered":false,)"
        R"("CurrentEventId":0,"EventBuyPrice":0,"EventRemainingTime":0.0,"EventTriggerTime":"",)"
        R"("CoolingEndTime":"01/06/2024 16:03:00"},)"
        R"("3":{"AuctionItemId":3,"Quantity":2,"PurchasePrice":50000,)"
        R"("IsEventTriggered":true,"CurrentEventId":0,"EventBuyPrice":61000,"EventRemainingTime":12.5,)"
        R"("EventTriggerTime":"01/06/2024 15:59:00","CoolingEndTime":""}},)"
        R"("m_SceneItemCoolings":{"1":"01/06/2024 16:01:00"}})");
}

} // namespace
