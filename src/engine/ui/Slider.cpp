/*
 * Keeps a clamped value in step with a fill and a handle, and turns presses and drags into new
 * values. Pointer input goes through UpdateDrag to a 0..1 position, then SetNormalizedValue, and
 * ends in Set, which clamps, stores, redraws and notifies. UpdateVisuals goes the other way, from
 * value to anchors. The direction enters both paths through Axis and Reversed, so the two must
 * mirror alike. Loading stores raw fields, and OnEnable brings the value into range.
 */
#include "engine/ui/Slider.h"

#include <nlohmann/json.hpp>

#include <cmath>

#include "engine/assets/Serialization.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

namespace {
RectTransform* ParentRectOf(RectTransform* r) {
    // Null when there is no rect, no parent, or the parent isn't a RectTransform.
    return r ? dynamic_cast<RectTransform*>(r->GetParent()) : nullptr;
}
void SetAnchorsIfChanged(RectTransform* r, Vector2 min, Vector2 max) {
    if (r->AnchorMin() != min || r->AnchorMax() != max) r->SetAnchors(min, max);
}
} // namespace

int Slider::Axis() const {
    // The result indexes Vector2: 0 is x, 1 is y.
    return m_Direction == Direction::LeftToRight || m_Direction == Direction::RightToLeft ? 0 : 1;
}
bool Slider::Reversed() const {
    return m_Direction == Direction::RightToLeft || m_Direction == Direction::TopToBottom;
}

float Slider::Clamp(float v) const {
    // The lower bound is applied last, so with m_Min 5 and m_Max 3 the result is 5.
    v = std::max(m_Min, std::min(m_Max, v));
    if (m_WholeNumbers) v = std::round(v);
    return v;
}

void Slider::Set(float v, bool notify) {
    float nv = Clamp(v);
    // Compared after clamping, so dragging on past an end neither redraws nor notifies.
    if (nv == m_Value) return;
    m_Value = nv;
    // Value and visuals are settled before listeners run, so a listener that reads the slider or
    // sets it again sees the new state.
    UpdateVisuals();
    if (notify) m_OnValueChanged.Invoke(nv);
}

void Slider::SetMinValue(float v) {
    m_Min = v;
    Set(m_Value, true);
    // Set returns early when the value still fits, yet its relative position has moved: 5 in 0..10
    // sits at 0.5, in 0..20 at 0.25. Hence the explicit update, here and in the setters below.
    UpdateVisuals();
}
void Slider::SetMaxValue(float v) {
    m_Max = v;
    Set(m_Value, true);
    UpdateVisuals();
}
void Slider::SetWholeNumbers(bool v) {
    m_WholeNumbers = v;
    Set(m_Value, true);
    UpdateVisuals();
}
void Slider::SetDirection(Direction d) {
    m_Direction = d;
    UpdateVisuals();
}

float Slider::GetNormalizedValue() const {
    // An empty range would divide by zero.
    if (math::Approximately(m_Min, m_Max)) return 0.f;
    return math::Clamp01((m_Value - m_Min) / (m_Max - m_Min));
}
void Slider::SetNormalizedValue(float n) {
    SetValue(math::Lerp(m_Min, m_Max, math::Clamp01(n)));
}

RectTransform* Slider::GetFillRect() const {
    return m_FillRect.Get();
}
void Slider::SetFillRect(RectTransform* r) {
    m_FillRect = r;
    UpdateVisuals();
}
RectTransform* Slider::GetHandleRect() const {
    return m_HandleRect.Get();
}
void Slider::SetHandleRect(RectTransform* r) {
    m_HandleRect = r;
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    const int axis = Axis();
    const float n = GetNormalizedValue();
    if (RectTransform* fill = m_FillRect.Get()) {
        Vector2 min{0, 0}, max{1, 1};
        auto* image = fill->GetGameObject()->GetComponent<Image>();
        // A Filled image keeps its anchors stretched over the whole parent and shows the value by
        // fillAmount. Otherwise n = 0.3 spans 0..0.3, or 0.7..1 when reversed.
        if (image && image->GetType() == Image::Type::Filled)
            image->SetFillAmount(n);
        else if (Reversed())
            min[axis] = 1.f - n;
        else
            max[axis] = n;
        SetAnchorsIfChanged(fill, min, max);
    }
    if (RectTransform* handle = m_HandleRect.Get()) {
        Vector2 min{0, 0}, max{1, 1};
        // Both anchors meet at one point along the axis and stay stretched across it.
        min[axis] = max[axis] = Reversed() ? 1.f - n : n;
        SetAnchorsIfChanged(handle, min, max);
    }
}

bool Slider::MayDrag(const PointerEventData& e) const {
    return IsActiveAndEnabled() && IsInteractable() && e.button == 0;
}

void Slider::UpdateDrag(const PointerEventData& e, const Camera* cam) {
    RectTransform* area = ParentRectOf(m_HandleRect.Get());
    if (!area) area = ParentRectOf(m_FillRect.Get());
    if (!area) return;
    const int axis = Axis();
    Rect r = area->GetRect();
    float size = axis == 0 ? r.width : r.height;
    // A collapsed track has no positions to map and would divide by zero.
    if (size <= 0) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(area, e.position, cam, local)) return;
    // Measures from the rectangle's low corner, less the grab offset. On a track 200 wide, a
    // pointer 120 in with an offset of 20 gives 100 / 200 = 0.5.
    local = local - r.min() - m_Offset;
    float v = math::Clamp01(local[axis] / size);
    SetNormalizedValue(Reversed() ? 1.f - v : v);
}

void Slider::OnPointerDown(PointerEventData& e) {
    if (!MayDrag(e)) return;
    Selectable::OnPointerDown(e);
    // Drops the offset of an earlier handle grab, which would shift a jump on the track.
    m_Offset = {};
    RectTransform* handle = m_HandleRect.Get();
    Vector2 pressAt = e.pointerPressRaycast.screenPosition;
    if (handle && ParentRectOf(handle) &&
        RectTransformUtility::RectangleContainsScreenPoint(handle, pressAt, e.PressEventCamera())) {
        Vector2 local;
        // Grabbing the handle only records where it was held; the value stays put until a drag.
        if (RectTransformUtility::ScreenPointToLocalPointInRectangle(handle, pressAt, e.PressEventCamera(), local))
            m_Offset = local;
    } else {
        UpdateDrag(e, e.PressEventCamera());
    }
}

void Slider::OnDrag(PointerEventData& e) {
    // Checked again on each drag event, so a slider that stops being interactable mid-drag stops
    // following the pointer.
    if (!MayDrag(e)) return;
    UpdateDrag(e, e.PressEventCamera());
}

void Slider::OnInitializePotentialDrag(PointerEventData& e) {
    e.useDragThreshold = false;
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    // Loaded values may lie outside the loaded limits. Assigning directly corrects them without
    // notifying listeners.
    m_Value = Clamp(m_Value);
    UpdateVisuals();
}

void Slider::Deserialize(const nlohmann::json& d, PrefabContext& ctx) {
    Selectable::Deserialize(d, ctx);
    m_Min = d.value("minValue", m_Min);
    m_Max = d.value("maxValue", m_Max);
    m_WholeNumbers = d.value("wholeNumbers", m_WholeNumbers);
    m_Value = d.value("value", m_Value);
    // Unknown names fall back to LeftToRight; a missing entry keeps the current direction.
    if (auto it = d.find("direction"); it != d.end() && it->is_string()) {
        const std::string& s = it->get_ref<const std::string&>();
        m_Direction = s == "RightToLeft"   ? Direction::RightToLeft
                      : s == "BottomToTop" ? Direction::BottomToTop
                      : s == "TopToBottom" ? Direction::TopToBottom
                                           : Direction::LeftToRight;
    }
    // The data refers to objects, not components, so the rect is taken from the resolved object,
    // or null if there is none.
    auto rectOf = [&ctx](const nlohmann::json& ref) -> RectTransform* {
        GameObject* g = ctx.ResolveObject(ref);
        return g ? g->GetRectTransform() : nullptr;
    };
    if (auto it = d.find("fillRect"); it != d.end()) m_FillRect = rectOf(*it);
    if (auto it = d.find("handleRect"); it != d.end()) m_HandleRect = rectOf(*it);
}

void Slider::OnCloned(const std::function<ObjectId(ObjectId)>& remap) {
    Selectable::OnCloned(remap);
    m_FillRect = RemapRef(m_FillRect, remap);
    m_HandleRect = RemapRef(m_HandleRect, remap);
}

} // namespace engine
