#pragma once
// The phase of play: the top bar, the music and the per-frame clocks.
// Only its place in the procedure machine is built so far: entering it runs the procedure
// base's hooks and nothing else.
#include "framework/procedure/ProcedureBase.h"

namespace game {

class GameProcedure final : public framework::ProcedureBase {};

} // namespace game
