#pragma once
// A framework component: a behaviour on the framework root (or below it) that registers itself
// with the framework's component registry (GameEntry) when the engine wakes it and leaves the
// registry when it is destroyed. A component whose object never becomes active never registers.
//
// Subclasses put their wake work in OnAwake (after registration) and their teardown in
// OnTeardown (before the component leaves the registry); Awake and OnDestroy themselves are
// sealed so that no subclass can forget the registration.
#include "engine/core/Component.h"

namespace framework {

class FrameworkComponent : public engine::Behaviour {
public:
    void Awake() final;
    void OnDestroy() final;

    // False when the registry refused this component (another of its type was there first).
    bool IsRegistered() const { return m_Registered; }

protected:
    FrameworkComponent() = default;
    FrameworkComponent(const FrameworkComponent&) = default;
    virtual void OnAwake() {}
    virtual void OnTeardown() {}

private:
    bool m_Registered = false;
};

} // namespace framework
