/*
 * Tracks scene loads and unloads by asset path in three name lists, and turns the engine's
 * asynchronous answers into pooled events. A requested name enters m_Loading, then moves to
 * m_Loaded on success or is dropped on failure. During an unload the name stands in both m_Loaded
 * and m_Unloading, and a failed unload leaves it in m_Loaded. Requests are checked against the
 * lists before anything changes, so a refusal leaves them as they were. Completion callbacks hold
 * a weak reference to m_Alive, which OnTeardown releases to silence late answers.
 */
#include "framework/scene/SceneComponent.h"

#include <algorithm>
#include <chrono>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "framework/core/FrameworkError.h"
#include "framework/core/FrameworkLog.h"
#include "framework/event/EventComponent.h"
#include "framework/scene/SceneEvents.h"

namespace framework {

namespace {
bool Contains(const std::vector<std::string>& list, std::string_view name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}
void Erase(std::vector<std::string>& list, std::string_view name) {
    std::erase_if(list, [name](const std::string& s) { return s == name; });
}
// Without an event component the outcome is logged as a warning instead of thrown, so the list
// changes around the call still stand.
template <class T, class Fill> void FireOrLog(const void* sender, std::string_view what, Fill&& fill) {
    if (!FirePooledEvent<T>(sender, std::forward<Fill>(fill)))
        Log::Warning("No event component to tell that {0}.", what);
}
} // namespace

bool SceneComponent::SceneIsLoaded(std::string_view sceneAssetName) const {
    return Contains(m_Loaded, sceneAssetName);
}
bool SceneComponent::SceneIsLoading(std::string_view sceneAssetName) const {
    return Contains(m_Loading, sceneAssetName);
}
bool SceneComponent::SceneIsUnloading(std::string_view sceneAssetName) const {
    return Contains(m_Unloading, sceneAssetName);
}

// Cuts the directory first, then one ".scene" ending: "Assets/Scene/Game.scene" gives
// "Game.scene", then "Game". A path with neither part comes back unchanged.
std::string SceneComponent::SceneNameOf(std::string_view sceneAssetName) {
    std::string_view name = sceneAssetName;
    if (size_t slash = name.find_last_of('/'); slash != std::string_view::npos) name.remove_prefix(slash + 1);
    if (name.ends_with(".scene")) name.remove_suffix(6);
    return std::string(name);
}

void SceneComponent::LoadScene(std::string_view sceneAssetName, const void* userData) {
    if (sceneAssetName.empty()) throw FrameworkError("Scene asset name is invalid.");
    // An owned copy, because the completion callback outlives this call and the caller's view may
    // not.
    const std::string name(sceneAssetName);
    // The unloading check comes before the loaded one because a scene being unloaded is still in
    // m_Loaded; the other order would report it as already loaded.
    if (SceneIsUnloading(name)) throw FrameworkError("Scene asset '" + name + "' is being unloaded.");
    if (SceneIsLoading(name)) throw FrameworkError("Scene asset '" + name + "' is being loaded.");
    if (SceneIsLoaded(name)) throw FrameworkError("Scene asset '" + name + "' is already loaded.");
    engine::Engine* engine = engine::Engine::Current();
    if (!engine) throw FrameworkError("There is no engine to load scenes on.");

    // Listed before the engine is asked, so a second request for the same name is refused while
    // this one is pending.
    m_Loading.push_back(name);
    FireOrLog<LoadSceneUpdateEventArgs>(this, "a scene load started", [&](LoadSceneUpdateEventArgs& e) {
        e.SceneAssetName = name;
        e.Progress = 0;
        e.UserData = userData;
    });
    const auto started = std::chrono::steady_clock::now();
    std::weak_ptr<bool> alive = m_Alive;
    engine->Scenes()
        .LoadSceneAsync(name, engine::LoadSceneMode::Additive)
        ->OnCompleted([this, alive, name, userData, started](engine::AsyncOperation& op) {
            // Has to come before any use of this: once m_Alive is released, the component may be
            // destroyed.
            if (alive.expired()) return;
            Erase(m_Loading, name);
            if (op.Failed()) {
                FireOrLog<LoadSceneFailureEventArgs>(this, "a scene failed to load", [&](LoadSceneFailureEventArgs& e) {
                    e.SceneAssetName = name;
                    e.ErrorMessage = op.Error();
                    e.UserData = userData;
                });
                return;
            }
            // Appended on completion, so the list order is the order in which loads finished, not
            // the order of the requests.
            m_Loaded.push_back(name);
            const std::chrono::duration<float> took = std::chrono::steady_clock::now() - started;
            FireOrLog<LoadSceneSuccessEventArgs>(this, "a scene loaded", [&](LoadSceneSuccessEventArgs& e) {
                e.SceneAssetName = name;
                e.Duration = took.count();
                e.UserData = userData;
            });
        });
}

void SceneComponent::UnloadScene(std::string_view sceneAssetName, const void* userData) {
    if (sceneAssetName.empty()) throw FrameworkError("Scene asset name is invalid.");
    const std::string name(sceneAssetName);
    if (SceneIsUnloading(name)) throw FrameworkError("Scene asset '" + name + "' is being unloaded.");
    if (!SceneIsLoaded(name)) throw FrameworkError("Scene asset '" + name + "' is not loaded yet.");
    engine::Engine* engine = engine::Engine::Current();
    if (!engine) throw FrameworkError("There is no engine to load scenes on.");

    // The name stays in m_Loaded until the engine confirms, so SceneIsLoaded and SceneIsUnloading
    // are both true meanwhile.
    m_Unloading.push_back(name);
    std::weak_ptr<bool> alive = m_Alive;
    engine->Scenes()
        .UnloadSceneAsync(SceneNameOf(name))
        ->OnCompleted([this, alive, name, userData](engine::AsyncOperation& op) {
            if (alive.expired()) return;
            Erase(m_Unloading, name);
            // The name has left m_Unloading but not m_Loaded, so UnloadScene can be called again
            // for it. The failure event has no message field, hence the reason goes to the log.
            if (op.Failed()) {
                Log::Error("Unload scene '{0}' failed: {1}", name, op.Error());
                FireOrLog<UnloadSceneFailureEventArgs>(this, "a scene failed to unload",
                                                       [&](UnloadSceneFailureEventArgs& e) {
                                                           e.SceneAssetName = name;
                                                           e.UserData = userData;
                                                       });
                return;
            }
            Erase(m_Loaded, name);
            FireOrLog<UnloadSceneSuccessEventArgs>(this, "a scene unloaded", [&](UnloadSceneSuccessEventArgs& e) {
                e.SceneAssetName = name;
                e.UserData = userData;
            });
        });
}

void SceneComponent::OnTeardown() {
    // Expires the weak references held by pending callbacks, so a late answer can't put names back
    // into the cleared lists.
    m_Alive.reset();
    m_Loaded.clear();
    m_Loading.clear();
    m_Unloading.clear();
}

} // namespace framework
