#pragma once
// Sign-in rewards, Id = the day (1 to 7).
#include "data/tables/DataRow.h"

namespace data {

class SignInDataTable final : public DataRow<SignInDataTable> {
public:
    static constexpr std::string_view kTypeName = "SignInDataTable";

    // Icon, "Test/" + IconPath + ".png".
    const std::string& IconPath() const { return m_IconPath; }
    // Amount added.
    int32_t AddCount() const { return m_AddCount; }
    // The counter that receives it.
    data::PlayerDataType PlayerDataType() const { return m_PlayerDataType; }

private:
    friend DataRow<SignInDataTable>;
    static constexpr auto Columns() {
        return std::tuple{Col("IconPath", &SignInDataTable::m_IconPath), Col("AddCount", &SignInDataTable::m_AddCount),
                          Col("PlayerDataType", &SignInDataTable::m_PlayerDataType)};
    }

    std::string m_IconPath;
    int32_t m_AddCount = 0;
    data::PlayerDataType m_PlayerDataType = data::PlayerDataType::Coins;
};

} // namespace data
