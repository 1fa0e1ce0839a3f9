// The version list and every resource file come compressed from the network: a stream must
// decompress to the length it claims or be refused, and a list must parse or be refused.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "framework/resource/VersionList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const uint8_t> bytes(data, size);
    if (auto list = framework::VersionList::Parse(std::string_view(reinterpret_cast<const char*>(data), size)))
        (void)framework::VersionList::Parse(list->Serialize());
    // The first two bytes pick the expected length, the rest is the stream.
    if (size >= 2) {
        size_t expected = static_cast<size_t>(data[0]) << 8 | data[1];
        (void)framework::Decompress(bytes.subspan(2), expected);
    }
    (void)framework::HashCodeOf(bytes);
    return 0;
}
