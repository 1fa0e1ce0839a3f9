/*
 * Hands out ids for live objects from a slot table and resolves them back. Constructors take a
 * slot, destructors free it with a new generation, and Find accepts an id only while its
 * generation matches.
 */
#include "engine/core/Object.h"

#include <cassert>
#include <vector>

namespace engine {
namespace {
struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
};
struct SlotTable {
    std::vector<Slot> slots{Slot{}}; // slot 0 is never used, so no id is 0
    std::vector<uint32_t> freeList;
    size_t live = 0;
};
SlotTable& Table() {
    static SlotTable table;
    return table;
}
} // namespace

Object::Object() {
    SlotTable& t = Table();
    uint32_t index;
    if (!t.freeList.empty()) {
        index = t.freeList.back();
        t.freeList.pop_back();
    } else {
        index = static_cast<uint32_t>(t.slots.size());
        t.slots.push_back({});
    }
    // Taken after push_back, which may move the slots.
    Slot& s = t.slots[index];
    s.object = this;
    // Generation 3 in slot 5 gives 0x0000000300000005.
    m_Id = (static_cast<uint64_t>(s.generation) << 32) | index;
    ++t.live;
}

// Runs after the derived destructors, so Find still returns the object while they run.
Object::~Object() {
    SlotTable& t = Table();
    uint32_t index = static_cast<uint32_t>(m_Id & 0xffffffffu);
    assert(index < t.slots.size() && t.slots[index].object == this && "object slot table corrupted");
    Slot& s = t.slots[index];
    s.object = nullptr;
    ++s.generation;
    // On wrap-around 0 is skipped, in line with the initial generation of 1.
    if (s.generation == 0) s.generation = 1;
    t.freeList.push_back(index);
    --t.live;
}

Object* Object::Find(ObjectId id) {
    if (id == kNullObjectId) return nullptr;
    SlotTable& t = Table();
    uint32_t index = static_cast<uint32_t>(id & 0xffffffffu);
    uint32_t gen = static_cast<uint32_t>(id >> 32);
    if (index >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[index];
    return s.generation == gen ? s.object : nullptr;
}

size_t Object::LiveCount() {
    return Table().live;
}

} // namespace engine
