#pragma once
// An event handler with an identity, so that the same handler can be unsubscribed later.
//
//   EventHandler::Bind<&Level::OnGameplayEvent>(this)  // a method of an object; every binding of
//                                                      // the same method and object is equal
//   EventHandler([](const void* sender, const GameEventArgs& e) { ... })
//                                                      // a function; equal only to its copies,
//                                                      // so keep it to unsubscribe
//
// A handler bound to an engine object (a component) goes quiet once that object is destroyed:
// the event pool then drops it instead of calling into a dead object.
#include <cstdint>
#include <functional>
#include <type_traits>

#include "engine/core/Object.h"

namespace framework {

class GameEventArgs;

class EventHandler {
public:
    using Function = std::function<void(const void* sender, const GameEventArgs& e)>;

    EventHandler() = default;
    explicit EventHandler(Function function);

    template <auto Method, class T> static EventHandler Bind(T* object) {
        EventHandler h;
        h.m_Function = [object](const void* sender, const GameEventArgs& e) { (object->*Method)(sender, e); };
        h.m_Object = object;
        h.m_Key = &s_MethodTag<Method>;
        if constexpr (std::is_base_of_v<engine::Object, T>)
            h.m_EngineObject = object ? static_cast<const engine::Object*>(object)->GetInstanceId() : 0;
        return h;
    }

    explicit operator bool() const { return static_cast<bool>(m_Function); }
    // False once the engine object it is bound to is gone.
    bool IsTargetAlive() const;
    void operator()(const void* sender, const GameEventArgs& e) const { m_Function(sender, e); }
    bool operator==(const EventHandler& o) const {
        return m_Key == o.m_Key && m_Object == o.m_Object && m_Serial == o.m_Serial;
    }

private:
    // One distinct address per bound method.
    template <auto Method> static inline char s_MethodTag = 0;

    Function m_Function;
    const void* m_Object = nullptr;
    const void* m_Key = nullptr;
    uint64_t m_Serial = 0;
    engine::ObjectId m_EngineObject = engine::kNullObjectId;
};

} // namespace framework
