#pragma once
// The framework's object-pool component: named pools of entries (ObjectPool.h), one per
// (entry type, name). Its per-frame step drives every pool's automatic release on real time.
// Destroying the component destroys every pool (each entry released with isShutdown true).
//
//   CreateSingleSpawnObjectPool<T>(name, ...)  a new pool; throws FrameworkError ("Already
//                                              exist object pool '{0}'.") when that type and
//                                              name has one
//   HasObjectPool<T>(name) / GetObjectPool<T>(name)   nullptr when there is none
//   DestroyObjectPool<T>(name)                 false when there was none
//   Release() / ReleaseAllUnused()             on every pool
// Pool pointers stay valid until the pool is destroyed. Main thread only.
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "framework/core/FrameworkComponent.h"
#include "framework/objectpool/ObjectPool.h"

namespace framework {

class ObjectPoolComponent final : public FrameworkComponent {
public:
    ObjectPoolComponent() = default;
    ObjectPoolComponent(const ObjectPoolComponent&) = delete;
    ObjectPoolComponent& operator=(const ObjectPoolComponent&) = delete;
    ~ObjectPoolComponent() override;

    template <class T> bool HasObjectPool(std::string_view name = {}) const { return Find(typeid(T), name) != nullptr; }
    template <class T> ObjectPool<T>* GetObjectPool(std::string_view name = {}) const {
        return static_cast<ObjectPool<T>*>(Find(typeid(T), name));
    }
    ObjectPoolBase* GetObjectPool(std::type_index type, std::string_view name = {}) const { return Find(type, name); }

    template <class T>
    ObjectPool<T>* CreateSingleSpawnObjectPool(std::string_view name = {},
                                               float autoReleaseInterval = pool_defaults::kAutoReleaseInterval,
                                               int capacity = pool_defaults::kCapacity,
                                               float expireTime = pool_defaults::kExpireTime,
                                               int priority = pool_defaults::kPriority) {
        CheckNew(typeid(T), name);
        auto pool =
            std::make_shared<ObjectPool<T>>(std::string(name), autoReleaseInterval, capacity, expireTime, priority);
        ObjectPool<T>* raw = pool.get();
        m_Pools.push_back(std::move(pool));
        return raw;
    }

    template <class T> bool DestroyObjectPool(std::string_view name = {}) { return Destroy(typeid(T), name); }
    bool DestroyObjectPool(ObjectPoolBase* pool);

    int Count() const { return static_cast<int>(m_Pools.size()); }
    std::vector<ObjectPoolBase*> GetAllObjectPools() const;
    void Release();
    void ReleaseAllUnused();

    void Update() override;

protected:
    void OnTeardown() override;

private:
    ObjectPoolBase* Find(std::type_index type, std::string_view name) const;
    void CheckNew(std::type_index type, std::string_view name) const;
    bool Destroy(std::type_index type, std::string_view name);
    void DestroyAll();

    // Shared so that a pool destroyed during the per-frame walk lives until the walk is over.
    std::vector<std::shared_ptr<ObjectPoolBase>> m_Pools;
};

} // namespace framework
