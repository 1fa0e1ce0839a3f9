/*
 * Hands control from the boot's procedure machine to the game's in two stages. The first checks
 * the components, destroys the old machine and asks for the configuration; the callback of that
 * request runs the second, which builds the procedures and starts the new machine. Each stage ends
 * through StopStartUp and returns as soon as something it needs is missing.
 */
#include "game/HotfixEntry.h"

#include <exception>
#include <memory>
#include <vector>

#include "framework/core/FrameworkError.h"
#include "framework/core/FrameworkLog.h"
#include "framework/fsm/FsmComponent.h"
#include "framework/procedure/ProcedureComponent.h"
#include "game/GameProcedures.h"
#include "game/procedures/PreloadProcedure.h"
#include "shell/await/AwaitExtension.h"
#include "shell/config/AppConfigs.h"
#include "startup/host/GFBuiltin.h"
#include "startup/view/BuiltinViewComponent.h"

namespace game {

using startup::GFBuiltin;

void HotfixEntry::StartHotfixLogic(bool enableHotfix) {
    framework::Log::Info("Hotfix Enable:{0}", enableHotfix);
    // Every awaited form, entity and load of the game ends through these handlers.
    shell::AwaitExtension::SubscribeEvent();
    framework::FsmComponent* fsm = GFBuiltin::Fsm();
    // This test comes before DestroyFsm, so a start-up refused here leaves the boot's machine
    // untouched.
    if (!fsm || !GFBuiltin::Procedure()) {
        StopStartUp("the framework has no state-machine or procedure component");
        return;
    }
    fsm->DestroyFsm<framework::ProcedureComponent>();
    // The callback captures nothing, so it may run long after this function has returned.
    shell::AppConfigs::GetInstanceSync([](const shell::AppConfigs* configs, const std::string& error) {
        if (!configs) {
            StopStartUp("the application configuration can't be read: " + error);
            return;
        }
        StartProcedures();
    });
}

void HotfixEntry::StartProcedures() {
    // The components are fetched again instead of being handed over from the first stage: the
    // configuration may arrive after a shutdown, when older pointers would no longer hold.
    framework::ProcedureComponent* procedure = GFBuiltin::Procedure();
    const shell::AppConfigs* configs = shell::AppConfigs::Cached();
    if (!procedure || !GFBuiltin::Fsm() || !configs) {
        StopStartUp("the framework was shut down during start-up");
        return;
    }
    std::vector<std::unique_ptr<framework::ProcedureBase>> procedures;
    // The whole list is created before the component sees any of it. If the third name is unknown,
    // the two procedures already made go with the vector and Initialize is not reached.
    for (const std::string& name : configs->Procedures()) {
        std::unique_ptr<framework::ProcedureBase> p = GameProcedures::Create(name);
        if (!p) {
            StopStartUp("'" + name + "' in the procedure list is not a procedure of the game");
            return;
        }
        procedures.push_back(std::move(p));
    }
    try {
        procedure->Initialize(std::move(procedures));
        // The machine can be asked for a state only after Initialize has built it, which is why
        // this check follows the call.
        if (!procedure->ProcedureFsm()->HasState<PreloadProcedure>()) {
            StopStartUp("the procedure list has no PreloadProcedure");
            return;
        }
        procedure->StartProcedure<PreloadProcedure>();
    } catch (const std::exception& e) {
        StopStartUp(std::string("the procedures can't be started: ") + e.what());
    }
}

void HotfixEntry::StopStartUp(const std::string& cause) {
    framework::Log::Fatal("游戏启动失败: {0}", cause);
    if (startup::BuiltinViewComponent* view = GFBuiltin::BuiltinView())
        view->ShowDialog("启动失败", "游戏数据有误，暂时无法进入游戏。\n请重新安装游戏后再试。", "退出游戏", {},
                         [] { GFBuiltin::Shutdown(framework::ShutdownType::Quit); });
}

} // namespace game
