#pragma once
// A slider: a value between minValue and maxValue (clamped; rounded when wholeNumbers) shown by
// a fill rect and a handle rect, and changed by pressing or dragging on it.
//
// Visuals: along the direction's axis the fill rect's anchors span 0..normalizedValue (or
// 1-n..1 when reversed; a Filled Image on it gets fillAmount instead), and the handle rect's
// anchors sit at normalizedValue. Pointer: a press on the track jumps the value to the pointer;
// a press on the handle keeps the grab offset; dragging follows the pointer at once (no drag
// threshold), measured in the handle's parent rectangle (else the fill's parent).
// OnValueChanged runs with the new value whenever it changes, except through
// SetValueWithoutNotify; setting the value it already has runs nothing.
#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class RectTransform;

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Slider() = default;
    Slider(const Slider&) = default;

    float GetMinValue() const { return m_Min; }
    void SetMinValue(float v);
    float GetMaxValue() const { return m_Max; }
    void SetMaxValue(float v);
    bool GetWholeNumbers() const { return m_WholeNumbers; }
    void SetWholeNumbers(bool v);
    float GetValue() const { return m_Value; }
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    // 0..1 between min and max (0 when they are equal).
    float GetNormalizedValue() const;
    void SetNormalizedValue(float n);
    Direction GetDirection() const { return m_Direction; }
    void SetDirection(Direction d);
    // nullptr when not set.
    RectTransform* GetFillRect() const;
    void SetFillRect(RectTransform* r);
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
    float Clamp(float v) const;
    void UpdateVisuals();
    void UpdateDrag(const PointerEventData& e, const Camera* cam);
    bool MayDrag(const PointerEventData& e) const;
    int Axis() const;
    bool Reversed() const;

    float m_Min = 0.f;
    float m_Max = 1.f;
    bool m_WholeNumbers = false;
    float m_Value = 0.f;
    Direction m_Direction = Direction::LeftToRight;
    Ref<RectTransform> m_FillRect;
    Ref<RectTransform> m_HandleRect;
    Vector2 m_Offset;
    UIEvent<float> m_OnValueChanged;
};

} // namespace engine
