#pragma once
// Procedures: the phases of the game (launch, resource update, preload, menu, game...) as the
// states of one machine, the procedure machine, owned by the procedure component. A procedure
// overrides the hooks of FsmState it needs (OnInit, OnEnter, OnUpdate(elapse, realElapse),
// OnLeave(isShutdown), OnDestroy) and moves on with ChangeState<NextProcedure>(procedureOwner).
#include "framework/fsm/Fsm.h"

namespace framework {

class ProcedureComponent;
using ProcedureOwner = Fsm<ProcedureComponent>;

class ProcedureBase : public FsmState<ProcedureComponent> {
protected:
    ProcedureBase() = default;
};

} // namespace framework
