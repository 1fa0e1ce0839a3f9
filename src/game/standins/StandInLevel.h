#pragma once
// The level as the menu procedure shows it, until the play field brings its level controller:
// the logic registered as "LevelEntity" when no other class has that name (so the play field's
// own LevelEntity takes over without a change here). It shows the level's prefab (the table and
// its dressing) at the bag's place and gives the bag back when the level hides.
#include <any>

#include "framework/entity/EntityLogic.h"

namespace shell {
class EntityParams;
}

namespace game {

class StandInLevel final : public framework::EntityLogic {
public:
    static constexpr const char* kLogicName = "LevelEntity";

    StandInLevel() = default;

    void OnShow(const std::any& userData) override;
    void OnHide(bool isShutdown, const std::any& userData) override;

    // Registers the class as "LevelEntity" unless that name is taken.
    static void RegisterIfAbsent();

private:
    shell::EntityParams* m_Params = nullptr;
};

} // namespace game
