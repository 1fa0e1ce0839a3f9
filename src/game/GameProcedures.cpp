/*
 * One constexpr table pairs each class name with a function that makes that class, and both public
 * calls read from it. Create walks the table for an exact match, makes the object and stamps it
 * with the name it was asked for. Nothing here keeps the result: the caller owns it.
 */
#include "game/GameProcedures.h"

#include <array>
#include <string>

#include "game/procedures/ChangeSceneProcedure.h"
#include "game/procedures/GameOverProcedure.h"
#include "game/procedures/GameProcedure.h"
#include "game/procedures/MenuProcedure.h"
#include "game/procedures/PreloadProcedure.h"

namespace game {

namespace {

struct Entry {
    std::string_view name;
    std::unique_ptr<framework::ProcedureBase> (*make)();
};

template <class T> std::unique_ptr<framework::ProcedureBase> Make() {
    return std::make_unique<T>();
}

// kNames below copies its names from here by index, so a new row needs both array sizes raised and
// one more entry there.
constexpr std::array<Entry, 5> kProcedures = {{
    {"PreloadProcedure", &Make<PreloadProcedure>},
    {"ChangeSceneProcedure", &Make<ChangeSceneProcedure>},
    {"MenuProcedure", &Make<MenuProcedure>},
    {"GameProcedure", &Make<GameProcedure>},
    {"GameOverProcedure", &Make<GameOverProcedure>},
}};

constexpr std::array<std::string_view, 5> kNames = {kProcedures[0].name, kProcedures[1].name, kProcedures[2].name,
                                                    kProcedures[3].name, kProcedures[4].name};

} // namespace

std::unique_ptr<framework::ProcedureBase> GameProcedures::Create(std::string_view name) {
    for (const Entry& e : kProcedures) {
        if (e.name != name) continue;
        std::unique_ptr<framework::ProcedureBase> p = e.make();
        p->SetName(std::string(name));
        return p;
    }
    return nullptr;
}

// The span looks into constant storage that lives as long as the program, so callers may keep it.
std::span<const std::string_view> GameProcedures::Names() {
    return kNames;
}

} // namespace game
