/*
 * Sets the culture and the debugger window, then hands the launch on to one of two procedures:
 * LoadHotfixDllProcedure in editor resource mode, otherwise the one named by
 * kUpdateResourcesProcedure, which must be in the procedure list.
 */
#include "startup/procedures/LaunchProcedure.h"

#include "engine/text/Culture.h"
#include "framework/base/BaseComponent.h"
#include "framework/core/FrameworkLog.h"
#include "framework/debugger/DebuggerComponent.h"
#include "startup/host/AppSettings.h"
#include "startup/host/GFBuiltin.h"
#include "startup/procedures/LoadHotfixDllProcedure.h"

namespace startup {

void LaunchProcedure::OnEnter(framework::ProcedureOwner& procedureOwner) {
    ProcedureBase::OnEnter(procedureOwner);
    InitSettings();
    const AppSettings* settings = AppSettings::Instance();
    // Without settings no next state is chosen, so the launch stays in this procedure.
    if (!settings) return;
    if (framework::DebuggerComponent* debugger = GFBuiltin::Debugger()) {
        debugger->SetActiveWindow(settings->DebugMode);
        debugger->SetWindowScale(kDebuggerWindowScale);
    }

    framework::BaseComponent* base = GFBuiltin::Base();
    // A missing base component counts as not being in editor resource mode.
    if (base && base->EditorResourceMode()) {
        ChangeState<LoadHotfixDllProcedure>(procedureOwner);
        // Ends here so that the second state change below is not requested too.
        return;
    }
    if (!procedureOwner.HasState(kUpdateResourcesProcedure)) {
        framework::Log::Fatal("Procedure '{0}' is not in the procedure list; the launch can't go on.",
                              kUpdateResourcesProcedure);
        return;
    }
    ChangeState(procedureOwner, kUpdateResourcesProcedure);
}

void LaunchProcedure::InitSettings() {
    engine::text::Culture::SetCurrent(engine::text::Culture::EnGB());
}

} // namespace startup
