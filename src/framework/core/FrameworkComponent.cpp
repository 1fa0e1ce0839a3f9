/*
 * Ties a component's registration to its object's life, remembering the registry's answer so that
 * a refused component never unregisters.
 */
#include "framework/core/FrameworkComponent.h"

#include "framework/core/GameEntry.h"

namespace framework {

void FrameworkComponent::Awake() {
    m_Registered = GameEntry::RegisterComponent(this);
    OnAwake();
}

void FrameworkComponent::OnDestroy() {
    OnTeardown();
    if (m_Registered) GameEntry::UnregisterComponent(this);
    m_Registered = false;
}

} // namespace framework
