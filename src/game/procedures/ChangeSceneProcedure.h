#pragma once
// The phase that changes to the scene named by the procedure data "SceneName".
// Only its place in the procedure machine is built so far: entering it runs the procedure
// base's hooks and nothing else.
#include "framework/procedure/ProcedureBase.h"

namespace game {

class ChangeSceneProcedure final : public framework::ProcedureBase {};

} // namespace game
