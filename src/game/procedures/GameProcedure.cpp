/*
 * Runs the phase of actual play: it takes over the level entity, opens the top bar, starts the
 * music and advances the shared clocks each frame. It ends by a game-over event, which carries the
 * result on to the next procedure, or by a call to BackHome or Restart. The opening of the top bar
 * is asynchronous and is tied to the current entry by m_Entry, so a late result is dropped once
 * the procedure has been left.
 */
#include "game/procedures/GameProcedure.h"

#include <exception>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "framework/base/BaseComponent.h"
#include "framework/core/FrameworkLog.h"
#include "framework/event/EventComponent.h"
#include "game/procedures/FrameClocks.h"
#include "game/procedures/GameOverProcedure.h"
#include "game/procedures/MenuProcedure.h"
#include "shell/await/AwaitExtension.h"
#include "shell/events/GameplayEventArgs.h"
#include "shell/host/GF.h"
#include "shell/services/Topbar.h"
#include "shell/sound/SoundExtension.h"

namespace game {

using framework::EventHandler;
using shell::GF;

void GameProcedure::OnEnter(framework::ProcedureOwner& procedureOwner) {
    ProcedureBase::OnEnter(procedureOwner);
    procedure = &procedureOwner;
    // A pause left over from before would hold back the game seconds that OnUpdate passes to the
    // clocks.
    if (framework::BaseComponent* base = GF::Base(); base && base->IsGamePaused()) base->ResumeGame();
    if (framework::EventComponent* events = GF::Event())
        events->Subscribe(shell::GameplayEventArgs::EventId(),
                          EventHandler::Bind<&GameProcedure::OnGameplayEvent>(this));
    const auto* level = procedureOwner.GetData<engine::Ref<framework::EntityLogic>>(MenuProcedure::P_LevelEntity);
    // The reference moves from the machine's data into this object and the entry there is removed,
    // so a later entry can't pick up an old level. If none was set, m_Level is empty and the log
    // line says "null".
    m_Level = level ? *level : engine::Ref<framework::EntityLogic>();
    procedureOwner.RemoveData(MenuProcedure::P_LevelEntity);
    framework::EntityLogic* lv = m_Level.Get();
    engine::Log::Info("Enter GameProcedure, level entity: " +
                      (lv ? lv->GetGameObject()->GetName() : std::string("null")));
    // The bar and the music id of an earlier entry are cleared before the new opening starts, so
    // they can't be taken for the current ones.
    uiTopbar.Reset();
    m_MusicSerialId = 0;
    m_Entry = std::make_shared<bool>(true);
    OpenTopbarAndPlayMusic(m_Entry);
}

kit::Task<void> GameProcedure::OpenTopbarAndPlayMusic(std::weak_ptr<bool> entry) {
    framework::UIFormLogic* topbar = nullptr;
    try {
        topbar = co_await shell::AwaitExtension::OpenUIFormAwait(GF::UI(), shell::UIViews::Topbar);
    } catch (const std::exception& e) {
        // A failed opening also means no music, as the task ends here. The error is logged only
        // while the entry still lasts.
        if (!entry.expired()) framework::Log::Error("The top bar did not open: {0}", e.what());
        co_return;
    }
    // Left while the bar was opening: members stay untouched and no music starts over the next
    // phase.
    if (entry.expired()) co_return;
    uiTopbar = topbar;
    if (framework::SoundComponent* sound = GF::Sound())
        m_MusicSerialId = shell::SoundExtension::PlaySound(*sound, shell::MusicNames::BGM1);
    // The id is still 0 when there is no sound component, and then nothing is logged.
    if (m_MusicSerialId > 0) framework::Log::Info("背景音乐开始播放: BGM1 ({0})", m_MusicSerialId);
}

void GameProcedure::OnUpdate(framework::ProcedureOwner& procedureOwner, float elapseSeconds, float realElapseSeconds) {
    ProcedureBase::OnUpdate(procedureOwner, elapseSeconds, realElapseSeconds);
    FrameClocks::Step(this, elapseSeconds);
}

void GameProcedure::OnLeave(framework::ProcedureOwner& procedureOwner, bool isShutdown) {
    // Dropped first, so an opening still under way finds its entry expired.
    m_Entry.reset();
    if (framework::BaseComponent* base = GF::Base(); base && base->IsGamePaused()) base->ResumeGame();
    Unsubscribe();
    ProcedureBase::OnLeave(procedureOwner, isShutdown);
}

void GameProcedure::OnDestroy(framework::ProcedureOwner& procedureOwner) {
    m_Entry.reset();
    Unsubscribe();
    // With the machine forgotten, BackHome, Restart and the event handler do nothing.
    procedure = nullptr;
    ProcedureBase::OnDestroy(procedureOwner);
}

void GameProcedure::Unsubscribe() {
    if (framework::EventComponent* events = GF::Event())
        events->Unsubscribe(shell::GameplayEventArgs::EventId(),
                            EventHandler::Bind<&GameProcedure::OnGameplayEvent>(this));
}

// Gives null both when no bar is open and when the form is not an ITopbar, so callers must check.
shell::ITopbar* GameProcedure::Topbar() const {
    return dynamic_cast<shell::ITopbar*>(uiTopbar.Get());
}

void GameProcedure::OnGameplayEvent(const void*, const framework::GameEventArgs& e) {
    const auto& args = static_cast<const shell::GameplayEventArgs&>(e);
    // All gameplay events share one id, including the Custom ones FrameClocks fires during play,
    // so the type is tested here.
    if (args.EventType() != shell::GameplayEventType::GameOver || !procedure) return;
    // An event without parameters counts as a lost game.
    const bool isWin = args.Params() ? args.Params()->Get<bool>(GameOverProcedure::P_IsWin) : false;
    framework::Log::Info("Game Over, isWin:{0}", isWin);
    // The result has to be stored before the change of state, because GameOverProcedure reads it
    // on entering.
    procedure->SetData(GameOverProcedure::P_IsWin, isWin);
    ChangeState<GameOverProcedure>(*procedure);
}

void GameProcedure::BackHome() {
    if (procedure) ChangeState<MenuProcedure>(*procedure);
}

// Takes the same way as BackHome: the machine goes to the menu procedure, not straight back into
// play.
void GameProcedure::Restart() {
    if (procedure) ChangeState<MenuProcedure>(*procedure);
}

} // namespace game
