/*
 * Turns the state of one pointer into press, drag, release and click calls on scene objects.
 * Enabled systems register themselves in a shared list, and Update does work only in the one that
 * Current picks. A press records its targets in m_Pointer, later frames drag or release those
 * recorded targets, and ResetPointer clears them at the end. Handlers are arbitrary code that may
 * destroy objects, so targets are held as Ref and fetched again after calls.
 */
#include "engine/ui/EventSystem.h"

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/ui/GraphicRaycaster.h"

namespace engine {

namespace {
// Kept in the order in which systems were enabled, so disabling and re-enabling one moves it to
// the back of the queue for Current.
std::vector<Ref<EventSystem>>& Registry() {
    static std::vector<Ref<EventSystem>> systems;
    return systems;
}
} // namespace

EventSystem::EventSystem() {
    SetExecutionOrder(kExecutionOrder);
}

EventSystem* EventSystem::Current() {
    for (auto& ref : Registry())
        if (EventSystem* s = ref.Get(); s && s->IsActiveAndEnabled()) return s;
    return nullptr;
}

void EventSystem::OnEnable() {
    Registry().emplace_back(this);
}

void EventSystem::OnDisable() {
    // A press in progress ends without a click, so nothing stays pressed.
    if (m_Pressed) {
        events::Execute<IPointerUpHandler>(m_Pointer.pointerPress.Get(), [&](auto& h) { h.OnPointerUp(m_Pointer); });
        if (m_Pointer.dragging)
            events::Execute<IEndDragHandler>(m_Pointer.pointerDrag.Get(), [&](auto& h) { h.OnEndDrag(m_Pointer); });
    }
    ResetPointer();
    // Removes handles whose object is gone along with this system's own entry.
    std::erase_if(Registry(), [this](const Ref<EventSystem>& s) { return s.Id() == GetInstanceId() || !s; });
}

void EventSystem::RaycastAll(Vector2 screenPoint, std::vector<RaycastResult>& results) {
    results.clear();
    GraphicRaycaster::RaycastAll(screenPoint, results);
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screenPoint) {
    std::vector<RaycastResult> results;
    RaycastAll(screenPoint, results);
    return results;
}

// Relies on the results being sorted top first. The scratch vector is refilled by each query, so
// the hit is returned by value.
RaycastResult EventSystem::TopHit(Vector2 position) {
    RaycastAll(position, m_Scratch);
    return m_Scratch.empty() ? RaycastResult{} : m_Scratch.front();
}

bool EventSystem::IsPointerOverGameObject() {
    Engine* e = Engine::Current();
    if (!e) return false;
    const InputState& in = e->Input();
    Vector2 p = in.TouchCount() > 0 ? in.GetTouch(0).position : in.MousePosition();
    // Queries the live input position rather than m_Pointer, so the answer does not depend on
    // whether Update has run yet.
    RaycastAll(p, m_Scratch);
    return !m_Scratch.empty();
}

void EventSystem::ResetPointer() {
    m_Pressed = false;
    m_Pointer.dragging = false;
    m_Pointer.eligibleForClick = false;
    m_Pointer.pointerPress.Reset();
    m_Pointer.rawPointerPress.Reset();
    m_Pointer.pointerDrag.Reset();
}

void EventSystem::Update() {
    if (Current() != this) return;
    const InputState& in = Engine::Current()->Input();
    Vector2 pos;
    bool down, up;
    if (in.TouchCount() > 0) {
        const Touch& t = in.GetTouch(0);
        pos = t.position;
        down = t.phase == TouchPhase::Began;
        up = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    } else {
        pos = in.MousePosition();
        down = in.GetMouseButtonDown(0);
        up = in.GetMouseButtonUp(0);
    }
    m_Pointer.delta = pos - m_Pointer.position;
    m_Pointer.position = pos;
    // The order matters: handling the press first lets a press and release within one frame still
    // click, and dragging before the release delivers the last movement. ProcessPress zeroes the
    // delta, so the jump to a new press position is not taken for a drag.
    if (down) ProcessPress(pos);
    if (!m_Pressed) return;
    if (m_Pointer.delta.SqrMagnitude() > 0.f) ProcessDrag();
    if (up) ProcessRelease(pos);
}

void EventSystem::ProcessPress(Vector2 pos) {
    if (m_Pressed) ProcessRelease(pos); // the release of the last press was missed
    RaycastResult hit = TopHit(pos);
    PointerEventData& p = m_Pointer;
    p.pointerCurrentRaycast = hit;
    p.pointerPressRaycast = hit;
    p.pressPosition = pos;
    p.delta = {};
    p.eligibleForClick = true;
    p.dragging = false;
    // Set before any handler runs, so that a handler's own choice is not overwritten.
    p.useDragThreshold = true;
    Ref<GameObject> target(hit.gameObject);

    GameObject* pressed =
        events::ExecuteHierarchy<IPointerDownHandler>(target.Get(), [&](auto& h) { h.OnPointerDown(p); });
    // Without a pointer-down handler the nearest click handler becomes the pressed object, so that
    // the release can still find it and click.
    if (!pressed) pressed = events::GetEventHandler<IPointerClickHandler>(target.Get());
    p.pointerPress = pressed;
    p.rawPointerPress = target;
    p.pointerDrag = events::GetEventHandler<IDragHandler>(target.Get());
    if (GameObject* drag = p.pointerDrag.Get())
        events::Execute<IInitializePotentialDragHandler>(drag, [&](auto& h) { h.OnInitializePotentialDrag(p); });
    m_Pressed = true;
}

void EventSystem::ProcessDrag() {
    PointerEventData& p = m_Pointer;
    GameObject* drag = p.pointerDrag.Get();
    if (!drag) return;
    if (!p.dragging) {
        float t = static_cast<float>(m_DragThreshold);
        // Compares squares, measured from the press position and not from the last frame. With a
        // threshold of 10, an offset of (6, 7) gives 85 < 100 and waits, while (6, 8) gives 100
        // and starts the drag.
        if (p.useDragThreshold && (p.position - p.pressPosition).SqrMagnitude() < t * t) return;
        events::Execute<IBeginDragHandler>(drag, [&](auto& h) { h.OnBeginDrag(p); });
        p.dragging = true;
    }
    // Takes effect once per press, since clearing pointerPress makes the test fail on later moves.
    // When the same object is pressed and dragged, the press survives and may still end in a
    // click.
    if (GameObject* pressed = p.pointerPress.Get(); pressed && pressed != drag) {
        events::Execute<IPointerUpHandler>(pressed, [&](auto& h) { h.OnPointerUp(p); });
        p.eligibleForClick = false;
        p.pointerPress.Reset();
        p.rawPointerPress.Reset();
    }
    if ((drag = p.pointerDrag.Get())) events::Execute<IDragHandler>(drag, [&](auto& h) { h.OnDrag(p); });
}

void EventSystem::ProcessRelease(Vector2 pos) {
    PointerEventData& p = m_Pointer;
    RaycastResult hit = TopHit(pos);
    p.pointerCurrentRaycast = hit;
    Ref<GameObject> under(hit.gameObject);
    if (GameObject* pressed = p.pointerPress.Get())
        events::Execute<IPointerUpHandler>(pressed, [&](auto& h) { h.OnPointerUp(p); });
    // Fetched again because OnPointerUp may have destroyed the object.
    GameObject* pressed = p.pointerPress.Get();
    GameObject* clickHandler = events::GetEventHandler<IPointerClickHandler>(under.Get());
    // The two must be the same object: if a child took the pointer-down and only its parent
    // handles clicks, no click is sent.
    if (pressed && pressed == clickHandler && p.eligibleForClick)
        events::Execute<IPointerClickHandler>(pressed, [&](auto& h) { h.OnPointerClick(p); });
    if (p.dragging)
        if (GameObject* drag = p.pointerDrag.Get())
            events::Execute<IEndDragHandler>(drag, [&](auto& h) { h.OnEndDrag(p); });
    ResetPointer();
}

void EventSystem::Deserialize(const nlohmann::json& d, PrefabContext&) {
    DeserializeEnabled(d);
    SetPixelDragThreshold(d.value("dragThreshold", m_DragThreshold));
}

} // namespace engine
