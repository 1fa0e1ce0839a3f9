#pragma once
// The EventSystem turns the primary pointer (the first touch, else mouse button 0) into UI
// events. It updates before every other behaviour, so game code in Update already sees the
// frame's clicks handled and can ask IsPointerOverGameObject.
//
// Per frame, for the pointer:
//  - press: raycast; the hit object (or its nearest ancestor with a handler) gets
//    OnPointerDown and becomes the pressed object (else the nearest click handler does);
//    the nearest drag handler gets OnInitializePotentialDrag.
//  - held and moved: once the pointer has moved dragThreshold pixels from the press (at once
//    when a handler cleared useDragThreshold), the drag handler gets OnBeginDrag, then OnDrag
//    on every move. A drag taken by another object than the pressed one cancels the press
//    (the pressed object gets OnPointerUp and no click).
//  - release: movement of the last frame is dragged first; the pressed object gets
//    OnPointerUp, then OnPointerClick if the pointer is released over it (the nearest click
//    handler of the object under the pointer is the pressed one); the drag ends with OnEndDrag.
// Only the current event system (the first enabled one) handles input.
#include <vector>

#include "engine/ui/PointerEvents.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class EventSystem : public UIBehaviour {
public:
    EventSystem();
    EventSystem(const EventSystem&) = default;

    // The first enabled event system; nullptr when there is none.
    static EventSystem* Current();

    // True when a UI raycast target lies under the primary pointer (the first touch, else the
    // mouse) right now.
    bool IsPointerOverGameObject();
    // UI hits at a screen point, top first; empty when nothing is hit.
    std::vector<RaycastResult> RaycastAll(Vector2 screenPoint);
    void RaycastAll(Vector2 screenPoint, std::vector<RaycastResult>& results);

    int GetPixelDragThreshold() const { return m_DragThreshold; }
    void SetPixelDragThreshold(int pixels) { m_DragThreshold = pixels < 0 ? 0 : pixels; }
    // The pointer state (press, drag targets) as of the last update.
    const PointerEventData& PrimaryPointer() const { return m_Pointer; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void Deserialize(const nlohmann::json& data, PrefabContext& context) override;

    static constexpr int kExecutionOrder = -30000;

private:
    void ProcessPress(Vector2 position);
    void ProcessDrag();
    void ProcessRelease(Vector2 position);
    void ResetPointer();
    RaycastResult TopHit(Vector2 position);

    PointerEventData m_Pointer;
    bool m_Pressed = false;
    int m_DragThreshold = 10;
    std::vector<RaycastResult> m_Scratch;
};

// Sending events to the handlers of an object (the EventSystem uses these; a component may too).
namespace events {
// Calls f on every enabled component of the object that implements T; false when none does.
template <class T, class F> bool Execute(GameObject* target, F&& f);
// The object itself or its nearest ancestor with an enabled T handler; nullptr when none.
template <class T> GameObject* GetEventHandler(GameObject* start);
// Executes on GetEventHandler<T>(start) and returns that object (nullptr when none).
template <class T, class F> GameObject* ExecuteHierarchy(GameObject* start, F&& f);
} // namespace events

} // namespace engine

#include "engine/core/GameObject.h"

namespace engine::events {

template <class T> inline bool HasHandler(const GameObject* g) {
    for (auto& c : g->Components())
        if (dynamic_cast<T*>(c.get()))
            if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->IsActiveAndEnabled()) return true;
    return false;
}

template <class T, class F> bool Execute(GameObject* target, F&& f) {
    if (!target || !target->ActiveInHierarchy()) return false;
    // Snapshot by handle: a handler may add, remove or destroy components.
    std::vector<Ref<Component>> handlers;
    for (auto& c : target->Components())
        if (dynamic_cast<T*>(c.get())) handlers.emplace_back(c.get());
    bool any = false;
    for (auto& ref : handlers) {
        Component* c = ref.Get();
        auto* b = dynamic_cast<Behaviour*>(c);
        if (!b || !b->IsActiveAndEnabled()) continue;
        f(*dynamic_cast<T*>(c));
        any = true;
    }
    return any;
}

template <class T> GameObject* GetEventHandler(GameObject* start) {
    for (GameObject* g = start; g; g = g->GetParent())
        if (HasHandler<T>(g)) return g;
    return nullptr;
}

template <class T, class F> GameObject* ExecuteHierarchy(GameObject* start, F&& f) {
    GameObject* g = GetEventHandler<T>(start);
    if (g) Execute<T>(g, std::forward<F>(f));
    return g;
}

} // namespace engine::events
