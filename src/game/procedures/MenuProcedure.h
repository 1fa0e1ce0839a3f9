#pragma once
// The phase that shows the level for the player's level id and waits on the menu.
// Only its place in the procedure machine is built so far: entering it runs the procedure
// base's hooks and nothing else.
#include "framework/procedure/ProcedureBase.h"

namespace game {

class MenuProcedure final : public framework::ProcedureBase {};

} // namespace game
