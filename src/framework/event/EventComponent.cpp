#include "framework/event/EventComponent.h"

namespace framework {

// Runs before the other framework components, so a procedure's update already sees what was
// fired during the previous frame.
EventComponent::EventComponent() {
    SetExecutionOrder(-100);
}

void EventComponent::Update() {
    m_Pool.Update();
}

void EventComponent::OnTeardown() {
    m_Pool.Shutdown();
}

} // namespace framework
