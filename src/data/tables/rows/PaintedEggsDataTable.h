#pragma once
// Contents of the painted-egg pool of 100.
#include "data/tables/DataRow.h"

namespace data {

class PaintedEggsDataTable final : public DataRow<PaintedEggsDataTable> {
public:
    static constexpr std::string_view kTypeName = "PaintedEggsDataTable";

    // Display name.
    const std::string& Name() const { return m_Name; }
    // Slots of this content in the pool.
    int32_t HaveCount() const { return m_HaveCount; }
    // The kind of reward; None is a mystery gift.
    data::PaintedEggsEnum PaintedEggsEnum() const { return m_PaintedEggsEnum; }
    // Amount of the reward.
    int32_t AddCount() const { return m_AddCount; }
    // Sprite name of the icon, under the sprite folder with its extension.
    const std::string& IconPath() const { return m_IconPath; }

private:
    friend DataRow<PaintedEggsDataTable>;
    static constexpr auto Columns() {
        return std::tuple{
            Col("Name", &PaintedEggsDataTable::m_Name), Col("HaveCount", &PaintedEggsDataTable::m_HaveCount),
            Col("PaintedEggsEnum", &PaintedEggsDataTable::m_PaintedEggsEnum),
            Col("AddCount", &PaintedEggsDataTable::m_AddCount), Col("IconPath", &PaintedEggsDataTable::m_IconPath)};
    }

    std::string m_Name;
    int32_t m_HaveCount = 0;
    data::PaintedEggsEnum m_PaintedEggsEnum = data::PaintedEggsEnum::None;
    int32_t m_AddCount = 0;
    std::string m_IconPath;
};

} // namespace data
