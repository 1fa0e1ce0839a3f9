/*
 * Keeps a pool's entries as slots in registration order, each marked free or out, and implements
 * the bookkeeping of ObjectBase. Registering or giving back an entry runs Release when the pool is
 * over capacity, and Update runs it on a timer. Release and ReleaseAllUnused only choose slots;
 * ReleaseSlots removes them before ReleaseEntry frees each entry and returns it to the reference
 * pool.
 */
#include "framework/objectpool/ObjectPool.h"

#include <algorithm>
#include <exception>

#include "engine/core/Time.h"
#include "framework/core/FrameworkLog.h"

namespace framework {

namespace {
double Now() {
    return engine::Time::RealtimeSinceStartup();
}
} // namespace

void ObjectBase::Initialize(std::string_view name, const engine::Object* target, bool locked, int priority) {
    m_Name = std::string(name);
    // Keeps the id and not the pointer, so Target can find out that the engine has destroyed the
    // object.
    m_Target = target ? target->GetInstanceId() : engine::kNullObjectId;
    m_Locked = locked;
    m_Priority = priority;
    m_LastUseTime = Now();
}

void ObjectBase::Clear() {
    m_Name.clear();
    m_Target = engine::kNullObjectId;
    m_Locked = false;
    m_Priority = 0;
    m_LastUseTime = 0;
}

ObjectPoolBase::ObjectPoolBase(std::type_index type, std::string name, float autoReleaseInterval, int capacity,
                               float expireTime, int priority)
    : m_Type(type), m_Name(std::move(name)), m_AutoReleaseInterval(autoReleaseInterval),
      m_Capacity(std::max(0, capacity)), m_ExpireTime(std::max(0.f, expireTime)), m_Priority(priority) {}

ObjectPoolBase::~ObjectPoolBase() {
    Shutdown();
}

int ObjectPoolBase::CanReleaseCount() const {
    return static_cast<int>(
        std::count_if(m_Slots.begin(), m_Slots.end(), [this](const Slot& s) { return Releasable(s); }));
}

int ObjectPoolBase::SpawnedCount() const {
    return static_cast<int>(std::count_if(m_Slots.begin(), m_Slots.end(), [](const Slot& s) { return s.spawned; }));
}

// The one test for a free entry that may go, shared by CanReleaseCount, Release and
// ReleaseAllUnused.
bool ObjectPoolBase::Releasable(const Slot& s) const {
    return !s.spawned && !s.entry->Locked() && s.entry->CustomCanReleaseFlag();
}

void ObjectPoolBase::SetCapacity(int capacity) {
    m_Capacity = std::max(0, capacity);
    // Also drops expired entries, even when the capacity was raised.
    Release();
}

void ObjectPoolBase::SetExpireTime(float seconds) {
    m_ExpireTime = std::max(0.f, seconds);
    Release();
}

void ObjectPoolBase::RegisterBase(ObjectBase* entry, bool spawned) {
    // A refused entry is not taken over: the pool neither stores nor releases it.
    if (!entry || m_Shutdown) {
        Log::Error("Object pool '{0}' can't register {1}.", m_Name, entry ? "an entry after it was destroyed" : "null");
        return;
    }
    entry->m_LastUseTime = Now();
    m_Slots.push_back({entry, spawned});
    if (spawned) entry->OnSpawn();
    // This can release the new entry itself: with capacity 2 and two entries out, a free,
    // releasable third goes at once.
    if (Count() > m_Capacity) Release();
}

bool ObjectPoolBase::CanSpawnBase(std::string_view name) const {
    return std::any_of(m_Slots.begin(), m_Slots.end(),
                       [name](const Slot& s) { return !s.spawned && s.entry->Name() == name; });
}

ObjectBase* ObjectPoolBase::SpawnBase(std::string_view name) {
    for (Slot& s : m_Slots) {
        if (s.spawned || s.entry->Name() != name) continue;
        s.spawned = true;
        s.entry->m_LastUseTime = Now();
        s.entry->OnSpawn();
        return s.entry;
    }
    return nullptr;
}

bool ObjectPoolBase::UnspawnBase(ObjectBase* entry) {
    auto it = std::find_if(m_Slots.begin(), m_Slots.end(), [entry](const Slot& s) { return s.entry == entry; });
    if (it == m_Slots.end() || !entry) {
        Log::Error("Object pool '{0}' does not hold this entry; it can't be given back.", m_Name);
        return false;
    }
    if (!it->spawned) return true; // given back twice: nothing to do
    it->spawned = false;
    entry->m_LastUseTime = Now();
    entry->OnUnspawn();
    // May release the entry just given back, so callers must not rely on its pointer afterwards.
    // With capacity 0 that happens at once unless the entry is locked or refuses release.
    if (Count() > m_Capacity) Release();
    return true;
}

bool ObjectPoolBase::UnspawnTargetBase(const engine::Object* target) {
    engine::ObjectId id = target ? target->GetInstanceId() : engine::kNullObjectId;
    // Entries without a target hold kNullObjectId, so without this test a null target would match
    // one of them.
    for (const Slot& s : m_Slots)
        if (id != engine::kNullObjectId && s.entry->TargetId() == id) return UnspawnBase(s.entry);
    Log::Error("Object pool '{0}' does not hold that target; it can't be given back.", m_Name);
    return false;
}

void ObjectPoolBase::UnspawnAll() {
    // Snapshot: a give-back may release entries when the pool is over capacity.
    std::vector<ObjectBase*> out;
    for (const Slot& s : m_Slots)
        if (s.spawned) out.push_back(s.entry);
    // An earlier give-back may have released e, so its address is compared with the slots before
    // anything reads through it.
    for (ObjectBase* e : out)
        if (std::any_of(m_Slots.begin(), m_Slots.end(), [e](const Slot& s) { return s.entry == e && s.spawned; }))
            UnspawnBase(e);
}

bool ObjectPoolBase::HasTarget(const engine::Object* target) const {
    if (!target) return false;
    return std::any_of(m_Slots.begin(), m_Slots.end(),
                       [id = target->GetInstanceId()](const Slot& s) { return s.entry->TargetId() == id; });
}

std::vector<ObjectBase*> ObjectPoolBase::EntriesBase() const {
    std::vector<ObjectBase*> out;
    out.reserve(m_Slots.size());
    for (const Slot& s : m_Slots) out.push_back(s.entry);
    return out;
}

void ObjectPoolBase::Release() {
    const double now = Now();
    std::vector<size_t> chosen, rest;
    for (size_t i = 0; i < m_Slots.size(); ++i) {
        if (!Releasable(m_Slots[i])) continue;
        // With an expiry time of 0 every releasable entry counts as expired.
        if (now - m_Slots[i].entry->m_LastUseTime >= static_cast<double>(m_ExpireTime))
            chosen.push_back(i);
        else
            rest.push_back(i);
    }
    // Entries that are out count too. With 10 held, 3 expired and capacity 6, over is 10 - 3 - 6 =
    // 1, so one more goes from rest. If rest runs short, the pool stays over capacity.
    int over = Count() - static_cast<int>(chosen.size()) - m_Capacity;
    if (over > 0) {
        // Lowest priority first, then longest unused; the stable sort leaves ties in registration
        // order.
        std::stable_sort(rest.begin(), rest.end(), [this](size_t a, size_t b) {
            const ObjectBase* x = m_Slots[a].entry;
            const ObjectBase* y = m_Slots[b].entry;
            if (x->Priority() != y->Priority()) return x->Priority() < y->Priority();
            return x->m_LastUseTime < y->m_LastUseTime;
        });
        for (size_t k = 0; k < rest.size() && over > 0; ++k, --over) chosen.push_back(rest[k]);
    }
    ReleaseSlots(chosen);
}

void ObjectPoolBase::ReleaseAllUnused() {
    std::vector<size_t> chosen;
    for (size_t i = 0; i < m_Slots.size(); ++i)
        if (Releasable(m_Slots[i])) chosen.push_back(i);
    ReleaseSlots(chosen);
}

void ObjectPoolBase::ReleaseSlots(const std::vector<size_t>& indices) {
    if (indices.empty()) return;
    // Take them out first: an entry's release may reach back into the pool.
    std::vector<ObjectBase*> gone;
    gone.reserve(indices.size());
    std::vector<bool> drop(m_Slots.size(), false);
    for (size_t i : indices) {
        drop[i] = true;
        gone.push_back(m_Slots[i].entry);
    }
    std::vector<Slot> kept;
    kept.reserve(m_Slots.size() - gone.size());
    for (size_t i = 0; i < m_Slots.size(); ++i)
        if (!drop[i]) kept.push_back(m_Slots[i]);
    m_Slots.swap(kept);
    for (ObjectBase* e : gone) ReleaseEntry(e, false);
}

void ObjectPoolBase::ReleaseEntry(ObjectBase* entry, bool isShutdown) {
    // A std::exception from one entry is logged here, so this entry still returns to the reference
    // pool and the remaining ones still get their turn.
    try {
        entry->Release(isShutdown);
    } catch (const std::exception& ex) {
        Log::Error("Object pool '{0}': releasing an entry failed: {1}", m_Name, ex.what());
    }
    if (ReferencePool::IsInUse(entry))
        ReferencePool::Release(entry);
    else
        Log::Error("Object pool '{0}': an entry did not come from the reference pool.", m_Name);
}

void ObjectPoolBase::Update(float realElapsed) {
    if (m_Shutdown) return;
    m_AutoReleaseTime += realElapsed;
    if (m_AutoReleaseTime < m_AutoReleaseInterval) return;
    // Starts from zero without carrying the excess: with an interval of 5, steps of 4 and 3 reach
    // 7, run Release and leave 0, not 2.
    m_AutoReleaseTime = 0;
    Release();
}

void ObjectPoolBase::Shutdown() {
    if (m_Shutdown) return;
    // Set before any entry is released, so an entry's Release that calls Shutdown again returns at
    // once and one that registers a new entry is refused. The destructor's call is then harmless
    // after an explicit Shutdown.
    m_Shutdown = true;
    std::vector<Slot> all;
    // Empties the pool first, so code run by a release finds no entry left to spawn.
    all.swap(m_Slots);
    for (const Slot& s : all) ReleaseEntry(s.entry, true);
}

} // namespace framework
