#pragma once
// Prizes of the green card.
#include "data/tables/DataRow.h"

namespace data {

class GreenLotteryDataTable final : public DataRow<GreenLotteryDataTable> {
public:
    static constexpr std::string_view kTypeName = "GreenLotteryDataTable";

    // The prize's name in the prize list.
    const std::string& Name() const { return m_Name; }
    // Coins won.
    int32_t AddCoin() const { return m_AddCoin; }
    // Base draw weight.
    int32_t Weight() const { return m_Weight; }
    // Weight added per point of luck.
    int32_t LuckyEffect() const { return m_LuckyEffect; }

private:
    friend DataRow<GreenLotteryDataTable>;
    static constexpr auto Columns() {
        return std::tuple{
            Col("Name", &GreenLotteryDataTable::m_Name), Col("AddCoin", &GreenLotteryDataTable::m_AddCoin),
            Col("Weight", &GreenLotteryDataTable::m_Weight), Col("LuckyEffect", &GreenLotteryDataTable::m_LuckyEffect)};
    }

    std::string m_Name;
    int32_t m_AddCoin = 0;
    int32_t m_Weight = 0;
    int32_t m_LuckyEffect = 0;
};

} // namespace data
