/*
 * Drives the worker cat through its cycle of work, rest and feeding, and through loading from
 * stored texts. Each UpdateWorkerCat call takes the frame time, reports pay through one callback
 * and a change of state through another. When a working period ends the cat turns lazy and waits;
 * a feed starts the next period and may raise the level. The cat table gives the feeds and the pay
 * for each level, and the plate upgrade multiplies the pay. Tests either start with a new cat at
 * level -2 or plant a save text for the state they need.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ModelTestSupport.h"
#include "data/models/PlayerDataModel.h"
#include "data/models/UpgradeDataModel.h"
#include "data/models/WorkerCatDataModel.h"
#include "data/tables/rows/UpgradeTable.h"
#include "data/tables/rows/WorkerCatDataTable.h"

using data::PlayerDataType;
using data::WorkerCatDataModel;
using data::WorkerCatState;
using models_test::Heard;
using models_test::PlayerChange;

namespace {

// Levels -1 to 2 (2 is the top); the rows are out of level order and level 0 appears twice (the
// lower id counts).
constexpr char kCatRows[] = "\t1\t\t-1\t1\t2\n"
                            "\t3\t\t1\t3\t10\n"
                            "\t2\t\t0\t2\t4\n"
                            "\t4\t\t2\t0\t200\n"
                            "\t9\t\t0\t99\t999\n";

// Records what the two callbacks receive, in call order. The lambdas hold a pointer to this
// object, so it has to outlive each use of them.
struct CatEvents {
    std::vector<int32_t> pays;
    std::vector<std::pair<WorkerCatState, bool>> states;
    WorkerCatDataModel::CoinCallback Pay() {
        return [this](int32_t c) { pays.push_back(c); };
    }
    WorkerCatDataModel::StateCallback State() {
        return [this](WorkerCatState s, bool dialog) { states.emplace_back(s, dialog); };
    }
};

class WorkerCatTest : public models_test::ModelTest {
protected:
    WorkerCatTest() {
        config->AddConfig("DefaultCoins", "20");
        config->AddConfig("DefaultDiamonds", "0");
        // In each cat row the last three columns are the level, the feeds needed to leave it and
        // the coins per second: level 0 needs 2 feeds and pays 4.
        Table<data::WorkerCatDataTable>(kCatRows);
        Table<data::UpgradeTable>("\t1\t\t盘子收益\t说明\t5\t2000\t2000\t0.5\tUpgrade/Plate.png\n");
    }
    WorkerCatDataModel* Cat() { return registry->GetOrCreate<WorkerCatDataModel>(); }
    // Loads a cat from the given text. The release must come first, since a cat that still exists
    // would save over the text when released later. Cat pointers taken before the call should not
    // be used as a separate cat, because released objects go back to the pool.
    WorkerCatDataModel* CatFrom(const std::string& text) {
        registry->ReleaseDataModel<WorkerCatDataModel>();
        settings->SetString("WorkerCatDataModel", text);
        return Cat();
    }
    // Steps the cat for the given seconds at 60 frames a second.
    void Run(WorkerCatDataModel* cat, CatEvents& ev, double seconds) {
        // Adding 0.5 rounds to the nearest frame count, so that a product just below a whole
        // number doesn't lose a frame: 5 seconds are 300 frames.
        const int frames = static_cast<int>(seconds * 60 + 0.5);
        for (int i = 0; i < frames; ++i) cat->UpdateWorkerCat(1.f / 60.f, ev.Pay(), ev.State());
    }
};

TEST_F(WorkerCatTest, ABrandNewCatTurnsLazyAtOnceAndWaitsForItsFirstFeed) {
    WorkerCatDataModel* cat = Cat();
    EXPECT_EQ(cat->CurrentLevel(), -2);
    CatEvents ev;
    // A new cat has no working time left, so its first step ends the period at once, however short
    // the frame is.
    cat->UpdateWorkerCat(0.016f, ev.Pay(), ev.State());
    EXPECT_EQ(cat->CurrentState(), WorkerCatState::Lazy);
    EXPECT_TRUE(cat->IsWaitingForFeedResponse());
    // The second value is the dialog flag: true here, as the cat asks to be fed.
    EXPECT_EQ(ev.states, (std::vector<std::pair<WorkerCatState, bool>>{{WorkerCatState::Lazy, true}}));
    EXPECT_TRUE(ev.pays.empty()); // no level row at -2: no pay
    // Taken after the change to lazy, which may itself save, so that the comparison below covers
    // only the waiting frames.
    const std::string saved = Stored("WorkerCatDataModel");
    Run(cat, ev, 100); // waiting: nothing moves, nothing is saved
    EXPECT_EQ(cat->StateRemainingTime(), 60.f);
    EXPECT_EQ(Stored("WorkerCatDataModel"), saved);
}

TEST_F(WorkerCatTest, FeedingTakesFishFoodRaisesTheLevelAndStartsAPeriod) {
    WorkerCatDataModel* cat = Cat();
    auto* player = registry->GetOrCreate<data::PlayerDataModel>();
    CatEvents ev;
    cat->UpdateWorkerCat(0.1f, ev.Pay(), ev.State()); // lazy, waiting
    // Delivers and discards the events so far, so the next TakeHeard contains only what the feed
    // caused.
    Deliver();
    TakeHeard();

    ASSERT_TRUE(cat->FeedFishFood(true)); // level -2 needs one feed
    Deliver();
    // A paid feed costs one fish food whatever the level: from 3 to 2.
    EXPECT_EQ(TakeHeard(), (std::vector<Heard>{PlayerChange(PlayerDataType::FishFood, 3, 2)}));
    EXPECT_NE(Stored("PlayerDataModel").find("\"FishFood\":2"), std::string::npos); // the player model saved
    EXPECT_EQ(cat->CurrentLevel(), -1);
    EXPECT_EQ(cat->CurrentState(), WorkerCatState::Working);
    EXPECT_FALSE(cat->IsWaitingForFeedResponse());
    EXPECT_EQ(cat->StateRemainingTime(), 60.f);
    EXPECT_TRUE(log.Contains("打工猫升级到等级-1，将工作60秒"));

    // False skips the cost but counts as a full feed, so level -1 with its single required feed
    // goes straight to 0.
    ASSERT_TRUE(cat->FeedFishFood(false)); // an ad: no fish food taken; level -1 needs one
    EXPECT_EQ(player->FishFood(), 2);
    EXPECT_EQ(cat->CurrentLevel(), 0);
    // Level 0 needs two feeds. The first leaves the count at 1 of 2 and still starts a period; the
    // second raises the level to 1.
    EXPECT_EQ(cat->GetRemainingFeedCountForLevelUp(), 2);
    ASSERT_TRUE(cat->FeedFishFood(false));
    EXPECT_EQ(cat->CurrentLevel(), 0);
    EXPECT_EQ(cat->GetCurrentLevelFeedCount(), 1);
    EXPECT_TRUE(log.Contains("打工猫投喂成功（当前等级0，已投喂1/2），将工作60秒"));
    ASSERT_TRUE(cat->FeedFishFood(false));
    EXPECT_EQ(cat->CurrentLevel(), 1);
    EXPECT_EQ(cat->StateRemainingTime(), 120.f); // above level 0 a period lasts 120 s
}

TEST_F(WorkerCatTest, NoFishFoodNoFeed) {
    WorkerCatDataModel* cat = Cat();
    auto* player = registry->GetOrCreate<data::PlayerDataModel>();
    player->SetFishFood(0);
    CatEvents ev;
    cat->UpdateWorkerCat(0.1f, ev.Pay(), ev.State());
    // The failed feed has to leave everything as it was: the stored text is compared too, not only
    // the level and the waiting flag.
    const std::string saved = Stored("WorkerCatDataModel");
    EXPECT_FALSE(cat->FeedFishFood(true));
    EXPECT_EQ(log.Count("小鱼干不足！", engine::LogLevel::Warning), 1);
    EXPECT_TRUE(cat->IsWaitingForFeedResponse());
    EXPECT_EQ(cat->CurrentLevel(), -2);
    EXPECT_EQ(Stored("WorkerCatDataModel"), saved);
}

TEST_F(WorkerCatTest, PayIsAddCoinTimesTheRoundedPlateEffectPlusOne) {
    auto* upgrades = registry->GetOrCreate<data::UpgradeDataModel>();
    struct Case {
        int32_t plateLevel; // effect = 0.5 x level
        int32_t pay;        // AddCoin 10 at level 1
    };
    // 1.5 rounds to 2 and 2.5 to 2 (halves to the even neighbour), 0.5 to 0, 3.5 to 4.
    for (const Case c : {Case{3, 30}, Case{5, 30}, Case{1, 10}, Case{7, 50}, Case{0, 10}}) {
        // Plate level 3 gives 1.5, rounded to 2, so the pay is 10 x (2 + 1) = 30. Level 5 tells
        // the rounding rules apart: 2.5 goes to 2 and pays 30, where rounding halves up would pay
        // 40.
        upgrades->SetLevel(data::UpgradeType::Plate, c.plateLevel);
        WorkerCatDataModel* cat =
            CatFrom(R"({"m_CurrentLevel":1,"m_CurrentState":"Working","m_StateRemainingTime":100.0})");
        CatEvents ev;
        cat->UpdateWorkerCat(1.f, ev.Pay(), ev.State());
        EXPECT_EQ(ev.pays, std::vector<int32_t>{c.pay}) << "plate level " << c.plateLevel;
    }
}

TEST_F(WorkerCatTest, PaymentComesOnTheFrameThatReachesASecondAndTheRestOfThatSecondIsDropped) {
    // The 30 seconds outlast the 3.6 seconds of the loop, so no change of state disturbs the
    // count.
    WorkerCatDataModel* cat = CatFrom(R"({"m_CurrentLevel":0,"m_CurrentState":"Working","m_StateRemainingTime":30.0})");
    CatEvents ev;
    std::vector<int> paidAt;
    for (int frame = 1; frame <= 12; ++frame) {
        const size_t before = ev.pays.size();
        cat->UpdateWorkerCat(0.3f, ev.Pay(), ev.State());
        if (ev.pays.size() > before) paidAt.push_back(frame);
    }
    // 0.3 s frames: 1.2 s at frame 4 pays, the 0.2 s beyond is dropped, so the next pay is at
    // frame 8, not 7.
    EXPECT_EQ(paidAt, (std::vector<int>{4, 8, 12}));
    EXPECT_EQ(ev.pays, (std::vector<int32_t>{4, 4, 4})); // level 0: the row with the lower id
}

TEST_F(WorkerCatTest, WithoutAPayCallbackTheSecondsKeepAddingUp) {
    WorkerCatDataModel* cat = CatFrom(R"({"m_CurrentLevel":0,"m_CurrentState":"Working","m_StateRemainingTime":30.0})");
    CatEvents ev;
    // Both callbacks may be null. The three seconds add up because the timer is cleared only when
    // a pay is handed over.
    for (int i = 0; i < 3; ++i) cat->UpdateWorkerCat(1.f, nullptr, nullptr);
    cat->UpdateWorkerCat(0.1f, ev.Pay(), ev.State());
    EXPECT_EQ(ev.pays, std::vector<int32_t>{4}); // one pay for the whole 3.1 s
}

TEST_F(WorkerCatTest, ACatEarnsAllItsPeriodThenRestsUntilFedAndEatsBeforeTheNextPeriod) {
    WorkerCatDataModel* cat = Cat();
    auto* player = registry->GetOrCreate<data::PlayerDataModel>();
    CatEvents ev;
    // Even a step of zero seconds turns the new cat lazy, which puts it in the state where it
    // waits for a feed.
    cat->UpdateWorkerCat(0.f, ev.Pay(), ev.State());
    ASSERT_TRUE(cat->FeedFishFood(true)); // -2 -> -1: 60 s of work at 2 a second
    // Eating stops both the pay and the period, so the five seconds below cost the cat nothing and
    // all 60 seconds are left afterwards.
    cat->SetEatingState();
    Run(cat, ev, 5);
    EXPECT_TRUE(ev.pays.empty()); // eating: no pay, no time
    cat->OnEatingAnimationComplete();
    EXPECT_EQ(cat->StateRemainingTime(), 60.f);
    // One second more than the period: 1/60 has no exact float form, so the frames may add up to
    // slightly less than 60 seconds at the expected frame.
    Run(cat, ev, 61);
    int64_t earned = 0;
    for (const int32_t p : ev.pays) earned += p;
    // The entity credits each pay; 59 or 60 whole seconds fit, by the float sum of the frames.
    EXPECT_GE(ev.pays.size(), 59u);
    EXPECT_LE(ev.pays.size(), 60u);
    EXPECT_EQ(earned, 2 * static_cast<int64_t>(ev.pays.size()));
    EXPECT_EQ(cat->CurrentState(), WorkerCatState::Lazy);
    EXPECT_TRUE(cat->IsWaitingForFeedResponse());
    EXPECT_EQ(ev.states.back(), (std::pair<WorkerCatState, bool>{WorkerCatState::Lazy, true}));
    // The new player starts with 3 fish food and only the one feed took any; the eating state and
    // the end of the period are free.
    EXPECT_EQ(player->FishFood(), 2);
}

TEST_F(WorkerCatTest, InANewRunAStoredLazyCatRestsItsPeriodAndGoesBackToWork) {
    WorkerCatDataModel* cat = CatFrom(
        R"({"m_CurrentLevel":1,"m_CurrentState":"Lazy","m_StateRemainingTime":2.0,"IsWaitingForFeedResponse":true})");
    // The key in the text is ignored. A cat that still waited would never count down its rest, so
    // dropping the flag is what lets it return to work by itself.
    EXPECT_FALSE(cat->IsWaitingForFeedResponse()); // not stored: a new run starts without it
    CatEvents ev;
    Run(cat, ev, 3);
    EXPECT_EQ(cat->CurrentState(), WorkerCatState::Working);
    // Going back to work is reported with false, as no dialog is needed.
    EXPECT_EQ(ev.states, (std::vector<std::pair<WorkerCatState, bool>>{{WorkerCatState::Working, false}}));
    // Two of the three seconds are rest, which leaves about one second of work: it may or may not
    // complete a pay, depending on the float sum.
    EXPECT_TRUE(ev.pays.size() <= 1u); // no pay while lazy
}

TEST_F(WorkerCatTest, StatesOfEarlierBuildsAndNumbersReadAsToday) {
    struct Case {
        const char* text;
        WorkerCatState state;
    };
    // The older names Idle and Resting are read as Working and Lazy, and numbers are taken by
    // value. The last text also has keys without the "m_" prefix, which must not override the real
    // state 2.
    const Case cases[] = {
        {R"({"m_CurrentState":"Idle","m_StateRemainingTime":5.0})", WorkerCatState::Working},
        {R"({"m_CurrentState":"Resting","m_StateRemainingTime":5.0})", WorkerCatState::Lazy},
        {R"({"m_CurrentState":1,"m_StateRemainingTime":5.0})", WorkerCatState::Lazy},
        {R"({"m_CurrentState":"Lazy","m_StateRemainingTime":5.0})", WorkerCatState::Lazy},
        {R"({"m_CurrentState":2,"m_StateRemainingTime":5.0,"CurrentState":0,"IsWorking":true})",
         WorkerCatState::Eating},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CatFrom(c.text)->CurrentState(), c.state) << c.text;
        // An older name counts as readable, so nothing may be put aside as corrupt.
        EXPECT_EQ(Stored("WorkerCatDataModel.corrupt"), "") << c.text;
    }
}

TEST_F(WorkerCatTest, AStateNumberThatIsNoStateIsRepairedToWorkWithAFreshPeriodAndSaved) {
    // State 7 loads without an error, since enumerations accept any number, and the model then
    // repairs it. No time is stored, so level 1 gets a full 120 seconds, and the 0.5 on the coin
    // timer goes back to 0.
    WorkerCatDataModel* cat = CatFrom(R"({"m_CurrentLevel":1,"m_CurrentState":7,"m_LastCoinGenerateTime":0.5})");
    EXPECT_EQ(cat->CurrentState(), WorkerCatState::Working);
    EXPECT_EQ(cat->StateRemainingTime(), 120.f);
    EXPECT_EQ(log.Count("检测到无效的状态值，重置为工作状态。原状态：7", engine::LogLevel::Warning), 1);
    // The repair is saved during loading, so the store already matches the cat before any step or
    // release.
    EXPECT_EQ(Stored("WorkerCatDataModel"), cat->ToSaveText());
    EXPECT_NE(Stored("WorkerCatDataModel").find(R"("m_LastCoinGenerateTime":0.0)"), std::string::npos);
    // A period that was left is kept.
    EXPECT_EQ(CatFrom(R"({"m_CurrentState":-1,"m_StateRemainingTime":9.0})")->StateRemainingTime(), 9.f);
}

TEST_F(WorkerCatTest, AnUnreadableSaveStartsANewCatAndKeepsTheTextAside) {
    WorkerCatDataModel* cat = CatFrom(R"({"m_CurrentLevel":"high"})");
    EXPECT_EQ(cat->CurrentLevel(), -2);
    EXPECT_EQ(Stored("WorkerCatDataModel.corrupt"), R"({"m_CurrentLevel":"high"})");
    // The cat logs its own message for a failed load, followed by the same path and reason that
    // the storage code reports.
    EXPECT_EQ(log.Count("加载打工猫数据失败，重置为初始状态。错误：m_CurrentLevel: an integer was expected",
                        engine::LogLevel::Warning),
              1);
}

TEST_F(WorkerCatTest, LevelsStopAtTheTopOfTheTable) {
    // Level 2 is the highest in the table, so no feeds remain to be given.
    WorkerCatDataModel* cat = CatFrom(R"({"m_CurrentLevel":2})");
    EXPECT_TRUE(cat->IsMaxLevel());
    EXPECT_EQ(cat->GetRemainingFeedCountForLevelUp(), 0);
    EXPECT_EQ(cat->GetCoinPerSecond(), 200);
    // A feed at the top is still accepted, but the level stays.
    ASSERT_TRUE(cat->FeedFishFood(false));
    EXPECT_EQ(cat->CurrentLevel(), 2);
    EXPECT_FALSE(CatFrom(R"({"m_CurrentLevel":1})")->IsMaxLevel());
}

TEST_F(WorkerCatTest, WithoutTheTableThereIsNoPayAndEveryFeedIsALevel) {
    // The fixture has already created the table, so it is destroyed before the cat is loaded.
    tables->DestroyDataTable<data::WorkerCatDataTable>();
    WorkerCatDataModel* cat = CatFrom(R"({"m_CurrentLevel":3,"m_CurrentState":"Working","m_StateRemainingTime":9.0})");
    EXPECT_FALSE(cat->IsMaxLevel());
    EXPECT_EQ(cat->GetNextLevelRequiredFishFood(), 1);
    EXPECT_EQ(cat->GetCoinPerSecond(), 0);
    CatEvents ev;
    cat->UpdateWorkerCat(2.f, ev.Pay(), ev.State());
    EXPECT_TRUE(ev.pays.empty());
    // Without a row the requirement falls back to one feed, so a single feed goes from level 3 to
    // 4, and with no top level known there is nothing to stop it.
    ASSERT_TRUE(cat->FeedFishFood(false));
    EXPECT_EQ(cat->CurrentLevel(), 4);
}

TEST_F(WorkerCatTest, QueriesBelowTheFirstLevel) {
    // Level -2 lies below the first row, so there is no level data and callers have to expect
    // null. The pay is then 0 and the feeds needed fall back to 1.
    WorkerCatDataModel* cat = Cat();
    EXPECT_EQ(cat->GetCurrentLevelData(), nullptr);
    EXPECT_EQ(cat->GetNextLevelRequiredFishFood(), 1);
    EXPECT_EQ(cat->GetCoinPerSecond(), 0);
    EXPECT_EQ(cat->GetRemainingFeedCountForLevelUp(), 1);
}

TEST_F(WorkerCatTest, TheStateDescriptionShowsMinutesAndSeconds) {
    // Fractions of a second are cut off, not rounded: 75.9 shows as 75 seconds, which is 01:15.
    EXPECT_EQ(CatFrom(R"({"m_CurrentState":"Working","m_StateRemainingTime":75.9})")->GetStateDescription(),
              "工作中（剩余 01:15）");
    EXPECT_EQ(CatFrom(R"({"m_CurrentState":"Lazy","m_StateRemainingTime":5.0})")->GetStateDescription(),
              "偷懒中（剩余 00:05）");
    // Eating has no countdown, so its description carries no time.
    EXPECT_EQ(CatFrom(R"({"m_CurrentState":"Eating"})")->GetStateDescription(), "吃小鱼干中");
    EXPECT_EQ(CatFrom(R"({"m_CurrentState":-1,"m_StateRemainingTime":5.0})")->CurrentState(), WorkerCatState::Working);
}

TEST_F(WorkerCatTest, RefusingAndAcceptingAFeed) {
    WorkerCatDataModel* cat = CatFrom(R"({"m_CurrentLevel":1,"m_CurrentState":"Working","m_StateRemainingTime":3.0})");
    // Refusing at work ends the period at once: the 3 seconds left are replaced by a full rest of
    // 120, the length for level 1.
    cat->RefuseFeed();
    EXPECT_EQ(cat->CurrentState(), WorkerCatState::Lazy);
    EXPECT_EQ(cat->StateRemainingTime(), 120.f);
    EXPECT_TRUE(log.Contains("拒绝投喂，打工猫进入偷懒状态（休息120秒）"));
    cat->SetWaitingForFeedResponse(true);
    // The cat is already lazy here, so this refusal only answers the open question: the flag is
    // cleared and the rest goes on.
    cat->RefuseFeed();
    EXPECT_FALSE(cat->IsWaitingForFeedResponse());
    EXPECT_TRUE(log.Contains("拒绝投喂，打工猫继续偷懒"));
    // Accepting works from the lazy state without a feed call and starts a full period for the
    // current level.
    cat->AcceptFeedAndContinue();
    EXPECT_TRUE(cat->IsWorking());
    EXPECT_TRUE(log.Contains("投喂成功，打工猫继续工作120秒"));
}

} // namespace
