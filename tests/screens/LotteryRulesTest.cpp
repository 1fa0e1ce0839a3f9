// The prize rules the three cards share: weights with luck and the upgrade bonus, the weighted
// pick, the best rows, the charm and guarantee checks and the count.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "LotteryTestSupport.h"
#include "data/tables/rows/GreenLotteryDataTable.h"
#include "data/tables/rows/GuaranteedTable.h"
#include "data/tables/rows/RedLotteryDataTable.h"
#include "data/tables/rows/UpgradeTable.h"
#include "data/tables/rows/YellowLotteryDataTable.h"
#include "screens/lottery/LotteryRules.h"

using namespace lottery_test;
using data::GreenLotteryDataTable;
using data::RedLotteryDataTable;
using data::YellowLotteryDataTable;
using screens::kGreenCard;
using screens::kRedCard;
using screens::kYellowCard;
using screens::LotteryDraw;
using screens::LotteryRules;

namespace {

// Checks the shared prize rules by filling small text tables, setting an upgrade level or a charm,
// and reading back the bonus, the weights or the drawn row. Luck feeds the weights and the weights
// feed the pick, so the tests go from plain arithmetic up to draws. The table and the luck are put
// in place before a LotteryDraw is built, and a changed bonus gets a new one. Scripted numbers pin
// single picks, while a fixed seed keeps the statistical test repeatable. The last tests cover the
// charm and the guarantee, whose state lives in the data models.
class LotteryRulesTest : public LotteryTest {
protected:
    // The red luck upgrade at `level` levels of `perLevel` each.
    void RedUpgrade(float perLevel, int level) {
        // The bonus comes from perLevel times level, so 0.5 at level 5 is 2.5 before rounding. A
        // second call refills the table, which lets one test try several bonuses.
        Table<data::UpgradeTable>(std::string("\t5\t\t红彩幸运\t更容易出星星\t10\t5000\t5000\t") +
                                  std::to_string(perLevel) + "\tUpgrade/RedLottery.png\n");
        Upgrades()->SetLevel(data::UpgradeType::RedLottery, level);
    }
};

TEST(LotteryWeights, LuckMovesEachRowByItsEffectAndNeverBelowZero) {
    struct Case {
        int32_t weight, effect, bonus, expected;
    };
    // The result is weight + bonus x effect, held between 0 and the largest int32. For 40, -4, 11
    // the sum is -4 and gives 0. The last case reaches 3000000000, which needs arithmetic wider
    // than 32 bits before it is cut to 2147483647.
    for (const Case& c : std::array<Case, 6>{{{0, 10, 2, 20},
                                              {0, 10, 4, 40},
                                              {22, 1, 0, 22},
                                              {40, -4, 3, 28},
                                              {40, -4, 11, 0},
                                              {2000000000, 1000, 1000000, 2147483647}}})
        EXPECT_EQ(LotteryRules::AdjustedWeight(c.weight, c.effect, c.bonus), c.expected)
            << c.weight << " + " << c.bonus << " x " << c.effect;
}

// The two ties tell half-to-even from its neighbours: rounding half up would turn 2.5 into 3, and
// truncation would turn 3.5 into 3. A step of 0.5 is exact in binary, so both products are true
// ties.
TEST_F(LotteryRulesTest, UpgradeBonusRoundsHalfToEven) {
    Table<RedLotteryDataTable>("\t1\t\t星星\t0\t10\t星星\n\t2\t\t数字\t5\t0\t数字\n");
    RedUpgrade(0.5f, 5); // 2.5 → 2
    EXPECT_EQ(LotteryRules::LuckBonus(kRedCard), 2);
    // The star row has weight 0 and lives on luck alone: 0 + 2 x 10 = 20. The number row has
    // effect 0 and stays at 5.
    EXPECT_EQ((LotteryDraw<RedLotteryDataTable>(kRedCard, false).Weights()), (std::vector<int32_t>{20, 5}));
    RedUpgrade(0.5f, 7); // 3.5 → 4
    EXPECT_EQ((LotteryDraw<RedLotteryDataTable>(kRedCard, false).Weights()), (std::vector<int32_t>{40, 5}));
    // Another card's upgrade does not count.
    EXPECT_EQ(LotteryRules::LuckBonus(kGreenCard), 0);
}

TEST_F(LotteryRulesTest, TheCharmInEffectAddsItsLuck) {
    Table<data::UpgradeTable>("\t4\t\t黄彩幸运\t更容易中大奖\t5\t1500\t1500\t1\tUpgrade/YellowLottery.png\n");
    Upgrades()->SetLevel(data::UpgradeType::YellowLottery, 1);
    Charms()->ActivateCharm(2, "Yellow", 2, 120.f, data::LuckyCharmQuality::Yellow);
    // Upgrade and charm add up: 1 + 2 = 3. The rows below then become 40 - 3 x 4 = 28 and 3 + 3 x
    // 2 = 9.
    EXPECT_EQ(LotteryRules::LuckBonus(kYellowCard), 3);
    Table<YellowLotteryDataTable>("\t1\t\t铜钱\t铜钱\t5\t40\t-4\n\t5\t\t鱼\t鱼\t200\t3\t2\n");
    EXPECT_EQ((LotteryDraw<YellowLotteryDataTable>(kYellowCard, false).Weights()), (std::vector<int32_t>{28, 9}));
}

TEST_F(LotteryRulesTest, RawWeightsDecideWhenLuckLeavesNothing) {
    Table<RedLotteryDataTable>("\t1\t\t星星\t22\t-30\t星星\n\t2\t\t骷髅\t12\t-30\t骷髅\n");
    // A bonus of 1 takes the rows to 22 - 30 and 12 - 30, both held at 0. With nothing left to
    // pick from, the draw uses the table's own 22 and 12.
    RedUpgrade(1.f, 1);
    EXPECT_EQ((LotteryDraw<RedLotteryDataTable>(kRedCard, false).Weights()), (std::vector<int32_t>{22, 12}));
}

TEST_F(LotteryRulesTest, DrawTakesTheFirstRowWhoseRunningTotalExceedsTheNumber) {
    Table<GreenLotteryDataTable>("\t1\t\t小奖\t10\t3\t0\n\t2\t\t空\t0\t0\t0\n\t3\t\t大奖\t40\t5\t0\n");
    // Weights 3, 0, 5 give running totals 3, 3, 8. Numbers 0 and 2 lie below 3 and pick row 1; 3
    // does not, and skips row 2 as well, since a zero weight adds nothing to the total.
    ScriptedRandom* rng = Script({0, 2, 3, 7});
    LotteryDraw<GreenLotteryDataTable> draw(kGreenCard, false);
    std::vector<int32_t> ids;
    for (int i = 0; i < 4; ++i) ids.push_back(draw.Draw()->Id());
    EXPECT_EQ(ids, (std::vector<int32_t>{1, 1, 3, 3}));
    ASSERT_EQ(rng->asks.size(), 4u);
    EXPECT_EQ(rng->asks[0].min, 0);
    // The upper bound is the weight total and has to be exclusive: a number of 8 would exceed no
    // row's running total.
    EXPECT_EQ(rng->asks[0].max, 8);
}

TEST_F(LotteryRulesTest, DrawsFollowTheWeights) {
    data::DataTableExtension::LoadDataTable(*tables, "RedLotteryDataTable", "", false, nullptr);
    Step();
    LotteryDraw<RedLotteryDataTable> draw(kRedCard, false);
    // The chi-square below relies on this: the weights add up to 1000, the divisor used there, and
    // the ids 1 to 3 serve as indexes. Of 40000 draws, 880, 480 and 38640 are expected.
    ASSERT_EQ(draw.Weights(), (std::vector<int32_t>{22, 12, 966}));
    constexpr int n = 40000;
    std::array<int, 3> seen{};
    for (int i = 0; i < n; ++i) ++seen[static_cast<size_t>(draw.Draw()->Id() - 1)];
    double chi2 = 0;
    for (size_t i = 0; i < 3; ++i) {
        const double expected = n * draw.Weights()[i] / 1000.0;
        chi2 += (seen[i] - expected) * (seen[i] - expected) / expected;
    }
    EXPECT_LT(chi2, 13.82) << seen[0] << " " << seen[1] << " " << seen[2]; // 2 degrees, p = 0.001
}

TEST_F(LotteryRulesTest, NothingIsDrawnWithoutRowsOrWeights) {
    log.ExpectError("RedLotteryDataTable not found!");
    log.ExpectError("No rewards in YellowLotteryDataTable!");
    DropTable<RedLotteryDataTable>();
    LotteryDraw<RedLotteryDataTable> missing(kRedCard, true);
    EXPECT_FALSE(missing.HasRows());
    EXPECT_EQ(missing.Draw(), nullptr);
    EXPECT_EQ(log.Count("RedLotteryDataTable not found!", engine::LogLevel::Error), 1);

    Table<YellowLotteryDataTable>("");
    LotteryDraw<YellowLotteryDataTable> empty(kYellowCard, false);
    EXPECT_EQ(empty.Draw(), nullptr);
    EXPECT_EQ(log.Count("No rewards in YellowLotteryDataTable!", engine::LogLevel::Error), 1);

    // Neither the adjusted nor the raw weights hold a positive value here, so the fallback to raw
    // weights cannot help. Two draws return null without asking for a random number, and the
    // warning appears once for both.
    Table<GreenLotteryDataTable>("\t1\t\t谢谢惠顾\t0\t0\t-2\n\t2\t\t小奖\t10\t-5\t0\n");
    ScriptedRandom* rng = Script({});
    LotteryDraw<GreenLotteryDataTable> zero(kGreenCard, false);
    EXPECT_EQ(zero.Draw(), nullptr);
    EXPECT_EQ(zero.Draw(), nullptr);
    EXPECT_TRUE(rng->asks.empty());
    EXPECT_EQ(log.Count("GreenLotteryDataTable: 所有奖励的权重都为0，没有抽出奖励", engine::LogLevel::Warning), 1);
}

TEST_F(LotteryRulesTest, BestRows) {
    ScriptedRandom* rng = Script({});
    Table<GreenLotteryDataTable>("\t1\t\t小奖\t10\t50\t0\n\t2\t\t中奖\t50\t5\t0\n\t3\t\t中奖二\t50\t5\t0\n");
    LotteryDraw<GreenLotteryDataTable> green(kGreenCard, true);
    // Rows 2 and 3 tie at a reward of 50 and the earlier one wins. Row 1 weighs ten times as much,
    // but weight plays no part.
    EXPECT_EQ(green.Draw()->Id(), 2);

    Table<YellowLotteryDataTable>(
        "\t1\t\t铜钱\t铜钱\t5\t40\t-4\n\t5\t\t鱼\t鱼\t200\t3\t2\n\t6\t\t金条\t金条\t35\t18\t2\n");
    LotteryDraw<YellowLotteryDataTable> yellow(kYellowCard, true);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(yellow.Draw()->Name(), "鱼");

    Table<RedLotteryDataTable>("\t1\t\t骷髅\t12\t-1\t骷髅\n\t2\t\t星星\t22\t1\t数字\n\t3\t\t星星\t9\t1\t星星\n");
    // For the red card the name marks a star: row 2 qualifies although its picture is a number.
    EXPECT_EQ((LotteryDraw<RedLotteryDataTable>(kRedCard, true).Draw()->Id()), 2);
    Table<RedLotteryDataTable>("\t7\t\t骷髅\t12\t-1\t骷髅\n\t8\t\t数字\t966\t0\t数字\n");
    // Without a star row the first row is given, even though the second weighs 966.
    EXPECT_EQ((LotteryDraw<RedLotteryDataTable>(kRedCard, true).Draw()->Id()), 7);
    EXPECT_TRUE(rng->asks.empty());
}

TEST_F(LotteryRulesTest, ARedCharmIsSpentWithTheCardsLog) {
    EXPECT_FALSE(LotteryRules::ConsumeRedCharm(kRedCard));
    GiveRedCharm();
    ASSERT_TRUE(Charms()->HasRedCharm());
    // The charm's quality is red, yet a yellow card can spend it; the card only decides the name
    // in the log.
    EXPECT_TRUE(LotteryRules::ConsumeRedCharm(kYellowCard));
    EXPECT_FALSE(Charms()->HasRedCharm());
    EXPECT_TRUE(Charms()->GetActiveCharms().empty());
    EXPECT_TRUE(log.Contains("红色幸运符生效！黄色彩票所有蒙版将获得最好奖励"));
}

TEST_F(LotteryRulesTest, ADueGuaranteeIsGivenOnceAndTheCountRestarts) {
    // The target is drawn between the two last columns, so equal values fix it at 2.
    Table<data::GuaranteedTable>("\t3\t\tRedLottery\t2\t2\n");
    EXPECT_FALSE(LotteryRules::CheckGuaranteed(kRedCard));
    LotteryRules::CountDraw(kRedCard, false);
    LotteryRules::CountDraw(kRedCard, true); // a best card is not counted
    EXPECT_EQ(Guaranteed()->GetCurrentCount(data::LotteryType::RedLottery), 1);
    LotteryRules::CountDraw(kRedCard, false);
    EXPECT_TRUE(LotteryRules::CheckGuaranteed(kRedCard));
    EXPECT_TRUE(log.Contains("红色彩票触发保底！所有蒙版将获得最好奖励"));
    EXPECT_FALSE(Guaranteed()->IsGuaranteed(data::LotteryType::RedLottery));
    // The next card starts a new cycle.
    EXPECT_FALSE(LotteryRules::CheckGuaranteed(kRedCard));
    EXPECT_EQ(Guaranteed()->GetCurrentCount(data::LotteryType::RedLottery), 0);
}

} // namespace
