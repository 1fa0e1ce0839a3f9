/*
 * Implements what components share, and the enabling, disabling and routine hosting of behaviours.
 * SetEnabled passes changes on to the current engine, which holds the update lists and the start
 * queue, while routines are filed under the behaviour's instance id. The destructor withdraws the
 * behaviour from both.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"

namespace engine {

// Only the name store is copied; owner, cloner and the awake and destroyed flags keep their
// defaults, so a copy starts outside any object.
Component::Component(const Component& other) : Object() {
    m_NameStore = other.m_NameStore;
}

Component::~Component() = default;

Transform* Component::GetTransform() const {
    return m_GameObject ? m_GameObject->GetTransform() : nullptr;
}

const std::string& Component::GetName() const {
    static const std::string empty;
    return m_GameObject ? m_GameObject->GetName() : empty;
}

// Started, registered and enable-called state is not copied, so the copy goes through its own
// lifecycle.
Behaviour::Behaviour(const Behaviour& o)
    : Component(o), m_Enabled(o.m_Enabled), m_UpdateFlags(o.m_UpdateFlags), m_ExecutionOrder(o.m_ExecutionOrder) {}

Behaviour::~Behaviour() {
    if (Engine* e = Engine::Current()) {
        // The update lists hold raw pointers, so an entry must not outlive its behaviour.
        if (m_Registered) e->UnregisterUpdates(this);
        e->Routines().StopAll(GetInstanceId());
    }
}

bool Behaviour::IsActiveAndEnabled() const {
    return m_Enabled && IsAwake() && GetGameObject() && GetGameObject()->ActiveInHierarchy();
}

void Behaviour::SetEnabled(bool enabled) {
    if (m_Enabled == enabled) return;
    m_Enabled = enabled;
    GameObject* go = GetGameObject();
    // On an object that is inactive or not awake, only the flag changes and no hook runs.
    if (!go || !IsAwake() || !go->ActiveInHierarchy()) return;
    Engine* e = Engine::Current();
    if (enabled && !m_EnabledCalled) {
        // Set before OnEnable, so a SetEnabled(false) made inside that hook is still paired with
        // OnDisable.
        m_EnabledCalled = true;
        if (m_UpdateFlags) e->RegisterUpdates(this);
        if (!m_Started) e->QueueStart(this);
        OnEnable();
    } else if (!enabled && m_EnabledCalled) {
        m_EnabledCalled = false;
        if (m_Registered) e->UnregisterUpdates(this);
        OnDisable();
    }
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    GameObject* go = GetGameObject();
    if (!go || !go->ActiveInHierarchy() || go->IsPendingDestroy()) {
        Log::Errorf("Routine couldn't be started because the game object '{}' is inactive or destroyed.",
                    go ? go->GetName() : std::string("<none>"));
        return {};
    }
    return Engine::Current()->Routines().Start(GetInstanceId(), std::move(routine));
}

void Behaviour::StopRoutine(RoutineHandle handle) {
    if (Engine* e = Engine::Current()) e->Routines().Stop(handle);
}

void Behaviour::StopAllRoutines() {
    if (Engine* e = Engine::Current()) e->Routines().StopAll(GetInstanceId());
}

} // namespace engine
