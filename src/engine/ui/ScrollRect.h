#pragma once
// A scroll view: a content rectangle moved inside a viewport by dragging, by the mouse wheel
// and by scroll bars. Lists of the auction inventory, the languages and the upgrades use it.
//
// Frame by frame (the pointer is the event system's primary pointer, button 0):
//   press inside                content stops moving (velocity 0)
//   drag beyond the threshold   OnBeginDrag: the content follows the pointer from here on
//   drag                        content = start + pointer movement, on the enabled axes; past
//                               its bounds: Unrestricted goes on, Clamped stops at the edge,
//                               Elastic goes on with a rubber-band pull (the farther, the less)
//   release                     OnEndDrag: with inertia the content keeps the drag's velocity,
//                               which decays by decelerationRate per second; Elastic content past
//                               its edge springs back over about `elasticity` seconds
//   wheel over the viewport     moves the content by scrollSensitivity units per step
//   disable / hide              the drag ends, velocity 0
// Bounds: the content may not leave the viewport empty; content smaller than the viewport
// stays put along its pivot (a list with its pivot at the top stays at the top).
// Normalized position: 0..1 per axis, 0 = left / bottom edge of the content showing, 1 = right
// / top; 0 on an axis where the content fits. Scroll bars show the visible part (size) and the
// position (value) and move the content when dragged. OnValueChanged runs with the normalized
// position whenever the content moved in a frame. All motion runs on unscaled time, in the late
// update. Prefab fields: "content", "viewport" (refs), "horizontal", "vertical",
// "movementType" ("Unrestricted"/"Elastic"/"Clamped"), "elasticity", "inertia",
// "decelerationRate", "scrollSensitivity", "horizontalScrollbar", "verticalScrollbar".
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class RectTransform;
class Scrollbar;

class ScrollRect : public UIBehaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    ScrollRect() = default;
    ScrollRect(const ScrollRect& o);

    RectTransform* GetContent() const;
    void SetContent(RectTransform* content);
    // The viewport; this object's rectangle when none is set.
    RectTransform* GetViewport() const;
    void SetViewport(RectTransform* viewport);
    bool GetHorizontal() const { return m_Horizontal; }
    void SetHorizontal(bool v) { m_Horizontal = v; }
    bool GetVertical() const { return m_Vertical; }
    void SetVertical(bool v) { m_Vertical = v; }
    MovementType GetMovementType() const { return m_MovementType; }
    void SetMovementType(MovementType t) { m_MovementType = t; }
    float GetElasticity() const { return m_Elasticity; }
    void SetElasticity(float seconds) { m_Elasticity = seconds; }
    bool GetInertia() const { return m_Inertia; }
    void SetInertia(bool v) { m_Inertia = v; }
    float GetDecelerationRate() const { return m_DecelerationRate; }
    void SetDecelerationRate(float rate) { m_DecelerationRate = math::Clamp01(rate); }
    float GetScrollSensitivity() const { return m_ScrollSensitivity; }
    void SetScrollSensitivity(float units) { m_ScrollSensitivity = units; }
    Scrollbar* GetHorizontalScrollbar() const;
    void SetHorizontalScrollbar(Scrollbar* bar);
    Scrollbar* GetVerticalScrollbar() const;
    void SetVerticalScrollbar(Scrollbar* bar);

    // Canvas units per second.
    Vector2 GetVelocity() const { return m_Velocity; }
    void SetVelocity(Vector2 v) { m_Velocity = v; }
    void StopMovement() { m_Velocity = {}; }
    bool IsDragging() const { return m_Dragging; }

    Vector2 GetNormalizedPosition() const;
    void SetNormalizedPosition(Vector2 p);
    float GetHorizontalNormalizedPosition() const { return NormalizedAxis(0); }
    void SetHorizontalNormalizedPosition(float v) { SetNormalizedAxis(v, 0); }
    float GetVerticalNormalizedPosition() const { return NormalizedAxis(1); }
    void SetVerticalNormalizedPosition(float v) { SetNormalizedAxis(v, 1); }
    UIEvent<Vector2>& OnValueChanged() { return m_OnValueChanged; }

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void LateUpdate() override;
    void Deserialize(const nlohmann::json& data, PrefabContext& context) override;
    void OnCloned(const std::function<ObjectId(ObjectId)>& remap) override;

    // The rubber band: how far content moves for `overStretching` units past its edge.
    static float RubberDelta(float overStretching, float viewSize);

private:
    struct Bounds {
        Vector2 min, max;
        Vector2 Size() const { return max - min; }
    };
    Bounds ViewBounds() const;
    Bounds ContentBounds() const;
    // How far the content must move (after moving by delta) to be back inside its bounds.
    Vector2 CalculateOffset(Vector2 delta) const;
    void SetContentAnchoredPosition(Vector2 position);
    float NormalizedAxis(int axis) const;
    void SetNormalizedAxis(float value, int axis);
    void UpdateScrollbars(Vector2 offset);
    void HookScrollbars();
    void UnhookScrollbars();
    bool MayDrag(const PointerEventData& e) const;
    const Camera* CanvasCamera() const;

    Ref<RectTransform> m_Content;
    Ref<RectTransform> m_Viewport;
    bool m_Horizontal = true;
    bool m_Vertical = true;
    MovementType m_MovementType = MovementType::Elastic;
    float m_Elasticity = 0.1f;
    bool m_Inertia = true;
    float m_DecelerationRate = 0.135f;
    float m_ScrollSensitivity = 60.f;
    Ref<Scrollbar> m_HorizontalScrollbar;
    Ref<Scrollbar> m_VerticalScrollbar;
    int m_HorizontalListener = 0;
    int m_VerticalListener = 0;

    Vector2 m_Velocity;
    bool m_Dragging = false;
    Vector2 m_PointerStart;
    Vector2 m_ContentStart;
    Vector2 m_PrevPosition;
    bool m_HasPrev = false;
    UIEvent<Vector2> m_OnValueChanged;
};

} // namespace engine
