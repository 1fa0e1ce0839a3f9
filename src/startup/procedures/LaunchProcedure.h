#pragma once
// The boot machine's entrance. On enter it
//   1. makes "en-GB" the culture of the whole run (numbers, dates, upper case);
//   2. shows or hides the framework's debugger window as the application settings' DebugMode
//      says, at window scale 1.4;
//   3. changes to LoadHotfixDllProcedure when the base component runs with editor resources,
//      else to the resource update ("UpdateResourcesProcedure"), whatever the resource mode.
// Without application settings it stops after step 1 (their loader logged why). A procedure list
// without the next procedure is a fault of the scene: a fatal line, and the launch stays.
#include <string_view>

#include "framework/procedure/ProcedureBase.h"

namespace startup {

class LaunchProcedure final : public framework::ProcedureBase {
public:
    static constexpr std::string_view kUpdateResourcesProcedure = "UpdateResourcesProcedure";
    static constexpr float kDebuggerWindowScale = 1.4f;

protected:
    void OnEnter(framework::ProcedureOwner& procedureOwner) override;

private:
    void InitSettings();
};

} // namespace startup
