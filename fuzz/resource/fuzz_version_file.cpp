// The version file comes from the network: any bytes must parse or be refused, never crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "startup/procedures/VersionInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    startup::VersionInfo info;
    if (startup::VersionInfo::Parse(text, info) == startup::VersionInfo::ParseResult::Ok) {
        startup::VersionInfo::IsNewer(info.LastAppVersion, "0.1.0");
        startup::VersionInfo::IsApplicable(info.ApplicableGameVersion, "0.1.0");
    }
    startup::VersionInfo::IsNewer(text, text);
    return 0;
}
