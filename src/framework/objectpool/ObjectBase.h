#pragma once
// One entry of an object pool: it wraps one target object (a form instance, an entity instance,
// a list row) and carries the pool's bookkeeping. Entries come from the reference pool; the
// object pool hands an entry back to it when the entry is released, after Release has run.
//
//   OnSpawn      the pool gives the entry out (also when it is registered as spawned)
//   OnUnspawn    the entry comes back to the pool
//   Release      the entry leaves the pool for good: free what the target holds (destroy the
//                instance); isShutdown is true when the whole pool or component goes
//   CustomCanReleaseFlag   false keeps a free entry from being released
// Main thread only.
#include <string>
#include <string_view>

#include "engine/core/Object.h"
#include "framework/reference/ReferencePool.h"

namespace framework {

class ObjectBase : public IReference {
public:
    ~ObjectBase() override = default;

    const std::string& Name() const { return m_Name; }
    // The target; nullptr once the engine has destroyed it.
    engine::Object* Target() const { return engine::Object::Find(m_Target); }
    engine::ObjectId TargetId() const { return m_Target; }
    bool Locked() const { return m_Locked; }
    void SetLocked(bool locked) { m_Locked = locked; }
    int Priority() const { return m_Priority; }
    void SetPriority(int priority) { m_Priority = priority; }
    // Real seconds since start-up at which the entry was last spawned or given back.
    double LastUseTime() const { return m_LastUseTime; }

    virtual bool CustomCanReleaseFlag() const { return true; }
    virtual void OnSpawn() {}
    virtual void OnUnspawn() {}
    virtual void Release(bool isShutdown) = 0;

    // Resets the bookkeeping; subclasses reset their own fields and call this.
    void Clear() override;

protected:
    ObjectBase() = default;
    void Initialize(std::string_view name, const engine::Object* target, bool locked = false, int priority = 0);

private:
    friend class ObjectPoolBase;
    std::string m_Name;
    engine::ObjectId m_Target = engine::kNullObjectId;
    bool m_Locked = false;
    int m_Priority = 0;
    double m_LastUseTime = 0;
};

} // namespace framework
