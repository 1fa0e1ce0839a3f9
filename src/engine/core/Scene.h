#pragma once
// Scenes own their root objects. Several scenes can be loaded at once (the launch scene stays
// while the game scene comes and goes). Scene files are ".scene" JSON documents of root objects,
// read through the component type registry. Loading is asynchronous: the scene appears at the
// end of the frame after the request, and its operation reports done.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {

class Scene {
public:
    Scene(std::string name, std::string path);
    ~Scene();

    const std::string& Name() const { return m_Name; }
    const std::string& Path() const { return m_Path; }
    bool IsLoaded() const { return m_Loaded; }
    const std::vector<std::unique_ptr<GameObject>>& Roots() const { return m_Roots; }
    int RootCount() const { return static_cast<int>(m_Roots.size()); }

private:
    friend class GameObject;
    friend class SceneManager;
    friend class Engine;
    friend class PrefabLoader;
    std::string m_Name;
    std::string m_Path;
    bool m_Loaded = false;
    std::vector<std::unique_ptr<GameObject>> m_Roots;
};

class AsyncOperation {
public:
    bool IsDone() const { return m_Done; }
    bool Failed() const { return m_Failed; }
    const std::string& Error() const { return m_Error; }
    float Progress() const { return m_Done ? 1.f : 0.f; }
    // Runs at once when already done.
    void OnCompleted(std::function<void(AsyncOperation&)> cb);

private:
    friend class SceneManager;
    void Finish(bool failed, std::string error);
    bool m_Done = false;
    bool m_Failed = false;
    std::string m_Error;
    std::vector<std::function<void(AsyncOperation&)>> m_Callbacks;
};

enum class LoadSceneMode { Single, Additive };

class SceneManager {
public:
    SceneManager();
    ~SceneManager();

    Scene& ActiveScene() const { return *m_Active; }
    void SetActiveScene(Scene& scene) { m_Active = &scene; }
    // The scene that keeps objects across scene changes.
    Scene& PersistentScene() const { return *m_Persistent; }
    Scene* GetSceneByName(std::string_view name) const;
    std::vector<Scene*> LoadedScenes() const;

    // Loads "name" (an asset path ending in ".scene", or a bare name looked up as
    // "Assets/ZIVAvav/Scene/{name}.scene"). Single mode unloads every other scene first.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& nameOrPath,
                                                   LoadSceneMode mode = LoadSceneMode::Single);
    std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& name);
    // Builds a scene at once from a parsed document (tests and the loader itself).
    Scene* LoadSceneFromJson(const std::string& name, const nlohmann::json& doc, LoadSceneMode mode,
                             std::string* error = nullptr);
    // Creates an empty loaded scene and makes it active.
    Scene& CreateScene(const std::string& name);

    // Runs queued loads and unloads (called by the engine at the end of a frame).
    void ProcessPending();
    void UnloadAll();

private:
    struct Pending {
        bool unload = false;
        std::string name;
        LoadSceneMode mode = LoadSceneMode::Single;
        std::shared_ptr<AsyncOperation> op;
    };
    void UnloadNow(Scene* scene, bool keepAnActiveScene = true);
    std::vector<std::unique_ptr<Scene>> m_Scenes;
    Scene* m_Active = nullptr;
    Scene* m_Persistent = nullptr;
    std::vector<Pending> m_Pending;
};

} // namespace engine
