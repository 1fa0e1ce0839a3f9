/*
 * Turns type ids into readable names with the C++ ABI's demangler, falling back on the raw name
 * when demangling fails.
 */
#include "framework/core/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace framework {

std::string TypeName(std::type_index type) {
    int status = 0;
    // The demangler allocates its result with malloc, so the pointer has to release it with
    // std::free.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

std::string ShortTypeName(std::type_index type) {
    std::string full = TypeName(type);
    // Template arguments may hold "::" too; cut only before the last name outside them.
    int depth = 0;
    // For "a::Box<b::Item>" cut ends at 3, giving "Box<b::Item>": the inner "::" is met at depth
    // 1.
    size_t cut = 0;
    for (size_t i = 0; i < full.size(); ++i) {
        char c = full[i];
        if (c == '<')
            ++depth;
        else if (c == '>')
            --depth;
        else if (depth == 0 && c == ':' && i + 1 < full.size() && full[i + 1] == ':')
            cut = i + 2;
    }
    return full.substr(cut);
}

} // namespace framework
