#pragma once
// Ref<T>: a weak handle to an engine object. It reads as empty once the object is destroyed
// (or scheduled for destruction and then collected at the end of the frame), and it never
// points at a newer object that happens to reuse the slot. Keep a Ref, never a raw pointer,
// to anything the engine may destroy across frames.
#include <compare>
#include <type_traits>

#include "engine/core/Object.h"

namespace engine {

template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : m_Id(object ? static_cast<const Object*>(object)->GetInstanceId() : kNullObjectId) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>> Ref(const Ref<U>& other) : m_Id(other.Id()) {}

    // The object, or nullptr when it is gone.
    T* Get() const { return static_cast<T*>(Object::Find(m_Id)); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool Valid() const { return Get() != nullptr; }

    ObjectId Id() const { return m_Id; }
    void Reset() { m_Id = kNullObjectId; }
    bool operator==(const Ref& o) const { return m_Id == o.m_Id; }
    auto operator<=>(const Ref& o) const { return m_Id <=> o.m_Id; }

private:
    ObjectId m_Id = kNullObjectId;
};

} // namespace engine
