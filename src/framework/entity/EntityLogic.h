#pragma once
// The logic of an entity: the game's entity classes derive from it. The entity component adds
// the logic named by each show to the entity's object (EntityLogicType) and calls the hooks
// below; game code never calls them itself.
//
//   OnInit(userData)             once per logic instance, when it was added to the object
//   OnShow(userData)             at each show: available and visible
//   OnUpdate(elapsed, real)      every frame while shown
//   OnAttachTo / OnDetachFrom    this entity was attached under / detached from a parent entity
//   OnAttached / OnDetached      a child entity was attached to / detached from this one
//   OnHide(isShutdown, userData) at each hide: no longer available, hidden; isShutdown is true
//                                when the whole entity component goes
//   OnRecycle                    the hidden instance goes back to its group's instance pool
// Overrides call the base first. Visibility is the object's active flag; attaching moves the
// object under the parent's transform, detaching moves it back under its group's object.
#include <any>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace framework {

class Entity;

class EntityLogic : public engine::Behaviour {
public:
    // The framework's entity on the same object; nullptr before the first show.
    Entity* GetEntity() const;
    bool Available() const { return m_Available; }
    bool Visible() const { return m_Available && m_Visible; }
    void SetVisible(bool visible);
    engine::Transform* CachedTransform() const { return GetTransform(); }

    virtual void OnInit(const std::any& userData);
    virtual void OnRecycle() {}
    virtual void OnShow(const std::any& userData);
    virtual void OnHide(bool isShutdown, const std::any& userData);
    virtual void OnAttached(EntityLogic* childEntity, engine::Transform* parentTransform, const std::any& userData) {}
    virtual void OnDetached(EntityLogic* childEntity, const std::any& userData) {}
    virtual void OnAttachTo(EntityLogic* parentEntity, engine::Transform* parentTransform, const std::any& userData);
    virtual void OnDetachFrom(EntityLogic* parentEntity, const std::any& userData);
    virtual void OnUpdate(float elapseSeconds, float realElapseSeconds) {}

protected:
    EntityLogic() = default;
    EntityLogic(const EntityLogic&) = default;
    virtual void InternalSetVisible(bool visible);

private:
    friend class Entity;
    engine::Ref<Entity> m_Entity;
    bool m_Available = false;
    bool m_Visible = false;
    int m_OriginalLayer = 0;
};

} // namespace framework
