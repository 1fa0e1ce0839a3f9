/*
 * Exercises the seven-day sign-in and the staged online rewards against small tables and a clock
 * that stands still until a test moves it. Signing in works out a day from the date of the first
 * sign-in, pays that day's row into a counter of the player and saves. Online time adds up in
 * seconds until it reaches the minutes of the current stage, whose reward can then be claimed.
 * Both halves live in one saved model, so releasing it and making it again stands for a restart of
 * the game.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RulesTestSupport.h"
#include "data/models/PlayerDataModel.h"
#include "data/models/SignInRewardDataModel.h"
#include "data/tables/rows/OnlineRewardsTable.h"
#include "data/tables/rows/SignInDataTable.h"
#include "framework/reference/ReferencePool.h"

using data::PlayerDataModel;
using data::PlayerDataType;
using data::SignInRewardDataModel;
using models_test::Heard;
using models_test::PlayerChange;
using namespace std::chrono_literals;

namespace {

// One row per day: id, name, amount and the player counter it is paid into, split by tabs. The
// leading tab leaves the first column empty. The tests count on the amounts, such as 2000 coins
// for day 1.
constexpr char kDays[] = "\t1\t\t金币\t2000\tPlayerDataType.Coins\n"
                         "\t2\t\t小鱼干\t5\tPlayerDataType.FishFood\n"
                         "\t3\t\t铲子\t100\tPlayerDataType.ShovelCount\n"
                         "\t4\t\t金币\t10000\tPlayerDataType.Coins\n"
                         "\t5\t\t小鱼干\t10\tPlayerDataType.FishFood\n"
                         "\t6\t\t铲子\t200\tPlayerDataType.ShovelCount\n"
                         "\t7\t\t金币\t50000\tPlayerDataType.Coins\n";
// The same layout with one more column, the online minutes a stage asks for: the 5 of stage 1 is
// shown as "05:00" and met at 300 seconds.
constexpr char kStages[] = "\t1\t\t金币\t3000\tPlayerDataType.Coins\t5\n"
                           "\t2\t\t小鱼干\t5\tPlayerDataType.FishFood\t10\n"
                           "\t3\t\t铲子\t100\tPlayerDataType.ShovelCount\t30\n";

class SignInRewardModelTest : public models_test::ModelTest {
protected:
    // 23:59 local time (UTC+8) on 01/06/2024.
    SignInRewardModelTest() : clock(models_test::Utc(2024, 6, 1, 15, 59, 0), "Asia/Shanghai") {
        config->AddConfig("DefaultCoins", "20");
        config->AddConfig("DefaultDiamonds", "0");
        Table<data::SignInDataTable>(kDays);
        Table<data::OnlineRewardsTable>(kStages);
    }

    SignInRewardDataModel* Model() { return registry->GetOrCreate<SignInRewardDataModel>(); }
    PlayerDataModel* Player() { return registry->GetOrCreate<PlayerDataModel>(); }
    // Stands for closing and reopening the game: the settings stay, so the next Model() starts
    // from what was saved. Pointers a test took earlier are dead after this and have to be fetched
    // again.
    void NewRun() {
        registry->ReleaseAll();
        framework::ReferencePool::ClearAll();
    }
    // Asks day by day from 1 to 7, so the result is ascending whatever order the days were signed
    // in.
    std::vector<int32_t> Signed() {
        std::vector<int32_t> days;
        for (int32_t d = 1; d <= 7; ++d)
            if (Model()->IsDaySigned(d)) days.push_back(d);
        return days;
    }

    models_test::PinnedClock clock;
};

TEST_F(SignInRewardModelTest, DayOneIsTheDateOfTheFirstSignInAndDayTwoBeginsAtMidnight) {
    SignInRewardDataModel* m = Model();
    EXPECT_EQ(m->GetTodaySignInDay(), 1);
    EXPECT_FALSE(m->HasSignedInToday());
    ASSERT_TRUE(m->SignIn());
    EXPECT_TRUE(m->HasSignedInToday());
    EXPECT_EQ(m->CurrentSignInDay(), 1);
    EXPECT_EQ(log.Count("签到成功！第1天，获得Coins: 2000", engine::LogLevel::Info), 1);
    // The stored start is midnight of the first day, not the 23:59 of the signing. Days are
    // therefore counted by date, and day 2 begins a single minute later.
    EXPECT_NE(Stored("SignInRewardDataModel").find(R"("m_SignInStartDate":"01/06/2024 00:00:00")"), std::string::npos);

    clock.Advance(1min);
    EXPECT_EQ(m->GetTodaySignInDay(), 2);
    EXPECT_FALSE(m->HasSignedInToday());
    // Day 2 is still unsigned here, but today does not count as missed.
    EXPECT_FALSE(m->HasMissedDays());
    ASSERT_TRUE(m->SignIn());
    EXPECT_EQ(Signed(), (std::vector<int32_t>{1, 2}));
    EXPECT_FALSE(m->SignIn()) << "nothing left to sign today";
    EXPECT_EQ(log.Count("没有可以签到或补签的天数！", engine::LogLevel::Warning), 1);
}

TEST_F(SignInRewardModelTest, TheRewardGoesToItsCounterWithItsEventAndNoUnlockCheck) {
    // Makes the player and empties the heard list first, so that the one event left to compare is
    // the reward's, 20 + 2000 = 2020.
    Player();
    Deliver();
    TakeHeard();
    ASSERT_TRUE(Model()->SignIn());
    Deliver();
    EXPECT_EQ(TakeHeard(), std::vector<Heard>{PlayerChange(PlayerDataType::Coins, 20, 2020)});
    EXPECT_EQ(log.Count("GameProgressTable"), 0) << "a reward through SetData runs no unlock check";
    clock.Advance(24h);
    ASSERT_TRUE(Model()->SignIn());
    EXPECT_EQ(Player()->FishFood(), 3 + 5);
    EXPECT_FALSE(settings->HasSetting("PlayerDataModel")) << "the player model saves by its own saves";
}

TEST_F(SignInRewardModelTest, MissedDaysAreMadeUpOneByOneAfterToday) {
    SignInRewardDataModel* m = Model();
    ASSERT_TRUE(m->SignIn());
    clock.Advance(24h);
    ASSERT_TRUE(m->SignIn());
    // The date goes from 02/06 to 05/06, which is day 5 and leaves days 3 and 4 missed. The three
    // calls that follow sign 5, then 3, then 4; after that days 6 and 7 still lie ahead, so a
    // further call is refused.
    clock.Advance(72h);
    EXPECT_EQ(m->GetTodaySignInDay(), 5);
    EXPECT_TRUE(m->HasMissedDays());
    EXPECT_EQ(m->GetFirstMissedDay(), 3);
    ASSERT_TRUE(m->SignIn());
    EXPECT_EQ(m->CurrentSignInDay(), 5) << "today first";
    ASSERT_TRUE(m->SignIn());
    ASSERT_TRUE(m->SignIn());
    EXPECT_EQ(Signed(), (std::vector<int32_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(log.Count("补签成功！第3天，获得ShovelCount: 100", engine::LogLevel::Info), 1);
    EXPECT_EQ(log.Count("补签成功！第4天，获得Coins: 10000", engine::LogLevel::Info), 1);
    EXPECT_FALSE(m->HasMissedDays());
    EXPECT_EQ(m->GetFirstMissedDay(), 0);
    EXPECT_FALSE(m->SignIn());
    EXPECT_EQ(log.Count("没有可以签到或补签的天数！", engine::LogLevel::Warning), 1);
}

TEST_F(SignInRewardModelTest, AfterAWeekTodayStaysDaySevenAndEveryMissedDayCanBeMadeUp) {
    SignInRewardDataModel* m = Model();
    ASSERT_TRUE(m->SignIn());
    NewRun(); // days pass with the game closed
    // By date this is day 11, held at 7. Once day 7 is signed the loop makes up 2 to 6 in rising
    // order, and the last of them completes the set.
    clock.Advance(24h * 10);
    m = Model();
    EXPECT_EQ(m->GetTodaySignInDay(), 7);
    ASSERT_TRUE(m->SignIn());
    EXPECT_EQ(m->CurrentSignInDay(), 7);
    for (int32_t day = 2; day <= 6; ++day) {
        EXPECT_FALSE(m->IsAllSignInCompleted()) << day;
        ASSERT_TRUE(m->SignIn());
        EXPECT_EQ(m->CurrentSignInDay(), day);
    }
    EXPECT_TRUE(m->IsAllSignInCompleted());
    EXPECT_EQ(log.Count("恭喜！已完成所有7天签到！", engine::LogLevel::Info), 1);
    EXPECT_TRUE(m->HasSignedInToday());
    EXPECT_FALSE(m->HasMissedDays());
    // After completion the refusal has its own warning, not the one for a day with nothing left to
    // sign.
    EXPECT_FALSE(m->SignIn());
    EXPECT_EQ(log.Count("已完成所有签到！", engine::LogLevel::Warning), 1);
    clock.Advance(24h * 30);
    EXPECT_EQ(m->GetTodaySignInDay(), 7);
    EXPECT_TRUE(m->HasSignedInToday()) << "completed for good";
}

TEST_F(SignInRewardModelTest, AClockSetBackBeforeDayOneReadsAsDayOne) {
    SignInRewardDataModel* m = Model();
    clock.Advance(48h);
    ASSERT_TRUE(m->SignIn()); // the start date is 03/06
    // Back to 31/05, three days before the stored start: the count would give -3 + 1 = -2 and is
    // held at 1. Day 1 is already signed, so the call below is refused and adds no day.
    clock.Advance(-72h);
    EXPECT_EQ(m->GetTodaySignInDay(), 1);
    EXPECT_TRUE(m->HasSignedInToday()) << "no red dot that signing would refuse";
    EXPECT_FALSE(m->HasMissedDays());
    EXPECT_FALSE(m->SignIn());
    EXPECT_EQ(log.Count("没有可以签到或补签的天数！", engine::LogLevel::Warning), 1);
    EXPECT_EQ(Signed(), std::vector<int32_t>{1});
}

TEST_F(SignInRewardModelTest, AnUnreadableStartDateReadsAsDayOne) {
    // "Monday" is not in the day/month/year form the model writes, so no distance in days can be
    // worked out and day 1 is taken. As 1 is among the signed days, today reads as signed.
    settings->SetString("SignInRewardDataModel",
                        R"({"m_CurrentSignInDay":3,"m_SignedDays":[1,2,3],"m_SignInStartDate":"Monday"})");
    EXPECT_EQ(Model()->GetTodaySignInDay(), 1);
    EXPECT_TRUE(Model()->HasSignedInToday());
}

TEST_F(SignInRewardModelTest, WithoutTheTableTheDayIsSignedWithoutAReward) {
    // Losing the table costs the reward, not the sign-in: the day is recorded and the coins stay
    // at the default 20.
    tables->DestroyDataTable<data::SignInDataTable>();
    ASSERT_TRUE(Model()->SignIn());
    EXPECT_TRUE(Model()->IsDaySigned(1));
    EXPECT_EQ(Player()->Coins(), 20);
}

TEST_F(SignInRewardModelTest, OnlineRewardsAreClaimedInOrderAsTheTimeAddsUp) {
    SignInRewardDataModel* m = Model();
    EXPECT_FALSE(m->CanClaimOnlineReward());
    EXPECT_FALSE(m->ClaimOnlineReward());
    EXPECT_EQ(log.Count("在线时间不足，无法领取奖励！", engine::LogLevel::Warning), 1);
    // Six hundred steps of one second make 10:00, enough for stage 1 at 300 seconds and, since a
    // claim leaves the time alone, for stage 2 at 600 directly after it.
    for (int i = 0; i < 600; ++i) m->UpdateOnlineTime(1);
    EXPECT_FALSE(settings->HasSetting("SignInRewardDataModel")) << "play time does not save by itself";
    EXPECT_EQ(m->GetFormattedOnlineTime(), "10:00");
    EXPECT_EQ(m->GetFormattedRequiredTime(), "05:00");

    ASSERT_TRUE(m->ClaimOnlineReward());
    EXPECT_EQ(log.Count("领取在线奖励成功！获得Coins: 3000", engine::LogLevel::Info), 1);
    EXPECT_EQ(m->CurrentOnlineRewardIndex(), 2);
    EXPECT_FLOAT_EQ(m->TotalOnlineTime(), 600) << "a claim does not spend the time";
    ASSERT_TRUE(m->ClaimOnlineReward());
    EXPECT_EQ(Player()->FishFood(), 8);
    EXPECT_FALSE(m->CanClaimOnlineReward());
    EXPECT_EQ(m->GetFormattedRequiredTime(), "30:00");

    // 600 + 1199.5 = 1799.5 falls half a second short of the 1800 for stage 3; the next 0.5 meets
    // it exactly, so reaching the limit is enough.
    m->UpdateOnlineTime(1199.5f);
    EXPECT_FALSE(m->CanClaimOnlineReward());
    m->UpdateOnlineTime(0.5f);
    ASSERT_TRUE(m->CanClaimOnlineReward());
    ASSERT_TRUE(m->ClaimOnlineReward());
    EXPECT_TRUE(m->IsAllOnlineRewardsCompleted());
    EXPECT_EQ(log.Count("已完成所有在线奖励！", engine::LogLevel::Info), 1);
    EXPECT_EQ(Player()->ShovelCount(), 130);
    m->UpdateOnlineTime(100000);
    EXPECT_FALSE(m->CanClaimOnlineReward()) << "completed for good";
    EXPECT_EQ(m->GetCurrentReward(), nullptr);
    EXPECT_EQ(m->GetFormattedOnlineTime(), "00:00");
}

TEST_F(SignInRewardModelTest, ThePreviousAndNextStagesStopAtTheEndsOfTheTable) {
    SignInRewardDataModel* m = Model();
    EXPECT_EQ(m->GetPreviousReward(), nullptr);
    ASSERT_NE(m->GetCurrentReward(), nullptr);
    EXPECT_EQ(m->GetCurrentReward()->Id(), 1);
    ASSERT_NE(m->GetNextReward(), nullptr);
    EXPECT_EQ(m->GetNextReward()->Id(), 2);
    // 1800 seconds cover all three stages. Two claims lead to stage 3, the last row, so there is a
    // previous reward but no next one.
    m->UpdateOnlineTime(1800);
    ASSERT_TRUE(m->ClaimOnlineReward());
    ASSERT_TRUE(m->ClaimOnlineReward());
    EXPECT_EQ(m->GetPreviousReward()->Id(), 2);
    EXPECT_EQ(m->GetNextReward(), nullptr);
    tables->DestroyDataTable<data::OnlineRewardsTable>();
    EXPECT_EQ(m->GetCurrentReward(), nullptr);
    EXPECT_FALSE(m->CanClaimOnlineReward());
    EXPECT_EQ(m->GetFormattedRequiredTime(), "00:00");
}

TEST_F(SignInRewardModelTest, AFrameNeverTakesPlayTimeBack) {
    SignInRewardDataModel* m = Model();
    m->UpdateOnlineTime(10);
    m->UpdateOnlineTime(-5);
    // Adding a NaN once would make the total NaN for good, and no stage's time would ever compare
    // as reached, so it has to be dropped like the negative step.
    m->UpdateOnlineTime(std::nanf(""));
    EXPECT_FLOAT_EQ(m->TotalOnlineTime(), 10);
    EXPECT_FLOAT_EQ(m->CurrentStageOnlineTime(), 10);
}

TEST_F(SignInRewardModelTest, ItsOwnSaveStampsTheTimeAndTheReleaseDoesNot) {
    SignInRewardDataModel* m = Model();
    ASSERT_TRUE(m->SignIn());
    m->UpdateOnlineTime(61.25f);
    const std::string signedAt = clock.LocalText();
    clock.Advance(30s);
    // Happens at 23:59:30, yet the saved stamp stays at the 23:59:00 of the sign-in, while the
    // 61.25 seconds are written.
    registry->ReleaseAll();
    EXPECT_EQ(Stored("SignInRewardDataModel"),
              R"({"m_CurrentSignInDay":1,"m_LastSignInTime":"01/06/2024 23:59:00","m_SignedDays":[1],)"
              R"("m_SignInStartDate":"01/06/2024 00:00:00","m_CurrentOnlineRewardIndex":1,"m_TotalOnlineTime":61.25,)"
              R"("m_CurrentStageOnlineTime":61.25,"m_AllOnlineRewardsCompleted":false,"m_AllSignInCompleted":false,)"
              R"("m_LastSaveTime":"01/06/2024 23:59:00"})")
        << "the release saves the play time, and the stamp of the last own save";

    registry->GetOrCreate<SignInRewardDataModel>();
    // Goes through the model's own save, which stamps the current time. The clock has not moved
    // since the release, so 23:59:30 has to appear.
    registry->PersistAll(); // the exit sequence's save
    EXPECT_NE(Stored("SignInRewardDataModel").find(R"("m_LastSaveTime":"01/06/2024 23:59:30")"), std::string::npos);
}

TEST_F(SignInRewardModelTest, ASaveOfAnEarlierBuildReadsThePrefixedMembersOnly) {
    settings->SetString("SignInRewardDataModel",
                        R"({"m_CurrentSignInDay":2,"m_LastSignInTime":"31/05/2024 09:00:00","m_SignedDays":[1,2,2],)"
                        R"("m_SignInStartDate":"30/05/2024 00:00:00","m_CurrentOnlineRewardIndex":3,)"
                        R"("m_TotalOnlineTime":1500.5,"m_CurrentStageOnlineTime":1500.5,)"
                        R"("m_AllOnlineRewardsCompleted":false,"m_AllSignInCompleted":false,)"
                        R"("m_LastSaveTime":"31/05/2024 09:10:00","CurrentSignInDay":1,)"
                        R"("CurrentOnlineRewardIndex":1,"TotalOnlineTime":5.0,"CurrentStageOnlineTime":5.0})");
    // The repeated 2 is dropped from the signed days and the members without the prefix are
    // ignored, so the reward index is 3 and not 1. From 30/05 to 01/06 is two days, which makes
    // today day 3.
    SignInRewardDataModel* m = Model();
    EXPECT_EQ(m->CurrentSignInDay(), 2);
    EXPECT_EQ(m->CurrentOnlineRewardIndex(), 3);
    EXPECT_FLOAT_EQ(m->TotalOnlineTime(), 1500.5f);
    EXPECT_EQ(m->GetTodaySignInDay(), 3);
    EXPECT_FALSE(m->HasSignedInToday());
    EXPECT_FALSE(m->HasMissedDays());
    // Making the text does not stamp the time: m_LastSaveTime is still the loaded one.
    EXPECT_EQ(m->ToSaveText(),
              R"({"m_CurrentSignInDay":2,"m_LastSignInTime":"31/05/2024 09:00:00","m_SignedDays":[1,2],)"
              R"("m_SignInStartDate":"30/05/2024 00:00:00","m_CurrentOnlineRewardIndex":3,)"
              R"("m_TotalOnlineTime":1500.5,"m_CurrentStageOnlineTime":1500.5,)"
              R"("m_AllOnlineRewardsCompleted":false,"m_AllSignInCompleted":false,)"
              R"("m_LastSaveTime":"31/05/2024 09:10:00"})");
}

TEST_F(SignInRewardModelTest, ARewardOnAFullCounterSaturates) {
    // 2,147,482,000 plus the 2000 of day 1 is 353 above the largest int32_t, so the sum has to be
    // held at the top; plain 32-bit addition would overflow.
    Player()->SetData(PlayerDataType::Coins, 2'147'482'000, false);
    ASSERT_TRUE(Model()->SignIn());
    EXPECT_EQ(Player()->Coins(), 2'147'483'647);
}

} // namespace
