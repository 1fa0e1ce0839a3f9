// The binary form of a language file: 7-bit lengths and UTF-8 records. Whatever the input, the
// reader stays inside the data and every failure says why.
#include "engine/core/Log.h"
#include "engine/text/Utf8.h"
#include "framework/localization/DefaultLocalizationHelper.h"
#include "framework/localization/LocalizationManager.h"

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetConsoleEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    framework::DefaultLocalizationHelper helper;
    framework::LocalizationManager dictionary;
    std::string error;
    const bool ok = helper.ParseData(dictionary, std::span<const uint8_t>(data, size), error);
    if (!ok && error.empty()) std::abort();
    // Every record costs at least two length bytes, so a successful read holds at most size / 2.
    if (dictionary.DictionaryCount() > size / 2) std::abort();
    return 0;
}
