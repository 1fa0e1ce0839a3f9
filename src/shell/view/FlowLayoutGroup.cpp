/*
 * Wraps the children into bars (rows or columns) and places them one axis at a time. SetLayout
 * does the wrapping both for measuring and for placing: it gathers a bar's children in _itemList
 * and, when placing, hands each finished bar to LayoutRow or LayoutCol. In each mode one input
 * pass measures the bars and stores their total, while the other reports only a minimum.
 * Middle-aligned rows and centred columns read that stored total, so measuring must come before
 * placing on that axis.
 */
#include "shell/view/FlowLayoutGroup.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace shell {
using engine::LayoutUtility;
using engine::RectTransform;

// Copies the settings only: the totals start at 0 and _itemList empty, since they belong to the
// source's children and the copy's own layout passes find them again.
FlowLayoutGroup::FlowLayoutGroup(const FlowLayoutGroup& o)
    : engine::LayoutGroup(o), SpacingX(o.SpacingX), SpacingY(o.SpacingY),
      ExpandHorizontalSpacing(o.ExpandHorizontalSpacing), ChildForceExpandWidth(o.ChildForceExpandWidth),
      ChildForceExpandHeight(o.ChildForceExpandHeight), invertOrder(o.invertOrder), m_StartAxis(o.m_StartAxis) {}

void FlowLayoutGroup::startAxis(Axis axis) {
    if (axis == m_StartAxis) return;
    m_StartAxis = axis;
    SetDirty();
}

namespace {
// The checks below rest on values 0 to 8 in rows of three: the remainder by 3 picks the column,
// the quotient the row, so 5 is both right and middle. Left and upper have no check; they are what
// remains when the others fail.
int Alignment(const engine::LayoutGroup& g) {
    return static_cast<int>(g.GetChildAlignment());
}
} // namespace

bool FlowLayoutGroup::IsCenterAlign() const {
    int a = Alignment(*this);
    return a == 1 || a == 4 || a == 7;
}
bool FlowLayoutGroup::IsRightAlign() const {
    int a = Alignment(*this);
    return a == 2 || a == 5 || a == 8;
}
bool FlowLayoutGroup::IsMiddleAlign() const {
    int a = Alignment(*this);
    return a == 3 || a == 4 || a == 5;
}
bool FlowLayoutGroup::IsLowerAlign() const {
    int a = Alignment(*this);
    return a == 6 || a == 7 || a == 8;
}

void FlowLayoutGroup::CalculateLayoutInputHorizontal() {
    if (m_StartAxis == Axis::Horizontal) {
        engine::LayoutGroup::CalculateLayoutInputHorizontal();
        // A row can shrink to one child, so the widest minimum plus the side paddings is enough:
        // minimums 40 and 60 with paddings 5 and 5 give 70.
        float min = GetGreatestMinimumChildWidth() + static_cast<float>(m_Padding.left + m_Padding.right);
        SetLayoutInputForAxis(min, -1, -1, 0);
    } else {
        _layoutWidth = SetLayout(0, true);
    }
}

void FlowLayoutGroup::CalculateLayoutInputVertical() {
    if (m_StartAxis == Axis::Horizontal) {
        // The height depends on how the children wrap, and so on the group's current width, which
        // must be settled before this pass. The total is kept for CalculateRowVerticalOffset.
        _layoutHeight = SetLayout(1, true);
    } else {
        engine::LayoutGroup::CalculateLayoutInputHorizontal();
        float min = GetGreatestMinimumChildHeigth() + static_cast<float>(m_Padding.bottom + m_Padding.top);
        SetLayoutInputForAxis(min, -1, -1, 1);
    }
}

void FlowLayoutGroup::SetLayoutHorizontal() {
    SetLayout(0, false);
}
void FlowLayoutGroup::SetLayoutVertical() {
    SetLayout(1, false);
}

float FlowLayoutGroup::SetLayout(int axis, bool layoutInput) {
    RectTransform* rt = GetRect();
    float w = rt ? rt->GetRect().width : 0.f;
    float h = rt ? rt->GetRect().height : 0.f;
    const bool rows = m_StartAxis == Axis::Horizontal;
    const float padLeft = static_cast<float>(m_Padding.left), padRight = static_cast<float>(m_Padding.right);
    const float padTop = static_cast<float>(m_Padding.top), padBottom = static_cast<float>(m_Padding.bottom);

    float groupSize, workingSize, offset, endPadding, barGap, elementGap;
    if (rows) {
        groupSize = h;
        workingSize = w - padLeft - padRight;
        if (IsLowerAlign()) {
            offset = padBottom;
            endPadding = padTop;
        } else {
            offset = padTop;
            endPadding = padBottom;
        }
        barGap = SpacingY;
        elementGap = SpacingX;
    } else {
        groupSize = w;
        workingSize = h - padTop - padBottom;
        if (IsRightAlign()) {
            offset = padRight;
            endPadding = padLeft;
        } else {
            offset = padLeft;
            endPadding = padRight;
        }
        barGap = SpacingX;
        elementGap = SpacingY;
    }

    // offset is captured by reference, so a bar must be placed before offset moves on and
    // _itemList is cleared. LayoutCol takes the thickness first, as the column's width.
    auto placeBar = [&](float barLength, float barThickness, float maxLength) {
        if (rows) {
            float y = CalculateRowVerticalOffset(groupSize, offset, barThickness);
            LayoutRow(barLength, barThickness, maxLength, padLeft, y, axis);
        } else {
            float x = CalculateColHorizontalOffset(groupSize, offset, barThickness);
            LayoutCol(barThickness, barLength, maxLength, x, padTop, axis);
        }
    };

    float barLength = 0, barThickness = 0;
    const auto& children = RectChildren();
    const size_t n = children.size();
    // Take children A B C D, two to a row, with a lower alignment. They are taken as D C, then B
    // A, and LayoutRow reverses each row, so A B stands above C D. Without invertOrder, B A is at
    // the bottom and D C above it.
    const bool invert = invertOrder && ((rows && IsLowerAlign()) || (!rows && IsRightAlign()));
    for (size_t i = 0; i < n; ++i) {
        size_t k = invert ? n - 1 - i : i;
        RectTransform* child = children[k];
        float prefW = LayoutUtility::GetPreferredSize(child, 0);
        float prefH = LayoutUtility::GetPreferredSize(child, 1);
        float size = rows ? std::min(prefW, workingSize) : std::min(prefH, workingSize);
        float thickness = rows ? std::min(prefH, workingSize) : std::min(prefW, workingSize);
        // barLength already includes the gap after the previous child. With a working size of 100,
        // gaps of 10 and children of 40, it reads 50, then 100, and the third child wraps; taking
        // the last gap off leaves a bar of 90. As size is cut to workingSize, a bar's first child
        // never wraps.
        if (barLength + size > workingSize) {
            if (!layoutInput) {
                barLength -= elementGap;
                placeBar(barLength, barThickness, workingSize);
            }
            _itemList.clear();
            offset += barThickness + barGap;
            barLength = 0;
            barThickness = 0;
        }
        barLength += size;
        _itemList.push_back(child);
        if (thickness > barThickness) barThickness = thickness;
        if (i != n - 1) barLength += elementGap;
    }
    if (!layoutInput) {
        float lastWorking = workingSize;
        if (!(rows ? ChildForceExpandWidth : ChildForceExpandHeight)) lastWorking -= elementGap;
        placeBar(barLength - elementGap, barThickness, lastWorking);
    }
    _itemList.clear();
    // offset already holds the leading padding and the wrapped bars with their gaps; without
    // children only the two paddings remain.
    float total = offset + barThickness + endPadding;
    if (layoutInput) SetLayoutInputForAxis(total, total, -1, axis);
    return total;
}

// yOffset is the distance from the edge where the rows start. Lower: group height 200, offset 10
// and row height 30 give 160. Middle: the same group with _layoutHeight 100 gives 10 + 100 - 50 =
// 60; _layoutHeight includes the paddings, so the padded block is centred as a whole.
float FlowLayoutGroup::CalculateRowVerticalOffset(float groupHeight, float yOffset, float currentRowHeight) const {
    float y = yOffset;
    if (IsLowerAlign())
        y = groupHeight - yOffset - currentRowHeight;
    else if (IsMiddleAlign())
        y = yOffset + groupHeight * 0.5f - _layoutHeight * 0.5f;
    return y;
}

float FlowLayoutGroup::CalculateColHorizontalOffset(float groupWidth, float xOffset, float currentColWidth) const {
    float x = xOffset;
    if (IsCenterAlign())
        x = xOffset + groupWidth * 0.5f - _layoutWidth * 0.5f;
    else if (IsRightAlign())
        x = groupWidth - xOffset - currentColWidth;
    return x;
}

void FlowLayoutGroup::LayoutRow(float rowWidth, float rowHeight, float maxWidth, float xOffset, float yOffset,
                                int axis) {
    const size_t m = _itemList.size();
    const float mf = static_cast<float>(m);
    float extraWidth = 0, extraGap = 0;
    if (ChildForceExpandWidth) {
        // A bar always holds a child when this runs with children; the guard covers none.
        extraWidth = m > 0 ? (maxWidth - rowWidth) / mf : 0.f;
    } else {
        if (IsCenterAlign()) xOffset += (maxWidth - rowWidth) * 0.5f;
        if (IsRightAlign()) xOffset += maxWidth - rowWidth;
        if (ExpandHorizontalSpacing) {
            // One child has no gap to widen.
            extraGap = m >= 2 ? (maxWidth - rowWidth) / (mf - 1.f) : 0.f;
            // The widened gaps take up all the free width, so the alignment shift made above is
            // undone: 30 free over 3 children gives 15 more per gap, and a centred row moves by 15
            // and back. A single child keeps its shift.
            if (m >= 2) {
                if (IsCenterAlign()) xOffset -= extraGap * (mf - 1.f) * 0.5f;
                if (IsRightAlign()) xOffset -= extraGap * (mf - 1.f);
            }
        }
    }
    for (size_t j = 0; j < m; ++j) {
        RectTransform* child = IsLowerAlign() ? _itemList[m - 1 - j] : _itemList[j];
        float width = std::min(LayoutUtility::GetPreferredSize(child, 0) + extraWidth, maxWidth);
        float height = ChildForceExpandHeight ? rowHeight : LayoutUtility::GetPreferredSize(child, 1);
        float y = yOffset;
        if (IsMiddleAlign())
            y = yOffset + (rowHeight - height) * 0.5f;
        else if (IsLowerAlign())
            y = yOffset + rowHeight - height;
        // With ChildForceExpandWidth on, extraGap is still 0 here, so free width is never handed
        // out twice.
        if (ExpandHorizontalSpacing && j > 0) xOffset += extraGap;
        if (axis == 0)
            SetChildAlongAxis(child, 0, xOffset, width);
        else
            SetChildAlongAxis(child, 1, y, height);
        if (j < m - 1) xOffset += width + SpacingX;
    }
}

// LayoutRow with the axes exchanged: colWidth is the bar's thickness and colHeight its length.
// ExpandHorizontalSpacing widens the vertical gaps here, and a right alignment reverses the
// children.
void FlowLayoutGroup::LayoutCol(float colWidth, float colHeight, float maxHeight, float xOffset, float yOffset,
                                int axis) {
    const size_t m = _itemList.size();
    const float mf = static_cast<float>(m);
    float extraHeight = 0, extraGap = 0;
    if (ChildForceExpandHeight) {
        extraHeight = m > 0 ? (maxHeight - colHeight) / mf : 0.f;
    } else {
        if (IsMiddleAlign()) yOffset += (maxHeight - colHeight) * 0.5f;
        if (IsLowerAlign()) yOffset += maxHeight - colHeight;
        if (ExpandHorizontalSpacing) {
            extraGap = m >= 2 ? (maxHeight - colHeight) / (mf - 1.f) : 0.f;
            if (m >= 2) {
                if (IsMiddleAlign()) yOffset -= extraGap * (mf - 1.f) * 0.5f;
                if (IsLowerAlign()) yOffset -= extraGap * (mf - 1.f);
            }
        }
    }
    for (size_t j = 0; j < m; ++j) {
        RectTransform* child = IsRightAlign() ? _itemList[m - 1 - j] : _itemList[j];
        float height = std::min(LayoutUtility::GetPreferredSize(child, 1) + extraHeight, maxHeight);
        float width = ChildForceExpandWidth ? colWidth : LayoutUtility::GetPreferredSize(child, 0);
        float x = xOffset;
        if (IsCenterAlign())
            x = xOffset + (colWidth - width) * 0.5f;
        else if (IsRightAlign())
            x = xOffset + colWidth - width;
        if (ExpandHorizontalSpacing && j > 0) yOffset += extraGap;
        if (axis == 0)
            SetChildAlongAxis(child, 0, x, width);
        else
            SetChildAlongAxis(child, 1, yOffset, height);
        if (j < m - 1) yOffset += height + SpacingY;
    }
}

float FlowLayoutGroup::GetGreatestMinimumChildWidth() const {
    float max = 0;
    for (RectTransform* c : RectChildren()) max = std::max(max, LayoutUtility::GetMinSize(c, 0));
    return max;
}

float FlowLayoutGroup::GetGreatestMinimumChildHeigth() const {
    float max = 0;
    for (RectTransform* c : RectChildren()) max = std::max(max, LayoutUtility::GetMinSize(c, 1));
    return max;
}

// An absent key keeps the current value. A string in place of a number or flag makes nlohmann's
// value() throw, whereas an m_StartAxis of another form, such as 2 or "vertical", is ignored.
void FlowLayoutGroup::Deserialize(const nlohmann::json& d, engine::PrefabContext&) {
    DeserializeGroup(d);
    SpacingX = d.value("SpacingX", SpacingX);
    SpacingY = d.value("SpacingY", SpacingY);
    ExpandHorizontalSpacing = d.value("ExpandHorizontalSpacing", ExpandHorizontalSpacing);
    ChildForceExpandWidth = d.value("ChildForceExpandWidth", ChildForceExpandWidth);
    ChildForceExpandHeight = d.value("ChildForceExpandHeight", ChildForceExpandHeight);
    invertOrder = d.value("invertOrder", invertOrder);
    if (auto it = d.find("m_StartAxis"); it != d.end()) {
        if (it->is_number_integer() && (it->get<int>() == 0 || it->get<int>() == 1))
            m_StartAxis = static_cast<Axis>(it->get<int>());
        else if (it->is_string() && it->get<std::string>() == "Vertical")
            m_StartAxis = Axis::Vertical;
        else if (it->is_string() && it->get<std::string>() == "Horizontal")
            m_StartAxis = Axis::Horizontal;
    }
}

} // namespace shell
