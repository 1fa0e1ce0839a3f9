#pragma once
// The phase that builds the stage for play: it shows the level for the player's level id and
// hands it to the game procedure.
//
// [Enter] keeps the machine and starts the level step, without waiting for it:
//   1. resumes a paused game;
//   2. closes every loading and open form, hides every loading and shown entity;
//   3. takes the level-table row of the player model's LevelId;
//   4. shows the level (logic "LevelEntity", asset the row's LvPfbName, entity group "Level")
//      with a bag at the origin, zero rotation and unit scale holding "LevelData" = the row,
//      and waits for it;
//   5. EnterGame: "LevelEntity" = the shown level (none when its logic is not the level's) and
//      the game procedure; then the boot loading bar hides, in the same step.
// A missing row, or a show that fails, logs the level id and shows the boot view's dialog with a
// retry (StartUpFailure.h): the player is not left on the bar. A step overtaken by a new entry
// or by the machine's end stops where it is.
// [Update] the shared per-frame clocks (FrameClocks.h).
#include <memory>

#include "engine/core/Ref.h"
#include "framework/entity/EntityLogic.h"
#include "framework/procedure/ProcedureBase.h"
#include "kit/task/Task.h"

namespace game {

class MenuProcedure final : public framework::ProcedureBase {
public:
    static constexpr const char* P_LevelEntity = "LevelEntity";
    static constexpr const char* P_LevelData = "LevelData";

    // Hands the shown level to the game procedure and changes to it.
    void EnterGame();
    framework::EntityLogic* LevelEntity() const { return lvEntity.Get(); }

protected:
    void OnInit(framework::ProcedureOwner& procedureOwner) override;
    void OnEnter(framework::ProcedureOwner& procedureOwner) override;
    void OnUpdate(framework::ProcedureOwner& procedureOwner, float elapseSeconds, float realElapseSeconds) override;
    void OnLeave(framework::ProcedureOwner& procedureOwner, bool isShutdown) override;
    void OnDestroy(framework::ProcedureOwner& procedureOwner) override;

private:
    kit::Task<void> ShowLevel(std::weak_ptr<bool> entry);

    engine::Ref<framework::EntityLogic> lvEntity;
    framework::ProcedureOwner* procedure = nullptr;
    // Renewed at each entry and cleared at leave and destroy: a level step of an earlier entry
    // finds it gone when its wait ends.
    std::shared_ptr<bool> m_Entry;
};

} // namespace game
