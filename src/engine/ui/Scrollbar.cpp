/*
 * Maps a value and a handle size to the handle's place on its track, and pointer positions back to
 * a value. The handle is placed purely by its anchors, as fractions of its parent, which serves as
 * the track. Pointer presses choose a grab offset, which later drags subtract before working out
 * the value. Value changes pass through Set, which snaps, redraws and notifies in that order.
 */
#include "engine/ui/Scrollbar.h"

#include <nlohmann/json.hpp>

#include <cmath>

#include "engine/assets/Serialization.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

int Scrollbar::Axis() const {
    return m_Direction == Direction::LeftToRight || m_Direction == Direction::RightToLeft ? 0 : 1;
}

bool Scrollbar::Reversed() const {
    return m_Direction == Direction::RightToLeft || m_Direction == Direction::TopToBottom;
}

float Scrollbar::Snap(float v) const {
    v = math::Clamp01(v);
    // Steps include both ends, so 5 steps leave 4 gaps: 0.6 becomes round(2.4) / 4 = 0.5. With 0
    // or 1 the value stays continuous, and 1 would otherwise divide by zero.
    if (m_Steps > 1) v = std::round(v * static_cast<float>(m_Steps - 1)) / static_cast<float>(m_Steps - 1);
    return v;
}

void Scrollbar::Set(float v, bool notify) {
    float nv = Snap(v);
    // Compared after snapping, so dragging within one step neither redraws nor notifies. The value
    // is stored before the event, and listeners that read it back see the new one.
    if (nv == m_Value) return;
    m_Value = nv;
    UpdateVisuals();
    if (notify) m_OnValueChanged.Invoke(nv);
}

void Scrollbar::SetSize(float size) {
    m_Size = math::Clamp01(size);
    UpdateVisuals();
}

void Scrollbar::SetNumberOfSteps(int steps) {
    m_Steps = steps < 0 ? 0 : steps;
    // Snaps the current value to the new steps, which can change it and notify listeners.
    Set(m_Value, true);
    UpdateVisuals();
}

void Scrollbar::SetDirection(Direction d) {
    m_Direction = d;
    UpdateVisuals();
}

RectTransform* Scrollbar::GetHandleRect() const {
    return m_HandleRect.Get();
}

void Scrollbar::SetHandleRect(RectTransform* r) {
    m_HandleRect = r;
    UpdateVisuals();
}

void Scrollbar::UpdateVisuals() {
    RectTransform* handle = m_HandleRect.Get();
    if (!handle) return;
    const int axis = Axis();
    // Only the track left over by the handle is travelled. Value 0.25 with size 0.4 starts at 0.15
    // and covers 0.15..0.55; reversed it covers 0.45..0.85.
    float start = m_Value * (1.f - m_Size);
    if (Reversed()) start = 1.f - start - m_Size;
    Vector2 min{0, 0}, max{1, 1};
    min[axis] = start;
    max[axis] = start + m_Size;
    // Anchors are written only on a change, as this may be called every frame.
    if (handle->AnchorMin() != min || handle->AnchorMax() != max) handle->SetAnchors(min, max);
}

void Scrollbar::OnEnable() {
    Selectable::OnEnable();
    UpdateVisuals();
}

bool Scrollbar::MayDrag(const PointerEventData& e) const {
    return IsActiveAndEnabled() && IsInteractable() && e.button == 0;
}

namespace {
// The pointer along the track axis as a fraction 0..1 of the track; false when off its plane.
bool TrackFraction(RectTransform* track, const PointerEventData& e, int axis, float& out) {
    Vector2 local;
    if (!track ||
        !RectTransformUtility::ScreenPointToLocalPointInRectangle(track, e.position, e.PressEventCamera(), local))
        return false;
    Rect r = track->GetRect();
    float size = axis == 0 ? r.width : r.height;
    if (size <= 0) return false;
    // Subtracting the rectangle's edge removes the pivot: on a track 200 wide with its pivot in
    // the middle, local x -50 gives (-50 + 100) / 200 = 0.25. A pointer beyond the ends gives a
    // fraction outside 0..1.
    out = ((axis == 0 ? local.x - r.x : local.y - r.y)) / size;
    return true;
}
} // namespace

void Scrollbar::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (!MayDrag(e)) return;
    RectTransform* handle = m_HandleRect.Get();
    RectTransform* track = handle ? dynamic_cast<RectTransform*>(handle->GetParent()) : nullptr;
    float f;
    if (!TrackFraction(track, e, Axis(), f)) return;
    // Flipped so that f grows with the value, which lets the handle test below ignore direction.
    if (Reversed()) f = 1.f - f;
    float start = m_Value * (1.f - m_Size);
    if (f >= start && f <= start + m_Size) {
        // Remembers how far from the handle's centre it was grabbed. Gripping 0.15..0.55 at 0.45
        // stores 0.1, and DragTo then gets 0.15 / 0.6 = 0.25 again, so the handle does not jump.
        m_GrabOffset = f - (start + m_Size * 0.5f);
    } else {
        // A press on the bare track centres the handle on the pointer. The offset must be cleared
        // first, because DragTo reads it.
        m_GrabOffset = 0.f;
        DragTo(e);
    }
}

void Scrollbar::OnInitializePotentialDrag(PointerEventData& e) {
    // The handle follows from the first movement instead of waiting for the drag threshold.
    e.useDragThreshold = false;
}

void Scrollbar::OnDrag(PointerEventData& e) {
    if (!MayDrag(e)) return;
    DragTo(e);
}

void Scrollbar::DragTo(const PointerEventData& e) {
    RectTransform* handle = m_HandleRect.Get();
    RectTransform* track = handle ? dynamic_cast<RectTransform*>(handle->GetParent()) : nullptr;
    float f;
    if (!TrackFraction(track, e, Axis(), f)) return;
    if (Reversed()) f = 1.f - f;
    float free = 1.f - m_Size;
    if (free <= 0.f) return; // the handle fills the track: nothing to scroll
    float start = f - m_GrabOffset - m_Size * 0.5f;
    // Undoes the start computation in UpdateVisuals.
    SetValue(start / free);
}

void Scrollbar::Deserialize(const nlohmann::json& d, PrefabContext& context) {
    Selectable::Deserialize(d, context);
    if (auto it = d.find("direction"); it != d.end() && it->is_string()) {
        const std::string s = it->get<std::string>();
        if (s == "RightToLeft")
            m_Direction = Direction::RightToLeft;
        else if (s == "BottomToTop")
            m_Direction = Direction::BottomToTop;
        else if (s == "TopToBottom")
            m_Direction = Direction::TopToBottom;
        else
            m_Direction = Direction::LeftToRight;
    }
    // Fields are written directly, so loading notifies no listener; OnEnable places the handle.
    m_Value = Snap(d.value("value", m_Value));
    m_Size = math::Clamp01(d.value("size", m_Size));
    m_Steps = std::max(0, d.value("numberOfSteps", m_Steps));
    if (auto it = d.find("handleRect"); it != d.end()) {
        GameObject* g = context.ResolveObject(*it);
        m_HandleRect = g ? g->GetRectTransform() : nullptr;
    }
}

void Scrollbar::OnCloned(const std::function<ObjectId(ObjectId)>& remap) {
    Selectable::OnCloned(remap);
    // Leads the clone to its own handle rather than the original's.
    m_HandleRect = RemapRef(m_HandleRect, remap);
}

} // namespace engine
