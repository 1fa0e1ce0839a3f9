#pragma once
// The hand-over to the game module. On enter it shows the boot loading bar at 0; at its first
// update it looks up the entry point "HotfixEntry"."StartHotfixLogic" in the entry-point registry
// and calls it once with false (no code was loaded at run time). The entry then replaces the
// boot procedures, destroying this machine while the call runs.
//
// A missing entry gives the fatal line "游戏启动失败, 未找到HotfixEntry.StartHotfixLogic入口函数"
// once; nothing retries and the boot stays here with the bar at 0.
#include <string>
#include <string_view>
#include <vector>

#include "framework/procedure/ProcedureBase.h"

namespace startup {

class LoadHotfixDllProcedure final : public framework::ProcedureBase {
public:
    static constexpr std::string_view kEntryType = "HotfixEntry";
    static constexpr std::string_view kEntryOperation = "StartHotfixLogic";

protected:
    void OnEnter(framework::ProcedureOwner& procedureOwner) override;
    void OnUpdate(framework::ProcedureOwner& procedureOwner, float elapseSeconds, float realElapseSeconds) override;
    void OnLeave(framework::ProcedureOwner& procedureOwner, bool isShutdown) override;

private:
    // Code modules to load; the game module is linked in, so there are none.
    std::vector<std::string> hotfixDlls;
    bool hotfixListIsLoaded = false;
    int totalProgress = 0;
    // -1 once the entry has been looked up, so the lookup never runs twice.
    int loadedProgress = 0;
};

} // namespace startup
