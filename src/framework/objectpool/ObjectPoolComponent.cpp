/*
 * Keeps the pools in one list and finds them by a linear search on entry type and name. The create
 * template in the header calls CheckNew before it appends, which is what keeps each pair unique.
 * Both ways of destroying take a pool out of m_Pools before its Shutdown runs, so code reached
 * from a shutdown no longer finds it there.
 */
#include "framework/objectpool/ObjectPoolComponent.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/text/Format.h"
#include "framework/core/FrameworkError.h"

namespace framework {

ObjectPoolComponent::~ObjectPoolComponent() {
    DestroyAll();
}

ObjectPoolBase* ObjectPoolComponent::Find(std::type_index type, std::string_view name) const {
    for (const auto& p : m_Pools)
        if (p->ObjectType() == type && p->Name() == name) return p.get();
    return nullptr;
}

void ObjectPoolComponent::CheckNew(std::type_index type, std::string_view name) const {
    if (Find(type, name)) throw FrameworkError(engine::text::Format("Already exist object pool '{0}'.", name));
}

bool ObjectPoolComponent::Destroy(std::type_index type, std::string_view name) {
    return DestroyObjectPool(Find(type, name));
}

bool ObjectPoolComponent::DestroyObjectPool(ObjectPoolBase* pool) {
    if (!pool) return false;
    auto it = std::find_if(m_Pools.begin(), m_Pools.end(), [pool](const auto& p) { return p.get() == pool; });
    if (it == m_Pools.end()) return false;
    // This copy keeps the pool alive past the erase, which could otherwise drop its last owner
    // before Shutdown.
    std::shared_ptr<ObjectPoolBase> keep = *it;
    m_Pools.erase(it);
    keep->Shutdown();
    return true;
}

std::vector<ObjectPoolBase*> ObjectPoolComponent::GetAllObjectPools() const {
    std::vector<ObjectPoolBase*> out;
    out.reserve(m_Pools.size());
    for (const auto& p : m_Pools) out.push_back(p.get());
    return out;
}

void ObjectPoolComponent::Release() {
    // The walk uses a copy, so pools created or destroyed from inside a release can't invalidate
    // the iteration.
    auto pools = m_Pools;
    for (auto& p : pools) p->Release();
}

void ObjectPoolComponent::ReleaseAllUnused() {
    auto pools = m_Pools;
    for (auto& p : pools) p->ReleaseAllUnused();
}

void ObjectPoolComponent::Update() {
    if (m_Pools.empty()) return;
    const float real = engine::Time::UnscaledDeltaTime();
    // By index, each pool held while it runs: a pool destroyed meanwhile finishes its step.
    for (size_t i = 0; i < m_Pools.size(); ++i) {
        std::shared_ptr<ObjectPoolBase> pool = m_Pools[i];
        pool->Update(real);
    }
}

void ObjectPoolComponent::DestroyAll() {
    std::vector<std::shared_ptr<ObjectPoolBase>> pools;
    // The swap leaves m_Pools empty, so a second call, such as the destructor's after OnTeardown,
    // finds nothing to shut down again.
    pools.swap(m_Pools);
    for (auto& p : pools) p->Shutdown();
}

void ObjectPoolComponent::OnTeardown() {
    DestroyAll();
}

} // namespace framework
