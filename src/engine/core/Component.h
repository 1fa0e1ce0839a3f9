#pragma once
// Components live on game objects. A Behaviour adds an enabled flag and the lifecycle hooks.
//
// Lifecycle (tested as one recorded trace in the engine tests):
//  - Awake runs once, when the component first finds itself on an object that is active in
//    the hierarchy (at AddComponent, at instantiation, or when the object is activated later).
//    Awake and OnEnable run top-down through the tree, Awake before OnEnable on each component.
//  - Start runs once, before the first Update, at the next update phase after the first enable.
//  - Update and LateUpdate run each frame while the behaviour is enabled and its object is
//    active. Only behaviours that override them are put on the update lists.
//  - OnDisable runs when the behaviour is disabled, its object deactivated or destroyed;
//    children are disabled before their parents.
//  - OnDestroy runs once, at the end of the frame in which Destroy was called (children first),
//    only for components that had woken.
//  - OnApplicationPause / OnApplicationFocus / OnApplicationQuit reach every awake behaviour.
// Routines started by a behaviour stop when its object is deactivated or destroyed.
#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <memory>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {

class GameObject;
class Transform;
class PrefabContext;

class Component : public Object {
public:
    ~Component() override;

    GameObject* GetGameObject() const { return m_GameObject; }
    Transform* GetTransform() const;
    const std::string& GetName() const;

    template <class T> T* GetComponent() const;

    // Reads the component's fields from a prefab or scene entry. The context resolves
    // references to other objects of the same file. Unknown fields are ignored.
    virtual void Deserialize(const nlohmann::json& data, PrefabContext& context) {}

    // Called on the copy after a whole tree was cloned; a component that holds Refs to objects
    // of the cloned tree maps them onto the copies here.
    virtual void OnCloned(const std::function<ObjectId(ObjectId)>& remap) {}

    bool IsAwake() const { return m_Awake; }

protected:
    Component() = default;
    // Copies make a new identity; the owner is set by the engine.
    Component(const Component& other);

private:
    friend class GameObject;
    friend class Engine;
    using Cloner = std::unique_ptr<Component> (*)(const Component&);
    GameObject* m_GameObject = nullptr;
    Cloner m_Cloner = nullptr;
    bool m_Awake = false;
    bool m_Destroyed = false;
};

enum UpdateFlags : unsigned { kUpdate = 1, kLateUpdate = 2 };

class Behaviour : public Component {
public:
    bool IsEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled);
    // Enabled, awake, and the object active in the hierarchy.
    bool IsActiveAndEnabled() const;

    // Lower runs earlier in each update phase (the UI event system runs first). Set before enabling.
    int ExecutionOrder() const { return m_ExecutionOrder; }
    void SetExecutionOrder(int order) { m_ExecutionOrder = order; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool paused) {}
    virtual void OnApplicationFocus(bool focused) {}
    virtual void OnApplicationQuit() {}

    // Starts a routine hosted by this behaviour (see Routine.h). Refused with an error, returning
    // an empty handle, while the object is inactive.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    ~Behaviour() override;

protected:
    Behaviour() = default;
    Behaviour(const Behaviour& o);

private:
    friend class GameObject;
    friend class Engine;
    bool m_Enabled = true;
    bool m_EnabledCalled = false; // OnEnable ran and OnDisable has not yet
    bool m_Started = false;
    bool m_Registered = false;
    unsigned m_UpdateFlags = 0;
    int m_ExecutionOrder = 0;
};

} // namespace engine

// Component::GetComponent<T> is defined with GameObject; bring it in for every user of components.
#include "engine/core/GameObject.h"
