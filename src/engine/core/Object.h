#pragma once
// Every engine object (game objects and components) is registered in a slot table so that
// weak handles can find it again. A handle is one 64-bit value: slot index in the low 32 bits,
// generation in the high 32 bits. Destroying an object bumps its slot's generation, so an old
// handle never comes back to life when the slot is reused. Main thread only.
#include <cstdint>
#include <string>

namespace engine {

using ObjectId = uint64_t;
constexpr ObjectId kNullObjectId = 0;

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Stable for the object's life and never reused; 0 is never a valid id.
    ObjectId GetInstanceId() const { return m_Id; }
    const std::string& GetName() const { return m_NameStore; }
    virtual void SetName(std::string name) { m_NameStore = std::move(name); }

    // Resolves an id to its object; nullptr once the object is gone.
    static Object* Find(ObjectId id);
    // Number of live registered objects (diagnostics and tests).
    static size_t LiveCount();

protected:
    std::string m_NameStore;

private:
    ObjectId m_Id = kNullObjectId;
};

} // namespace engine
