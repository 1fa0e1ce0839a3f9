#pragma once
// Event records. Every record type has one event id, computed once from its type; handlers
// subscribe by that id. Records come from the reference pool and go back to it after delivery,
// so a record type's Clear() must reset every field it adds.
//
//   class GameplayEventArgs : public framework::GameEventArgsOf<GameplayEventArgs> {
//       void Clear() override { ... }
//   };
//   GameplayEventArgs::EventId()
#include "framework/reference/ReferencePool.h"

namespace framework {

class GameEventArgs : public IReference {
public:
    // The event id of the record's type.
    virtual int Id() const = 0;
};

namespace detail {
int NextEventId();
}

// The event id of record type T: distinct for each type, fixed for the run.
template <class T> int EventIdOf() {
    static const int id = detail::NextEventId();
    return id;
}

template <class Derived> class GameEventArgsOf : public GameEventArgs {
public:
    static int EventId() { return EventIdOf<Derived>(); }
    int Id() const final { return EventId(); }
};

} // namespace framework
