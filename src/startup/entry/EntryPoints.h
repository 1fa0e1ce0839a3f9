#pragma once
// The compile-time registry of entry points: static operations of the game module that the boot
// layer calls by name ("HotfixEntry" + "StartHotfixLogic") without depending on that module at
// build time. The game module registers its entry in its own type registration; only operations
// registered here can be called, nothing is looked up any other way. Main thread only.
#include <functional>
#include <string_view>

namespace startup {

using EntryPoint = std::function<void(bool)>;

class EntryPoints {
public:
    // False (and nothing changes) when that type already has an operation of that name, or
    // the function is empty.
    static bool Register(std::string_view typeName, std::string_view operationName, EntryPoint entry);
    // False when it was not registered.
    static bool Unregister(std::string_view typeName, std::string_view operationName);
    static bool HasType(std::string_view typeName);
    // The registered operation; nullptr when the type or the operation is not registered. Valid
    // until the registry changes.
    static const EntryPoint* Find(std::string_view typeName, std::string_view operationName);
};

} // namespace startup
