#pragma once
// Features in unlock order, Id = the GameProgressType value (1 to 14).
#include "data/tables/DataRow.h"

namespace data {

class GameProgressTable final : public DataRow<GameProgressTable> {
public:
    static constexpr std::string_view kTypeName = "GameProgressTable";

    // Display name; nothing in play reads it.
    const std::string& Name() const { return m_Name; }
    // Coins at which the feature unlocks; row 14 never unlocks by coins.
    int32_t UnlockCoin() const { return m_UnlockCoin; }
    // Price of one purchase of the feature's item (plate, shovel pack, cards, egg).
    int32_t BuyCoin() const { return m_BuyCoin; }

private:
    friend DataRow<GameProgressTable>;
    static constexpr auto Columns() {
        return std::tuple{Col("Name", &GameProgressTable::m_Name), Col("UnlockCoin", &GameProgressTable::m_UnlockCoin),
                          Col("BuyCoin", &GameProgressTable::m_BuyCoin)};
    }

    std::string m_Name;
    int32_t m_UnlockCoin = 0;
    int32_t m_BuyCoin = 0;
};

} // namespace data
