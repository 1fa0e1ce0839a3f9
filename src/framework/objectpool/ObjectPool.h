#pragma once
// A pool of entries (ObjectBase) of one type under one name. Entries are spawned one at a
// time: an entry that is out can't be spawned again until it is given back (single spawn).
//
//   Register(entry, spawned)  the pool owns the entry from now on; spawned: it counts as out
//   Spawn(name)               a free entry of that name (entries made without a name match
//                             ""), now out; nullptr when there is none
//   Unspawn(entry | target)   gives an entry back; false (with an error line) for one the pool
//                             does not hold
//   Release()                 releases free entries that have expired (unused for ExpireTime
//                             seconds), then, while the pool holds more than Capacity entries,
//                             the free ones with the lowest priority and oldest use first
//   ReleaseAllUnused()        releases every free entry
//   UnspawnAll()              gives back every entry that is out
// Locked entries and entries whose CustomCanReleaseFlag is false are never released while the
// pool lives. Every AutoReleaseInterval seconds of real time the pool runs Release by itself;
// setting the capacity or the expiry time runs it at once. Destroying the pool releases every
// entry, free or out, with isShutdown true.
//
// Entry pointers stay valid until the entry is released. Main thread only.
#include <limits>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "framework/objectpool/ObjectBase.h"

namespace framework {

class ObjectPoolBase {
public:
    ObjectPoolBase(std::type_index type, std::string name, float autoReleaseInterval, int capacity, float expireTime,
                   int priority);
    virtual ~ObjectPoolBase();
    ObjectPoolBase(const ObjectPoolBase&) = delete;
    ObjectPoolBase& operator=(const ObjectPoolBase&) = delete;

    const std::string& Name() const { return m_Name; }
    std::type_index ObjectType() const { return m_Type; }
    int Count() const { return static_cast<int>(m_Slots.size()); }
    // Free entries that Release may take.
    int CanReleaseCount() const;
    // Entries out now.
    int SpawnedCount() const;

    float AutoReleaseInterval() const { return m_AutoReleaseInterval; }
    void SetAutoReleaseInterval(float seconds) { m_AutoReleaseInterval = seconds; }
    int Capacity() const { return m_Capacity; }
    // A negative capacity counts as 0.
    void SetCapacity(int capacity);
    float ExpireTime() const { return m_ExpireTime; }
    // A negative expiry time counts as 0.
    void SetExpireTime(float seconds);
    int Priority() const { return m_Priority; }
    void SetPriority(int priority) { m_Priority = priority; }

    void Release();
    void ReleaseAllUnused();
    // Gives back every entry that is out.
    void UnspawnAll();
    // True while the pool holds an entry for that target.
    bool HasTarget(const engine::Object* target) const;

    // Advances the automatic release by realElapsed seconds.
    void Update(float realElapsed);
    // Releases every entry with isShutdown true; the pool is empty and unusable afterwards.
    void Shutdown();
    bool IsShutdown() const { return m_Shutdown; }

protected:
    void RegisterBase(ObjectBase* entry, bool spawned);
    ObjectBase* SpawnBase(std::string_view name);
    bool CanSpawnBase(std::string_view name) const;
    bool UnspawnBase(ObjectBase* entry);
    bool UnspawnTargetBase(const engine::Object* target);
    std::vector<ObjectBase*> EntriesBase() const;

private:
    struct Slot {
        ObjectBase* entry = nullptr;
        bool spawned = false;
    };
    void ReleaseSlots(const std::vector<size_t>& indices);
    void ReleaseEntry(ObjectBase* entry, bool isShutdown);
    bool Releasable(const Slot& s) const;

    std::type_index m_Type;
    std::string m_Name;
    float m_AutoReleaseInterval;
    int m_Capacity;
    float m_ExpireTime;
    int m_Priority;
    float m_AutoReleaseTime = 0;
    bool m_Shutdown = false;
    std::vector<Slot> m_Slots;
};

template <class T> class ObjectPool final : public ObjectPoolBase {
public:
    ObjectPool(std::string name, float autoReleaseInterval, int capacity, float expireTime, int priority)
        : ObjectPoolBase(typeid(T), std::move(name), autoReleaseInterval, capacity, expireTime, priority) {}

    void Register(T* entry, bool spawned) { RegisterBase(entry, spawned); }
    bool CanSpawn(std::string_view name = {}) const { return CanSpawnBase(name); }
    T* Spawn(std::string_view name = {}) { return static_cast<T*>(SpawnBase(name)); }
    bool Unspawn(T* entry) { return UnspawnBase(entry); }
    bool Unspawn(const engine::Object* target) { return UnspawnTargetBase(target); }
    // Every entry, free or out, in registration order.
    std::vector<T*> Entries() const {
        std::vector<T*> out;
        for (ObjectBase* e : EntriesBase()) out.push_back(static_cast<T*>(e));
        return out;
    }
};

namespace pool_defaults {
constexpr float kAutoReleaseInterval = std::numeric_limits<float>::max();
constexpr int kCapacity = std::numeric_limits<int>::max();
constexpr float kExpireTime = std::numeric_limits<float>::max();
constexpr int kPriority = 0;
} // namespace pool_defaults

} // namespace framework
