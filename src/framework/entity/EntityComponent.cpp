/*
 * Shows, hides, attaches and updates entities by id, reusing their instances through one object
 * pool per group. ShowEntity either takes an instance from the pool and shows it at once, or files
 * an entry in m_Loading until the asset arrives; both ways end in InternalShowEntity, which moves
 * the id into m_Shown. HideEntity takes it out again and queues the instance, and the next Update
 * recycles it into the pool. Hooks run in the middle of these steps and may call back in, so lists
 * are copied before loops and entries are looked up again after hooks.
 */
#include "framework/entity/EntityComponent.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "engine/assets/Serialization.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/text/Format.h"
#include "framework/core/FrameworkError.h"
#include "framework/core/FrameworkLog.h"
#include "framework/core/GameEntry.h"
#include "framework/entity/EntityEvents.h"
#include "framework/entity/EntityLogic.h"
#include "framework/event/EventComponent.h"
#include "framework/objectpool/ObjectPoolComponent.h"
#include "framework/resource/ResourceComponent.h"

namespace framework {

using engine::text::Format;

EntityComponent::EntityComponent() = default;
EntityComponent::~EntityComponent() = default;

void EntityComponent::Deserialize(const nlohmann::json& data, engine::PrefabContext& context) {
    auto it = data.find("entityGroups");
    if (it == data.end() || !it->is_array()) return;
    for (const auto& g : *it) {
        // A bad entry costs only itself; the remaining groups are still read.
        if (!g.is_object() || !g.contains("name") || !g["name"].is_string()) {
            Log::Warning("An entity group entry of '{0}' has no name; it is skipped.", context.source);
            continue;
        }
        // The fallback values apply when a key is absent. A key that is present with an unsuitable
        // type makes value() throw.
        m_SceneGroups.push_back({g["name"].get<std::string>(), g.value("releaseInterval", 60.f),
                                 g.value("expireTime", 60.f), g.value("capacity", 16), g.value("priority", 0)});
    }
}

void EntityComponent::Start() {
    for (const GroupSettings& g : m_SceneGroups)
        if (!AddEntityGroup(g.name, g.interval, g.capacity, g.expire, g.priority))
            Log::Warning("Entity group '{0}' is named twice; the first one stays.", g.name);
    // The settings from the scene are used once; from here on the groups themselves hold the
    // values.
    m_SceneGroups.clear();
}

ResourceComponent* EntityComponent::Resource() const {
    return GameEntry::GetComponent<ResourceComponent>();
}

ObjectPoolComponent* EntityComponent::ObjectPools() const {
    return GameEntry::GetComponent<ObjectPoolComponent>();
}

// ---- groups -----------------------------------------------------------------------------
EntityGroup* EntityComponent::GetEntityGroup(std::string_view name) const {
    for (const auto& g : m_Groups)
        if (g->Name() == name) return g.get();
    return nullptr;
}

std::vector<EntityGroup*> EntityComponent::GetAllEntityGroups() const {
    std::vector<EntityGroup*> out;
    for (const auto& g : m_Groups) out.push_back(g.get());
    return out;
}

bool EntityComponent::AddEntityGroup(std::string_view name, float interval, int capacity, float expire, int priority) {
    // An empty name is an error, while a name already taken just returns false and leaves the
    // first group as it was.
    if (name.empty()) throw FrameworkError("Entity group name is invalid.");
    if (HasEntityGroup(name)) return false;
    // The handle is a child of this component's object and the parent under which the group's
    // instances are placed.
    engine::GameObject* handle = engine::GameObject::Create(Format("Entity Group - {0}", name), GetTransform());
    m_Groups.push_back(std::make_unique<EntityGroup>(std::string(name), interval, capacity, expire, priority, handle));
    // Called for its side effect of creating the pool now. Its result may be null, as the group
    // also works without one.
    InstancePool(*m_Groups.back());
    return true;
}

bool EntityComponent::SetEntityGroupInstanceSettings(std::string_view name, float interval, int capacity, float expire,
                                                     int priority) {
    EntityGroup* group = GetEntityGroup(name);
    if (!group) return false;
    // The group is updated first, because InstancePool reads its settings if it has to create the
    // pool. A pool that exists already gets the values through the setters.
    group->SetInstanceSettings(interval, capacity, expire, priority);
    if (auto* pool = InstancePool(*group)) {
        pool->SetAutoReleaseInterval(interval);
        pool->SetPriority(priority);
        pool->SetCapacity(capacity);
        pool->SetExpireTime(expire);
    }
    return true;
}

// The pool is looked up by name on each call and created if absent. The result is null without an
// object pool component; instances are then not reused, and Update destroys them after hiding.
ObjectPool<InstanceObject>* EntityComponent::InstancePool(const EntityGroup& group) {
    ObjectPoolComponent* pools = ObjectPools();
    if (!pools) return nullptr;
    const std::string name = group.InstancePoolName();
    if (auto* pool = pools->GetObjectPool<InstanceObject>(name)) return pool;
    return pools->CreateSingleSpawnObjectPool<InstanceObject>(name, group.InstanceAutoReleaseInterval(),
                                                              group.InstanceCapacity(), group.InstanceExpireTime(),
                                                              group.InstancePriority());
}

// ---- entities ---------------------------------------------------------------------------
EntityComponent::Shown* EntityComponent::FindShown(int entityId) {
    // An entry whose entity was destroyed from outside counts as not shown, though it stays in
    // m_Shown until its id is hidden or the component is torn down. The pointer must not be kept
    // across a change to m_Shown.
    for (auto& [id, s] : m_Shown)
        if (id == entityId && s.entity) return &s;
    return nullptr;
}

const EntityComponent::Shown* EntityComponent::FindShown(int entityId) const {
    for (const auto& [id, s] : m_Shown)
        if (id == entityId && s.entity) return &s;
    return nullptr;
}

bool EntityComponent::IsLoadingEntity(int entityId) const {
    return std::any_of(m_Loading.begin(), m_Loading.end(),
                       [entityId](const Loading& l) { return l.entityId == entityId; });
}

Entity* EntityComponent::GetEntity(int entityId) const {
    const Shown* s = FindShown(entityId);
    return s ? s->entity.Get() : nullptr;
}

std::vector<Entity*> EntityComponent::GetEntities(std::string_view assetName) const {
    std::vector<Entity*> out;
    for (const auto& [id, s] : m_Shown)
        if (Entity* e = s.entity.Get(); e && e->EntityAssetName() == assetName) out.push_back(e);
    return out;
}

std::vector<Entity*> EntityComponent::GetAllLoadedEntities() const {
    std::vector<Entity*> out;
    for (const auto& [id, s] : m_Shown)
        if (Entity* e = s.entity.Get()) out.push_back(e);
    return out;
}

std::vector<int> EntityComponent::GetAllLoadingEntityIds() const {
    std::vector<int> out;
    for (const Loading& l : m_Loading) out.push_back(l.entityId);
    return out;
}

int EntityComponent::EntityCount() const {
    // Counted from the live entities, since m_Shown.size() would include entries whose entity is
    // gone.
    return static_cast<int>(GetAllLoadedEntities().size());
}

void EntityComponent::ShowEntity(int entityId, const EntityLogicType& logicType, std::string_view assetName,
                                 std::string_view groupName, int, std::any userData) {
    // All the checks come before any change, so a throw leaves the component as it was. An id may
    // be shown or loading once, not both.
    if (!logicType) throw FrameworkError("Entity logic type is invalid.");
    if (assetName.empty()) throw FrameworkError("Entity asset name is invalid.");
    EntityGroup* group = GetEntityGroup(groupName);
    if (!group) throw FrameworkError(Format("Entity group '{0}' is not exist.", groupName));
    if (HasEntity(entityId)) throw FrameworkError(Format("Entity id '{0}' is already exist.", entityId));
    if (IsLoadingEntity(entityId)) throw FrameworkError(Format("Entity '{0}' is already being loaded.", entityId));
    const std::string asset(assetName);

    if (auto* pool = InstancePool(*group)) {
        if (engine::GameObject* instance = InstanceObject::Spawn(*pool, asset)) {
            // An instance from the pool needs no loading: its duration is 0, and the entity has
            // been shown when ShowEntity returns.
            InternalShowEntity(entityId, logicType, asset, group, instance, 0.f, userData);
            return;
        }
    }

    // The entry goes in before the load is requested, because both callbacks, and the failure just
    // below, look for it by id and do nothing without it.
    m_Loading.push_back({entityId, logicType, asset, std::string(groupName), std::move(userData)});
    ResourceComponent* resource = Resource();
    if (!resource) {
        // Reported like a failed load, by event or log, whereas the bad arguments above throw.
        OnLoadFailure(entityId, "There is no resource component to load the entity.");
        return;
    }
    // The load may outlast this component, so the callbacks hold a reference they can test rather
    // than a bare this.
    engine::Ref<EntityComponent> self(this);
    resource->LoadAsset<PrefabAsset>(
        asset, LoadAssetCallbacks(
                   [self, entityId](const std::string&, const Asset& loaded, float duration, const void*) {
                       if (EntityComponent* c = self.Get()) c->OnLoadSuccess(entityId, loaded, duration);
                   },
                   [self, entityId](const std::string&, LoadResourceStatus, const std::string& message, const void*) {
                       if (EntityComponent* c = self.Get()) c->OnLoadFailure(entityId, message);
                   }));
}

void EntityComponent::OnLoadSuccess(int entityId, const Asset& asset, float duration) {
    auto it = std::find_if(m_Loading.begin(), m_Loading.end(),
                           [entityId](const Loading& l) { return l.entityId == entityId; });
    if (it == m_Loading.end()) return; // hidden while it loaded: it never shows
    // Taken out before the entity is shown, so the id no longer counts as loading when hooks and
    // events run.
    Loading loading = std::move(*it);
    m_Loading.erase(it);
    // The entry stores the group's name, so the group is looked up afresh.
    EntityGroup* group = GetEntityGroup(loading.groupName);
    std::shared_ptr<PrefabAsset> prefab = asset.As<PrefabAsset>();
    engine::GameObject* instance = nullptr;
    if (group && prefab && group->Handle()) instance = prefab->Instantiate(group->Handle()->GetTransform());
    // A missing group, handle or prefab and a failed instantiation all end here as one failure.
    if (!instance) {
        FireFailure(loading, Format("Can not create entity instance from '{0}'.", loading.assetName), false);
        return;
    }
    // Registering the instance is what lets Update find it with HasTarget and hand it back for
    // reuse; without a pool it is shown all the same.
    if (auto* pool = InstancePool(*group)) pool->Register(InstanceObject::Create(loading.assetName, instance), true);
    InternalShowEntity(entityId, loading.logicType, loading.assetName, group, instance, duration, loading.userData);
}

void EntityComponent::OnLoadFailure(int entityId, const std::string& message) {
    auto it = std::find_if(m_Loading.begin(), m_Loading.end(),
                           [entityId](const Loading& l) { return l.entityId == entityId; });
    // The entity was hidden while loading, and HideEntity has already reported that, so a late
    // failure adds nothing.
    if (it == m_Loading.end()) return;
    Loading loading = std::move(*it);
    m_Loading.erase(it);
    FireFailure(loading, message, false);
}

void EntityComponent::FireFailure(const Loading& l, const std::string& message, bool cancelled) {
    bool fired = FirePooledEvent<ShowEntityFailureEventArgs>(this, [&](ShowEntityFailureEventArgs& e) {
        e.EntityId = l.entityId;
        e.EntityLogicType = l.logicType.Type;
        e.EntityAssetName = l.assetName;
        e.EntityGroupName = l.groupName;
        e.ErrorMessage = message;
        e.Cancelled = cancelled;
        e.UserData = l.userData;
    });
    // A cancelled load was asked for by HideEntity, so it is not logged as an error even when no
    // event was fired.
    if (!fired && !cancelled)
        Log::Error(
            "Show entity failure, entity id '{0}', asset name '{1}', entity group name '{2}', error message '{3}'.",
            l.entityId, l.assetName, l.groupName, message);
}

void EntityComponent::InternalShowEntity(int entityId, const EntityLogicType& logicType, const std::string& assetName,
                                         EntityGroup* group, engine::GameObject* instance, float duration,
                                         const std::any& userData) {
    // A reused instance still has its Entity component, and with it the logic of its last show,
    // which Entity::OnInit may keep.
    Entity* entity = instance->GetOrAddComponent<Entity>();
    engine::Ref<Entity> ref(entity);
    // An instance from the pool may still sit under another parent, so it is put back under the
    // group's handle if needed.
    if (engine::Transform* t = group->Handle() ? group->Handle()->GetTransform() : nullptr;
        t && instance->GetTransform()->GetParent() != t)
        instance->GetTransform()->SetParent(t, false);
    // The entity is not in m_Shown yet, so a lookup by id from the logic's OnInit does not find
    // it.
    entity->OnInit(entityId, assetName, group, logicType, userData);
    // Listed before OnShow, so that this hook can already find, attach or hide its own entity by
    // id. A parentId of 0 stands for no parent.
    m_Shown.push_back({entityId, Shown{ref, 0, {}}});
    group->AddEntity(entity);
    entity->OnShow(userData);
    FirePooledEvent<ShowEntitySuccessEventArgs>(this, [&](ShowEntitySuccessEventArgs& e) {
        e.EntityLogicType = logicType.Type;
        e.EntityId = entityId;
        // The event carries a reference, not a bare pointer, since the entity may be gone by the
        // time the event is handled.
        e.Entity = ref;
        e.Duration = duration;
        e.UserData = userData;
    });
}

void EntityComponent::HideEntity(int entityId, std::any userData) {
    auto it = std::find_if(m_Loading.begin(), m_Loading.end(),
                           [entityId](const Loading& l) { return l.entityId == entityId; });
    // Hiding an entity that still loads drops its entry and fires a failure marked as cancelled.
    // The load itself runs on, and OnLoadSuccess then finds no entry to show.
    if (it != m_Loading.end()) {
        Loading loading = std::move(*it);
        m_Loading.erase(it);
        FireFailure(loading, Format("Entity '{0}' was hidden while it was loading.", entityId), true);
        return;
    }
    Entity* entity = GetEntity(entityId);
    if (!entity) throw FrameworkError(Format("Can not find entity '{0}'.", entityId));
    HideEntity(entity, std::move(userData));
}

void EntityComponent::HideEntity(Entity* entity, std::any userData) {
    if (!entity) throw FrameworkError("Entity is invalid.");
    const int entityId = entity->Id();
    Shown* shown = FindShown(entityId);
    // The pointer must be the very entity listed under its id; one that was hidden before, or
    // whose id has been taken over, is refused.
    if (!shown || shown->entity.Get() != entity) throw FrameworkError(Format("Can not find entity '{0}'.", entityId));
    engine::Ref<Entity> ref(entity);
    // Children go first, each hiding its own children before itself: if 1 holds 2 and 2 holds 3,
    // hiding 1 calls OnHide on 3, then 2, then 1. The ids are copied because each child's
    // detaching erases it from this list, and HasEntity skips one that a hook has hidden
    // meanwhile.
    for (int child : std::vector<int>(shown->childIds))
        if (HasEntity(child)) HideEntity(child, userData);
    DetachEntity(entityId, userData);
    // The hooks of the children or the parent may have destroyed this entity.
    if (!ref) return;
    // The entity is still in m_Shown here, so its logic can look itself up while it hides.
    entity->OnHide(false, userData);
    EntityGroup* group = entity->GetEntityGroup();
    if (group) group->RemoveEntity(entity);
    // Erasing by id also clears stale entries left by a destroyed entity that had the same id.
    std::erase_if(m_Shown, [entityId](const auto& p) { return p.first == entityId; });
    FirePooledEvent<HideEntityCompleteEventArgs>(this, [&](HideEntityCompleteEventArgs& e) {
        e.EntityId = entityId;
        e.EntityAssetName = entity->EntityAssetName();
        e.EntityGroupName = group ? group->Name() : std::string();
        e.UserData = std::move(userData);
    });
    // The instance is not returned to the pool here but in the next Update, so a ShowEntity call
    // before then can not pick it up.
    m_RecycleQueue.push_back(ref);
}

void EntityComponent::HideAllLoadedEntities(std::any userData) {
    // Works on a copy, as hiding a parent hides its children too. The check passes over those, for
    // which HideEntity would throw.
    for (Entity* e : GetAllLoadedEntities())
        if (HasEntity(e->Id()) && GetEntity(e->Id()) == e) HideEntity(e, userData);
}

void EntityComponent::HideAllLoadingEntities() {
    // The ids are copied since each HideEntity erases from m_Loading. The second check matters
    // because a failure event may lead to more changes, and an id no longer loading must not be
    // hidden as a shown entity.
    for (int id : GetAllLoadingEntityIds())
        if (IsLoadingEntity(id)) HideEntity(id);
}

// ---- attaching --------------------------------------------------------------------------
Entity* EntityComponent::GetParentEntity(int childEntityId) const {
    const Shown* s = FindShown(childEntityId);
    return s && s->parentId ? GetEntity(s->parentId) : nullptr;
}

std::vector<Entity*> EntityComponent::GetChildEntities(int parentEntityId) const {
    std::vector<Entity*> out;
    if (const Shown* s = FindShown(parentEntityId))
        for (int id : s->childIds)
            if (Entity* e = GetEntity(id)) out.push_back(e);
    return out;
}

void EntityComponent::AttachEntity(int childId, int parentId, engine::Transform* parentTransform, std::any userData) {
    if (childId == parentId)
        throw FrameworkError(
            Format("Can not attach entity when child entity id equals to parent entity id '{0}'.", parentId));
    Shown* child = FindShown(childId);
    Shown* parent = FindShown(parentId);
    if (!child) throw FrameworkError(Format("Can not find child entity '{0}'.", childId));
    if (!parent) throw FrameworkError(Format("Can not find parent entity '{0}'.", parentId));
    // Climbs from the new parent to the root to refuse a cycle. If 2 is under 1 and 3 under 2,
    // attaching 1 to 3 visits 2, then 1, which is the child itself, and throws. The walk ends at
    // parentId 0 or at a parent no longer shown.
    for (int p = parent->parentId; p; p = FindShown(p) ? FindShown(p)->parentId : 0)
        if (p == childId)
            throw FrameworkError(Format("Can not attach entity '{0}' under its own descendant.", childId));
    // An entity has one parent at most, so the old link is undone first. That runs hooks which may
    // hide either entity, hence the new lookups below.
    if (child->parentId) DetachEntity(childId, userData);
    child = FindShown(childId);
    parent = FindShown(parentId);
    if (!child || !parent) return;
    Entity* c = child->entity.Get();
    Entity* p = parent->entity.Get();
    // Without a given transform the child goes under the parent's own.
    engine::Transform* under = parentTransform ? parentTransform : p->GetTransform();
    // Both sides of the link are recorded before the hooks, so each logic sees the finished
    // relation.
    child->parentId = parentId;
    parent->childIds.push_back(childId);
    c->OnAttachTo(p, under, userData);
    p->OnAttached(c, under, userData);
}

void EntityComponent::DetachEntity(int childId, std::any userData) {
    Shown* child = FindShown(childId);
    // Detaching an entity that is not shown or has no parent does nothing, which is why HideEntity
    // can call this unconditionally.
    if (!child || !child->parentId) return;
    const int parentId = child->parentId;
    // The link is cleared before the hooks run, so a nested detach of the same child returns at
    // once instead of repeating them.
    child->parentId = 0;
    Entity* c = child->entity.Get();
    Shown* parent = FindShown(parentId);
    Entity* p = parent ? parent->entity.Get() : nullptr;
    if (parent) std::erase(parent->childIds, childId);
    // The child is told even when its parent is gone; p is null then.
    c->OnDetachFrom(p, userData);
    if (p) p->OnDetached(c, userData);
}

void EntityComponent::DetachChildEntities(int parentId, std::any userData) {
    Shown* parent = FindShown(parentId);
    if (!parent) return;
    // Copied because DetachEntity erases each id from the parent's own list.
    for (int child : std::vector<int>(parent->childIds)) DetachEntity(child, userData);
}

// ---- frame ------------------------------------------------------------------------------
void EntityComponent::Update() {
    if (!m_RecycleQueue.empty()) {
        std::vector<engine::Ref<Entity>> queue;
        // Swapped out so that an entity hidden by an OnRecycle hook joins the fresh queue and
        // waits for the next frame.
        queue.swap(m_RecycleQueue);
        for (auto& ref : queue) {
            Entity* entity = ref.Get();
            if (!entity) continue;
            EntityGroup* group = entity->GetEntityGroup();
            // Recycled before it goes back to the pool, since from then on another show may take
            // the instance and give the entity a new id.
            entity->OnRecycle();
            auto* pool = group ? InstancePool(*group) : nullptr;
            // An instance the pool does not know, for instance one made while there was no pool
            // component, is destroyed instead.
            if (pool && pool->HasTarget(entity->Handle()))
                pool->Unspawn(static_cast<const engine::Object*>(entity->Handle()));
            else
                engine::GameObject::Destroy(entity->Handle());
        }
    }
    if (m_Shown.empty()) return;
    const float elapsed = engine::Time::DeltaTime();
    const float real = engine::Time::UnscaledDeltaTime();
    // OnUpdate may show or hide entities and so change m_Shown; the loop runs over a copy.
    // Entities shown during it get their first update in the next frame.
    std::vector<std::pair<int, engine::Ref<Entity>>> snapshot;
    snapshot.reserve(m_Shown.size());
    for (const auto& [id, s] : m_Shown) snapshot.emplace_back(id, s.entity);
    for (const auto& [id, ref] : snapshot) {
        Entity* e = ref.Get();
        // Hidden by an entity updated before it in this frame.
        if (!e || GetEntity(id) != e) continue;
        e->OnUpdate(elapsed, real);
    }
}

void EntityComponent::OnTeardown() {
    // Shutdown hides the entities with isShutdown set and skips detaching, hide events and
    // recycling. It runs while the groups still exist, so the logic can use its group.
    for (const auto& [id, s] : m_Shown)
        if (Entity* e = s.entity.Get()) e->OnHide(true, {});
    // The entities may outlive the groups, so their group pointers are cleared before m_Groups is.
    for (const auto& [id, s] : m_Shown)
        if (Entity* e = s.entity.Get()) e->DetachGroup();
    m_Shown.clear();
    m_Loading.clear();
    m_RecycleQueue.clear();
    // The pool names come from the groups, so the pools go before m_Groups is cleared.
    if (ObjectPoolComponent* pools = ObjectPools())
        for (const auto& g : m_Groups) pools->DestroyObjectPool<InstanceObject>(g->InstancePoolName());
    m_Groups.clear();
}

} // namespace framework
