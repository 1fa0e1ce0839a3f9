/*
 * Moves records between the two halves of a per-type collection: unused owns those that wait,
 * inUse tracks those a caller holds. AcquireOf shifts a record one way and Release the other. One
 * mutex guards the whole table and stays held while factories and Clear run.
 */
#include "framework/reference/ReferencePool.h"

#include <map>
#include <memory>
#include <mutex>
#include <unordered_set>

#include "framework/core/FrameworkError.h"

namespace framework {

namespace {
struct Collection {
    std::vector<std::unique_ptr<IReference>> unused;
    // Plain pointers, because the caller owns these records; one that is not released is not freed
    // by the pool.
    std::unordered_set<IReference*> inUse;
    ReferencePoolInfo info;
};

struct PoolState {
    // Recursive: a record's Clear may release the records it holds.
    std::recursive_mutex mutex;
    // Inserting into a std::map leaves references to other values valid, so the collection held in
    // Release survives a Clear that brings in a new type.
    std::map<std::type_index, Collection> collections;
};

PoolState& State() {
    static PoolState s;
    return s;
}

// Call with the mutex held. It creates a missing collection, so even GetInfoOf for a type not seen
// before raises Count by one.
Collection& CollectionOf(std::type_index type) {
    auto& c = State().collections;
    auto it = c.find(type);
    if (it == c.end()) {
        it = c.emplace(type, Collection{}).first;
        it->second.info.Type = type;
    }
    return it->second;
}
} // namespace

IReference* ReferencePool::AcquireOf(std::type_index type, Factory make) {
    std::lock_guard lock(State().mutex);
    Collection& c = CollectionOf(type);
    IReference* r;
    if (!c.unused.empty()) {
        // release() gives up ownership first; pop_back would otherwise delete the record.
        r = c.unused.back().release();
        c.unused.pop_back();
    } else {
        r = make();
        ++c.info.AddCount;
    }
    c.inUse.insert(r);
    // Reuse counts here but not in AddCount: acquire, release, acquire, acquire gives AcquireCount
    // 3 and AddCount 2.
    ++c.info.AcquireCount;
    return r;
}

void ReferencePool::Release(IReference* reference) {
    if (!reference) throw FrameworkError("Reference is invalid.");
    std::lock_guard lock(State().mutex);
    // The dynamic type is the key, so a release through a base pointer finds the collection that
    // Acquire used.
    Collection& c = CollectionOf(typeid(*reference));
    if (!c.inUse.contains(reference)) throw FrameworkError("The reference is not in use.");
    // Clear runs while the record is still in inUse. If it throws, the record stays in use and
    // ReleaseCount is unchanged.
    reference->Clear();
    c.inUse.erase(reference);
    c.unused.emplace_back(reference);
    ++c.info.ReleaseCount;
}

bool ReferencePool::IsInUse(const IReference* reference) {
    if (!reference) return false;
    std::lock_guard lock(State().mutex);
    // find, unlike CollectionOf, adds no collection for a mere question. The object must still
    // exist, as typeid reads its dynamic type.
    auto it = State().collections.find(typeid(*reference));
    return it != State().collections.end() && it->second.inUse.contains(const_cast<IReference*>(reference));
}

void ReferencePool::AddOf(std::type_index type, int count, Factory make) {
    std::lock_guard lock(State().mutex);
    Collection& c = CollectionOf(type);
    for (int i = 0; i < count; ++i) {
        c.unused.emplace_back(make());
        ++c.info.AddCount;
    }
}

void ReferencePool::RemoveOf(std::type_index type, int count) {
    std::lock_guard lock(State().mutex);
    Collection& c = CollectionOf(type);
    // Stops at whichever runs out first: a count of 5 with 3 kept drops 3 and raises RemoveCount
    // by 3.
    while (count-- > 0 && !c.unused.empty()) {
        c.unused.pop_back();
        ++c.info.RemoveCount;
    }
}

ReferencePoolInfo ReferencePool::GetInfoOf(std::type_index type) {
    std::lock_guard lock(State().mutex);
    Collection& c = CollectionOf(type);
    ReferencePoolInfo info = c.info;
    // The stored info leaves both of these at 0; the container sizes are filled into the copy, so
    // they can't drift apart.
    info.UnusedCount = static_cast<int>(c.unused.size());
    info.UsingCount = static_cast<int>(c.inUse.size());
    return info;
}

std::vector<ReferencePoolInfo> ReferencePool::GetAllInfos() {
    std::lock_guard lock(State().mutex);
    std::vector<ReferencePoolInfo> out;
    for (auto& [type, c] : State().collections) {
        ReferencePoolInfo info = c.info;
        info.UnusedCount = static_cast<int>(c.unused.size());
        info.UsingCount = static_cast<int>(c.inUse.size());
        out.push_back(info);
    }
    return out;
}

int ReferencePool::Count() {
    std::lock_guard lock(State().mutex);
    return static_cast<int>(State().collections.size());
}

void ReferencePool::ClearAll() {
    std::lock_guard lock(State().mutex);
    for (auto& [type, c] : State().collections) {
        // Counted before the clear, which sets the size to 0.
        c.info.RemoveCount += static_cast<int>(c.unused.size());
        c.unused.clear();
    }
}

} // namespace framework
