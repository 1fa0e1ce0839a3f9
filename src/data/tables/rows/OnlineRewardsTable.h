#pragma once
// Online-time rewards, Id = the stage, from 1 without gaps.
#include "data/tables/DataRow.h"

namespace data {

class OnlineRewardsTable final : public DataRow<OnlineRewardsTable> {
public:
    static constexpr std::string_view kTypeName = "OnlineRewardsTable";

    // Icon "Test/" + IconPath + ".png", and the reward's name in the claim toast.
    const std::string& IconPath() const { return m_IconPath; }
    // Amount added.
    int32_t AddCount() const { return m_AddCount; }
    // The counter that receives it.
    data::PlayerDataType PlayerDataType() const { return m_PlayerDataType; }
    // Total online minutes the stage needs.
    int32_t Minutes() const { return m_Minutes; }

private:
    friend DataRow<OnlineRewardsTable>;
    static constexpr auto Columns() {
        return std::tuple{Col("IconPath", &OnlineRewardsTable::m_IconPath),
                          Col("AddCount", &OnlineRewardsTable::m_AddCount),
                          Col("PlayerDataType", &OnlineRewardsTable::m_PlayerDataType),
                          Col("Minutes", &OnlineRewardsTable::m_Minutes)};
    }

    std::string m_IconPath;
    int32_t m_AddCount = 0;
    data::PlayerDataType m_PlayerDataType = data::PlayerDataType::Coins;
    int32_t m_Minutes = 0;
};

} // namespace data
