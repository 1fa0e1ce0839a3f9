/*
 * Holds the scenes and swaps them as queued requests are processed. The async calls only queue a
 * request with its operation; ProcessPending later finds and parses the file, passes it to
 * LoadSceneFromJson and finishes the operation with success or an error text. The persistent scene
 * is created first, is skipped by name lookup and by unloading, and has its objects destroyed last
 * in UnloadAll. While scenes come and go, the active pointer is moved to another scene or to a
 * fresh empty one, since ActiveScene dereferences it.
 */
#include "engine/core/Scene.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "engine/assets/AssetPaths.h"
#include "engine/assets/Serialization.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

Scene::Scene(std::string name, std::string path) : m_Name(std::move(name)), m_Path(std::move(path)) {}
Scene::~Scene() = default;

void AsyncOperation::OnCompleted(std::function<void(AsyncOperation&)> cb) {
    if (m_Done)
        cb(*this);
    else
        m_Callbacks.push_back(std::move(cb));
}

void AsyncOperation::Finish(bool failed, std::string error) {
    // Set before the callbacks run, so one that registers another callback gets it called at once
    // instead of stored.
    m_Done = true;
    m_Failed = failed;
    m_Error = std::move(error);
    // Moving the list out frees the callbacks after this call, which also breaks the cycle when
    // one captures its own operation.
    auto cbs = std::move(m_Callbacks);
    for (auto& cb : cbs) cb(*this);
}

SceneManager::SceneManager() {
    // Comes before any load, because scene files are read through the component registry.
    RegisterEngineComponents();
    auto persistent = std::make_unique<Scene>("DontDestroyOnLoad", "");
    persistent->m_Loaded = true;
    m_Persistent = persistent.get();
    m_Scenes.push_back(std::move(persistent));
    CreateScene("Untitled");
}

SceneManager::~SceneManager() {
    UnloadAll();
}

Scene& SceneManager::CreateScene(const std::string& name) {
    auto s = std::make_unique<Scene>(name, "");
    s->m_Loaded = true;
    Scene* raw = s.get();
    m_Scenes.push_back(std::move(s));
    m_Active = raw;
    return *raw;
}

// Names need not be unique; the earliest scene in the list wins.
Scene* SceneManager::GetSceneByName(std::string_view name) const {
    for (auto& s : m_Scenes)
        if (s->m_Name == name && s.get() != m_Persistent) return s.get();
    return nullptr;
}

std::vector<Scene*> SceneManager::LoadedScenes() const {
    std::vector<Scene*> out;
    for (auto& s : m_Scenes)
        if (s->m_Loaded) out.push_back(s.get());
    return out;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& nameOrPath, LoadSceneMode mode) {
    auto op = std::make_shared<AsyncOperation>();
    m_Pending.push_back({false, nameOrPath, mode, op});
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    // The mode has no effect on an unload.
    m_Pending.push_back({true, name, LoadSceneMode::Additive, op});
    return op;
}

void SceneManager::UnloadNow(Scene* scene, bool keepAnActiveScene) {
    if (!scene || scene == m_Persistent) return;
    // Roots are destroyed through the engine so that their hooks run in order.
    std::vector<Ref<GameObject>> roots;
    // Destroying one root may change m_Roots or take another root with it, so the loop walks
    // separate references and skips objects already gone.
    for (auto& r : scene->m_Roots) roots.emplace_back(r.get());
    for (auto& r : roots)
        if (GameObject* g = r.Get()) GameObject::DestroyImmediate(g);
    scene->m_Loaded = false;
    auto it = std::find_if(m_Scenes.begin(), m_Scenes.end(), [scene](auto& p) { return p.get() == scene; });
    // Cleared before the erase below frees the scene, or the pointer would dangle.
    if (m_Active == scene) m_Active = nullptr;
    if (it != m_Scenes.end()) m_Scenes.erase(it);
    if (!m_Active) {
        // There is no break, so the last scene in the list wins: with A, B and C loaded and B
        // active, unloading B activates C.
        for (auto& s : m_Scenes)
            if (s.get() != m_Persistent) m_Active = s.get();
        if (!m_Active && keepAnActiveScene) CreateScene("Untitled");
    }
}

// Destroys the objects but keeps the Scene entries, so scene pointers remain valid during the
// hooks. Persistent objects go last and are still there while the other scenes are torn down.
void SceneManager::UnloadAll() {
    std::vector<Scene*> all;
    for (auto& s : m_Scenes) all.push_back(s.get());
    for (Scene* s : all) {
        if (s == m_Persistent) continue;
        std::vector<Ref<GameObject>> roots;
        for (auto& r : s->m_Roots) roots.emplace_back(r.get());
        for (auto& r : roots)
            if (GameObject* g = r.Get()) GameObject::DestroyImmediate(g);
    }
    std::vector<Ref<GameObject>> roots;
    for (auto& r : m_Persistent->m_Roots) roots.emplace_back(r.get());
    for (auto& r : roots)
        if (GameObject* g = r.Get()) GameObject::DestroyImmediate(g);
}

Scene* SceneManager::LoadSceneFromJson(const std::string& name, const nlohmann::json& doc, LoadSceneMode mode,
                                       std::string* error) {
    // Checked before anything is unloaded, so a malformed document leaves the current scenes as
    // they were.
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
        if (error) *error = "scene '" + name + "' has no \"objects\" array";
        return nullptr;
    }
    if (mode == LoadSceneMode::Single) {
        // Collected first because UnloadNow erases from m_Scenes.
        std::vector<Scene*> others;
        for (auto& s : m_Scenes)
            if (s.get() != m_Persistent) others.push_back(s.get());
        // The new scene becomes active, so no placeholder is needed meanwhile.
        for (Scene* s : others) UnloadNow(s, false);
    }
    auto scene = std::make_unique<Scene>(name, "");
    Scene* raw = scene.get();
    // Build every root detached first, then attach them: objects wake once the scene is whole.
    std::vector<std::unique_ptr<GameObject>> built;
    for (const auto& o : doc["objects"]) {
        auto g = PrefabLoader::Build(o, name);
        // An object that yields nothing is left out and the rest of the scene still loads.
        if (g) built.push_back(std::move(g));
    }
    raw->m_Loaded = true;
    m_Scenes.push_back(std::move(scene));
    // An additive scene becomes active only when the active one is missing or has no roots, such
    // as the empty "Untitled" scene. This happens before attaching, so code run by the attached
    // objects already sees the right active scene.
    if (mode == LoadSceneMode::Single || !m_Active || m_Active->m_Roots.empty()) m_Active = raw;
    for (auto& g : built) PrefabLoader::Attach(std::move(g), nullptr, raw);
    return raw;
}

void SceneManager::ProcessPending() {
    std::vector<Pending> pending;
    // Requests queued by callbacks or waking objects go into the emptied queue and wait for the
    // next call, instead of growing the vector under this loop.
    pending.swap(m_Pending);
    for (auto& p : pending) {
        if (p.unload) {
            Scene* s = GetSceneByName(p.name);
            if (!s) {
                p.op->Finish(true, "scene '" + p.name + "' is not loaded");
                continue;
            }
            UnloadNow(s);
            p.op->Finish(false, {});
            continue;
        }
        std::string path = p.name;
        std::string name = p.name;
        // Six is the length of ".scene". A bare "Menu" becomes "Scene/Menu.scene" under the asset
        // root, while "a/b/Menu.scene" is used as the path and gives the scene name "Menu".
        if (path.size() < 6 || path.substr(path.size() - 6) != ".scene") {
            path = std::string(AssetPaths::kRoot) + "Scene/" + p.name + ".scene";
        } else {
            size_t slash = name.find_last_of('/');
            name = name.substr(slash == std::string::npos ? 0 : slash + 1);
            name = name.substr(0, name.size() - 6);
        }
        auto text = AssetPaths::ReadText(path);
        if (!text) {
            Log::Errorf("Scene '{}' couldn't be loaded: '{}' not found", p.name, path);
            p.op->Finish(true, "scene file not found: " + path);
            continue;
        }
        // The false argument turns parse exceptions off; bad input comes back as a discarded value
        // instead.
        auto doc = nlohmann::json::parse(*text, nullptr, false);
        if (doc.is_discarded()) {
            Log::Errorf("Scene '{}' couldn't be loaded: '{}' is not valid JSON", p.name, path);
            p.op->Finish(true, "scene file is not valid JSON: " + path);
            continue;
        }
        std::string error;
        Scene* s = LoadSceneFromJson(name, doc, p.mode, &error);
        if (!s) {
            Log::Errorf("Scene '{}' couldn't be loaded: {}", p.name, error);
            p.op->Finish(true, error);
            continue;
        }
        // Stored before Finish so that completion callbacks can read it.
        s->m_Path = path;
        p.op->Finish(false, {});
    }
}

} // namespace engine
