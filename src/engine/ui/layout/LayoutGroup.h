#pragma once
// Base of the layout groups: a component that sizes and places the children of its rectangle.
//
// It keeps the padding (whole units from each edge), the child alignment (one of nine anchors),
// and, during a rebuild, the list of children taking part: active children with a rectangle
// that no LayoutElement takes out of the layout, in sibling order. Subclasses report their
// totals through SetLayoutInputForAxis in the input passes and place children with
// SetChildAlongAxis in the placing passes (positions from the group's left edge for the
// horizontal axis and from its top edge for the vertical axis).
//
// Rebuilds happen at the end of the frame's late update when the group sees a change (its
// own size, its children, their sizes) or was marked with SetDirty; the rebuild starts from
// the topmost group above it so that nested groups settle together.
//
// Prefab fields: "padding" [left, right, top, bottom], "childAlignment" (0..8 or a name such
// as "MiddleCenter").
#include <vector>

#include "engine/render/TextLayout.h" // TextAnchor: the nine anchors, 0 upper left .. 8 lower right
#include "engine/ui/RectTransform.h"
#include "engine/ui/layout/LayoutElement.h"

namespace engine {

struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    int Horizontal() const { return left + right; }
    int Vertical() const { return top + bottom; }
    bool operator==(const RectOffset&) const = default;
};

class LayoutGroup : public UIBehaviour, public ILayoutElement, public ILayoutController {
public:
    const RectOffset& GetPadding() const { return m_Padding; }
    void SetPadding(RectOffset p);
    TextAnchor GetChildAlignment() const { return m_ChildAlignment; }
    void SetChildAlignment(TextAnchor a);

    // The children taking part in the layout; filled at the start of a rebuild and by the
    // base horizontal input pass, emptied when the rebuild ends.
    const std::vector<RectTransform*>& RectChildren() const { return m_RectChildren; }

    // Base input pass: gathers the children. Subclasses call it first.
    void CalculateLayoutInputHorizontal() override;
    float MinWidth() const override { return m_TotalMin.x; }
    float PreferredWidth() const override { return m_TotalPreferred.x; }
    float FlexibleWidth() const override { return m_TotalFlexible.x; }
    float MinHeight() const override { return m_TotalMin.y; }
    float PreferredHeight() const override { return m_TotalPreferred.y; }
    float FlexibleHeight() const override { return m_TotalFlexible.y; }
    float GetTotalMinSize(int axis) const { return m_TotalMin[axis]; }
    float GetTotalPreferredSize(int axis) const { return m_TotalPreferred[axis]; }
    float GetTotalFlexibleSize(int axis) const { return m_TotalFlexible[axis]; }

    // Asks for a rebuild at the end of this frame.
    void SetDirty() { m_Dirty = true; }

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

protected:
    LayoutGroup() = default;
    LayoutGroup(const LayoutGroup& o);

    RectTransform* GetRect() const { return GetRectTransform(); }
    void GatherChildren();
    void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis);
    // Places a child on one axis at pos with its present size, or at pos with that size.
    void SetChildAlongAxis(RectTransform* child, int axis, float pos);
    void SetChildAlongAxis(RectTransform* child, int axis, float pos, float size);
    // 0 left/top, 0.5 centre, 1 right/bottom for the child alignment on that axis.
    float GetAlignmentOnAxis(int axis) const;
    // Where a block of that size (padding excluded) starts on that axis, by the alignment.
    float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
    void DeserializeGroup(const nlohmann::json& data);

    RectOffset m_Padding;
    TextAnchor m_ChildAlignment = TextAnchor::UpperLeft;
    std::vector<RectTransform*> m_RectChildren;

private:
    friend class LayoutRebuilder;
    std::vector<float> Signature() const;
    Vector2 m_TotalMin, m_TotalPreferred, m_TotalFlexible;
    std::vector<float> m_LastSignature;
    bool m_Dirty = true;
};

// Runs the four passes over a subtree (see LayoutElement.h).
class LayoutRebuilder {
public:
    // Lays out the subtree under root at once; nothing for a null or inactive root.
    static void ForceRebuildLayoutImmediate(RectTransform* root);
    // The topmost rectangle above rect (rect included) whose object carries an enabled layout
    // controller of its children; rect itself when none does.
    static RectTransform* LayoutRoot(RectTransform* rect);
};

// Parses "UpperLeft" .. "LowerRight" or 0..8; false when neither.
bool ReadTextAnchor(const nlohmann::json& j, TextAnchor& out);

} // namespace engine
