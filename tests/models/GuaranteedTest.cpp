/*
 * Exercises the counter that makes a lottery card due after a randomly drawn number of cards of
 * its kind. A record comes into being on first use with a target drawn from the kind's table row;
 * counting raises it, a trigger marks it, and a reset of a marked record zeroes the count and
 * draws a new target. The fixture loads the table and creates the model before the test body runs,
 * and tests swap in scripted draws where the exact target matters.
 */
#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <memory>

#include "ModelTestSupport.h"
#include "data/models/GameRandom.h"
#include "data/models/GuaranteedDataModel.h"
#include "data/tables/rows/GuaranteedTable.h"

using data::GameRandom;
using data::GuaranteedDataModel;
using data::LotteryType;

namespace {

// Draws given in advance: each Range call takes the next one.
class ScriptedSource final : public GameRandom::ISource {
public:
    explicit ScriptedSource(std::deque<int64_t> draws) : m_Draws(std::move(draws)) {}
    // A script needs at least as many values as the test will draw, since front() on an empty
    // deque is undefined. Values are handed out without a look at the bounds, which are only
    // recorded.
    int64_t Range(int64_t minInclusive, int64_t maxExclusive) override {
        ranges.push_back({minInclusive, maxExclusive});
        const int64_t v = m_Draws.front();
        m_Draws.pop_front();
        return v;
    }
    double Value() override { return 0.5; }
    std::vector<std::pair<int64_t, int64_t>> ranges;

private:
    std::deque<int64_t> m_Draws;
};

class GuaranteedTest : public models_test::ModelTest {
protected:
    GuaranteedTest() {
        // Row 3 names GreenLottery again with 100 to 100, so a lookup that took the last match
        // would show up as a target of 100.
        Table<data::GuaranteedTable>("\t1\t\tGreenLottery\t3\t5\n"
                                     "\t2\t\tRedLottery\t0\t0\n"
                                     "\t3\t\tGreenLottery\t100\t100\n");
        // A fixed seed keeps the statistical test below repeatable, so it cannot fail by chance on
        // one run and pass on the next.
        GameRandom::Seed(20240305);
        model = registry->GetOrCreate<GuaranteedDataModel>();
    }
    ~GuaranteedTest() override { GameRandom::SetSource(nullptr); }

    GuaranteedDataModel* model = nullptr;
};

TEST_F(GuaranteedTest, TargetsAreDrawnFromTheFirstMatchingRowWithBothEndsIncluded) {
    auto scripted = std::make_unique<ScriptedSource>(std::deque<int64_t>{4});
    ScriptedSource* source = scripted.get();
    GameRandom::SetSource(std::move(scripted));
    EXPECT_EQ(model->GetGuaranteedTarget(LotteryType::GreenLottery), 4);
    ASSERT_EQ(source->ranges.size(), 1u);
    EXPECT_EQ(source->ranges[0], (std::pair<int64_t, int64_t>{3, 6})); // [3, 5] widened by one
    EXPECT_EQ(Stored("GuaranteedDataModel"),
              R"({"m_GuaranteedInfos":[{"LotteryType":"GreenLottery","CurrentCount":0,"GuaranteedTarget":4,)"
              R"("HasTriggeredGuaranteed":false}]})");
    EXPECT_TRUE(log.Contains("初始化彩票保底: GreenLottery, 保底目标值: 4"));
}

TEST_F(GuaranteedTest, EveryTargetFromMinToMaxComesUpEvenly) {
    // Each reset after a given prize draws anew from [3, 5].
    std::array<int, 3> seen{};
    const int kDraws = 3000;
    for (int i = 0; i < kDraws; ++i) {
        // A reset draws only for a triggered record, so each round has to trigger first. The
        // target drawn when the record was made is replaced before it is read, so the 3000 counted
        // values come from resets.
        model->TriggerGuaranteed(LotteryType::GreenLottery);
        model->ResetGuaranteed(LotteryType::GreenLottery);
        const int32_t target = model->GetGuaranteedTarget(LotteryType::GreenLottery);
        ASSERT_GE(target, 3);
        ASSERT_LE(target, 5);
        ++seen[static_cast<size_t>(target - 3)];
    }
    double chi2 = 0;
    // Each target is expected 1000 times; counts of 1000, 1050 and 950 would give 0 + 2.5 + 2.5 =
    // 5, well under the limit.
    for (const int n : seen) chi2 += (n - kDraws / 3.0) * (n - kDraws / 3.0) / (kDraws / 3.0);
    EXPECT_LT(chi2, 13.8) << seen[0] << " " << seen[1] << " " << seen[2]; // 2 degrees of freedom, p = 0.001
}

TEST_F(GuaranteedTest, TheCardAfterTargetCountedCardsIsDueAndTheOneAfterStartsAgain) {
    // The first target, 3, lets cards one to three pass and count; card four finds a count of 3
    // and is due. Card five's reset draws 5, and cards five and six bring the count to 2.
    GameRandom::SetSource(std::make_unique<ScriptedSource>(std::deque<int64_t>{3, 5}));
    const auto openCard = [&] {
        model->ResetGuaranteed(LotteryType::GreenLottery);
        const bool due = model->IsGuaranteed(LotteryType::GreenLottery);
        if (due)
            model->TriggerGuaranteed(LotteryType::GreenLottery);
        else
            model->IncrementCount(LotteryType::GreenLottery); // when finished
        return due;
    };
    std::vector<bool> dues;
    for (int card = 0; card < 6; ++card) dues.push_back(openCard());
    EXPECT_EQ(dues, (std::vector<bool>{false, false, false, true, false, false}));
    EXPECT_EQ(model->GetGuaranteedTarget(LotteryType::GreenLottery), 5);
    EXPECT_EQ(model->GetCurrentCount(LotteryType::GreenLottery), 2);
    EXPECT_TRUE(log.Contains("重置彩票保底: GreenLottery, 新保底目标值: 5"));
    EXPECT_TRUE(log.Contains("增加彩票抽取次数: GreenLottery, 当前次数: 3"));
}

TEST_F(GuaranteedTest, ATargetOfZeroMakesTheFirstCardDue) {
    EXPECT_TRUE(model->IsGuaranteed(LotteryType::RedLottery));
}

TEST_F(GuaranteedTest, AResetOfARecordNeverTriggeredChangesAndSavesNothing) {
    model->IncrementCount(LotteryType::GreenLottery);
    // With the stored entry removed, any save made by the reset would bring it back.
    settings->RemoveSetting("GuaranteedDataModel");
    model->ResetGuaranteed(LotteryType::GreenLottery);
    EXPECT_FALSE(settings->HasSetting("GuaranteedDataModel"));
    EXPECT_EQ(model->GetCurrentCount(LotteryType::GreenLottery), 1);
}

TEST_F(GuaranteedTest, CountingGoesOnAfterATriggerUntilTheReset) {
    model->TriggerGuaranteed(LotteryType::RedLottery);
    model->IncrementCount(LotteryType::RedLottery);
    EXPECT_EQ(model->GetCurrentCount(LotteryType::RedLottery), 1);
    // The count of 1 is past the target of 0, yet the card is not due: the triggered mark holds
    // until a reset.
    EXPECT_FALSE(model->IsGuaranteed(LotteryType::RedLottery));
    model->ResetGuaranteed(LotteryType::RedLottery);
    EXPECT_EQ(model->GetCurrentCount(LotteryType::RedLottery), 0);
    EXPECT_TRUE(model->IsGuaranteed(LotteryType::RedLottery));
}

TEST_F(GuaranteedTest, AKindWithoutARowIsNeverDueAndEachCallSaysSo) {
    log.ExpectError("GuaranteedTable entry not found for YellowLottery");
    EXPECT_FALSE(model->IsGuaranteed(LotteryType::YellowLottery));
    model->IncrementCount(LotteryType::YellowLottery);
    model->TriggerGuaranteed(LotteryType::YellowLottery);
    EXPECT_EQ(model->GetCurrentCount(LotteryType::YellowLottery), 0);
    EXPECT_EQ(model->GetGuaranteedTarget(LotteryType::YellowLottery), 0);
    // The five calls above log one error each, as none of them finds or leaves a record to reuse.
    EXPECT_EQ(log.Count("GuaranteedTable entry not found for YellowLottery", engine::LogLevel::Error), 5);
    EXPECT_EQ(model->GetGuaranteedInfo(LotteryType::YellowLottery), nullptr);
    EXPECT_TRUE(model->GuaranteedInfos().empty());
}

TEST_F(GuaranteedTest, WithoutTheTableNothingIsMade) {
    tables->DestroyDataTable<data::GuaranteedTable>();
    log.ExpectError("GuaranteedTable not found!");
    EXPECT_FALSE(model->IsGuaranteed(LotteryType::GreenLottery));
    EXPECT_EQ(log.Count("GuaranteedTable not found!", engine::LogLevel::Error), 1);
    EXPECT_TRUE(model->GuaranteedInfos().empty());
}

TEST_F(GuaranteedTest, GettingARecordNeverMakesOne) {
    EXPECT_EQ(model->GetGuaranteedInfo(LotteryType::GreenLottery), nullptr);
    EXPECT_TRUE(model->GuaranteedInfos().empty());
    EXPECT_FALSE(settings->HasSetting("GuaranteedDataModel"));
}

} // namespace
