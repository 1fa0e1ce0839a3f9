#pragma once
// A game object: a name, tag, layer, active flag, a transform, components and children.
// Objects are owned by their parent, or by their scene when they are roots. Destroy is
// deferred to the end of the frame; destroying twice, or a parent and its child in one frame,
// is harmless. Cloning copies every component (Refs inside the cloned tree are remapped).
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;
class RectTransform;

class GameObject final : public Object {
public:
    enum class TransformKind { Plain, Rect };

    // Creates an active object under parent, or at the root of the active scene.
    static GameObject* Create(std::string name, Transform* parent = nullptr, TransformKind kind = TransformKind::Plain);
    // Creates a root object in a given scene.
    static GameObject* CreateInScene(std::string name, Scene& scene, TransformKind kind = TransformKind::Plain);

    ~GameObject() override;

    Transform* GetTransform() const { return m_Transform; }
    // nullptr when this object has a plain transform.
    RectTransform* GetRectTransform() const;
    Scene* GetScene() const { return m_Scene; }

    bool ActiveSelf() const { return m_ActiveSelf; }
    bool ActiveInHierarchy() const { return m_ActiveInHierarchy; }
    void SetActive(bool active);

    const std::string& Tag() const { return m_Tag; }
    void SetTag(std::string tag) { m_Tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return m_Tag == tag; }
    int Layer() const { return m_Layer; }
    void SetLayer(int layer) { m_Layer = layer; }
    // Sets the layer on this object and every descendant.
    void SetLayerRecursively(int layer);

    // True from the Destroy call until the object is collected at the end of the frame.
    bool IsPendingDestroy() const { return m_PendingDestroy; }

    template <class T, class... Args> T* AddComponent(Args&&... args);
    template <class T> T* GetComponent() const;
    template <class T> T* GetOrAddComponent() {
        if (T* c = GetComponent<T>()) return c;
        return AddComponent<T>();
    }
    template <class T> std::vector<T*> GetComponents() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& Components() const { return m_Components; }

    // Adds an already constructed component (used by the prefab loader's type registry).
    Component* AddComponentInstance(std::unique_ptr<Component> component, unsigned updateFlags,
                                    std::unique_ptr<Component> (*cloner)(const Component&));

    // Children in sibling order.
    const std::vector<std::unique_ptr<GameObject>>& Children() const { return m_Children; }
    GameObject* GetParent() const { return m_Parent; }

    // Deferred destroy of an object (and its subtree) or of a single component.
    static void Destroy(Object* target, float delaySeconds = 0.f);
    // At once; never call it on an object while the engine walks the tree (render, raycast).
    static void DestroyImmediate(Object* target);
    // The first active object with that name in any loaded scene, searching roots then depth-first.
    static GameObject* Find(std::string_view name);
    // Copies the object and its subtree under parent (or at the root of the active scene).
    // The copy's name is the original's plus "(Clone)". The copy wakes before this returns.
    static GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr,
                                   bool worldPositionStays = false);
    // Keeps a root object alive when scenes change.
    static void DontDestroyOnLoad(GameObject* root);

private:
    friend class Transform;
    friend class Engine;
    friend class Scene;
    friend class PrefabLoader;
    friend struct PrefabBuilder;
    GameObject(std::string name, TransformKind kind);
    // Puts a detached tree under parent (or at the root of scene, or of the active scene) and
    // wakes it when it lands active.
    static GameObject* AttachNew(std::unique_ptr<GameObject> obj, GameObject* parent, Scene* scene);

    void SetParentInternal(GameObject* newParent, Scene* newScene, int siblingIndex);
    std::unique_ptr<GameObject> DetachSelf();
    void UpdateActiveInHierarchy(bool parentActive);
    void ActivateSubtree();   // awake and enable, top-down
    void DeactivateSubtree(); // disable, children first
    void SetSceneRecursive(Scene* scene);
    Component* FinishAddComponent(Component* c);

    std::string m_Tag = "Untagged";
    int m_Layer = 0;
    bool m_ActiveSelf = true;
    bool m_ActiveInHierarchy = false;
    bool m_PendingDestroy = false;
    Transform* m_Transform = nullptr;
    GameObject* m_Parent = nullptr;
    Scene* m_Scene = nullptr;
    std::vector<std::unique_ptr<Component>> m_Components;
    std::vector<std::unique_ptr<GameObject>> m_Children;
};

// ---------------------------------------------------------------------------------------
namespace detail {
template <class T> constexpr unsigned UpdateFlagsOf() {
    if constexpr (std::is_base_of_v<Behaviour, T>) {
        unsigned f = 0;
        if constexpr (!std::is_same_v<decltype(&T::Update), void (Behaviour::*)()>) f |= kUpdate;
        if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Behaviour::*)()>) f |= kLateUpdate;
        return f;
    } else {
        return 0;
    }
}
template <class T> std::unique_ptr<Component> CloneComponent(const Component& c) {
    if constexpr (std::is_copy_constructible_v<T>) {
        return std::unique_ptr<Component>(new T(static_cast<const T&>(c)));
    } else {
        return nullptr;
    }
}
} // namespace detail

template <class T, class... Args> T* GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    static_assert(!std::is_base_of_v<Transform, T>, "a transform is created with its object");
    auto c = std::unique_ptr<T>(new T(std::forward<Args>(args)...));
    T* raw = c.get();
    AddComponentInstance(std::move(c), detail::UpdateFlagsOf<T>(), &detail::CloneComponent<T>);
    return raw;
}

template <class T> T* GameObject::GetComponent() const {
    for (auto& c : m_Components)
        if (!c->m_Destroyed)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T> std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (auto& c : m_Components)
        if (!c->m_Destroyed)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T> T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !m_ActiveInHierarchy) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (auto& child : m_Children)
        if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T> std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !m_ActiveInHierarchy) return out;
    for (T* t : GetComponents<T>()) out.push_back(t);
    for (auto& child : m_Children) {
        auto sub = child->GetComponentsInChildren<T>(includeInactive);
        out.insert(out.end(), sub.begin(), sub.end());
    }
    return out;
}

template <class T> T* GameObject::GetComponentInParent() const {
    for (const GameObject* g = this; g; g = g->m_Parent)
        if (T* t = g->GetComponent<T>()) return t;
    return nullptr;
}

template <class T> T* Component::GetComponent() const {
    return m_GameObject ? m_GameObject->GetComponent<T>() : nullptr;
}

} // namespace engine
