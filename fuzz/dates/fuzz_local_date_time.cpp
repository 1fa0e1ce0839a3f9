// The date-time texts of the saves: any text either parses, and then writes back as itself
// (blanks around it aside), or fails with a reason; any move of a parsed time stays inside the
// range and writes a text that parses again.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "data/models/LocalDateTime.h"

using data::LocalDateTime;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    double seconds = 0;
    if (size >= sizeof seconds) {
        std::memcpy(&seconds, data, sizeof seconds);
        data += sizeof seconds;
        size -= sizeof seconds;
    }
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto parsed = LocalDateTime::Parse(text, &error);
    if (!parsed) {
        if (error.empty()) std::abort(); // a failure always says why
        return 0;
    }
    const std::string written = parsed->ToText();
    if (written.size() != 19 || text.find(written) == std::string_view::npos) std::abort();

    const LocalDateTime moved = parsed->AddSeconds(seconds);
    const auto again = LocalDateTime::Parse(moved.ToText());
    if (!again || again->ToText() != moved.ToText()) std::abort();
    if (again->Date().DayNumber() != moved.DayNumber()) std::abort();
    return 0;
}
