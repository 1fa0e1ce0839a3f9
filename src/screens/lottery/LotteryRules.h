#pragma once
// The rules the green, yellow and red cards share: the red-charm and guarantee check at open,
// the weighted prize draw with luck and the upgrade bonus, and the guarantee count at
// settlement. Each card passes its own LotteryCard values.
//
// [SECTION] Open. A red charm in effect is spent at once (ConsumeRedCharm, the card's charm log);
//   only without one is the guarantee looked at: ResetGuaranteed (a new cycle after a given
//   prize), then IsGuaranteed; a due prize is marked given (TriggerGuaranteed) and logged. Either
//   way the card gives its best row on every draw.
//
// [SECTION] Draw (LotteryDraw). The table is read once per card: missing or empty logs the card's
//   error and yields nothing. Otherwise bonus = L + U, L the luck of the charm in effect and U
//   the card's luck upgrade effect rounded half to even; each row weighs
//   max(0, Weight + bonus × LuckyEffect), and when those sum below 1 the raw max(0, Weight) are
//   used instead. A draw takes r uniform in [0, sum) and yields the first row, in table order,
//   whose running total exceeds r. When every weight is 0 nothing is drawn (logged once per
//   card). A card clears its slots before drawing, so a slot that draws nothing stays empty and
//   pays nothing, never the previous card's prize.
//
// [SECTION] Best row. Rows with coins (green, yellow): the highest AddCoin, the earliest on a
//   tie. The red card: the first row named "星星", else the first row.
//
// [SECTION] Count. At settlement one draw is added to the card's guarantee counter unless the
//   card gave its best row through a charm or a guarantee. All three cards count at settlement
//   itself: a count left for a later frame was lost when the form closed at once.
//
// Main thread only. Without the data models every check answers "no" and the bonus is 0.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "data/models/ModelEnums.h"
#include "data/models/ModelRuntime.h"
#include "framework/core/FrameworkLog.h"

namespace screens {

struct LotteryCard {
    data::LotteryType lottery;
    data::UpgradeType luckUpgrade;
    std::string_view tableName;
    std::string_view charmLog;
    std::string_view guaranteeLog;
};

inline constexpr LotteryCard kGreenCard{data::LotteryType::GreenLottery, data::UpgradeType::GreenLottery,
                                        "GreenLotteryDataTable", "红色幸运符生效！绿色彩票将获得最好奖励",
                                        "绿色彩票触发保底！将获得最好奖励"};
inline constexpr LotteryCard kYellowCard{data::LotteryType::YellowLottery, data::UpgradeType::YellowLottery,
                                         "YellowLotteryDataTable", "红色幸运符生效！黄色彩票所有蒙版将获得最好奖励",
                                         "黄色彩票触发保底！所有蒙版将获得最好奖励"};
inline constexpr LotteryCard kRedCard{data::LotteryType::RedLottery, data::UpgradeType::RedLottery,
                                      "RedLotteryDataTable", "红色幸运符生效！红色彩票所有蒙版将获得最好奖励",
                                      "红色彩票触发保底！所有蒙版将获得最好奖励"};

class LotteryRules {
public:
    // Spends the red charm in effect and logs the card's charm text; false (nothing spent) when
    // none is in effect.
    static bool ConsumeRedCharm(const LotteryCard& card);
    // The guarantee step of an open without a charm; true when the card's prize was due (it is
    // now marked given).
    static bool CheckGuaranteed(const LotteryCard& card);
    // L + U for the card's draws.
    static int32_t LuckBonus(const LotteryCard& card);
    // max(0, weight + bonus × luckyEffect), saturated to 32 bits.
    static int32_t AdjustedWeight(int32_t weight, int32_t luckyEffect, int32_t bonus);
    // The index of the first weight whose running total exceeds a uniform r in [0, sum); −1 when
    // all are 0. The sum saturates at the largest 32-bit value.
    static int PickIndex(std::span<const int32_t> weights);
    // The settlement's count: IncrementCount unless the best row came from a charm or a guarantee.
    static void CountDraw(const LotteryCard& card, bool gaveBestReward);
};

// One card's draws from its prize table, weighed once.
template <class Row> class LotteryDraw {
public:
    // Reads the table and, unless the card gives its best row, the weights.
    LotteryDraw(const LotteryCard& card, bool bestReward) : m_Card(card), m_Best(bestReward) {
        const auto* table = data::FindTable<Row>();
        if (!table) {
            framework::Log::Error("{0} not found!", card.tableName);
            return;
        }
        data::ForEachRow(*table, [this](const Row& row) { m_Rows.push_back(&row); });
        if (m_Rows.empty()) {
            framework::Log::Error("No rewards in {0}!", card.tableName);
            return;
        }
        if (m_Best) return;
        const int32_t bonus = LotteryRules::LuckBonus(card);
        int64_t sum = 0;
        for (const Row* row : m_Rows) {
            m_Weights.push_back(LotteryRules::AdjustedWeight(row->Weight(), row->LuckyEffect(), bonus));
            sum += m_Weights.back();
        }
        if (sum < 1)
            for (size_t i = 0; i < m_Rows.size(); ++i) m_Weights[i] = std::max<int32_t>(0, m_Rows[i]->Weight());
    }

    bool HasRows() const { return !m_Rows.empty(); }
    const std::vector<int32_t>& Weights() const { return m_Weights; }

    // The card's best row; nullptr without rows.
    const Row* Best() const {
        if (m_Rows.empty()) return nullptr;
        if constexpr (requires(const Row& r) { r.AddCoin(); }) {
            const Row* best = m_Rows.front();
            for (const Row* row : m_Rows)
                if (row->AddCoin() > best->AddCoin()) best = row;
            return best;
        } else {
            for (const Row* row : m_Rows)
                if (row->Name() == "星星") return row;
            return m_Rows.front();
        }
    }

    // One draw: the best row with the best reward, else a weighted pick; nullptr when nothing
    // can be drawn.
    const Row* Draw() {
        if (m_Rows.empty()) return nullptr;
        if (m_Best) return Best();
        const int i = LotteryRules::PickIndex(m_Weights);
        if (i < 0) {
            if (!m_LoggedNothing) framework::Log::Warning("{0}: 所有奖励的权重都为0，没有抽出奖励", m_Card.tableName);
            m_LoggedNothing = true;
            return nullptr;
        }
        return m_Rows[static_cast<size_t>(i)];
    }

private:
    LotteryCard m_Card;
    bool m_Best;
    bool m_LoggedNothing = false;
    std::vector<const Row*> m_Rows;
    std::vector<int32_t> m_Weights;
};

} // namespace screens
