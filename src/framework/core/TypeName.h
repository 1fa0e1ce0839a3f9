#pragma once
// Readable C++ type names for log lines ("startup::LaunchProcedure" instead of a mangled name).
#include <string>
#include <typeindex>

namespace framework {

std::string TypeName(std::type_index type);
// The name without its namespaces ("LaunchProcedure").
std::string ShortTypeName(std::type_index type);

} // namespace framework
