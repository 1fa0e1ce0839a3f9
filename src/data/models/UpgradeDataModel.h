#pragma once
// The level the player has bought of each upgrade (by upgrade table id; absent = level 0) and an
// upgrade's effect at its level. The upgrade screen checks the price and the maximum before it
// calls Upgrade; nothing here limits the level. Fires no events. Storage key "UpgradeDataModel".
//
// GetEffectValue: the upgrade row's LevelEffect x the level; 0 without the upgrade table or the
// row. Its users: plate income and the worker cat's pay (Plate), the brush size (ScratchRange)
// and the cards' prize draws (the three lottery upgrades).
#include <cstdint>
#include <map>

#include "data/models/DataModelStorageBase.h"
#include "data/models/ModelEnums.h"

namespace data {

class UpgradeDataModel final : public DataModelStorageBase {
public:
    UpgradeDataModel();

    int32_t GetLevel(int32_t upgradeId) const;
    int32_t GetLevel(UpgradeType type) const { return GetLevel(static_cast<int32_t>(type)); }
    // Stores the level (below 0 as 0) and saves.
    void SetLevel(int32_t upgradeId, int32_t level);
    void SetLevel(UpgradeType type, int32_t level) { SetLevel(static_cast<int32_t>(type), level); }
    // One level more (saturating at the 32-bit top), saved; returns the new level.
    int32_t Upgrade(int32_t upgradeId);
    int32_t Upgrade(UpgradeType type) { return Upgrade(static_cast<int32_t>(type)); }
    std::map<int32_t, int32_t> GetAllLevels() const { return m_UpgradeLevels; }
    float GetEffectValue(int32_t upgradeId) const;
    float GetEffectValue(UpgradeType type) const { return GetEffectValue(static_cast<int32_t>(type)); }

protected:
    void OnCreate(shell::RefParams* userdata) override;
    void OnInitialDataModel() override;

private:
    static constexpr auto SaveFields() {
        return std::tuple{save::Member("m_UpgradeLevels", &UpgradeDataModel::m_UpgradeLevels)};
    }
    void WriteSave(save::Writer& w) const override { save::WriteObject(w, *this, SaveFields()); }
    void ReadSave(const save::Json& j) override { save::ReadObject(j, *this, SaveFields()); }

    std::map<int32_t, int32_t> m_UpgradeLevels;
};

} // namespace data
