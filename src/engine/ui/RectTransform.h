#pragma once
// The transform of a UI element: a rectangle placed relative to its parent's rectangle by
// anchors (fractions of the parent), a pivot (fraction of its own size), an anchored position
// (pivot offset from the anchor reference point) and a size delta (size beyond the anchor span).
// Its local position follows from those whenever the parent is a RectTransform too.
#include "engine/core/Transform.h"

namespace engine {

class RectTransform : public Transform {
public:
    enum class Edge { Left, Right, Top, Bottom };
    enum class Axis { Horizontal = 0, Vertical = 1 };

    RectTransform() = default;
    RectTransform(const RectTransform&) = default;

    Vector2 AnchorMin() const { return m_AnchorMin; }
    Vector2 AnchorMax() const { return m_AnchorMax; }
    Vector2 Pivot() const { return m_Pivot; }
    Vector2 AnchoredPosition() const { return m_AnchoredPosition; }
    Vector3 AnchoredPosition3D() const { return {m_AnchoredPosition.x, m_AnchoredPosition.y, m_LocalPosition.z}; }
    Vector2 SizeDelta() const { return m_SizeDelta; }
    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    void SetAnchors(Vector2 min, Vector2 max);
    void SetPivot(Vector2 v);
    void SetAnchoredPosition(Vector2 v);
    void SetAnchoredPosition3D(Vector3 v);
    void SetSizeDelta(Vector2 v);
    // Offsets of the lower-left and upper-right corners from their anchors.
    Vector2 OffsetMin() const;
    Vector2 OffsetMax() const;
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);

    // The rectangle in local space (pivot at the origin).
    Rect GetRect() const;
    Vector2 Size() const { return GetRect().size(); }
    // Corners in world space: bottom-left, top-left, top-right, bottom-right.
    void GetWorldCorners(Vector3 out[4]) const;
    void GetLocalCorners(Vector3 out[4]) const;
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
    // Stretch to fill the parent (anchors 0..1, zero offsets).
    void StretchToParent();

    Vector3 GetLocalPosition() const override;
    void SetLocalPosition(Vector3 p) override;

    // Size of the parent's rectangle; a RectTransform under a plain transform uses its own
    // size delta as if anchors were collapsed. Canvases override this (screen size).
    Rect ParentRect() const;

    void Deserialize(const nlohmann::json& data, PrefabContext& context) override;

private:
    Vector2 m_AnchorMin{0.5f, 0.5f};
    Vector2 m_AnchorMax{0.5f, 0.5f};
    Vector2 m_Pivot{0.5f, 0.5f};
    Vector2 m_AnchoredPosition;
    Vector2 m_SizeDelta{100, 100};
};

} // namespace engine
