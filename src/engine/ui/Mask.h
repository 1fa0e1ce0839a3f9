#pragma once
// Clipping of a subtree to a rectangle. Both kinds clip every graphic below their object to
// the screen-space bounds of their own RectTransform (the draw commands' clip rectangle), and
// the pointer hits nothing below them outside that rectangle. Nested masks intersect.
//  - Mask: also decides whether its own graphic shows (showMaskGraphic).
//  - RectMask2D: clips without a graphic of its own.
// A rotated mask clips to its screen-space bounding box.
#include "engine/ui/UIBehaviour.h"

namespace engine {

class Mask : public UIBehaviour {
public:
    Mask() = default;
    Mask(const Mask&) = default;
    Kind UIKind() const override { return Kind::Mask; }

    bool GetShowMaskGraphic() const { return m_ShowMaskGraphic; }
    void SetShowMaskGraphic(bool v) { m_ShowMaskGraphic = v; }

    void Deserialize(const nlohmann::json& data, PrefabContext& context) override;

private:
    bool m_ShowMaskGraphic = true;
};

class RectMask2D : public UIBehaviour {
public:
    RectMask2D() = default;
    RectMask2D(const RectMask2D&) = default;
    Kind UIKind() const override { return Kind::Mask; }

    void Deserialize(const nlohmann::json& data, PrefabContext& context) override;
};

} // namespace engine
