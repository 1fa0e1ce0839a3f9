// The red card's pay table and the cards' texts.
#include <gtest/gtest.h>

#include <array>

#include "screens/lottery/LotteryPrizes.h"

using screens::LotteryPrizes;

namespace {

// Checks the red card's pay as a pure function of the star and skull counts. Each star up to five
// multiplies the pay by ten, starting at 100, and skulls take away in the same way, starting at
// 10.
TEST(LotteryPrizes, RedPayTableByCountCappedAtFive) {
    struct Case {
        int stars, skulls;
        int32_t total;
        bool bigPrize;
    };
    for (const Case& c : std::array<Case, 7>{{{0, 0, 0, false},
                                              {1, 0, 100, false},
                                              {3, 2, 9900, false},
                                              {4, 4, 90000, false},
                                              {5, 1, 999990, true},
                                              {6, 0, 1000000, true},
                                              {0, 7, -100000, false}}}) {
        const auto pay = LotteryPrizes::PayRed(c.stars, c.skulls);
        EXPECT_EQ(pay.total, c.total) << c.stars << " stars, " << c.skulls << " skulls";
        EXPECT_EQ(pay.total, pay.starPay + pay.skullPay);
        EXPECT_EQ(pay.bigPrize, c.bigPrize) << c.stars << " stars";
    }
    // The highest count a card of 25 cells can hold still pays as five.
    EXPECT_EQ(LotteryPrizes::PayRed(25, 0).total, 1000000);
}

TEST(LotteryPrizes, RedPayTableText) {
    EXPECT_EQ(LotteryPrizes::RedPayTable(), "星星奖励：\n"
                                            "1个星星：+100\n2个星星：+1000\n3个星星：+10000\n4个星星：+100000\n"
                                            "5个星星：+1000000\n"
                                            "骷髅惩罚：\n"
                                            "1个骷髅：-10\n2个骷髅：-100\n3个骷髅：-1000\n4个骷髅：-10000\n"
                                            "5个骷髅：-100000\n\n");
}

TEST(LotteryPrizes, ProgressLabelsAndPictureKeys) {
    // The label keeps one decimal even for whole percentages.
    EXPECT_EQ(LotteryPrizes::ProgressLabel(0.8f), "80.0%");
    EXPECT_EQ(LotteryPrizes::ProgressLabel(0.f), "0.0%");
    EXPECT_EQ(LotteryPrizes::ProgressLabel(1.f), "100.0%");
    EXPECT_EQ(LotteryPrizes::PictureKey("星星"), "Test/星星.png");
}

} // namespace
