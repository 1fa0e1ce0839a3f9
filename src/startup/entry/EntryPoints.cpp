/*
 * Keeps one process-wide table from type name to operation name to entry point. A type has a row
 * only while it has at least one operation, which is what lets HasType test for the row alone.
 */
#include "startup/entry/EntryPoints.h"

#include <map>
#include <string>

namespace startup {

namespace {
using Operations = std::map<std::string, EntryPoint, std::less<>>;
std::map<std::string, Operations, std::less<>>& Table() {
    static std::map<std::string, Operations, std::less<>> table;
    return table;
}
} // namespace

bool EntryPoints::Register(std::string_view typeName, std::string_view operationName, EntryPoint entry) {
    // Tested before the table is touched, so a refused entry leaves no empty type row.
    if (!entry) return false;
    auto& ops = Table()[std::string(typeName)];
    // emplace keeps an existing entry, so a duplicate registration returns false and changes
    // nothing.
    return ops.emplace(std::string(operationName), std::move(entry)).second;
}

bool EntryPoints::Unregister(std::string_view typeName, std::string_view operationName) {
    auto t = Table().find(typeName);
    if (t == Table().end()) return false;
    auto o = t->second.find(operationName);
    if (o == t->second.end()) return false;
    t->second.erase(o);
    if (t->second.empty()) Table().erase(t);
    return true;
}

bool EntryPoints::HasType(std::string_view typeName) {
    return Table().find(typeName) != Table().end();
}

const EntryPoint* EntryPoints::Find(std::string_view typeName, std::string_view operationName) {
    auto t = Table().find(typeName);
    if (t == Table().end()) return nullptr;
    auto o = t->second.find(operationName);
    // The pointer refers into the map and holds until this operation is unregistered.
    return o == t->second.end() ? nullptr : &o->second;
}

} // namespace startup
