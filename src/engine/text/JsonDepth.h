#pragma once
// How deeply a JSON text nests its arrays and objects, counted before it is parsed. The JSON
// parser recurses and allocates per level, so every reader of outside JSON (saves, the settings
// file, the version file) refuses a text nested past its limit before parsing it.
#include <string_view>

namespace engine::text {

// True when arrays and objects nest deeper than the limit; brackets inside strings don't count.
// Stops reading as soon as the limit is passed.
constexpr bool JsonNestedDeeperThan(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

} // namespace engine::text
