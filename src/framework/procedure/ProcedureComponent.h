#pragma once
// The framework's procedure component: owns the procedure machine (a machine of the FSM
// component with this component as owner and an empty name) and says which procedure runs.
//
// From the scene: "availableProcedures" (registered procedure names, see ProcedureRegistry) and
// "entranceProcedure" (one of them). At its start the component makes the machine from that list
// and starts the entrance at the end of the same frame, after every component of the scene has
// started, so the entrance finds the whole framework in place. A name that is not registered is
// logged and left out; a missing entrance is a fatal line and no procedure runs. With neither
// field the component waits for Initialize.
//
// The machine's steps come from the FSM component. Each entered procedure is logged at the
// information level ("Procedure enter: <name>").
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Routine.h"
#include "framework/core/FrameworkComponent.h"
#include "framework/procedure/ProcedureBase.h"

namespace framework {

class FsmComponent;

class ProcedureComponent final : public FrameworkComponent {
public:
    // Replaces the procedure machine: a machine that is still there is destroyed first; the new
    // one is made from procedures, not started. Throws FrameworkError when there is no FSM
    // component and for a bad list (empty, an empty slot, a type twice).
    ProcedureOwner& Initialize(std::vector<std::unique_ptr<ProcedureBase>> procedures);
    // Throws FrameworkError when there is no machine, it runs already or lacks the procedure.
    template <class T> void StartProcedure() { StartProcedure(std::type_index(typeid(T))); }
    void StartProcedure(std::type_index type);

    // The machine; nullptr when there is none (not made yet, or destroyed).
    ProcedureOwner* ProcedureFsm() const;
    // nullptr when no procedure runs.
    ProcedureBase* CurrentProcedure() const;
    // Seconds of game time in the current procedure; 0 when none runs.
    float CurrentProcedureTime() const;
    template <class T> T* GetProcedure() const {
        ProcedureOwner* fsm = ProcedureFsm();
        return fsm ? fsm->GetState<T>() : nullptr;
    }
    template <class T> bool HasProcedure() const { return GetProcedure<T>() != nullptr; }

    const std::vector<std::string>& AvailableProcedureNames() const { return m_AvailableProcedures; }
    const std::string& EntranceProcedureName() const { return m_EntranceProcedure; }

    void Deserialize(const nlohmann::json& data, engine::PrefabContext& context) override;
    void Start() override;

private:
    engine::Routine StartEntranceAtEndOfFrame(std::type_index entrance);

    std::vector<std::string> m_AvailableProcedures;
    std::string m_EntranceProcedure;
};

} // namespace framework
