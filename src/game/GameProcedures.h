#pragma once
// The game's procedures by class name: the only names the application configuration's
// procedure list can create. The list arrives with the updatable resources, so a name is never
// looked up any other way; an unknown name creates nothing.
#include <memory>
#include <span>
#include <string_view>

#include "framework/procedure/ProcedureBase.h"

namespace game {

class GameProcedures {
public:
    // A new procedure of that class, carrying its name; nullptr for a name that is not one of
    // the game's procedures.
    static std::unique_ptr<framework::ProcedureBase> Create(std::string_view name);
    // PreloadProcedure, ChangeSceneProcedure, MenuProcedure, GameProcedure, GameOverProcedure.
    static std::span<const std::string_view> Names();
};

} // namespace game
