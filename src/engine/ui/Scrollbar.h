#pragma once
// A scroll bar: a handle that covers `size` (0..1) of its track and sits at `value` (0..1)
// along it. A ScrollRect drives both and listens to the value; a player drags the handle.
//
// Visuals: along the direction's axis the handle's anchors span value * (1 - size) to that
// plus size (mirrored when reversed); with numberOfSteps > 1 the value snaps to that many
// evenly spaced steps. Pointer: a press on the handle keeps the grab offset; a press on the
// track outside the handle centres the handle under the pointer; dragging follows the pointer
// at once, measured in the handle's parent rectangle. OnValueChanged runs with the new value
// whenever it changes, except through SetValueWithoutNotify.
#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class RectTransform;

class Scrollbar : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Scrollbar() = default;
    Scrollbar(const Scrollbar&) = default;

    float GetValue() const { return m_Value; }
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float GetSize() const { return m_Size; }
    // Clamped to 0..1.
    void SetSize(float size);
    int GetNumberOfSteps() const { return m_Steps; }
    void SetNumberOfSteps(int steps);
    Direction GetDirection() const { return m_Direction; }
    void SetDirection(Direction d);
    // 0 for the horizontal directions, 1 for the vertical ones.
    int Axis() const;
    // nullptr when not set.
    RectTransform* GetHandleRect() const;
    void SetHandleRect(RectTransform* r);
    UIEvent<float>& OnValueChanged() { return m_OnValueChanged; }

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnEnable() override;
    void Deserialize(const nlohmann::json& data, PrefabContext& context) override;
    void OnCloned(const std::function<ObjectId(ObjectId)>& remap) override;

private:
    void Set(float v, bool notify);
    float Snap(float v) const;
    void UpdateVisuals();
    bool Reversed() const;
    bool MayDrag(const PointerEventData& e) const;
    void DragTo(const PointerEventData& e);

    float m_Value = 0.f;
    float m_Size = 0.2f;
    int m_Steps = 0;
    Direction m_Direction = Direction::LeftToRight;
    Ref<RectTransform> m_HandleRect;
    float m_GrabOffset = 0.f; // pointer minus handle centre along the axis, in track units
    UIEvent<float> m_OnValueChanged;
};

} // namespace engine
