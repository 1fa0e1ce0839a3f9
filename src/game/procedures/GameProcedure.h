#pragma once
// The phase of play: the top bar, the background music and the per-frame clocks.
//
// [Enter] keeps the machine, resumes a paused game, subscribes to gameplay events, takes
// "LevelEntity" out of the procedure data, logs "Enter GameProcedure, level entity: " + the
// level's object name (or "null"), then opens the top bar (view 4) and waits for it, then plays
// BGM1 (sound 16) with its table row's loop rule. An entry overtaken by a leave before the top
// bar is open neither keeps it nor starts the music. A top bar that fails to open is logged and
// the music is not started; the clocks run regardless.
// [Gameplay events] GameOver: "IsWin" of its bag, "Game Over, isWin:{0}", the procedure data
// "IsWin", and the game-over procedure. Other events are ignored here.
// [Update] the shared per-frame clocks (FrameClocks.h).
// [Leave] resumes a paused game and unsubscribes, so entering again never doubles the handler.
// BackHome (the settings dialog's home) and Restart go to the menu, which builds the level anew.
#include <memory>

#include "engine/core/Ref.h"
#include "framework/entity/EntityLogic.h"
#include "framework/procedure/ProcedureBase.h"
#include "framework/ui/UIFormLogic.h"
#include "kit/task/Task.h"

namespace framework {
class GameEventArgs;
}

namespace shell {
class ITopbar;
}

namespace game {

class GameProcedure final : public framework::ProcedureBase {
public:
    void BackHome();
    void Restart();

    // The open top bar; nullptr before it has opened, once it is gone, or when the form at view 4
    // is not the screens' top bar.
    shell::ITopbar* Topbar() const;
    framework::UIFormLogic* TopbarForm() const { return uiTopbar.Get(); }
    framework::EntityLogic* Level() const { return m_Level.Get(); }
    // The serial id of the music started by the last entry; 0 when none was.
    int MusicSerialId() const { return m_MusicSerialId; }

protected:
    void OnEnter(framework::ProcedureOwner& procedureOwner) override;
    void OnUpdate(framework::ProcedureOwner& procedureOwner, float elapseSeconds, float realElapseSeconds) override;
    void OnLeave(framework::ProcedureOwner& procedureOwner, bool isShutdown) override;
    void OnDestroy(framework::ProcedureOwner& procedureOwner) override;

private:
    kit::Task<void> OpenTopbarAndPlayMusic(std::weak_ptr<bool> entry);
    void OnGameplayEvent(const void* sender, const framework::GameEventArgs& e);
    void Unsubscribe();

    engine::Ref<framework::UIFormLogic> uiTopbar;
    engine::Ref<framework::EntityLogic> m_Level;
    framework::ProcedureOwner* procedure = nullptr;
    int m_MusicSerialId = 0;
    std::shared_ptr<bool> m_Entry;
};

} // namespace game
