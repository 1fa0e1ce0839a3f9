#pragma once
// Symbols of the red card's 25 cells: "星星" stars, "骷髅" skulls, anything else a number.
#include "data/tables/DataRow.h"

namespace data {

class RedLotteryDataTable final : public DataRow<RedLotteryDataTable> {
public:
    static constexpr std::string_view kTypeName = "RedLotteryDataTable";

    // The symbol.
    const std::string& Name() const { return m_Name; }
    // Base draw weight.
    int32_t Weight() const { return m_Weight; }
    // Weight added per point of luck.
    int32_t LuckyEffect() const { return m_LuckyEffect; }
    // Picture under the cell, "Test/" + Path + ".png"; "数字" picks a number picture.
    const std::string& Path() const { return m_Path; }

private:
    friend DataRow<RedLotteryDataTable>;
    static constexpr auto Columns() {
        return std::tuple{Col("Name", &RedLotteryDataTable::m_Name), Col("Weight", &RedLotteryDataTable::m_Weight),
                          Col("LuckyEffect", &RedLotteryDataTable::m_LuckyEffect),
                          Col("Path", &RedLotteryDataTable::m_Path)};
    }

    std::string m_Name;
    int32_t m_Weight = 0;
    int32_t m_LuckyEffect = 0;
    std::string m_Path;
};

} // namespace data
