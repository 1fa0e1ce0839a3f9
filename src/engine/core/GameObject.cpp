/*
 * Keeps the ownership tree of game objects and turns changes in it into component hooks. New,
 * copied and moved objects are placed in a parent's or scene's list, given their scene, then
 * passed on to UpdateActiveInHierarchy, which wakes or disables the subtree only when the cached
 * m_ActiveInHierarchy flips. Hooks can run arbitrary code in the middle of these walks, so the
 * walks hold Ref handles and resolve them again as they go. Waking, disabling and destroying need
 * a running Engine, which holds the update, start and destroy queues.
 */
#include "engine/core/GameObject.h"

#include <cassert>
#include <functional>
#include <typeinfo>
#include <unordered_map>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Scene.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
Engine& Eng() {
    Engine* e = Engine::Current();
    assert(e && "no engine is running: create an engine::Engine first");
    return *e;
}
} // namespace

// The transform is installed directly in slot 0 of m_Components, and Instantiate relies on that
// index. It is marked awake here because it doesn't go through FinishAddComponent.
GameObject::GameObject(std::string name, TransformKind kind) {
    m_NameStore = std::move(name);
    std::unique_ptr<Component> t;
    if (kind == TransformKind::Rect) {
        t = std::make_unique<RectTransform>();
        t->m_Cloner = &detail::CloneComponent<RectTransform>;
    } else {
        t = std::make_unique<Transform>();
        t->m_Cloner = &detail::CloneComponent<Transform>;
    }
    t->m_GameObject = this;
    t->m_Awake = true;
    m_Transform = static_cast<Transform*>(t.get());
    m_Components.push_back(std::move(t));
}

// Children go before components, and components leave from the back, so the transform in slot 0 is
// the last to be destroyed.
GameObject::~GameObject() {
    m_Children.clear();
    while (!m_Components.empty()) m_Components.pop_back();
}

GameObject* GameObject::AttachNew(std::unique_ptr<GameObject> obj, GameObject* parent, Scene* scene) {
    GameObject* raw = obj.get();
    if (parent)
        scene = parent->m_Scene;
    else if (!scene)
        scene = &Eng().Scenes().ActiveScene();
    auto& list = parent ? parent->m_Children : scene->m_Roots;
    list.push_back(std::move(obj));
    raw->m_Parent = parent;
    raw->SetSceneRecursive(scene);
    raw->m_Transform->MarkDirty();
    // Runs last because it can call hooks, which must find parent, scene and transform already
    // set. A root counts as having an active parent.
    raw->UpdateActiveInHierarchy(parent ? parent->m_ActiveInHierarchy : true);
    return raw;
}

GameObject* GameObject::Create(std::string name, Transform* parent, TransformKind kind) {
    return AttachNew(std::unique_ptr<GameObject>(new GameObject(std::move(name), kind)),
                     parent ? parent->GetGameObject() : nullptr, nullptr);
}

GameObject* GameObject::CreateInScene(std::string name, Scene& scene, TransformKind kind) {
    return AttachNew(std::unique_ptr<GameObject>(new GameObject(std::move(name), kind)), nullptr, &scene);
}

RectTransform* GameObject::GetRectTransform() const {
    return dynamic_cast<RectTransform*>(m_Transform);
}

void GameObject::SetLayerRecursively(int layer) {
    m_Layer = layer;
    for (auto& c : m_Children) c->SetLayerRecursively(layer);
}

Component* GameObject::AddComponentInstance(std::unique_ptr<Component> component, unsigned updateFlags,
                                            std::unique_ptr<Component> (*cloner)(const Component&)) {
    Component* c = component.get();
    c->m_GameObject = this;
    c->m_Cloner = cloner;
    if (auto* b = dynamic_cast<Behaviour*>(c)) b->m_UpdateFlags = updateFlags;
    m_Components.push_back(std::move(component));
    return FinishAddComponent(c);
}

Component* GameObject::FinishAddComponent(Component* c) {
    // On an inactive object the component stays un-awake, and ActivateSubtree wakes it later.
    if (!m_ActiveInHierarchy || m_PendingDestroy) return c;
    Ref<Component> ref(c);
    c->m_Awake = true;
    auto* b = dynamic_cast<Behaviour*>(c);
    if (b) b->Awake();
    // Awake may have destroyed or deactivated it.
    if (b && ref && b->m_Enabled && m_ActiveInHierarchy && !b->m_EnabledCalled) {
        // Set before OnEnable, so a hook that deactivates the object gets its matching OnDisable
        // and a nested activation can't enable twice.
        b->m_EnabledCalled = true;
        Engine& e = Eng();
        if (b->m_UpdateFlags) e.RegisterUpdates(b);
        if (!b->m_Started) e.QueueStart(b);
        b->OnEnable();
    }
    return c;
}

void GameObject::SetActive(bool active) {
    if (m_ActiveSelf == active) return;
    m_ActiveSelf = active;
    // A tree with no parent and no scene is still detached, so it can't become active.
    bool parentActive = m_Parent ? m_Parent->m_ActiveInHierarchy : (m_Scene != nullptr);
    UpdateActiveInHierarchy(parentActive);
}

void GameObject::UpdateActiveInHierarchy(bool parentActive) {
    bool now = parentActive && m_ActiveSelf && !m_PendingDestroy;
    // With an active parent but m_ActiveSelf false, now is false; if the object was inactive
    // already, nothing below it can be active, so the walk stops here.
    if (now == m_ActiveInHierarchy) return;
    if (now)
        ActivateSubtree();
    else
        DeactivateSubtree();
}

// The active flag is raised before the hooks, so a component or child added from Awake wakes at
// once instead of waiting for this walk.
void GameObject::ActivateSubtree() {
    // Called when this object becomes active in the hierarchy: wake and enable top-down.
    m_ActiveInHierarchy = true;
    Ref<GameObject> self(this);
    Engine& e = Eng();
    // Snapshot by handle: hooks may add or remove components and children.
    std::vector<Ref<Component>> comps;
    for (auto& c : m_Components) comps.emplace_back(c.get());
    for (auto& rc : comps) {
        Component* c = rc.Get();
        if (!c || c->m_Destroyed) continue;
        // If a hook has deactivated the object, the walk ends, and later components that aren't
        // awake yet stay so until a later activation.
        if (!self || !m_ActiveInHierarchy) return;
        if (!c->m_Awake) {
            c->m_Awake = true;
            if (auto* b = dynamic_cast<Behaviour*>(c)) b->Awake();
        }
        // Resolved again because Awake may have destroyed the component.
        auto* b = dynamic_cast<Behaviour*>(rc.Get());
        if (b && b->m_Enabled && !b->m_EnabledCalled && m_ActiveInHierarchy) {
            b->m_EnabledCalled = true;
            if (b->m_UpdateFlags) e.RegisterUpdates(b);
            if (!b->m_Started) e.QueueStart(b);
            b->OnEnable();
        }
    }
    // Taken after the component hooks, so children they added are included; those already active
    // return early from UpdateActiveInHierarchy.
    std::vector<Ref<GameObject>> kids;
    for (auto& c : m_Children) kids.emplace_back(c.get());
    for (auto& rk : kids) {
        if (!self || !m_ActiveInHierarchy) return;
        // A hook may have moved the child, in which case its new parent has settled its state.
        if (GameObject* k = rk.Get(); k && k->m_Parent == this) k->UpdateActiveInHierarchy(true);
    }
}

void GameObject::DeactivateSubtree() {
    // Children first, then this object's components.
    std::vector<Ref<GameObject>> kids;
    for (auto& c : m_Children) kids.emplace_back(c.get());
    for (auto& rk : kids)
        if (GameObject* k = rk.Get(); k && k->m_ActiveInHierarchy) k->DeactivateSubtree();
    // Lowered between the children's hooks and its own: a child's OnDisable still sees this object
    // active, while this object's components see it inactive.
    m_ActiveInHierarchy = false;
    Engine& e = Eng();
    std::vector<Ref<Component>> comps;
    for (auto& c : m_Components) comps.emplace_back(c.get());
    for (auto& rc : comps) {
        auto* b = dynamic_cast<Behaviour*>(rc.Get());
        if (!b) continue;
        e.Routines().StopAll(b->GetInstanceId());
        if (b->m_EnabledCalled) {
            b->m_EnabledCalled = false;
            if (b->m_Registered) e.UnregisterUpdates(b);
            b->OnDisable();
        }
    }
}

void GameObject::SetSceneRecursive(Scene* scene) {
    m_Scene = scene;
    for (auto& c : m_Children) c->SetSceneRecursive(scene);
}

// Takes ownership out of the list but leaves m_Parent and m_Scene unchanged, so the caller must
// set them again.
std::unique_ptr<GameObject> GameObject::DetachSelf() {
    auto& list = m_Parent ? m_Parent->m_Children : m_Scene->m_Roots;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == this) {
            // Moved out first, because erasing the element while it still owned the object would
            // delete it.
            std::unique_ptr<GameObject> self = std::move(*it);
            list.erase(it);
            return self;
        }
    assert(false && "object is not in its parent's list");
    return nullptr;
}

void GameObject::SetParentInternal(GameObject* newParent, Scene* newScene, int siblingIndex) {
    for (GameObject* p = newParent; p; p = p->m_Parent)
        assert(p != this && "an object can't become its own descendant");
    std::unique_ptr<GameObject> self = DetachSelf();
    auto& list = newParent ? newParent->m_Children : newScene->m_Roots;
    // The index counts siblings after detaching. Moving A to 1 in [A, B, C] detaches to [B, C] and
    // gives [B, A, C]; -1 and 9 both become 2 and append.
    size_t idx = siblingIndex < 0 ? list.size() : std::min(static_cast<size_t>(siblingIndex), list.size());
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(idx), std::move(self));
    m_Parent = newParent;
    SetSceneRecursive(newParent ? newParent->m_Scene : newScene);
    m_Transform->MarkDirty();
    UpdateActiveInHierarchy(newParent ? newParent->m_ActiveInHierarchy : true);
}

void GameObject::Destroy(Object* target, float delaySeconds) {
    if (!target) return;
    Eng().QueueDestroy(target, delaySeconds);
}

void GameObject::DestroyImmediate(Object* target) {
    if (!target) return;
    Engine& e = Eng();
    assert(!e.IsWalkingTree() && "destroy is deferred while the engine walks the tree; use Destroy");
    e.m_DestroyQueue.push_back(target->GetInstanceId());
    e.CollectDestroyed();
}

// A whole sibling list is checked before descending, so with roots A (holding a child X) and X,
// the root X wins. Inactive objects are skipped with their subtrees.
static GameObject* FindIn(const std::vector<std::unique_ptr<GameObject>>& list, std::string_view name) {
    for (auto& g : list) {
        if (!g->ActiveInHierarchy()) continue;
        if (g->GetName() == name) return g.get();
    }
    for (auto& g : list) {
        if (!g->ActiveInHierarchy()) continue;
        if (GameObject* r = FindIn(g->Children(), name)) return r;
    }
    return nullptr;
}

GameObject* GameObject::Find(std::string_view name) {
    for (Scene* s : Eng().Scenes().LoadedScenes())
        if (GameObject* g = FindIn(s->Roots(), name)) return g;
    return nullptr;
}

// Works in passes: clone the tree detached while recording old-to-new ids, remap references,
// attach the copy, then activate it.
GameObject* GameObject::Instantiate(const GameObject& original, Transform* parent, bool worldPositionStays) {
    assert(!Eng().IsWalkingTree() && "objects can't be created while the engine walks the tree");
    std::unordered_map<ObjectId, ObjectId> map;
    std::vector<Component*> made;
    // Build the copy detached (inactive in the hierarchy), so nothing wakes half-built.
    std::function<std::unique_ptr<GameObject>(const GameObject&)> clone = [&](const GameObject& src) {
        auto g = std::unique_ptr<GameObject>(
            new GameObject(src.GetName(), src.GetRectTransform() ? TransformKind::Rect : TransformKind::Plain));
        map[src.GetInstanceId()] = g->GetInstanceId();
        g->m_Tag = src.m_Tag;
        g->m_Layer = src.m_Layer;
        g->m_ActiveSelf = src.m_ActiveSelf;
        // Transform: replace the fresh one with a copy of the source's.
        {
            std::unique_ptr<Component> t = src.m_Transform->m_Cloner(*src.m_Transform);
            t->m_GameObject = g.get();
            t->m_Cloner = src.m_Transform->m_Cloner;
            t->m_Awake = true;
            map[src.m_Transform->GetInstanceId()] = t->GetInstanceId();
            // Repointed before slot 0 is replaced, since that assignment deletes the fresh
            // transform.
            g->m_Transform = static_cast<Transform*>(t.get());
            g->m_Components[0] = std::move(t);
        }
        for (size_t i = 1; i < src.m_Components.size(); ++i) {
            const Component* c = src.m_Components[i].get();
            if (c->m_Destroyed) continue;
            // Null comes from a missing cloner or, through CloneComponent, from a type that can't
            // be copied.
            std::unique_ptr<Component> copy = c->m_Cloner ? c->m_Cloner(*c) : nullptr;
            if (!copy) {
                Log::Errorf("Component '{}' on '{}' can't be cloned; the copy goes without it.", typeid(*c).name(),
                            src.GetName());
                continue;
            }
            map[c->GetInstanceId()] = copy->GetInstanceId();
            copy->m_GameObject = g.get();
            copy->m_Cloner = c->m_Cloner;
            if (auto* b = dynamic_cast<Behaviour*>(copy.get()))
                b->m_UpdateFlags = static_cast<const Behaviour*>(c)->m_UpdateFlags;
            made.push_back(copy.get());
            g->m_Components.push_back(std::move(copy));
        }
        for (auto& child : src.m_Children) {
            auto k = clone(*child);
            k->m_Parent = g.get();
            g->m_Children.push_back(std::move(k));
        }
        return g;
    };
    std::unique_ptr<GameObject> root = clone(original);
    root->m_NameStore += "(Clone)";
    // Ids outside the copied tree come back unchanged, so references to other objects stay shared
    // with the original.
    auto remap = [&map](ObjectId id) {
        auto it = map.find(id);
        return it == map.end() ? id : it->second;
    };
    // Done after the whole tree is cloned, because a component may refer to a child or sibling
    // copied after it.
    for (Component* c : made) c->OnCloned(remap);
    root->m_Transform->OnCloned(remap);

    GameObject* p = parent ? parent->GetGameObject() : nullptr;
    // Attached inactive-then-activated, so the copy wakes only once it is in place.
    bool active = root->m_ActiveSelf;
    root->m_ActiveSelf = false;
    GameObject* raw = AttachNew(std::move(root), p, nullptr);
    // Set before activation, so waking hooks see the final position; only the position is matched
    // here.
    if (worldPositionStays && p) raw->m_Transform->SetPosition(original.GetTransform()->GetPosition());
    raw->SetActive(active);
    return raw;
}

void GameObject::DontDestroyOnLoad(GameObject* root) {
    if (!root) return;
    if (root->m_Parent) {
        Log::Warning("DontDestroyOnLoad only works for root objects.");
        return;
    }
    Scene& persistent = Eng().Scenes().PersistentScene();
    if (root->m_Scene == &persistent) return;
    // The root's active state is the same in either scene, so the move calls no enable or disable
    // hooks.
    root->SetParentInternal(nullptr, &persistent, -1);
}

} // namespace engine
