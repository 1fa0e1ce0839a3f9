#pragma once
// The layout system of the UI. Layout elements report sizes (minimum, preferred, flexible, per
// axis); layout controllers size and place rectangles. A rebuild of a subtree (LayoutRebuilder)
// runs four passes, in this order: the horizontal input pass (children before parents), the
// vertical input pass (children before parents), the horizontal placing pass (parents before
// children) and the vertical placing pass (parents before children). Inactive objects and
// disabled components take no part.
//
// Sizes: a value below 0 means "not given". For each size an object's highest-priority element
// that gives it decides (the largest value among equal priorities); nothing given reads as 0.
// The preferred size is never below the minimum size. LayoutElement has priority 1, the
// layout groups 0.
#include "engine/ui/UIBehaviour.h"

namespace engine {

class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}
    virtual float MinWidth() const { return -1; }
    virtual float PreferredWidth() const { return -1; }
    virtual float FlexibleWidth() const { return -1; }
    virtual float MinHeight() const { return -1; }
    virtual float PreferredHeight() const { return -1; }
    virtual float FlexibleHeight() const { return -1; }
    virtual int LayoutPriority() const { return 0; }
};

class ILayoutController {
public:
    virtual ~ILayoutController() = default;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
    // Controllers of their own rectangle run before the controllers of children on one object.
    virtual bool ControlsSelf() const { return false; }
};

// Overrides the sizes of its object for the layout, or takes it out of the layout.
// Prefab fields: "ignoreLayout", "minWidth", "minHeight", "preferredWidth", "preferredHeight",
// "flexibleWidth", "flexibleHeight", "layoutPriority".
class LayoutElement : public UIBehaviour, public ILayoutElement {
public:
    LayoutElement() = default;
    LayoutElement(const LayoutElement&) = default;

    bool GetIgnoreLayout() const { return m_IgnoreLayout; }
    void SetIgnoreLayout(bool v) { m_IgnoreLayout = v; }
    float MinWidth() const override { return m_MinWidth; }
    float MinHeight() const override { return m_MinHeight; }
    float PreferredWidth() const override { return m_PreferredWidth; }
    float PreferredHeight() const override { return m_PreferredHeight; }
    float FlexibleWidth() const override { return m_FlexibleWidth; }
    float FlexibleHeight() const override { return m_FlexibleHeight; }
    int LayoutPriority() const override { return m_LayoutPriority; }
    void SetMinWidth(float v) { m_MinWidth = v; }
    void SetMinHeight(float v) { m_MinHeight = v; }
    void SetPreferredWidth(float v) { m_PreferredWidth = v; }
    void SetPreferredHeight(float v) { m_PreferredHeight = v; }
    void SetFlexibleWidth(float v) { m_FlexibleWidth = v; }
    void SetFlexibleHeight(float v) { m_FlexibleHeight = v; }
    void SetLayoutPriority(int v) { m_LayoutPriority = v; }

    // True when the object has an enabled LayoutElement that ignores layout.
    static bool IsIgnored(const GameObject& go);

    void Deserialize(const nlohmann::json& data, PrefabContext& context) override;

private:
    bool m_IgnoreLayout = false;
    float m_MinWidth = -1, m_MinHeight = -1;
    float m_PreferredWidth = -1, m_PreferredHeight = -1;
    float m_FlexibleWidth = -1, m_FlexibleHeight = -1;
    int m_LayoutPriority = 1;
};

// Size queries over an object's layout elements (see the rules above). Axis 0 is horizontal, 1
// vertical. 0 for a null rectangle.
class LayoutUtility {
public:
    static float GetMinSize(const RectTransform* rect, int axis);
    static float GetPreferredSize(const RectTransform* rect, int axis);
    static float GetFlexibleSize(const RectTransform* rect, int axis);
};

} // namespace engine
