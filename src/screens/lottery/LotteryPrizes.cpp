/*
 * Works out what a red card pays for its stars and skulls, and formats the pay table and progress
 * texts shown to the player.
 */
#include "screens/lottery/LotteryPrizes.h"

#include <algorithm>

namespace screens {

LotteryPrizes::RedPayout LotteryPrizes::PayRed(int stars, int skulls) {
    RedPayout p;
    // Clamping keeps both counts inside the six-entry tables; 3 stars and 2 skulls give 10000 -
    // 100 = 9900.
    p.starPay = STAR_REWARDS[static_cast<size_t>(std::clamp(stars, 0, 5))];
    p.skullPay = SKULL_REWARDS[static_cast<size_t>(std::clamp(skulls, 0, 5))];
    p.total = p.starPay + p.skullPay;
    p.bigPrize = stars >= 5;
    return p;
}

std::string LotteryPrizes::RedPayTable() {
    std::string out = "星星奖励：\n";
    for (int n = 1; n <= 5; ++n)
        out += engine::text::Format("{0}个星星：+{1}\n", n, STAR_REWARDS[static_cast<size_t>(n)]);
    out += "骷髅惩罚：\n";
    for (int n = 1; n <= 5; ++n)
        out += engine::text::Format("{0}个骷髅：{1}\n", n, SKULL_REWARDS[static_cast<size_t>(n)]);
    return out + "\n";
}

std::string LotteryPrizes::ProgressLabel(float progress) {
    return engine::text::Format("{0:F1}%", progress * 100.f);
}

} // namespace screens
