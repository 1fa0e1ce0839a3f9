#pragma once
// An entity group: a named set of shown entities with their own object ("Entity Group -
// {name}", under the entity component's object) and their own instance pool, whose release
// interval, capacity, expiry and priority the group carries. Groups belong to the entity
// component. Main thread only.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}

namespace framework {

class Entity;

class EntityGroup {
public:
    EntityGroup(std::string name, float autoReleaseInterval, int capacity, float expireTime, int priority,
                engine::GameObject* handle);

    const std::string& Name() const { return m_Name; }
    float InstanceAutoReleaseInterval() const { return m_AutoReleaseInterval; }
    int InstanceCapacity() const { return m_Capacity; }
    float InstanceExpireTime() const { return m_ExpireTime; }
    int InstancePriority() const { return m_Priority; }
    // The changes reach the group's instance pool through the entity component.
    void SetInstanceSettings(float autoReleaseInterval, int capacity, float expireTime, int priority);
    // The name of the group's instance pool in the object-pool component.
    std::string InstancePoolName() const;
    engine::GameObject* Handle() const { return m_Handle.Get(); }

    int EntityCount() const { return static_cast<int>(m_Entities.size()); }
    bool HasEntity(int entityId) const { return GetEntity(entityId) != nullptr; }
    Entity* GetEntity(int entityId) const;
    std::vector<Entity*> GetEntities(std::string_view assetName) const;
    // In the order they were shown.
    std::vector<Entity*> GetAllEntities() const;

    // Calls of the entity component.
    void AddEntity(Entity* entity);
    void RemoveEntity(Entity* entity);

private:
    std::string m_Name;
    float m_AutoReleaseInterval;
    int m_Capacity;
    float m_ExpireTime;
    int m_Priority;
    engine::Ref<engine::GameObject> m_Handle;
    std::vector<engine::Ref<Entity>> m_Entities;
};

} // namespace framework
