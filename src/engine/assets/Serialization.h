#pragma once
// Prefabs (".prefab") and scenes (".scene") are JSON documents of objects:
//
//   { "name": "Panel", "active": true, "tag": "Untagged", "layer": 5, "rect": true,
//     "transform": { "anchorMin": [0,0], "anchorMax": [1,1], "sizeDelta": [0,0], "position": [0,0,0] },
//     "components": [ { "type": "Image", "sprite": "Assets/ZIVAvav/Sprites/panel.png", "color": "#FFFFFFFF" } ],
//     "children": [ ... ],
//     "prefab": "Assets/ZIVAvav/Prefabs/Item.prefab"   (optional: instance of another prefab,
//                                                       whose root then takes the fields above) }
//
// A scene file is { "objects": [ ...root objects... ] }. Component types are created only
// through the registry below: a "type" that is not registered is logged and skipped, never
// looked up any other way. A field that refers to another object of the same document holds
// { "ref": "Child/Grandchild" } (a path from the document's root; "" is the root itself) and,
// for a component, "component": "TypeName".
#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Math.h"

namespace engine {

Vector2 ReadVector2(const nlohmann::json& j, Vector2 fallback = {});
Vector3 ReadVector3(const nlohmann::json& j, Vector3 fallback = {});
Vector4 ReadVector4(const nlohmann::json& j, Vector4 fallback = {});
// "#RRGGBB[AA]" or [r, g, b, a] in 0..1.
Color ReadColor(const nlohmann::json& j, Color fallback = Color::White());
Rect ReadRect(const nlohmann::json& j, Rect fallback = {});

class ComponentRegistry {
public:
    struct Entry {
        std::function<std::unique_ptr<Component>()> create;
        unsigned updateFlags = 0;
        std::unique_ptr<Component> (*cloner)(const Component&) = nullptr;
        const std::type_info* type = nullptr;
    };
    template <class T> static void Register(const std::string& name) {
        Add(name, Entry{[] { return std::unique_ptr<Component>(new T()); }, detail::UpdateFlagsOf<T>(),
                        &detail::CloneComponent<T>, &typeid(T)});
    }
    static void Add(const std::string& name, Entry entry);
    // nullptr when the name is not registered.
    static const Entry* Get(std::string_view name);
    // The first component on the object of exactly the named type; nullptr when it has none or
    // the name is not registered.
    static Component* FindOn(const GameObject& go, std::string_view name);
    // Creates and adds the named component; nullptr (with an error line) when unknown.
    static Component* AddTo(GameObject& go, std::string_view name);
};

// Registers the engine's own component types (called by every engine instance; idempotent).
void RegisterEngineComponents();

class PrefabContext {
public:
    explicit PrefabContext(GameObject* root) : m_Root(root) {}
    GameObject* Root() const { return m_Root; }
    // { "ref": "a/b" } → that object; nullptr (and a warning) when the path is not found.
    GameObject* ResolveObject(const nlohmann::json& ref) const;
    template <class T> T* ResolveComponent(const nlohmann::json& ref) const {
        GameObject* g = ResolveObject(ref);
        return g ? g->GetComponent<T>() : nullptr;
    }
    // Name of the document (for log lines).
    std::string source;

private:
    GameObject* m_Root;
};

class PrefabLoader {
public:
    // Builds the object tree of a document under parent (or as a root of scene, or of the
    // active scene). Objects wake when the whole tree is built. nullptr with an error on failure.
    static GameObject* Instantiate(const nlohmann::json& doc, Transform* parent, Scene* scene = nullptr,
                                   const std::string& source = "<memory>");
    // Loads a prefab file through the asset root (cached) and instantiates it.
    static GameObject* InstantiateAsset(std::string_view assetPath, Transform* parent, Scene* scene = nullptr);
    // The parsed document of a prefab asset, cached; nullptr with an error line when missing or malformed.
    static std::shared_ptr<const nlohmann::json> LoadDocument(std::string_view assetPath);
    static void ClearCache();

    // Builds a detached tree (nothing wakes). Used by scene loading.
    static std::unique_ptr<GameObject> Build(const nlohmann::json& doc, const std::string& source, int depth = 0);
    static void Attach(std::unique_ptr<GameObject> obj, Transform* parent, Scene* scene);
};

} // namespace engine
