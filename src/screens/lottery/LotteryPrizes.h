#pragma once
// What the cards pay and show, apart from their forms: the red card's pay table, the yellow
// card's sum and fish prize, the prize lists and the labels.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/text/Format.h"

namespace screens {

class LotteryPrizes {
public:
    // --- Red card ---
    // Index = number of stars (skulls), capped at 5.
    static constexpr std::array<int32_t, 6> STAR_REWARDS{0, 100, 1000, 10000, 100000, 1000000};
    static constexpr std::array<int32_t, 6> SKULL_REWARDS{0, -10, -100, -1000, -10000, -100000};
    // The number pictures a "数字" cell picks from.
    static constexpr std::array<std::string_view, 20> NumbersImages{"03", "05", "28", "29", "33", "36", "37",
                                                                    "38", "39", "42", "44", "58", "61", "66",
                                                                    "77", "79", "80", "82", "88", "99"};
    struct RedPayout {
        int32_t starPay = 0;
        int32_t skullPay = 0;
        int32_t total = 0;
        // Five stars or more pay through the big-prize popup.
        bool bigPrize = false;
    };
    static RedPayout PayRed(int stars, int skulls);
    // "星星奖励：\n1个星星：+100\n…5个骷髅：-100000\n\n".
    static std::string RedPayTable();

    // --- Yellow card ---
    static constexpr std::string_view kFishName = "鱼";

    // --- All cards ---
    // The sprite key of a prize or cell picture: "Test/" + name + ".png".
    static std::string PictureKey(std::string_view name) { return "Test/" + std::string(name) + ".png"; }
    // One "{Name} {AddCoin}\n" line per row of the table, in table order.
    template <class Row, class Table> static std::string PrizeList(const Table& table) {
        std::string out;
        for (int i = 0; i < table.Count(); ++i) {
            const auto& row = static_cast<const Row&>(table.RowAt(static_cast<size_t>(i)));
            out += engine::text::Format("{0} {1}\n", row.Name(), row.AddCoin());
        }
        return out;
    }
    // A share of 0..1 as "{0:F1}%" of its percentage (0.8 → "80.0%").
    static std::string ProgressLabel(float progress);
};

} // namespace screens
