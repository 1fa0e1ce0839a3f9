#pragma once
// The framework's scene component: the game's scenes, loaded by asset path next to the scene
// that holds the framework root ("Assets/ZIVAvav/Scene/Game.scene"), and unloaded again.
//
// LoadScene(asset, userData) asks the engine for an additive load; the engine builds the scene at
// the end of the frame and the outcome is fired as LoadSceneSuccessEventArgs or
// LoadSceneFailureEventArgs (see SceneEvents.h), so handlers hear it at the event component's
// next update, never inside the call. Meanwhile SceneIsLoading(asset) is true. After a success
// the scene is listed by GetLoadedSceneAssetNames, in load order. UnloadScene(asset, userData)
// works the same way with the unload events. The scene of the framework root is never one of
// the loaded scenes: only scenes loaded through this component are.
//
// Refusals throw FrameworkError: an empty name ("Scene asset name is invalid."), a scene that is
// being unloaded, being loaded or loaded already ("Scene asset '{0}' is being unloaded.",
// "... is being loaded.", "... is already loaded."), an unload of a scene that is not loaded
// ("Scene asset '{0}' is not loaded yet.") and, without a running engine, "There is no engine
// to load scenes on.".
//
// When the component goes (a framework shutdown), answers still to come from the engine are
// dropped; the scenes themselves go with the engine's next single-scene load (the restart's).
// Main thread only.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/FrameworkComponent.h"

namespace framework {

class SceneComponent final : public FrameworkComponent {
public:
    SceneComponent() = default;
    SceneComponent(const SceneComponent&) : FrameworkComponent() {}

    bool SceneIsLoaded(std::string_view sceneAssetName) const;
    bool SceneIsLoading(std::string_view sceneAssetName) const;
    bool SceneIsUnloading(std::string_view sceneAssetName) const;
    std::vector<std::string> GetLoadedSceneAssetNames() const { return m_Loaded; }
    std::vector<std::string> GetLoadingSceneAssetNames() const { return m_Loading; }
    std::vector<std::string> GetUnloadingSceneAssetNames() const { return m_Unloading; }

    void LoadScene(std::string_view sceneAssetName, const void* userData = nullptr);
    void UnloadScene(std::string_view sceneAssetName, const void* userData = nullptr);

    // The engine's name of the scene an asset path builds ("Game" for ".../Scene/Game.scene").
    static std::string SceneNameOf(std::string_view sceneAssetName);

protected:
    void OnTeardown() override;

private:
    std::vector<std::string> m_Loaded;
    std::vector<std::string> m_Loading;
    std::vector<std::string> m_Unloading;
    // Answers from the engine check it, so none reaches a component that is gone.
    std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);
};

} // namespace framework
