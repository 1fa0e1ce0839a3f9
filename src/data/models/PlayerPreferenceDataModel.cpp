/*
 * Holds two saved flags of the player. OnInitialDataModel sets the same defaults as the member
 * initialisers in the header, so a changed default has to be edited in both, and the setters store
 * before Save() so it writes the new value.
 */
#include "data/models/PlayerPreferenceDataModel.h"

namespace data {

PlayerPreferenceDataModel::PlayerPreferenceDataModel() : DataModelStorageBase("PlayerPreferenceDataModel") {}

void PlayerPreferenceDataModel::OnInitialDataModel() {
    m_IsDefaultUseShovel = true;
    m_IsLuckyCharmFirstGuideClosed = false;
}

void PlayerPreferenceDataModel::SetIsDefaultUseShovel(bool value) {
    if (m_IsDefaultUseShovel == value) return;
    m_IsDefaultUseShovel = value;
    Save();
}

void PlayerPreferenceDataModel::SetIsLuckyCharmFirstGuideClosed(bool value) {
    if (m_IsLuckyCharmFirstGuideClosed == value) return;
    m_IsLuckyCharmFirstGuideClosed = value;
    Save();
}

} // namespace data
