#pragma once
// A pooled prefab instance: the instance's root object, named by its asset. Releasing the entry
// destroys the instance. The UI component keeps its closed forms and the entity component its
// hidden entities in pools of these.
#include <string_view>

#include "framework/objectpool/ObjectBase.h"
#include "framework/objectpool/ObjectPool.h"

namespace engine {
class GameObject;
}

namespace framework {

class InstanceObject final : public ObjectBase {
public:
    static InstanceObject* Create(std::string_view assetName, engine::GameObject* instance);
    // A free instance of the asset, spawned from the pool; nullptr when there is none. Entries
    // whose instance was destroyed behind the pool's back are dropped on the way.
    static engine::GameObject* Spawn(ObjectPool<InstanceObject>& pool, std::string_view assetName);
    void Release(bool isShutdown) override;
};

} // namespace framework
