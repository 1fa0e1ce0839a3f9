#include "startup/host/StartupTypes.h"

#include "engine/assets/Serialization.h"
#include "framework/FrameworkTypes.h"
#include "framework/procedure/ProcedureRegistry.h"
#include "startup/host/GFBuiltin.h"
#include "startup/procedures/LaunchProcedure.h"
#include "startup/procedures/LoadHotfixDllProcedure.h"
#include "startup/view/BuiltinViewComponent.h"

namespace startup {

void RegisterStartupTypes() {
    framework::RegisterFrameworkTypes();
    engine::ComponentRegistry::Register<GFBuiltin>("GFBuiltin");
    engine::ComponentRegistry::Register<BuiltinViewComponent>("BuiltinViewComponent");
    framework::ProcedureRegistry::Register<LaunchProcedure>("LaunchProcedure");
    framework::ProcedureRegistry::Register<LoadHotfixDllProcedure>("LoadHotfixDllProcedure");
}

} // namespace startup
