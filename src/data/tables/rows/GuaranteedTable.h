#pragma once
// Guaranteed prizes, one row per card kind.
#include "data/tables/DataRow.h"

namespace data {

class GuaranteedTable final : public DataRow<GuaranteedTable> {
public:
    static constexpr std::string_view kTypeName = "GuaranteedTable";

    // The LotteryType member name.
    const std::string& Name() const { return m_Name; }
    // Smallest number of cards until the guaranteed prize.
    int32_t MinCount() const { return m_MinCount; }
    // Largest number, included.
    int32_t MaxCount() const { return m_MaxCount; }

private:
    friend DataRow<GuaranteedTable>;
    static constexpr auto Columns() {
        return std::tuple{Col("Name", &GuaranteedTable::m_Name), Col("MinCount", &GuaranteedTable::m_MinCount),
                          Col("MaxCount", &GuaranteedTable::m_MaxCount)};
    }

    std::string m_Name;
    int32_t m_MinCount = 0;
    int32_t m_MaxCount = 0;
};

} // namespace data
