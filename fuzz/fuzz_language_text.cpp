// The text form of a language file: JSON, then the second unescaping. Whatever the input, the
// reader returns, and every text it keeps is valid UTF-8.
#include "engine/core/Log.h"
#include "engine/text/Utf8.h"
#include "framework/localization/LocalizationManager.h"
#include "startup/helpers/JsonLocalizationHelper.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetConsoleEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    startup::JsonLocalizationHelper helper;
    framework::LocalizationManager dictionary;
    std::string error;
    const bool ok = helper.ParseData(dictionary, text, error);
    if (!ok && error.empty()) std::abort(); // a failure always says why

    // The unescaping on its own, on raw bytes that JSON would not let through.
    std::string out;
    if (engine::text::IsValidUtf8(text) && startup::JsonLocalizationHelper::Unescape(text, out, error) &&
        !engine::text::IsValidUtf8(out))
        std::abort();
    return 0;
}
