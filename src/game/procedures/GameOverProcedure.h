#pragma once
// The phase after a game-over event.
// Only its place in the procedure machine is built so far: entering it runs the procedure
// base's hooks and nothing else.
#include "framework/procedure/ProcedureBase.h"

namespace game {

class GameOverProcedure final : public framework::ProcedureBase {};

} // namespace game
