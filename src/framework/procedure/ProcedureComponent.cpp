/*
 * Turns the scene's procedure names into a running state machine made by the FSM component.
 * Deserialize stores the names; Start creates the procedures through ProcedureRegistry, passes
 * them to Initialize and leaves entering the first one to a routine. No pointer to the machine is
 * kept here: ProcedureFsm looks it up for each use, so a machine destroyed elsewhere doesn't leave
 * a stale pointer in this component.
 */
#include "framework/procedure/ProcedureComponent.h"

#include <nlohmann/json.hpp>

#include "framework/core/FrameworkLog.h"
#include "framework/core/GameEntry.h"
#include "framework/fsm/FsmComponent.h"
#include "framework/procedure/ProcedureRegistry.h"

namespace framework {

void ProcedureComponent::Deserialize(const nlohmann::json& data, engine::PrefabContext&) {
    // A field that is absent or not an array leaves the current list alone. An array replaces it,
    // without the elements that aren't strings: ["A", 3, "B"] gives A and B.
    if (auto it = data.find("availableProcedures"); it != data.end() && it->is_array()) {
        m_AvailableProcedures.clear();
        for (const auto& n : *it)
            if (n.is_string()) m_AvailableProcedures.push_back(n.get<std::string>());
    }
    if (auto it = data.find("entranceProcedure"); it != data.end() && it->is_string())
        m_EntranceProcedure = it->get<std::string>();
}

ProcedureOwner& ProcedureComponent::Initialize(std::vector<std::unique_ptr<ProcedureBase>> procedures) {
    FsmComponent* fsms = GameEntry::GetComponent<FsmComponent>();
    if (!fsms) throw FrameworkError("FSM component is invalid.");
    // This comes before CreateFsm can throw, so a rejected list doesn't bring the previous machine
    // back.
    fsms->DestroyFsm<ProcedureComponent>();
    std::vector<std::unique_ptr<FsmState<ProcedureComponent>>> states;
    for (auto& p : procedures) states.push_back(std::move(p));
    ProcedureOwner* fsm = fsms->CreateFsm<ProcedureComponent>("", this, std::move(states));
    // Set before anything starts the machine, so the first procedure is logged too.
    fsm->SetStateEnteringCallback([](FsmBase& f) { Log::Info("Procedure enter: {0}", f.CurrentStateName()); });
    return *fsm;
}

void ProcedureComponent::StartProcedure(std::type_index type) {
    ProcedureOwner* fsm = ProcedureFsm();
    if (!fsm) throw FrameworkError("Procedure machine is invalid.");
    fsm->Start(type);
}

ProcedureOwner* ProcedureComponent::ProcedureFsm() const {
    FsmComponent* fsms = GameEntry::GetComponent<FsmComponent>();
    return fsms ? fsms->GetFsm<ProcedureComponent>() : nullptr;
}

ProcedureBase* ProcedureComponent::CurrentProcedure() const {
    ProcedureOwner* fsm = ProcedureFsm();
    // The cast holds because Initialize accepts ProcedureBase objects only.
    return fsm ? static_cast<ProcedureBase*>(fsm->CurrentState()) : nullptr;
}

float ProcedureComponent::CurrentProcedureTime() const {
    ProcedureOwner* fsm = ProcedureFsm();
    return fsm && fsm->CurrentState() ? fsm->CurrentStateTime() : 0.f;
}

void ProcedureComponent::Start() {
    // No list: the procedures come later through Initialize.
    if (m_AvailableProcedures.empty() && m_EntranceProcedure.empty()) return;
    std::vector<std::unique_ptr<ProcedureBase>> procedures;
    for (const std::string& name : m_AvailableProcedures) {
        if (!ProcedureRegistry::Has(name)) {
            Log::Error("Procedure '{0}' is not registered; it is left out.", name);
            continue;
        }
        procedures.push_back(ProcedureRegistry::Create(name));
    }
    // An unknown name gives an empty optional; listed then stays false, so the dereference further
    // down is reached only with a value.
    auto entrance = ProcedureRegistry::TypeOf(m_EntranceProcedure);
    bool listed = false;
    for (auto& p : procedures) {
        // typeid on a reference to a polymorphic object gives the derived type, which is what the
        // registry stores.
        const ProcedureBase& procedure = *p;
        if (entrance && std::type_index(typeid(procedure)) == *entrance) listed = true;
    }
    if (!listed) {
        Log::Fatal("Entrance procedure '{0}' is not among the available procedures; no procedure runs.",
                   m_EntranceProcedure);
        return;
    }
    try {
        // An empty list can't get this far, but a name listed twice can: it creates two states of
        // one type, and the refusal ends in the catch below.
        Initialize(std::move(procedures));
    } catch (const FrameworkError& e) {
        Log::Fatal("Procedure machine can't be made: {0}", e.what());
        return;
    }
    // The type goes in by value, so the routine has its own copy after this function's local is
    // gone.
    StartRoutine(StartEntranceAtEndOfFrame(*entrance));
}

engine::Routine ProcedureComponent::StartEntranceAtEndOfFrame(std::type_index entrance) {
    co_await engine::EndOfFrame();
    // Looked up again after the wait, as the machine made in Start may have been replaced or
    // destroyed by now.
    ProcedureOwner* fsm = ProcedureFsm();
    if (!fsm || fsm->IsRunning() || fsm->IsDestroyed()) co_return; // someone else took over meanwhile
    try {
        fsm->Start(entrance);
    } catch (const std::exception& e) {
        Log::Error("Entrance procedure failed: {0}", e.what());
    }
}

} // namespace framework
