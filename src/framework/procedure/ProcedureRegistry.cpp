/*
 * Holds the table from a procedure name to its type and the function that makes it. The header's
 * Register template fills it through Add, and the other functions read it. No function removes an
 * entry, so a name keeps its first type.
 */
#include "framework/procedure/ProcedureRegistry.h"

#include <map>

namespace framework {

namespace {
struct Entry {
    std::type_index type;
    std::function<std::unique_ptr<ProcedureBase>()> make;
};
// The local static is built at first use, so registering during static initialization works.
// std::less<> lets find take a string_view without making a string.
std::map<std::string, Entry, std::less<>>& Table() {
    static std::map<std::string, Entry, std::less<>> table;
    return table;
}
} // namespace

void ProcedureRegistry::Add(std::string name, std::type_index type,
                            std::function<std::unique_ptr<ProcedureBase>()> make) {
    auto& t = Table();
    if (auto it = t.find(name); it != t.end()) {
        if (it->second.type != type) throw FrameworkError("Procedure name '" + name + "' is registered already.");
        return;
    }
    t.emplace(std::move(name), Entry{type, std::move(make)});
}

bool ProcedureRegistry::Has(std::string_view name) {
    return Table().find(name) != Table().end();
}

std::optional<std::type_index> ProcedureRegistry::TypeOf(std::string_view name) {
    auto it = Table().find(name);
    if (it == Table().end()) return std::nullopt;
    return it->second.type;
}

std::unique_ptr<ProcedureBase> ProcedureRegistry::Create(std::string_view name) {
    auto it = Table().find(name);
    if (it == Table().end()) throw FrameworkError("Procedure type is invalid.");
    auto p = it->second.make();
    // The name is set after construction, so a procedure's constructor can't read it yet.
    p->SetName(std::string(name));
    return p;
}

std::vector<std::string> ProcedureRegistry::Names() {
    std::vector<std::string> out;
    for (auto& [name, e] : Table()) out.push_back(name);
    return out;
}

} // namespace framework
