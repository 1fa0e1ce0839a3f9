/*
 * Turns JSON documents into trees of game objects. LoadDocument parses and caches a file, Build
 * creates the whole tree and then fills in component fields, and Attach hands the result to a
 * parent or scene. Component types are looked up by name in a registry that must be filled
 * beforehand. The Read functions convert single JSON values and fall back to a given value when
 * the JSON has another shape.
 */
#include "engine/assets/Serialization.h"

#include <mutex>
#include <unordered_map>

#include "engine/assets/AssetPaths.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {
using nlohmann::json;

// The fallback applies per element: [5] read over (1, 2) gives (5, 2), and [null, 3] gives (1, 3).
static float Num(const json& j, size_t i, float fallback) {
    if (i < j.size() && j[i].is_number()) return j[i].get<float>();
    return fallback;
}

Vector2 ReadVector2(const json& j, Vector2 f) {
    if (j.is_array()) return {Num(j, 0, f.x), Num(j, 1, f.y)};
    // A missing key takes the fallback, but a present one that is not a number makes value()
    // throw; Build catches that for the component being read.
    if (j.is_object()) return {j.value("x", f.x), j.value("y", f.y)};
    return f;
}
Vector3 ReadVector3(const json& j, Vector3 f) {
    if (j.is_array()) return {Num(j, 0, f.x), Num(j, 1, f.y), Num(j, 2, f.z)};
    if (j.is_object()) return {j.value("x", f.x), j.value("y", f.y), j.value("z", f.z)};
    return f;
}
Vector4 ReadVector4(const json& j, Vector4 f) {
    if (j.is_array()) return {Num(j, 0, f.x), Num(j, 1, f.y), Num(j, 2, f.z), Num(j, 3, f.w)};
    return f;
}
Color ReadColor(const json& j, Color f) {
    if (j.is_string()) {
        Color c;
        if (Color::TryParseHtml(j.get<std::string>(), c)) return c;
        return f;
    }
    // A missing alpha means opaque, not the fallback's alpha, so [1, 0, 0] is solid red.
    if (j.is_array()) return {Num(j, 0, f.r), Num(j, 1, f.g), Num(j, 2, f.b), Num(j, 3, 1.f)};
    return f;
}
Rect ReadRect(const json& j, Rect f) {
    // All or nothing: fewer than four elements give the whole fallback, while a non-number among
    // four becomes 0.
    if (j.is_array() && j.size() >= 4) return {Num(j, 0, 0), Num(j, 1, 0), Num(j, 2, 0), Num(j, 3, 0)};
    return f;
}

namespace {
// std::less<> allows lookup by string_view without building a string. Map nodes don't move, so
// pointers returned by Get stay valid as more types are added.
std::map<std::string, ComponentRegistry::Entry, std::less<>>& Registry() {
    static std::map<std::string, ComponentRegistry::Entry, std::less<>> r;
    return r;
}
} // namespace

void ComponentRegistry::Add(const std::string& name, Entry entry) {
    Registry()[name] = std::move(entry);
}

const ComponentRegistry::Entry* ComponentRegistry::Get(std::string_view name) {
    auto& r = Registry();
    auto it = r.find(name);
    return it == r.end() ? nullptr : &it->second;
}

Component* ComponentRegistry::FindOn(const GameObject& go, std::string_view name) {
    const Entry* e = Get(name);
    if (!e || !e->type) return nullptr;
    for (const auto& existing : go.Components()) {
        const Component& c = *existing;
        // typeid on a reference gives the dynamic type, so a subclass of the registered type does
        // not match. The first match wins.
        if (typeid(c) == *e->type) return existing.get();
    }
    return nullptr;
}

Component* ComponentRegistry::AddTo(GameObject& go, std::string_view name) {
    const Entry* e = Get(name);
    if (!e) {
        Log::Errorf("Component type '{}' is not registered; '{}' goes without it.", name, go.GetName());
        return nullptr;
    }
    return go.AddComponentInstance(e->create(), e->updateFlags, e->cloner);
}

GameObject* PrefabContext::ResolveObject(const json& ref) const {
    if (!m_Root) return nullptr;
    std::string path;
    if (ref.is_object())
        path = ref.value("ref", std::string());
    else if (ref.is_string())
        path = ref.get<std::string>();
    else
        return nullptr;
    // An empty path means the root itself, and other paths are searched from the root, not from
    // the referring object.
    if (path.empty()) return m_Root;
    Transform* t = m_Root->GetTransform()->Find(path);
    if (!t) {
        Log::Warningf("{}: reference '{}' not found under '{}'", source, path, m_Root->GetName());
        return nullptr;
    }
    return t->GetGameObject();
}

// ---------------------------------------------------------------------------------------
namespace {
struct PendingFields {
    GameObject* root;
    std::vector<std::pair<Component*, const json*>> fields;
};

// Counts child levels and nested prefabs together, so a prefab that contains itself ends with an
// error instead of endless recursion.
constexpr int kMaxDepth = 64;

// Pass 1: objects and components; pass 2 (after the tree exists): component fields.
std::unique_ptr<GameObject> BuildTree(const json& d, const std::string& source, int depth,
                                      std::vector<std::pair<Component*, const json*>>& fields,
                                      std::vector<std::shared_ptr<const json>>& keepAlive);
} // namespace

struct PrefabBuilder {
    static std::unique_ptr<GameObject> NewObject(const std::string& name, bool rect) {
        return std::unique_ptr<GameObject>(
            new GameObject(name, rect ? GameObject::TransformKind::Rect : GameObject::TransformKind::Plain));
    }
    // Sets both sides of the link directly; the parent takes ownership, and sibling order is call
    // order.
    static void AddChild(GameObject& parent, std::unique_ptr<GameObject> child) {
        child->m_Parent = &parent;
        parent.m_Children.push_back(std::move(child));
    }
    // Absent or wrongly typed entries leave the object as it is. A prefab instance with just
    // "active": false thus keeps the name, tag and layer of the prefab's root.
    static void SetFlags(GameObject& g, const json& d) {
        if (auto it = d.find("active"); it != d.end() && it->is_boolean()) g.m_ActiveSelf = it->get<bool>();
        if (auto it = d.find("tag"); it != d.end() && it->is_string()) g.m_Tag = it->get<std::string>();
        if (auto it = d.find("layer"); it != d.end() && it->is_number_integer()) g.m_Layer = it->get<int>();
        if (auto it = d.find("name"); it != d.end() && it->is_string()) g.m_NameStore = it->get<std::string>();
    }
};

namespace {
// Creates objects and components but only queues their fields, as raw pointers into the JSON. A
// nested prefab is built first, so its fields are queued ahead of the instance's own: if the
// prefab sets a value to 1 and an override sets it to 2, the 2 is applied last and stays.
std::unique_ptr<GameObject> BuildTree(const json& d, const std::string& source, int depth,
                                      std::vector<std::pair<Component*, const json*>>& fields,
                                      std::vector<std::shared_ptr<const json>>& keepAlive) {
    if (depth > kMaxDepth) {
        Log::Errorf("{}: objects nested deeper than {} levels", source, kMaxDepth);
        return nullptr;
    }
    if (!d.is_object()) {
        Log::Errorf("{}: an object entry is not a JSON object", source);
        return nullptr;
    }
    std::unique_ptr<GameObject> g;
    if (auto it = d.find("prefab"); it != d.end() && it->is_string()) {
        auto inner = PrefabLoader::LoadDocument(it->get<std::string>());
        if (!inner) return nullptr;
        // The queued pointers reach into this document, which must outlive the build even if the
        // cache is cleared meanwhile.
        keepAlive.push_back(inner);
        g = BuildTree(*inner, it->get<std::string>(), depth + 1, fields, keepAlive);
        if (!g) return nullptr;
    } else {
        g = PrefabBuilder::NewObject(d.value("name", std::string("GameObject")), d.value("rect", false));
    }
    PrefabBuilder::SetFlags(*g, d);
    if (auto it = d.find("transform"); it != d.end() && it->is_object()) fields.emplace_back(g->GetTransform(), &*it);
    if (auto it = d.find("components"); it != d.end() && it->is_array()) {
        for (const json& c : *it) {
            if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
                Log::Errorf("{}: a component entry of '{}' has no type", source, g->GetName());
                continue;
            }
            std::string type = c["type"].get<std::string>();
            // A prefab instance may override fields of a component it already has.
            Component* comp = nullptr;
            if (c.value("override", false)) comp = ComponentRegistry::FindOn(*g, type);
            // Also reached when an override finds nothing to override. Without the override flag,
            // a second component of the same type is added.
            if (!comp) comp = ComponentRegistry::AddTo(*g, type); // logs an unknown type
            if (comp) fields.emplace_back(comp, &c);
        }
    }
    if (auto it = d.find("children"); it != d.end() && it->is_array()) {
        for (const json& c : *it) {
            auto child = BuildTree(c, source, depth + 1, fields, keepAlive);
            // A failed child is dropped and its siblings go on, whereas a failed nested prefab
            // above takes its whole instance with it.
            if (child) PrefabBuilder::AddChild(*g, std::move(child));
        }
    }
    return g;
}
} // namespace

// Fields are read only once the tree is complete, so a reference can name an object that comes
// later in the document.
std::unique_ptr<GameObject> PrefabLoader::Build(const json& doc, const std::string& source, int depth) {
    std::vector<std::pair<Component*, const json*>> fields;
    std::vector<std::shared_ptr<const json>> keepAlive;
    auto root = BuildTree(doc, source, depth, fields, keepAlive);
    if (!root) return nullptr;
    // References resolve from the root of the object whose document declared them; for
    // nested prefab instances that is still the outer root, which covers the paths we write.
    PrefabContext ctx(root.get());
    ctx.source = source;
    for (auto& [comp, data] : fields) {
        try {
            comp->Deserialize(*data, ctx);
        } catch (const std::exception& ex) {
            Log::Errorf("{}: bad fields on '{}': {}", source, comp->GetName(), ex.what());
        }
    }
    return root;
}

void PrefabLoader::Attach(std::unique_ptr<GameObject> obj, Transform* parent, Scene* scene) {
    GameObject::AttachNew(std::move(obj), parent ? parent->GetGameObject() : nullptr, scene);
}

GameObject* PrefabLoader::Instantiate(const json& doc, Transform* parent, Scene* scene, const std::string& source) {
    Engine* e = Engine::Current();
    if (e && e->IsWalkingTree()) {
        Log::Errorf("{}: objects can't be created while the engine walks the tree; create them next frame", source);
        return nullptr;
    }
    auto root = Build(doc, source);
    if (!root) return nullptr;
    // Taken before the move, since root is empty once Attach has it.
    GameObject* raw = root.get();
    Attach(std::move(root), parent, scene);
    return raw;
}

namespace {
std::mutex g_CacheMutex;
std::unordered_map<std::string, std::shared_ptr<const json>> g_Cache;
} // namespace

// The key is the path as given, so the same file named with and without the asset prefix is cached
// twice. Failures are not cached, and a later call tries the disk again.
std::shared_ptr<const json> PrefabLoader::LoadDocument(std::string_view assetPath) {
    std::string key(assetPath);
    {
        std::lock_guard lock(g_CacheMutex);
        if (auto it = g_Cache.find(key); it != g_Cache.end()) return it->second;
    }
    auto text = AssetPaths::ReadText(assetPath);
    if (!text) {
        Log::Errorf("Prefab '{}' not found", assetPath);
        return nullptr;
    }
    // With exceptions off, a syntax error yields a discarded value, tested next.
    json doc = json::parse(*text, nullptr, false);
    if (doc.is_discarded()) {
        Log::Errorf("Prefab '{}' is not valid JSON", assetPath);
        return nullptr;
    }
    auto shared = std::make_shared<const json>(std::move(doc));
    // The lock was free during reading and parsing, so two threads may load the same file; the
    // later one replaces the entry, and both results stay usable.
    std::lock_guard lock(g_CacheMutex);
    g_Cache[key] = shared;
    return shared;
}

// Documents still held elsewhere live on; the next load of each path reads the disk again.
void PrefabLoader::ClearCache() {
    std::lock_guard lock(g_CacheMutex);
    g_Cache.clear();
}

GameObject* PrefabLoader::InstantiateAsset(std::string_view assetPath, Transform* parent, Scene* scene) {
    auto doc = LoadDocument(assetPath);
    if (!doc) return nullptr;
    return Instantiate(*doc, parent, scene, std::string(assetPath));
}

} // namespace engine
