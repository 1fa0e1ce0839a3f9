#pragma once
// Upgrades, Id = the UpgradeType value (1 to 5).
#include "data/tables/DataRow.h"

namespace data {

class UpgradeTable final : public DataRow<UpgradeTable> {
public:
    static constexpr std::string_view kTypeName = "UpgradeTable";

    // Display name.
    const std::string& Name() const { return m_Name; }
    // Effect text of an upgrade outside 1 to 5.
    const std::string& Description() const { return m_Description; }
    // Highest level.
    int32_t MaxLevel() const { return m_MaxLevel; }
    // Price of the first level.
    int32_t StartNeedCoin() const { return m_StartNeedCoin; }
    // Price added per level reached.
    int32_t LevelCoinEffect() const { return m_LevelCoinEffect; }
    // Effect per level.
    float LevelEffect() const { return m_LevelEffect; }
    // Sprite name of the icon, under the sprite folder with its extension.
    const std::string& IconPath() const { return m_IconPath; }

private:
    friend DataRow<UpgradeTable>;
    static constexpr auto Columns() {
        return std::tuple{Col("Name", &UpgradeTable::m_Name),
                          Col("Description", &UpgradeTable::m_Description),
                          Col("MaxLevel", &UpgradeTable::m_MaxLevel),
                          Col("StartNeedCoin", &UpgradeTable::m_StartNeedCoin),
                          Col("LevelCoinEffect", &UpgradeTable::m_LevelCoinEffect),
                          Col("LevelEffect", &UpgradeTable::m_LevelEffect),
                          Col("IconPath", &UpgradeTable::m_IconPath)};
    }

    std::string m_Name;
    std::string m_Description;
    int32_t m_MaxLevel = 0;
    int32_t m_StartNeedCoin = 0;
    int32_t m_LevelCoinEffect = 0;
    float m_LevelEffect = 0;
    std::string m_IconPath;
};

} // namespace data
