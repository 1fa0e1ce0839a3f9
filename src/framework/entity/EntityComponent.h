#pragma once
// The framework's entity component: entity groups and the entities shown in them.
//
// [Groups] AddEntityGroup(name, releaseInterval, capacity, expireTime, priority) makes the
// group's object under this component's object and its instance pool in the object-pool
// component (entries InstanceObject, named by asset; releasing one destroys the
// instance); false, changing nothing, when the name is taken. SetEntityGroupInstanceSettings
// retunes one. The scene's "entityGroups" ([{"name", "releaseInterval", "capacity",
// "expireTime", "priority"}]) are added when the component starts.
//
// [Showing] ShowEntity(id, logicType, asset, group, priority, userData): the id is the caller's
// (unique among shown and loading entities). A hidden instance of the same asset waiting in the
// group's pool is shown at once, inside the call; otherwise the asset is loaded through the
// resource component and shown in a later frame, meanwhile IsLoadingEntity(id) is true. A show
// runs, on the entity: OnInit (the logic made), it joins its group, OnShow, then
// ShowEntitySuccessEventArgs is fired; a failed load fires ShowEntityFailureEventArgs. Throws
// FrameworkError for an id in use ("Entity id '{0}' is already exist." / "Entity '{0}' is
// already being loaded."), an empty asset name ("Entity asset name is invalid."), an empty logic
// type ("Entity logic type is invalid.") or an unknown group ("Entity group '{0}' is not
// exist.").
//
// [Hiding] HideEntity(id | entity, userData): an entity still loading is cancelled: it will never
// show, and ShowEntityFailureEventArgs with Cancelled set is fired. A shown entity first hides
// its child entities and leaves its parent, then hears OnHide, leaves its group and
// HideEntityCompleteEventArgs is fired; at the component's next update the instance hears
// OnRecycle and goes back to its group's pool. Throws FrameworkError ("Can not find entity
// '{0}'.") for an id that is neither loading nor shown.
//
// [Attaching] AttachEntity(child, parent, parentTransform) puts the child's object under the
// parent's transform (or the given one below it); DetachEntity moves it back under its group.
//
// [Frame] The per-frame step recycles the instances hidden since the last one, then gives every
// shown entity its OnUpdate, in the order they were shown.
//
// When the component is destroyed every shown entity hears OnHide with isShutdown true (no
// events), loads in flight are dropped and the groups' pools are destroyed. Main thread only.
#include <any>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "framework/core/FrameworkComponent.h"
#include "framework/entity/Entity.h"
#include "framework/entity/EntityGroup.h"
#include "framework/objectpool/InstanceObject.h"
#include "framework/objectpool/ObjectPool.h"

namespace framework {

class Asset;
class ObjectPoolComponent;
class ResourceComponent;

class EntityComponent final : public FrameworkComponent {
public:
    EntityComponent();
    EntityComponent(const EntityComponent&) = delete;
    EntityComponent& operator=(const EntityComponent&) = delete;
    ~EntityComponent() override;

    // --- Groups ---
    bool HasEntityGroup(std::string_view name) const { return GetEntityGroup(name) != nullptr; }
    EntityGroup* GetEntityGroup(std::string_view name) const;
    std::vector<EntityGroup*> GetAllEntityGroups() const;
    bool AddEntityGroup(std::string_view name, float instanceAutoReleaseInterval, int instanceCapacity,
                        float instanceExpireTime, int instancePriority);
    // False when there is no such group.
    bool SetEntityGroupInstanceSettings(std::string_view name, float instanceAutoReleaseInterval, int instanceCapacity,
                                        float instanceExpireTime, int instancePriority);
    int EntityGroupCount() const { return static_cast<int>(m_Groups.size()); }
    // The group's instance pool; nullptr without an object-pool component.
    ObjectPool<InstanceObject>* InstancePool(const EntityGroup& group);

    // --- Entities ---
    void ShowEntity(int entityId, const EntityLogicType& logicType, std::string_view assetName,
                    std::string_view groupName, int priority = 0, std::any userData = {});
    template <class T>
    void ShowEntity(int entityId, std::string_view assetName, std::string_view groupName, int priority = 0,
                    std::any userData = {}) {
        ShowEntity(entityId, EntityLogicType::Of<T>(), assetName, groupName, priority, std::move(userData));
    }
    bool IsLoadingEntity(int entityId) const;
    bool HasEntity(int entityId) const { return GetEntity(entityId) != nullptr; }
    // nullptr when no shown entity has that id.
    Entity* GetEntity(int entityId) const;
    std::vector<Entity*> GetEntities(std::string_view assetName) const;
    std::vector<Entity*> GetAllLoadedEntities() const;
    std::vector<int> GetAllLoadingEntityIds() const;
    int EntityCount() const;
    void HideEntity(int entityId, std::any userData = {});
    void HideEntity(Entity* entity, std::any userData = {});
    void HideAllLoadedEntities(std::any userData = {});
    void HideAllLoadingEntities();

    // --- Attaching ---
    // nullptr when the entity is not attached (or not shown).
    Entity* GetParentEntity(int childEntityId) const;
    std::vector<Entity*> GetChildEntities(int parentEntityId) const;
    // Throws FrameworkError when either is not shown, they are the same or the parent is a
    // descendant of the child. An attached child is detached from its old parent first.
    void AttachEntity(int childEntityId, int parentEntityId, engine::Transform* parentTransform = nullptr,
                      std::any userData = {});
    // Nothing when the entity is not attached.
    void DetachEntity(int childEntityId, std::any userData = {});
    void DetachChildEntities(int parentEntityId, std::any userData = {});

    void Deserialize(const nlohmann::json& data, engine::PrefabContext& context) override;
    void Start() override;
    void Update() override;

protected:
    void OnTeardown() override;

private:
    struct Loading {
        int entityId;
        EntityLogicType logicType;
        std::string assetName;
        std::string groupName;
        std::any userData;
    };
    struct Shown {
        engine::Ref<framework::Entity> entity;
        int parentId = 0;
        std::vector<int> childIds;
    };
    struct GroupSettings {
        std::string name;
        float interval, expire;
        int capacity, priority;
    };
    void OnLoadSuccess(int entityId, const Asset& asset, float duration);
    void OnLoadFailure(int entityId, const std::string& message);
    void InternalShowEntity(int entityId, const EntityLogicType& logicType, const std::string& assetName,
                            EntityGroup* group, engine::GameObject* instance, float duration, const std::any& userData);
    void FireFailure(const Loading& loading, const std::string& message, bool cancelled);
    Shown* FindShown(int entityId);
    const Shown* FindShown(int entityId) const;
    ResourceComponent* Resource() const;
    ObjectPoolComponent* ObjectPools() const;

    std::vector<std::unique_ptr<EntityGroup>> m_Groups;
    std::vector<Loading> m_Loading;
    std::vector<std::pair<int, Shown>> m_Shown; // in show order
    std::vector<engine::Ref<framework::Entity>> m_RecycleQueue;
    std::vector<GroupSettings> m_SceneGroups;
};

} // namespace framework
