#pragma once
// Lays children out in one row (HorizontalLayoutGroup) or one column (VerticalLayoutGroup),
// with spacing between them.
//
// Along the main axis each child gets a size between its minimum and preferred size (as far
// as the group's size allows), plus a share of any space left over by its flexible size; with
// childForceExpand every child counts as flexible (at least 1). When nothing is flexible the
// block of children is placed by the child alignment. On the cross axis each child fills the
// inner size between its minimum and (flexible ? the inner size : preferred), aligned by the
// child alignment. With childControl off for an axis the group does not size children on that
// axis; it takes their present size and only places them.
//
// Prefab fields (besides LayoutGroup's): "spacing", "childControlWidth", "childControlHeight",
// "childForceExpandWidth", "childForceExpandHeight".
#include "engine/ui/layout/LayoutGroup.h"

namespace engine {

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float GetSpacing() const { return m_Spacing; }
    void SetSpacing(float s);
    bool GetChildControlWidth() const { return m_ChildControlWidth; }
    void SetChildControlWidth(bool v);
    bool GetChildControlHeight() const { return m_ChildControlHeight; }
    void SetChildControlHeight(bool v);
    bool GetChildForceExpandWidth() const { return m_ChildForceExpandWidth; }
    void SetChildForceExpandWidth(bool v);
    bool GetChildForceExpandHeight() const { return m_ChildForceExpandHeight; }
    void SetChildForceExpandHeight(bool v);

    void Deserialize(const nlohmann::json& data, PrefabContext& context) override;

protected:
    HorizontalOrVerticalLayoutGroup() = default;
    HorizontalOrVerticalLayoutGroup(const HorizontalOrVerticalLayoutGroup&) = default;
    void CalcAlongAxis(int axis, bool isVertical);
    void SetChildrenAlongAxis(int axis, bool isVertical);

private:
    void ChildSizes(RectTransform* child, int axis, bool controlSize, bool forceExpand, float& min, float& pref,
                    float& flex) const;
    float m_Spacing = 0;
    bool m_ChildControlWidth = true;
    bool m_ChildControlHeight = true;
    bool m_ChildForceExpandWidth = true;
    bool m_ChildForceExpandHeight = true;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() = default;
    HorizontalLayoutGroup(const HorizontalLayoutGroup&) = default;
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() = default;
    VerticalLayoutGroup(const VerticalLayoutGroup&) = default;
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
};

} // namespace engine
