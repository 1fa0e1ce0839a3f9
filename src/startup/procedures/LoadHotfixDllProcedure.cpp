/*
 * Calls the game module's entry point from the first update after entering. OnEnter only resets
 * the counters; OnUpdate uses them as a gate that opens once.
 */
#include "startup/procedures/LoadHotfixDllProcedure.h"

#include "framework/core/FrameworkLog.h"
#include "startup/entry/EntryPoints.h"
#include "startup/host/GFBuiltin.h"
#include "startup/view/BuiltinViewComponent.h"

namespace startup {

void LoadHotfixDllProcedure::OnEnter(framework::ProcedureOwner& procedureOwner) {
    ProcedureBase::OnEnter(procedureOwner);
    if (BuiltinViewComponent* view = GFBuiltin::BuiltinView()) view->ShowLoadingProgress(0);
    totalProgress = 0;
    loadedProgress = 0;
    hotfixListIsLoaded = true;
}

void LoadHotfixDllProcedure::OnUpdate(framework::ProcedureOwner& procedureOwner, float elapseSeconds,
                                      float realElapseSeconds) {
    ProcedureBase::OnUpdate(procedureOwner, elapseSeconds, realElapseSeconds);
    // After OnEnter both counters are 0, so 0 < 0 lets the first update through; later updates see
    // -1 < 0 and stop here.
    if (!hotfixListIsLoaded || loadedProgress < totalProgress) return;
    // Closed before the lookup, so a missing entry isn't logged every frame and no member is
    // written after the call.
    loadedProgress = -1;
    const EntryPoint* entry = EntryPoints::Find(kEntryType, kEntryOperation);
    if (!entry) {
        framework::Log::Fatal("游戏启动失败, 未找到HotfixEntry.StartHotfixLogic入口函数");
        return;
    }
    // The entry may destroy this machine before it returns; nothing of this procedure is
    // touched afterwards.
    EntryPoint call = *entry;
    call(false);
}

void LoadHotfixDllProcedure::OnLeave(framework::ProcedureOwner& procedureOwner, bool isShutdown) {
    ProcedureBase::OnLeave(procedureOwner, isShutdown);
}

} // namespace startup
