/*
 * Keeps one level per upgrade id in a map and scales a table value by it on request. Upgrade goes
 * through SetLevel, which clamps and saves, so it needs no save of its own.
 */
#include "data/models/UpgradeDataModel.h"

#include <algorithm>
#include <limits>

#include "data/models/ModelRuntime.h"
#include "data/tables/rows/UpgradeTable.h"

namespace data {

UpgradeDataModel::UpgradeDataModel() : DataModelStorageBase("UpgradeDataModel") {}

void UpgradeDataModel::OnCreate(shell::RefParams* userdata) {
    // Emptied before the base's OnCreate runs, so clearing can't wipe out levels the base loads.
    m_UpgradeLevels.clear();
    DataModelStorageBase::OnCreate(userdata);
}

void UpgradeDataModel::OnInitialDataModel() {
    m_UpgradeLevels.clear();
}

int32_t UpgradeDataModel::GetLevel(int32_t upgradeId) const {
    auto it = m_UpgradeLevels.find(upgradeId);
    return it == m_UpgradeLevels.end() ? 0 : it->second;
}

void UpgradeDataModel::SetLevel(int32_t upgradeId, int32_t level) {
    m_UpgradeLevels[upgradeId] = std::max(level, 0);
    Save();
}

int32_t UpgradeDataModel::Upgrade(int32_t upgradeId) {
    const int32_t level = GetLevel(upgradeId);
    // A level read from an edited save may sit at the top already.
    SetLevel(upgradeId, level == std::numeric_limits<int32_t>::max() ? level : level + 1);
    return GetLevel(upgradeId);
}

float UpgradeDataModel::GetEffectValue(int32_t upgradeId) const {
    const auto* table = FindTable<UpgradeTable>();
    const UpgradeTable* row = table ? table->GetDataRow(upgradeId) : nullptr;
    if (!row) return 0.f;
    // A LevelEffect of 0.5 at level 3 gives 1.5; an id with no entry has level 0 and gives 0.
    return row->LevelEffect() * static_cast<float>(GetLevel(upgradeId));
}

} // namespace data
