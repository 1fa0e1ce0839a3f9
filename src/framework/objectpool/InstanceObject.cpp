/*
 * Ties pooled entries to engine instances: Spawn hands out only entries whose target still exists,
 * and Release destroys that target.
 */
#include "framework/objectpool/InstanceObject.h"

#include "engine/core/GameObject.h"

namespace framework {

InstanceObject* InstanceObject::Create(std::string_view assetName, engine::GameObject* instance) {
    auto* entry = ReferencePool::Acquire<InstanceObject>();
    entry->Initialize(assetName, instance);
    return entry;
}

engine::GameObject* InstanceObject::Spawn(ObjectPool<InstanceObject>& pool, std::string_view assetName) {
    while (InstanceObject* entry = pool.Spawn(assetName)) {
        if (auto* instance = dynamic_cast<engine::GameObject*>(entry->Target())) return instance;
        // Has to come before ReleaseAllUnused, which passes over entries that are out.
        pool.Unspawn(entry);
        pool.ReleaseAllUnused();
    }
    return nullptr;
}

void InstanceObject::Release(bool) {
    if (engine::Object* target = Target()) engine::GameObject::Destroy(target);
}

} // namespace framework
