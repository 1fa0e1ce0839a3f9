#pragma once
// The framework's side of one entity instance: a component that the entity component puts on
// the instance's root object. It carries the entity's id, asset and group, adds the logic named
// by the show (EntityLogicType) and forwards the entity component's calls to it. A logic of
// another type left from an earlier show of the instance is removed first. A hook that throws
// is logged with the entity's id and does not stop the entity component.
#include <any>
#include <functional>
#include <string>
#include <string_view>
#include <typeindex>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}

namespace framework {

class EntityGroup;
class EntityLogic;

// Which logic class an entity shows with: its type and how to add it to an object.
struct EntityLogicType {
    std::type_index Type = typeid(void);
    std::string Name;
    std::function<EntityLogic*(engine::GameObject& object)> Add;

    explicit operator bool() const { return static_cast<bool>(Add); }
    template <class T> static EntityLogicType Of(std::string name = {});
    // A logic class registered with the engine's component registry under that name; empty when
    // the name is unknown or names no entity logic (nothing is made from any other name).
    static EntityLogicType ByName(std::string_view name);
};

class Entity final : public engine::Component {
public:
    Entity() = default;

    int Id() const { return m_Id; }
    const std::string& EntityAssetName() const { return m_AssetName; }
    // nullptr once the entity component is gone.
    EntityGroup* GetEntityGroup() const { return m_Group; }
    EntityLogic* Logic() const { return m_Logic.Get(); }
    std::type_index LogicType() const { return m_LogicType; }
    engine::GameObject* Handle() const { return GetGameObject(); }

    // Calls of the entity component.
    void OnInit(int entityId, const std::string& assetName, EntityGroup* group, const EntityLogicType& logicType,
                const std::any& userData);
    void OnRecycle();
    void OnShow(const std::any& userData);
    void OnHide(bool isShutdown, const std::any& userData);
    void OnAttached(Entity* child, engine::Transform* parentTransform, const std::any& userData);
    void OnDetached(Entity* child, const std::any& userData);
    void OnAttachTo(Entity* parent, engine::Transform* parentTransform, const std::any& userData);
    void OnDetachFrom(Entity* parent, const std::any& userData);
    void OnUpdate(float elapseSeconds, float realElapseSeconds);
    void DetachGroup() { m_Group = nullptr; }

private:
    template <class F> void Guard(const char* hook, F&& f);

    int m_Id = 0;
    std::string m_AssetName;
    EntityGroup* m_Group = nullptr;
    engine::Ref<EntityLogic> m_Logic;
    std::type_index m_LogicType = typeid(void);
};

} // namespace framework

#include "engine/core/GameObject.h"
#include "framework/core/TypeName.h"
#include "framework/entity/EntityLogic.h"

namespace framework {

template <class T> EntityLogicType EntityLogicType::Of(std::string name) {
    static_assert(std::is_base_of_v<EntityLogic, T>, "an entity shows with an EntityLogic class");
    EntityLogicType t;
    t.Type = typeid(T);
    t.Name = name.empty() ? TypeName(typeid(T)) : std::move(name);
    t.Add = [](engine::GameObject& object) -> EntityLogic* { return object.AddComponent<T>(); };
    return t;
}

} // namespace framework
