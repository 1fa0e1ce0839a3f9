#pragma once
// The compile-time registry of procedure types by name. A scene's procedure list and the game's
// configuration name procedures; only names registered here, in code, can be created. A
// procedure made through the registry carries its name (FsmState::GetName).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "framework/procedure/ProcedureBase.h"

namespace framework {

class ProcedureRegistry {
public:
    template <class T> static void Register(std::string name) {
        static_assert(std::is_base_of_v<ProcedureBase, T>, "a procedure derives from ProcedureBase");
        Add(std::move(name), typeid(T), [] { return std::unique_ptr<ProcedureBase>(new T()); });
    }
    static bool Has(std::string_view name);
    // The type registered under name; nothing when the name is unknown.
    static std::optional<std::type_index> TypeOf(std::string_view name);
    // A new procedure of that name. Throws FrameworkError("Procedure type is invalid.") for an
    // unknown name.
    static std::unique_ptr<ProcedureBase> Create(std::string_view name);
    static std::vector<std::string> Names();

private:
    // Registering a name again with the same type does nothing; with another type it throws
    // FrameworkError.
    static void Add(std::string name, std::type_index type, std::function<std::unique_ptr<ProcedureBase>()> make);
};

} // namespace framework
