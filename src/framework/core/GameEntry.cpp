/*
 * Keeps the framework's components in one list of weak handles and takes the framework down
 * through that same list. Lookup and registration both go through Components(), which drops dead
 * handles before it hands out raw pointers. Shutdown reaches the root from the registered
 * BaseComponent, and the flag it raises falls again only when a BaseComponent is accepted.
 */
#include "framework/core/GameEntry.h"

#include <typeinfo>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "framework/base/BaseComponent.h"
#include "framework/core/FrameworkComponent.h"
#include "framework/core/FrameworkLog.h"
#include "framework/core/TypeName.h"
#include "framework/reference/ReferencePool.h"

namespace framework {

namespace {
// Built on first use, so the list is ready whatever the order of static initialisation.
std::vector<engine::Ref<FrameworkComponent>>& Registered() {
    static std::vector<engine::Ref<FrameworkComponent>> list;
    return list;
}
bool g_ShuttingDown = false;
} // namespace

std::string_view EnumMemberName(ShutdownType type) {
    switch (type) {
    case ShutdownType::None:
        return "None";
    case ShutdownType::Restart:
        return "Restart";
    case ShutdownType::Quit:
        return "Quit";
    }
    return {};
}

std::vector<FrameworkComponent*> GameEntry::Components() {
    auto& list = Registered();
    std::erase_if(list, [](const engine::Ref<FrameworkComponent>& r) { return !r; });
    std::vector<FrameworkComponent*> out;
    out.reserve(list.size());
    for (auto& r : list) out.push_back(r.Get());
    return out;
}

bool GameEntry::RegisterComponent(FrameworkComponent* component) {
    if (!component) return false;
    for (FrameworkComponent* c : Components()) {
        if (c == component) return true;
        // Exact dynamic types are compared, so a class and one derived from it can both be
        // registered; GetComponent for the base then returns whichever came first.
        if (typeid(*c) == typeid(*component)) {
            Log::Error("Framework component '{0}' is already registered; the one on '{1}' is ignored.",
                       TypeName(typeid(*component)), component->GetGameObject()->GetName());
            return false;
        }
    }
    Registered().emplace_back(component);
    // Only an accepted component gets this far: a second BaseComponent refused above leaves the
    // flag as it is.
    if (dynamic_cast<BaseComponent*>(component)) g_ShuttingDown = false;
    return true;
}

bool GameEntry::UnregisterComponent(FrameworkComponent* component) {
    auto& list = Registered();
    auto before = list.size();
    std::erase_if(list, [component](const engine::Ref<FrameworkComponent>& r) { return !r || r.Get() == component; });
    return list.size() != before;
}

bool GameEntry::IsShuttingDown() {
    return g_ShuttingDown;
}

void GameEntry::Shutdown(ShutdownType type) {
    if (g_ShuttingDown) return;
    // Raised before any other work, so a call made while the teardown runs returns at once.
    g_ShuttingDown = true;
    Log::Info("Shutdown Game Framework ({0})...", type);

    engine::GameObject* root = nullptr;
    if (BaseComponent* base = GetComponent<BaseComponent>()) {
        root = base->GetGameObject();
        while (root->GetParent()) root = root->GetParent();
    }
    // Copied before the root is destroyed, because the scene is reached through the root. It stays
    // empty when there is no BaseComponent or its root is in no scene, and Restart then logs an
    // error instead of loading.
    std::string scene;
    if (root && root->GetScene())
        scene = root->GetScene()->Path().empty() ? root->GetScene()->Name() : root->GetScene()->Path();
    if (root) engine::GameObject::Destroy(root);
    ReferencePool::ClearAll();

    switch (type) {
    case ShutdownType::None:
        break;
    case ShutdownType::Restart:
        if (scene.empty() || !engine::Engine::Current()) {
            Log::Error("Game Framework can't restart: no framework root in a scene.");
            break;
        }
        engine::Engine::Current()->Scenes().LoadSceneAsync(scene, engine::LoadSceneMode::Single);
        break;
    case ShutdownType::Quit:
        engine::Application::Quit();
        break;
    }
}

} // namespace framework
