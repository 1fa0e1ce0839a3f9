#pragma once
// Plate levels, Id = the plate unlock level, from 1.
#include "data/tables/DataRow.h"

namespace data {

class PlateData final : public DataRow<PlateData> {
public:
    static constexpr std::string_view kTypeName = "PlateData";

    // Coins at which this plate level is reached.
    int32_t UnlockCoin() const { return m_UnlockCoin; }
    // Weight of a simple plate.
    int32_t SimpleWeight() const { return m_SimpleWeight; }
    // Weight of a medium plate.
    int32_t MediumWeight() const { return m_MediumWeight; }
    // Weight of a difficult plate.
    int32_t DifficultyWeight() const { return m_DifficultyWeight; }

private:
    friend DataRow<PlateData>;
    static constexpr auto Columns() {
        return std::tuple{Col("UnlockCoin", &PlateData::m_UnlockCoin), Col("SimpleWeight", &PlateData::m_SimpleWeight),
                          Col("MediumWeight", &PlateData::m_MediumWeight),
                          Col("DifficultyWeight", &PlateData::m_DifficultyWeight)};
    }

    int32_t m_UnlockCoin = 0;
    int32_t m_SimpleWeight = 0;
    int32_t m_MediumWeight = 0;
    int32_t m_DifficultyWeight = 0;
};

} // namespace data
