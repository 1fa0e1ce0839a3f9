/*
 * Steps the machines once per frame and delays freeing destroyed ones. DestroyFsm moves a machine
 * from m_Fsms to m_Destroyed, and FreeDestroyed empties that list after the stepping loop or at
 * teardown. Lookups search m_Fsms only, so a destroyed machine's name is free at once.
 */
#include "framework/fsm/FsmComponent.h"

#include <algorithm>
#include <exception>

#include "engine/core/Time.h"
#include "framework/core/FrameworkLog.h"

namespace framework {

FsmBase* FsmComponent::Find(std::type_index owner, std::string_view name) const {
    for (auto& f : m_Fsms)
        if (f->OwnerType() == owner && f->Name() == name) return f.get();
    return nullptr;
}

bool FsmComponent::DestroyFsm(FsmBase* fsm) {
    if (!fsm) return false;
    auto it = std::find_if(m_Fsms.begin(), m_Fsms.end(), [fsm](auto& p) { return p.get() == fsm; });
    if (it == m_Fsms.end()) return false;
    std::unique_ptr<FsmBase> owned = std::move(*it);
    m_Fsms.erase(it);
    FsmBase* raw = owned.get();
    // Moved before Shutdown, so a hook that destroys the same machine again finds nothing and gets
    // false, and the machine outlives its own hooks.
    m_Destroyed.push_back(std::move(owned));
    raw->Shutdown();
    return true;
}

void FsmComponent::FreeDestroyed() {
    // Freeing may run state destructors that destroy further machines.
    while (!m_Destroyed.empty()) {
        // Taken out first, so destructors that add machines don't change the vector being cleared;
        // the loop then frees those too.
        auto batch = std::move(m_Destroyed);
        m_Destroyed.clear();
        batch.clear();
    }
}

void FsmComponent::Update() {
    float elapse = engine::Time::DeltaTime();
    float real = engine::Time::UnscaledDeltaTime();
    // By pointer and re-checked: a state may make or destroy machines while it steps.
    std::vector<FsmBase*> running;
    running.reserve(m_Fsms.size());
    for (auto& f : m_Fsms) running.push_back(f.get());
    for (FsmBase* f : running) {
        // A machine made during this loop takes its first step next frame.
        bool alive = std::any_of(m_Fsms.begin(), m_Fsms.end(), [f](auto& p) { return p.get() == f; });
        if (!alive || f->IsDestroyed()) continue;
        try {
            f->Update(elapse, real);
        } catch (const std::exception& e) {
            Log::Error("FSM '{0}' state '{1}' failed: {2}", f->Name(), f->CurrentStateName(), e.what());
        }
    }
    FreeDestroyed();
}

void FsmComponent::OnTeardown() {
    while (!m_Fsms.empty()) DestroyFsm(m_Fsms.back().get());
    FreeDestroyed();
}

} // namespace framework
