/*
 * Swaps one scene for another in three steps spread over time. Entering clears what is playing and
 * shown, then requests the new scene; the scene component's events report the result; the next
 * update after a success moves the machine on. The flag loadSceneOver carries the result from the
 * event to the update, and the procedure's own address marks which events belong to its request.
 * Whoever changes to this procedure must set the scene name in the machine's data first.
 */
#include "game/procedures/ChangeSceneProcedure.h"

#include "framework/base/BaseComponent.h"
#include "framework/core/FrameworkError.h"
#include "framework/core/FrameworkLog.h"
#include "framework/entity/EntityComponent.h"
#include "framework/event/EventComponent.h"
#include "framework/scene/SceneComponent.h"
#include "framework/scene/SceneEvents.h"
#include "framework/sound/SoundComponent.h"
#include "game/StartUpFailure.h"
#include "game/procedures/MenuProcedure.h"
#include "startup/host/GFBuiltin.h"
#include "startup/utility/UtilityBuiltin.h"

namespace game {

using framework::EventHandler;
using startup::GFBuiltin;

void ChangeSceneProcedure::OnEnter(framework::ProcedureOwner& procedureOwner) {
    ProcedureBase::OnEnter(procedureOwner);
    // The object serves more than one entry. A true left from the last one would send the first
    // update to the menu before the new scene has loaded.
    loadSceneOver = false;
    // The handlers are in place before LoadScene is called further down, so its result can't
    // arrive unheard.
    if (framework::EventComponent* events = GFBuiltin::Event()) {
        events->Subscribe(framework::LoadSceneSuccessEventArgs::EventId(),
                          EventHandler::Bind<&ChangeSceneProcedure::OnLoadSceneSuccess>(this));
        events->Subscribe(framework::LoadSceneFailureEventArgs::EventId(),
                          EventHandler::Bind<&ChangeSceneProcedure::OnLoadSceneFailure>(this));
        events->Subscribe(framework::LoadSceneUpdateEventArgs::EventId(),
                          EventHandler::Bind<&ChangeSceneProcedure::OnLoadSceneUpdate>(this));
    }
    if (framework::SoundComponent* sound = GFBuiltin::Sound()) {
        // Sounds still loading are stopped as well as loaded ones; otherwise one could start after
        // the stage was cleared. The entities below are treated the same way.
        sound->StopAllLoadingSounds();
        sound->StopAllLoadedSounds();
    }
    if (framework::EntityComponent* entity = GFBuiltin::Entity()) {
        entity->HideAllLoadingEntities();
        entity->HideAllLoadedEntities();
    }
    framework::SceneComponent* scene = GFBuiltin::Scene();
    if (scene)
        for (const std::string& loaded : scene->GetLoadedSceneAssetNames()) scene->UnloadScene(loaded);
    if (framework::BaseComponent* base = GFBuiltin::Base()) base->ResetNormalGameSpeed();

    if (!procedureOwner.HasData(P_SceneName)) throw framework::FrameworkError("未设置要加载的场景资源名!");
    const std::string* name = procedureOwner.GetData<std::string>(P_SceneName);
    nextScene = name ? *name : std::string();
    // The name is good for one entry. Were it left in the data, a later entry that forgot to set
    // it would quietly load the old scene instead of raising the error above.
    procedureOwner.RemoveData(P_SceneName);
    // Without a scene component no failure event would ever come, so the failure is reported from
    // here directly.
    if (!scene) {
        framework::Log::Error("There is no scene component to load '{0}'.", nextScene);
        StartUpFailure::OnSceneLoadFailed();
        return;
    }
    // Passing this as user data is what lets the success and failure handlers recognise their own
    // load.
    scene->LoadScene(startup::UtilityBuiltin::AssetsPath::GetScenePath(nextScene), this);
}

void ChangeSceneProcedure::OnUpdate(framework::ProcedureOwner& procedureOwner, float elapseSeconds,
                                    float realElapseSeconds) {
    ProcedureBase::OnUpdate(procedureOwner, elapseSeconds, realElapseSeconds);
    // The success handler only sets the flag; the change of state waits for this point, where the
    // machine is at hand.
    if (!loadSceneOver) return;
    if (nextScene == kGameScene) ChangeState<MenuProcedure>(procedureOwner);
}

void ChangeSceneProcedure::OnLeave(framework::ProcedureOwner& procedureOwner, bool isShutdown) {
    Unsubscribe();
    ProcedureBase::OnLeave(procedureOwner, isShutdown);
}

// Mirrors the three subscriptions of OnEnter, so an event added there needs its line here. Each
// handler is bound again from the same method and the same object, which is how the event
// component finds the one to remove. Without an event component there is nothing to take back.
void ChangeSceneProcedure::Unsubscribe() {
    framework::EventComponent* events = GFBuiltin::Event();
    if (!events) return;
    events->Unsubscribe(framework::LoadSceneSuccessEventArgs::EventId(),
                        EventHandler::Bind<&ChangeSceneProcedure::OnLoadSceneSuccess>(this));
    events->Unsubscribe(framework::LoadSceneFailureEventArgs::EventId(),
                        EventHandler::Bind<&ChangeSceneProcedure::OnLoadSceneFailure>(this));
    events->Unsubscribe(framework::LoadSceneUpdateEventArgs::EventId(),
                        EventHandler::Bind<&ChangeSceneProcedure::OnLoadSceneUpdate>(this));
}

void ChangeSceneProcedure::OnLoadSceneSuccess(const void*, const framework::GameEventArgs& e) {
    const auto& args = static_cast<const framework::LoadSceneSuccessEventArgs&>(e);
    // Loads requested by others raise the same event, and one of those must not count as this
    // scene being ready.
    if (args.UserData != this) return;
    loadSceneOver = true;
}

void ChangeSceneProcedure::OnLoadSceneFailure(const void*, const framework::GameEventArgs& e) {
    const auto& args = static_cast<const framework::LoadSceneFailureEventArgs&>(e);
    if (args.UserData != this) return;
    framework::Log::Error("加载场景失败,自动重启框架！");
    framework::Log::Error("Scene '{0}': {1}", args.SceneAssetName, args.ErrorMessage);
    // The returned value isn't needed: after a restart or a dialog alike, loadSceneOver stays
    // false and this procedure doesn't move on by itself.
    StartUpFailure::OnSceneLoadFailed();
}

void ChangeSceneProcedure::OnLoadSceneUpdate(const void*, const framework::GameEventArgs&) {}

} // namespace game
