#pragma once
// Mystery gifts of painted eggs.
#include "data/tables/DataRow.h"

namespace data {

class EggsMysteryGiftsTable final : public DataRow<EggsMysteryGiftsTable> {
public:
    static constexpr std::string_view kTypeName = "EggsMysteryGiftsTable";

    // Display name.
    const std::string& Name() const { return m_Name; }
    // The kind of reward.
    data::PaintedEggsEnum PaintedEggsEnum() const { return m_PaintedEggsEnum; }
    // Amount of the reward.
    int32_t AddCount() const { return m_AddCount; }
    // Sprite name of the icon, under the sprite folder with its extension.
    const std::string& IconPath() const { return m_IconPath; }
    // Draw weight; negative weights are ignored.
    int32_t Weigh() const { return m_Weigh; }

private:
    friend DataRow<EggsMysteryGiftsTable>;
    static constexpr auto Columns() {
        return std::tuple{Col("Name", &EggsMysteryGiftsTable::m_Name),
                          Col("PaintedEggsEnum", &EggsMysteryGiftsTable::m_PaintedEggsEnum),
                          Col("AddCount", &EggsMysteryGiftsTable::m_AddCount),
                          Col("IconPath", &EggsMysteryGiftsTable::m_IconPath),
                          Col("Weigh", &EggsMysteryGiftsTable::m_Weigh)};
    }

    std::string m_Name;
    data::PaintedEggsEnum m_PaintedEggsEnum = data::PaintedEggsEnum::None;
    int32_t m_AddCount = 0;
    std::string m_IconPath;
    int32_t m_Weigh = 0;
};

} // namespace data
