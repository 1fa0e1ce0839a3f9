#pragma once
// FlowLayoutGroup lays a container's children out like words in a paragraph: left to right in
// rows that wrap when the next child would not fit (startAxis Horizontal), or top to bottom in
// columns that wrap (Vertical). Designers place it in form assets; no code refers to it.
//
// Rows mode: each child takes its preferred width and height, both cut to the working width
// (the group's width less the left and right padding). A row is full when the next child would
// push its length past the working width. Rows stack from the top padding (from the bottom
// padding with a lower alignment), SpacingY apart; children in a row sit SpacingX apart.
// ChildForceExpandWidth shares a row's free width among its children; ExpandHorizontalSpacing
// spreads it over the gaps instead; ChildForceExpandHeight makes each child as high as its row.
// With a lower alignment the children of a row are placed last first; invertOrder also takes
// the children into the rows from the last one. The vertical input pass reports the height of
// all rows (paddings and gaps included) as the group's minimum and preferred height.
// Columns mode is the same with the axes exchanged (right alignment in place of lower).
//
// Prefab fields: the layout group's ("padding", "childAlignment"), "SpacingX", "SpacingY",
// "ExpandHorizontalSpacing", "ChildForceExpandWidth", "ChildForceExpandHeight", "invertOrder",
// "m_StartAxis" (0 or 1, or "Horizontal" / "Vertical").
#include <vector>

#include "engine/ui/layout/LayoutGroup.h"

namespace shell {

class FlowLayoutGroup : public engine::LayoutGroup {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };

    FlowLayoutGroup() = default;
    FlowLayoutGroup(const FlowLayoutGroup& o);

    float SpacingX = 0;
    float SpacingY = 0;
    bool ExpandHorizontalSpacing = false;
    bool ChildForceExpandWidth = false;
    bool ChildForceExpandHeight = false;
    bool invertOrder = false;

    Axis startAxis() const { return m_StartAxis; }
    // Marks the layout for a rebuild when the axis changes.
    void startAxis(Axis axis);
    // The totals found by the last input passes (rows height in rows mode, columns width in
    // columns mode).
    float LayoutHeight() const { return _layoutHeight; }
    float LayoutWidth() const { return _layoutWidth; }

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;

    // Wraps the children into bars along axis (0 horizontal, 1 vertical) and, unless
    // layoutInput, places them on that axis; returns the total length of the bars across.
    float SetLayout(int axis, bool layoutInput);
    float CalculateRowVerticalOffset(float groupHeight, float yOffset, float currentRowHeight) const;
    float CalculateColHorizontalOffset(float groupWidth, float xOffset, float currentColWidth) const;
    float GetGreatestMinimumChildWidth() const;
    float GetGreatestMinimumChildHeigth() const;

    bool IsCenterAlign() const;
    bool IsRightAlign() const;
    bool IsMiddleAlign() const;
    bool IsLowerAlign() const;

    void Deserialize(const nlohmann::json& data, engine::PrefabContext& context) override;

protected:
    void LayoutRow(float rowWidth, float rowHeight, float maxWidth, float xOffset, float yOffset, int axis);
    void LayoutCol(float colWidth, float colHeight, float maxHeight, float xOffset, float yOffset, int axis);

    float _layoutHeight = 0;
    float _layoutWidth = 0;
    Axis m_StartAxis = Axis::Horizontal;
    // The children of the bar being built; empty between calls.
    std::vector<engine::RectTransform*> _itemList;
};

} // namespace shell
