#pragma once
// A pooled list row: an object-pool entry around one row instance and its UIItemBase logic.
//   Create<T>(instance)   an entry from the reference pool, its target the instance, then OnInit
//   OnSpawn               the row back at local position 0, no rotation, active
//   OnUnspawn             the row inactive (kept for the next spawn)
//   Release               the row destroyed, when it is still there
// Forms get rows through UIFormBase::SpawnItem. Rows of another kind derive from it.
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "framework/objectpool/ObjectBase.h"
#include "shell/ui/UIItemBase.h"

namespace shell {

class UIItemObject : public framework::ObjectBase {
public:
    template <class T> static T* Create(engine::GameObject* instance) {
        static_assert(std::is_base_of_v<UIItemObject, T>, "a row entry is a UIItemObject");
        T* entry = framework::ReferencePool::Acquire<T>();
        entry->Initialize({}, instance);
        entry->gameObject = instance;
        entry->itemLogic = instance ? instance->GetComponent<UIItemBase>() : nullptr;
        entry->OnInit();
        return entry;
    }

    // The row instance; empty once it is destroyed.
    engine::Ref<engine::GameObject> gameObject;
    // The row's logic; empty when the template carries none.
    engine::Ref<UIItemBase> itemLogic;

    void OnSpawn() override;
    void OnUnspawn() override;
    void Release(bool isShutdown) override;
    virtual void OnInit() {}
    void Clear() override;
};

} // namespace shell
