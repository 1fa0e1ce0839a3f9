#pragma once
// The phase that clears the stage and loads the scene named by the procedure data "SceneName".
//
// [Enter] subscribes to the scene component's load success, failure and progress; stops every
// loading and playing sound; hides every loading and shown entity; unloads every scene the scene
// component has loaded; resets the game speed; then takes "SceneName" out of the procedure data
// (a machine without it raises FrameworkError "未设置要加载的场景资源名!") and loads
// "Assets/ZIVAvav/Scene/{name}.scene" with this procedure as user data.
// [Events] only those of its own load count: success marks the scene loaded; failure logs
// "加载场景失败,自动重启框架！" and restarts the framework, the first time in a run; from the
// second failure on the boot view's dialog shows instead (StartUpFailure.h). Progress: nothing.
// [Update] the first update after the success event has been heard changes to the menu, when
// the scene is "Game"; a scene of another name stays loaded and is never left.
// [Leave] unsubscribes.
#include <string>

#include "framework/procedure/ProcedureBase.h"

namespace framework {
class GameEventArgs;
}

namespace game {

class ChangeSceneProcedure final : public framework::ProcedureBase {
public:
    static constexpr const char* P_SceneName = "SceneName";
    static constexpr const char* kGameScene = "Game";

    bool LoadSceneOver() const { return loadSceneOver; }
    const std::string& NextScene() const { return nextScene; }

protected:
    void OnEnter(framework::ProcedureOwner& procedureOwner) override;
    void OnUpdate(framework::ProcedureOwner& procedureOwner, float elapseSeconds, float realElapseSeconds) override;
    void OnLeave(framework::ProcedureOwner& procedureOwner, bool isShutdown) override;

private:
    void Unsubscribe();
    void OnLoadSceneSuccess(const void* sender, const framework::GameEventArgs& e);
    void OnLoadSceneFailure(const void* sender, const framework::GameEventArgs& e);
    void OnLoadSceneUpdate(const void* sender, const framework::GameEventArgs& e);

    bool loadSceneOver = false;
    std::string nextScene;
};

} // namespace game
