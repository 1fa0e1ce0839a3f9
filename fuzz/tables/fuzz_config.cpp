// Configuration files in both forms (the first byte's low bit picks the binary one). A read
// either adds every entry of the file or none, with a reason.
#include "engine/core/Log.h"
#include "engine/text/Culture.h"
#include "framework/config/ConfigManager.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetConsoleEnabled(false);
    engine::text::Culture::SetCurrent(engine::text::Culture::EnGB());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    framework::ConfigManager config;
    config.AddConfig("Kept", "1");
    framework::DataReadProblem problem;
    const bool binary = (data[0] & 1) != 0;
    const bool ok =
        binary ? config.ParseData(std::span<const uint8_t>(data + 1, size - 1), problem)
               : config.ParseData(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1), problem);
    if (!config.HasConfig("Kept") || config.GetInt("Kept") != 1) std::abort();
    if (!ok && (problem.Message.empty() || config.Count() != 1)) std::abort();
    // Every entry of a binary file costs at least its two length bytes.
    if (ok && binary && config.Count() - 1 > (size - 1) / 2) std::abort();
    return 0;
}
