/*
 * Turns a child count, a constraint and a cell size into a grid. The Calculate methods report how
 * much room the grid wants, and SetCellsAlongAxis then works out each child's column and row and
 * writes position and size for one axis per call. The flexible row count depends on the group's
 * present width, so the width has to be settled before the vertical input is calculated. Setters
 * end in SetDirty, while Deserialize writes the fields without it.
 */
#include "engine/ui/layout/GridLayoutGroup.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "engine/assets/Serialization.h"

namespace engine {

void GridLayoutGroup::SetCellSize(Vector2 v) {
    m_CellSize = v;
    SetDirty();
}
void GridLayoutGroup::SetSpacing(Vector2 v) {
    m_Spacing = v;
    SetDirty();
}
void GridLayoutGroup::SetStartCorner(Corner c) {
    m_StartCorner = c;
    SetDirty();
}
void GridLayoutGroup::SetStartAxis(Axis a) {
    m_StartAxis = a;
    SetDirty();
}
void GridLayoutGroup::SetConstraint(Constraint c) {
    m_Constraint = c;
    SetDirty();
}
void GridLayoutGroup::SetConstraintCount(int n) {
    // At least 1, because the count is used as a divisor and as the wrap length of a line.
    m_ConstraintCount = std::max(1, n);
    SetDirty();
}

namespace {
// Rounds up so that a partly filled line counts as a whole one: 7 children in lines of 3 give (7 +
// 2) / 3 = 3.
int CeilDiv(int a, int b) {
    return b > 0 ? (a + b - 1) / b : a;
}
} // namespace

// Cells that fit on an axis of the group's present size; at least 1.
int GridLayoutGroup::FitCount(int axis) const {
    RectTransform* rt = GetRect();
    float size = rt ? rt->GetRect().size()[axis] : 0.f;
    float padding = static_cast<float>(axis == 0 ? m_Padding.Horizontal() : m_Padding.Vertical());
    float step = m_CellSize[axis] + m_Spacing[axis];
    // A step of zero or less can't be divided by; all children then count as fitting on one line.
    if (step <= 0) return std::max(1, static_cast<int>(m_RectChildren.size()));
    // n cells have n - 1 gaps, so one spacing is added before dividing. With size 320, no padding,
    // cells of 100 and spacing 10, 330 / 110 gives 3. The small 0.001 keeps float error from
    // turning an exact fit into one cell fewer.
    return std::max(1, static_cast<int>(std::floor((size - padding + m_Spacing[axis] + 0.001f) / step)));
}

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
    // The base pass runs before the children are counted; the vertical pass makes no such call and
    // uses the list as it stands.
    LayoutGroup::CalculateLayoutInputHorizontal();
    int n = static_cast<int>(m_RectChildren.size());
    int minColumns = 0, preferredColumns = 0;
    if (m_Constraint == Constraint::FixedColumnCount) {
        minColumns = preferredColumns = m_ConstraintCount;
    } else if (m_Constraint == Constraint::FixedRowCount) {
        minColumns = preferredColumns = CeilDiv(n, m_ConstraintCount);
    } else {
        // Flexible can shrink to one column but prefers a nearly square grid: 10 children give
        // ceil(3.16) = 4 columns.
        minColumns = 1;
        preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
    }
    float padding = static_cast<float>(m_Padding.Horizontal());
    float step = m_CellSize.x + m_Spacing.x;
    // The step counts a gap after every column, so the last one is taken off: two columns of 100
    // with spacing 10 need 220 - 10 = 210.
    SetLayoutInputForAxis(padding + step * static_cast<float>(minColumns) - m_Spacing.x,
                          padding + step * static_cast<float>(preferredColumns) - m_Spacing.x, -1, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
    int n = static_cast<int>(m_RectChildren.size());
    int minRows = 0;
    if (m_Constraint == Constraint::FixedColumnCount)
        minRows = CeilDiv(n, m_ConstraintCount);
    else if (m_Constraint == Constraint::FixedRowCount)
        minRows = m_ConstraintCount;
    else
        minRows = CeilDiv(n, FitCount(0));
    float space = static_cast<float>(m_Padding.Vertical()) +
                  (m_CellSize.y + m_Spacing.y) * static_cast<float>(minRows) - m_Spacing.y;
    SetLayoutInputForAxis(space, space, -1, 1);
}

void GridLayoutGroup::SetCellsAlongAxis(int axis) {
    int n = static_cast<int>(m_RectChildren.size());
    // Also keeps the clamps below valid, since their upper bound would be 0 with no children.
    if (n == 0) return;
    int countX = 1, countY = 1;
    if (m_Constraint == Constraint::FixedColumnCount) {
        countX = m_ConstraintCount;
        countY = CeilDiv(n, countX);
    } else if (m_Constraint == Constraint::FixedRowCount) {
        countY = m_ConstraintCount;
        countX = CeilDiv(n, countY);
    } else {
        countX = FitCount(0);
        countY = FitCount(1);
    }
    // The corner's value holds two flags: the remainder means right and the quotient means lower,
    // so LowerRight (3) gives 1 and 1.
    int cornerX = static_cast<int>(m_StartCorner) % 2;
    int cornerY = static_cast<int>(m_StartCorner) / 2;
    // perMain is the number of cells placed before wrapping to the next line; actualX and actualY
    // are the columns and rows used for the block's size. For 7 children with room for 3 by 5,
    // filling horizontally, perMain is 3 and the block is 3 by 3, not 3 by 5.
    int perMain, actualX, actualY;
    if (m_StartAxis == Axis::Horizontal) {
        perMain = countX;
        actualX = std::clamp(countX, 1, n);
        actualY = std::clamp(countY, 1, CeilDiv(n, perMain));
    } else {
        perMain = countY;
        actualY = std::clamp(countY, 1, n);
        actualX = std::clamp(countX, 1, CeilDiv(n, perMain));
    }
    Vector2 required{static_cast<float>(actualX) * m_CellSize.x + static_cast<float>(actualX - 1) * m_Spacing.x,
                     static_cast<float>(actualY) * m_CellSize.y + static_cast<float>(actualY - 1) * m_Spacing.y};
    float start = GetStartOffset(axis, required[axis]);
    for (int i = 0; i < n; ++i) {
        int px = m_StartAxis == Axis::Horizontal ? i % perMain : i / perMain;
        int py = m_StartAxis == Axis::Horizontal ? i / perMain : i % perMain;
        // Mirrors the index within the used block, not within the room available: with 3 columns,
        // column 0 becomes 2.
        if (cornerX == 1) px = actualX - 1 - px;
        if (cornerY == 1) py = actualY - 1 - py;
        int cell = axis == 0 ? px : py;
        SetChildAlongAxis(m_RectChildren[static_cast<size_t>(i)], axis,
                          start + (m_CellSize[axis] + m_Spacing[axis]) * static_cast<float>(cell), m_CellSize[axis]);
    }
}

void GridLayoutGroup::Deserialize(const nlohmann::json& d, PrefabContext&) {
    DeserializeGroup(d);
    if (auto it = d.find("cellSize"); it != d.end()) m_CellSize = ReadVector2(*it, m_CellSize);
    if (auto it = d.find("spacing"); it != d.end()) m_Spacing = ReadVector2(*it, m_Spacing);
    int corner = d.value("startCorner", static_cast<int>(m_StartCorner));
    // Numbers outside the enum are ignored and the present value stays, so the casts yield only
    // named values.
    if (corner >= 0 && corner <= 3) m_StartCorner = static_cast<Corner>(corner);
    int axis = d.value("startAxis", static_cast<int>(m_StartAxis));
    if (axis == 0 || axis == 1) m_StartAxis = static_cast<Axis>(axis);
    int constraint = d.value("constraint", static_cast<int>(m_Constraint));
    if (constraint >= 0 && constraint <= 2) m_Constraint = static_cast<Constraint>(constraint);
    m_ConstraintCount = std::max(1, d.value("constraintCount", m_ConstraintCount));
}

} // namespace engine
