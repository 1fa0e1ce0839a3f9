#pragma once
// Levels, Id = PlayerDataModel.LevelId.
#include "data/tables/DataRow.h"

namespace data {

class LevelTable final : public DataRow<LevelTable> {
public:
    static constexpr std::string_view kTypeName = "LevelTable";

    // Asset name of the level entity, shown in the entity group Level.
    const std::string& LvPfbName() const { return m_LvPfbName; }
    // Not read.
    int32_t InitMoney() const { return m_InitMoney; }
    // Not read.
    int32_t MoneyColorId() const { return m_MoneyColorId; }
    // Not read.
    const std::string& LvDisplayName() const { return m_LvDisplayName; }

private:
    friend DataRow<LevelTable>;
    static constexpr auto Columns() {
        return std::tuple{Col("LvPfbName", &LevelTable::m_LvPfbName), Col("InitMoney", &LevelTable::m_InitMoney),
                          Col("MoneyColorId", &LevelTable::m_MoneyColorId),
                          Col("LvDisplayName", &LevelTable::m_LvDisplayName)};
    }

    std::string m_LvPfbName;
    int32_t m_InitMoney = 0;
    int32_t m_MoneyColorId = 0;
    std::string m_LvDisplayName;
};

} // namespace data
