#pragma once
// The phase after a game-over event (nothing in play fires one yet).
// [Enter] keeps the machine and reads "IsWin"; 2 s of real time later (whatever the time scale)
// the game-over form (view 3) opens with a bag holding "IsWin". The timer dies with the entry: a
// procedure left before it ends opens nothing.
// [Leave] unless the framework is shutting down: every loading and open form closes and every
// loading and shown entity hides. BackHome (the form's back button) goes to the menu.
#include <memory>

#include "framework/procedure/ProcedureBase.h"
#include "kit/task/Task.h"

namespace game {

class GameOverProcedure final : public framework::ProcedureBase {
public:
    static constexpr const char* P_IsWin = "IsWin";
    static constexpr float kFormDelaySeconds = 2.f;

    void BackHome();
    bool IsWin() const { return isWin; }
    // The serial id of the game-over form's opening; -1 before it.
    int FormSerialId() const { return m_FormSerialId; }

protected:
    void OnEnter(framework::ProcedureOwner& procedureOwner) override;
    void OnLeave(framework::ProcedureOwner& procedureOwner, bool isShutdown) override;
    void OnDestroy(framework::ProcedureOwner& procedureOwner) override;

private:
    kit::Task<void> OpenFormLater(std::weak_ptr<bool> entry);

    framework::ProcedureOwner* procedure = nullptr;
    bool isWin = false;
    int m_FormSerialId = -1;
    std::shared_ptr<bool> m_Entry;
};

} // namespace game
