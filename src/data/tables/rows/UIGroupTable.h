#pragma once
// UI groups: the preload creates or updates one framework UI group per row; a form's sort order adds its group's depth.
#include "data/tables/DataRow.h"

namespace data {

class UIGroupTable final : public DataRow<UIGroupTable> {
public:
    static constexpr std::string_view kTypeName = "UIGroupTable";

    // The group's name (UIForm, Dialog, Tips).
    const std::string& Name() const { return m_Name; }
    // The group's depth.
    int32_t Depth() const { return m_Depth; }

private:
    friend DataRow<UIGroupTable>;
    static constexpr auto Columns() {
        return std::tuple{Col("Name", &UIGroupTable::m_Name), Col("Depth", &UIGroupTable::m_Depth)};
    }

    std::string m_Name;
    int32_t m_Depth = 0;
};

} // namespace data
