#pragma once
// Prizes of the yellow card's five areas; five "鱼" open the big-prize screen.
#include "data/tables/DataRow.h"

namespace data {

class YellowLotteryDataTable final : public DataRow<YellowLotteryDataTable> {
public:
    static constexpr std::string_view kTypeName = "YellowLotteryDataTable";

    // The prize's name.
    const std::string& Name() const { return m_Name; }
    // Picture under the cell, loaded as "Test/" + Path + ".png".
    const std::string& Path() const { return m_Path; }
    // Coins won.
    int32_t AddCoin() const { return m_AddCoin; }
    // Base draw weight.
    int32_t Weight() const { return m_Weight; }
    // Weight added per point of luck.
    int32_t LuckyEffect() const { return m_LuckyEffect; }

private:
    friend DataRow<YellowLotteryDataTable>;
    static constexpr auto Columns() {
        return std::tuple{Col("Name", &YellowLotteryDataTable::m_Name), Col("Path", &YellowLotteryDataTable::m_Path),
                          Col("AddCoin", &YellowLotteryDataTable::m_AddCoin),
                          Col("Weight", &YellowLotteryDataTable::m_Weight),
                          Col("LuckyEffect", &YellowLotteryDataTable::m_LuckyEffect)};
    }

    std::string m_Name;
    std::string m_Path;
    int32_t m_AddCoin = 0;
    int32_t m_Weight = 0;
    int32_t m_LuckyEffect = 0;
};

} // namespace data
