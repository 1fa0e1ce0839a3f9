#pragma once
// Forms, Id = the UIViews value of the form.
#include "data/tables/DataRow.h"

namespace data {

class UITable final : public DataRow<UITable> {
public:
    static constexpr std::string_view kTypeName = "UITable";

    // Base sort order, plus the group's Depth.
    int32_t SortOrder() const { return m_SortOrder; }
    // Asset name under the UI form folder.
    const std::string& UIPrefab() const { return m_UIPrefab; }
    // Opening the form pauses the forms it covers.
    bool PauseCoveredUI() const { return m_PauseCoveredUI; }
    // Id of the form's UIGroupTable row.
    int32_t UIGroupId() const { return m_UIGroupId; }
    // Escape closes the form unless the opener says otherwise.
    bool EscapeClose() const { return m_EscapeClose; }

private:
    friend DataRow<UITable>;
    static constexpr auto Columns() {
        return std::tuple{Col("SortOrder", &UITable::m_SortOrder), Col("UIPrefab", &UITable::m_UIPrefab),
                          Col("PauseCoveredUI", &UITable::m_PauseCoveredUI), Col("UIGroupId", &UITable::m_UIGroupId),
                          Col("EscapeClose", &UITable::m_EscapeClose)};
    }

    int32_t m_SortOrder = 0;
    std::string m_UIPrefab;
    bool m_PauseCoveredUI = false;
    int32_t m_UIGroupId = 0;
    bool m_EscapeClose = false;
};

} // namespace data
