/*
 * Lays out a row or a column with one shared algorithm; the two concrete classes only pass the
 * axis and whether the group is vertical. For each axis, CalcAlongAxis sums up the children's
 * sizes and stores the totals, and SetChildrenAlongAxis later reads those totals to divide the
 * group's actual size. The calculation for an axis must therefore come before its placement. Both
 * take child sizes from ChildSizes, so measuring and placing follow the same rules.
 */
#include "engine/ui/layout/HorizontalOrVerticalLayoutGroup.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace engine {

void HorizontalOrVerticalLayoutGroup::SetSpacing(float s) {
    m_Spacing = s;
    SetDirty();
}
void HorizontalOrVerticalLayoutGroup::SetChildControlWidth(bool v) {
    m_ChildControlWidth = v;
    SetDirty();
}
void HorizontalOrVerticalLayoutGroup::SetChildControlHeight(bool v) {
    m_ChildControlHeight = v;
    SetDirty();
}
void HorizontalOrVerticalLayoutGroup::SetChildForceExpandWidth(bool v) {
    m_ChildForceExpandWidth = v;
    SetDirty();
}
void HorizontalOrVerticalLayoutGroup::SetChildForceExpandHeight(bool v) {
    m_ChildForceExpandHeight = v;
    SetDirty();
}

void HorizontalOrVerticalLayoutGroup::ChildSizes(RectTransform* child, int axis, bool controlSize, bool forceExpand,
                                                 float& min, float& pref, float& flex) const {
    if (controlSize) {
        min = LayoutUtility::GetMinSize(child, axis);
        pref = LayoutUtility::GetPreferredSize(child, axis);
        flex = LayoutUtility::GetFlexibleSize(child, axis);
    } else {
        // An uncontrolled child has equal minimum and preferred sizes, so its slot can't shrink
        // below its present size. Forced expansion can still widen the slot, and the child is then
        // only moved within it.
        min = pref = child->GetRect().size()[axis];
        flex = 0;
    }
    if (forceExpand) flex = std::max(flex, 1.f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
    float padding = static_cast<float>(axis == 0 ? m_Padding.Horizontal() : m_Padding.Vertical());
    bool control = axis == 0 ? m_ChildControlWidth : m_ChildControlHeight;
    bool expand = axis == 0 ? m_ChildForceExpandWidth : m_ChildForceExpandHeight;
    float totalMin = padding, totalPref = padding, totalFlex = 0;
    // True on the cross axis: a row (isVertical false) on axis 1, or a column on axis 0.
    bool alongOther = isVertical != (axis == 1);
    for (size_t i = 0; i < m_RectChildren.size(); ++i) {
        float min, pref, flex;
        ChildSizes(m_RectChildren[i], axis, control, expand, min, pref, flex);
        if (alongOther) {
            // Across the layout the children share the same space, so the largest one decides
            // instead of the sum.
            totalMin = std::max(min + padding, totalMin);
            totalPref = std::max(pref + padding, totalPref);
            totalFlex = std::max(flex, totalFlex);
        } else {
            totalMin += min + m_Spacing;
            totalPref += pref + m_Spacing;
            totalFlex += flex;
        }
    }
    // The loop adds a spacing after each child, but there is one gap fewer than children. An empty
    // group added none and keeps just its padding.
    if (!alongOther && !m_RectChildren.empty()) {
        totalMin -= m_Spacing;
        totalPref -= m_Spacing;
    }
    // A child may report a preferred size below its minimum; the group's total never goes below
    // its own minimum.
    totalPref = std::max(totalMin, totalPref);
    SetLayoutInputForAxis(totalMin, totalPref, totalFlex, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
    RectTransform* rt = GetRect();
    if (!rt) return;
    float size = rt->GetRect().size()[axis];
    bool control = axis == 0 ? m_ChildControlWidth : m_ChildControlHeight;
    bool expand = axis == 0 ? m_ChildForceExpandWidth : m_ChildForceExpandHeight;
    float alignment = GetAlignmentOnAxis(axis);
    bool alongOther = isVertical != (axis == 1);
    if (alongOther) {
        // With size 200 and padding 20, inner is 180: a flexible child gets 180, one with
        // preferred size 50 and no flex gets 50, and one with minimum 190 gets 190.
        float inner = size - static_cast<float>(axis == 0 ? m_Padding.Horizontal() : m_Padding.Vertical());
        for (RectTransform* child : m_RectChildren) {
            float min, pref, flex;
            ChildSizes(child, axis, control, expand, min, pref, flex);
            // Never below the minimum, even when that is larger than the upper bound.
            float required = std::max(min, std::min(inner, flex > 0 ? size : pref));
            float start = GetStartOffset(axis, required);
            if (control) {
                SetChildAlongAxis(child, axis, start, required);
            } else {
                // The child keeps its size and is aligned inside its slot: a child of 100 in a
                // slot of 180 with alignment 0.5 moves by 40.
                float offsetInCell = (required - child->GetRect().size()[axis]) * alignment;
                SetChildAlongAxis(child, axis, start + offsetInCell);
            }
        }
        return;
    }
    float pos = static_cast<float>(axis == 0 ? m_Padding.left : m_Padding.top);
    float totalMin = GetTotalMinSize(axis), totalPref = GetTotalPreferredSize(axis);
    float totalFlex = GetTotalFlexibleSize(axis);
    float flexMultiplier = 0;
    float surplus = size - totalPref;
    // Space beyond the preferred total either shifts the whole block by the alignment, when
    // nothing is flexible, or is shared out. With size 400, preferred total 300 and total flex 4,
    // each unit of flex is worth 25, so a child with flex 3 grows by 75.
    if (surplus > 0) {
        if (totalFlex == 0) {
            float padding = static_cast<float>(axis == 0 ? m_Padding.Horizontal() : m_Padding.Vertical());
            pos = GetStartOffset(axis, totalPref - padding);
        } else if (totalFlex > 0) {
            flexMultiplier = surplus / totalFlex;
        }
    }
    float minMaxLerp = 0;
    // Places the group's size between its two totals: 150 between 100 and 200 gives 0.5, so a
    // child with minimum 40 and preferred 80 gets 60. Below the minimum total it stays 0 and the
    // children run past the group's end. Equal totals skip the division by zero.
    if (totalMin != totalPref) minMaxLerp = math::Clamp01((size - totalMin) / (totalPref - totalMin));
    for (RectTransform* child : m_RectChildren) {
        float min, pref, flex;
        ChildSizes(child, axis, control, expand, min, pref, flex);
        float childSize = math::Lerp(min, pref, minMaxLerp) + flex * flexMultiplier;
        if (control) {
            SetChildAlongAxis(child, axis, pos, childSize);
        } else {
            float offsetInCell = (childSize - child->GetRect().size()[axis]) * alignment;
            SetChildAlongAxis(child, axis, pos + offsetInCell);
        }
        // Advances by the slot, not by the child's own size, so an uncontrolled child in a wider
        // slot still leaves the next one in the right place.
        pos += childSize + m_Spacing;
    }
}

void HorizontalOrVerticalLayoutGroup::Deserialize(const nlohmann::json& d, PrefabContext&) {
    DeserializeGroup(d);
    // A missing key keeps the present value.
    m_Spacing = d.value("spacing", m_Spacing);
    m_ChildControlWidth = d.value("childControlWidth", m_ChildControlWidth);
    m_ChildControlHeight = d.value("childControlHeight", m_ChildControlHeight);
    m_ChildForceExpandWidth = d.value("childForceExpandWidth", m_ChildForceExpandWidth);
    m_ChildForceExpandHeight = d.value("childForceExpandHeight", m_ChildForceExpandHeight);
}

void HorizontalLayoutGroup::CalculateLayoutInputHorizontal() {
    // The base pass runs first, before CalcAlongAxis loops over the children; only the horizontal
    // input calls it.
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, false);
}
void HorizontalLayoutGroup::CalculateLayoutInputVertical() {
    CalcAlongAxis(1, false);
}
void HorizontalLayoutGroup::SetLayoutHorizontal() {
    SetChildrenAlongAxis(0, false);
}
void HorizontalLayoutGroup::SetLayoutVertical() {
    SetChildrenAlongAxis(1, false);
}

void VerticalLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    // For a column, axis 0 is the cross axis, so the widest child decides the width; axis 1 below
    // adds up heights and spacing.
    CalcAlongAxis(0, true);
}
void VerticalLayoutGroup::CalculateLayoutInputVertical() {
    CalcAlongAxis(1, true);
}
void VerticalLayoutGroup::SetLayoutHorizontal() {
    SetChildrenAlongAxis(0, true);
}
void VerticalLayoutGroup::SetLayoutVertical() {
    SetChildrenAlongAxis(1, true);
}

} // namespace engine
