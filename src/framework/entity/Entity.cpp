/*
 * Binds an entity instance to its logic object and keeps the list of entities in each group.
 * Entity::OnInit keeps, replaces or adds the logic and must run first, since the other hooks reach
 * it through m_Logic by way of Guard. The EntityLogic base methods do the default work on the
 * object: showing activates it, hiding restores its layer and deactivates it, attaching and
 * detaching change its parent. EntityGroup holds references that may go empty, so its queries skip
 * those.
 */
#include "framework/entity/Entity.h"

#include <exception>

#include "engine/assets/Serialization.h"
#include "engine/core/GameObject.h"
#include "framework/core/FrameworkLog.h"
#include "framework/entity/EntityGroup.h"
#include "framework/entity/EntityLogic.h"

namespace framework {

// ---- logic base -------------------------------------------------------------------------
Entity* EntityLogic::GetEntity() const {
    return m_Entity.Get();
}

void EntityLogic::SetVisible(bool visible) {
    // Nothing happens outside the time between OnShow and OnHide, or when the state would not
    // change.
    if (!m_Available || m_Visible == visible) return;
    m_Visible = visible;
    InternalSetVisible(visible);
}

void EntityLogic::InternalSetVisible(bool visible) {
    GetGameObject()->SetActive(visible);
}

// Entity::OnInit skips this hook when it keeps a logic, so the layer remembered is the one from
// the logic's first show.
void EntityLogic::OnInit(const std::any&) {
    m_OriginalLayer = GetGameObject()->Layer();
}

void EntityLogic::OnShow(const std::any&) {
    m_Available = true;
    // Cleared first so that SetVisible(true) sees a change and really activates the object.
    m_Visible = false;
    SetVisible(true);
}

void EntityLogic::OnHide(bool, const std::any&) {
    GetGameObject()->SetLayerRecursively(m_OriginalLayer);
    // This must come before m_Available is cleared, because SetVisible ignores calls on an
    // unavailable logic and the object would stay active.
    SetVisible(false);
    m_Available = false;
}

void EntityLogic::OnAttachTo(EntityLogic*, engine::Transform* parentTransform, const std::any&) {
    if (parentTransform) GetTransform()->SetParent(parentTransform);
}

// The object goes back under its group's handle. Without a group, as after DetachGroup, it keeps
// its present parent.
void EntityLogic::OnDetachFrom(EntityLogic*, const std::any&) {
    Entity* entity = GetEntity();
    EntityGroup* group = entity ? entity->GetEntityGroup() : nullptr;
    if (group && group->Handle()) GetTransform()->SetParent(group->Handle()->GetTransform());
}

// ---- logic types ------------------------------------------------------------------------
EntityLogicType EntityLogicType::ByName(std::string_view name) {
    const engine::ComponentRegistry::Entry* entry = engine::ComponentRegistry::Get(name);
    // The empty result has no Add, so it tests false and EntityComponent::ShowEntity rejects it.
    if (!entry) return {};
    // Made once to learn whether the registered class is an entity logic at all.
    std::unique_ptr<engine::Component> probe = entry->create();
    if (!dynamic_cast<EntityLogic*>(probe.get())) return {};
    EntityLogicType t;
    t.Type = *entry->type;
    t.Name = std::string(name);
    // The lambda outlives this call and needs its own string; the view may point at text that is
    // gone by then.
    std::string key(name);
    t.Add = [key](engine::GameObject& object) -> EntityLogic* {
        return dynamic_cast<EntityLogic*>(engine::ComponentRegistry::AddTo(object, key));
    };
    return t;
}

// ---- framework entity -------------------------------------------------------------------
template <class F> void Entity::Guard(const char* hook, F&& f) {
    // An entity without a logic passes over its hooks quietly; OnInit has logged the case where
    // none could be added.
    EntityLogic* logic = m_Logic.Get();
    if (!logic) return;
    // Exceptions derived from std::exception stop here; anything else thrown goes on to the
    // caller.
    try {
        f(*logic);
    } catch (const std::exception& ex) {
        Log::Error("Entity '[{0}]{1}' {2} with exception '{3}'.", m_Id, m_AssetName, hook, ex.what());
    }
}

// Runs at each show, also for an instance that was shown before. The logic's own OnInit runs only
// when a logic is newly bound, so on a reuse with the same class this show's user data reaches the
// logic through OnShow.
void Entity::OnInit(int entityId, const std::string& assetName, EntityGroup* group, const EntityLogicType& logicType,
                    const std::any& userData) {
    m_Id = entityId;
    m_AssetName = assetName;
    m_Group = group;
    EntityLogic* logic = m_Logic.Get();
    if (logic && m_LogicType == logicType.Type) {
        logic->SetEnabled(true);
        return; // the same class as last time: initialised already
    }
    if (logic) {
        // A logic of another class from an earlier show: it goes, the new one comes.
        logic->SetEnabled(false);
        engine::GameObject::Destroy(logic);
        m_Logic.Reset();
    }
    // The search wants the exact class, so a logic derived from the requested one does not count.
    // A logic whose m_Entity is set has been bound before and is passed over too, such as the one
    // just replaced.
    logic = nullptr;
    // An asset may carry its logic already.
    for (auto& c : GetGameObject()->Components())
        if (auto* l = dynamic_cast<EntityLogic*>(c.get());
            l && !l->m_Entity && std::type_index(typeid(*l)) == logicType.Type) {
            logic = l;
            break;
        }
    if (!logic && logicType.Add) logic = logicType.Add(*GetGameObject());
    // Stored even when null: the entity then still shows, with hooks that do nothing, and the next
    // OnInit tries again.
    m_Logic = logic;
    m_LogicType = logicType.Type;
    if (!logic) {
        Log::Error("Entity '{0}' can not have the logic '{1}'.", entityId, logicType.Name);
        return;
    }
    // Set before the hook so that GetEntity already works inside the logic's OnInit.
    logic->m_Entity = this;
    Guard("OnInit", [&](EntityLogic& l) { l.OnInit(userData); });
}

void Entity::OnRecycle() {
    // The hook runs while the id is still set, so the logic can read it and a logged exception
    // names it. m_Logic and m_LogicType stay, which lets the next OnInit keep the logic.
    Guard("OnRecycle", [](EntityLogic& l) { l.OnRecycle(); });
    m_Id = 0;
}

void Entity::OnShow(const std::any& userData) {
    Guard("OnShow", [&](EntityLogic& l) { l.OnShow(userData); });
}

void Entity::OnHide(bool isShutdown, const std::any& userData) {
    Guard("OnHide", [&](EntityLogic& l) { l.OnHide(isShutdown, userData); });
}

void Entity::OnAttached(Entity* child, engine::Transform* parentTransform, const std::any& userData) {
    // The logic is handed the other side's logic, not its Entity; it is null when there is no
    // child or the child has no logic.
    Guard("OnAttached",
          [&](EntityLogic& l) { l.OnAttached(child ? child->Logic() : nullptr, parentTransform, userData); });
}

void Entity::OnDetached(Entity* child, const std::any& userData) {
    Guard("OnDetached", [&](EntityLogic& l) { l.OnDetached(child ? child->Logic() : nullptr, userData); });
}

void Entity::OnAttachTo(Entity* parent, engine::Transform* parentTransform, const std::any& userData) {
    Guard("OnAttachTo",
          [&](EntityLogic& l) { l.OnAttachTo(parent ? parent->Logic() : nullptr, parentTransform, userData); });
}

void Entity::OnDetachFrom(Entity* parent, const std::any& userData) {
    Guard("OnDetachFrom", [&](EntityLogic& l) { l.OnDetachFrom(parent ? parent->Logic() : nullptr, userData); });
}

void Entity::OnUpdate(float elapseSeconds, float realElapseSeconds) {
    Guard("OnUpdate", [&](EntityLogic& l) { l.OnUpdate(elapseSeconds, realElapseSeconds); });
}

// ---- group ------------------------------------------------------------------------------
EntityGroup::EntityGroup(std::string name, float autoReleaseInterval, int capacity, float expireTime, int priority,
                         engine::GameObject* handle)
    : m_Name(std::move(name)), m_AutoReleaseInterval(autoReleaseInterval), m_Capacity(capacity),
      m_ExpireTime(expireTime), m_Priority(priority), m_Handle(handle) {}

// Changes the stored values only; EntityComponent::SetEntityGroupInstanceSettings passes them on
// to the pool.
void EntityGroup::SetInstanceSettings(float autoReleaseInterval, int capacity, float expireTime, int priority) {
    m_AutoReleaseInterval = autoReleaseInterval;
    m_Capacity = capacity;
    m_ExpireTime = expireTime;
    m_Priority = priority;
}

// The pool is found again by this text, so it must stay the same for the life of the group:
// "Enemy" gives "Entity Instance Pool (Enemy)".
std::string EntityGroup::InstancePoolName() const {
    return "Entity Instance Pool (" + m_Name + ")";
}

Entity* EntityGroup::GetEntity(int entityId) const {
    for (const auto& r : m_Entities)
        if (Entity* e = r.Get(); e && e->Id() == entityId) return e;
    return nullptr;
}

std::vector<Entity*> EntityGroup::GetEntities(std::string_view assetName) const {
    std::vector<Entity*> out;
    for (const auto& r : m_Entities)
        if (Entity* e = r.Get(); e && e->EntityAssetName() == assetName) out.push_back(e);
    return out;
}

std::vector<Entity*> EntityGroup::GetAllEntities() const {
    std::vector<Entity*> out;
    for (const auto& r : m_Entities)
        if (Entity* e = r.Get()) out.push_back(e);
    return out;
}

void EntityGroup::AddEntity(Entity* entity) {
    m_Entities.emplace_back(entity);
}

void EntityGroup::RemoveEntity(Entity* entity) {
    // References that have gone empty are swept out along with the entity.
    std::erase_if(m_Entities, [entity](const engine::Ref<Entity>& r) { return !r || r.Get() == entity; });
}

} // namespace framework
