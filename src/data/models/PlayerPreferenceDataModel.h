#pragma once
// Two choices of the player: whether the shovel is used by default (the shovel dialog's toggle,
// and one answer of the top bar's auto-mode prompt) and whether the lucky-charm first-use guide
// was closed. A write stores and saves, only when the value changes. Fires no events. Storage
// key "PlayerPreferenceDataModel".
#include "data/models/DataModelStorageBase.h"

namespace data {

class PlayerPreferenceDataModel final : public DataModelStorageBase {
public:
    PlayerPreferenceDataModel();

    bool IsDefaultUseShovel() const { return m_IsDefaultUseShovel; }
    void SetIsDefaultUseShovel(bool value);
    bool IsLuckyCharmFirstGuideClosed() const { return m_IsLuckyCharmFirstGuideClosed; }
    void SetIsLuckyCharmFirstGuideClosed(bool value);

protected:
    void OnInitialDataModel() override;

private:
    static constexpr auto SaveFields() {
        using M = PlayerPreferenceDataModel;
        return std::tuple{save::Member("m_IsDefaultUseShovel", &M::m_IsDefaultUseShovel),
                          save::Member("m_IsLuckyCharmFirstGuideClosed", &M::m_IsLuckyCharmFirstGuideClosed)};
    }
    void WriteSave(save::Writer& w) const override { save::WriteObject(w, *this, SaveFields()); }
    void ReadSave(const save::Json& j) override { save::ReadObject(j, *this, SaveFields()); }

    bool m_IsDefaultUseShovel = true;
    bool m_IsLuckyCharmFirstGuideClosed = false;
};

} // namespace data
