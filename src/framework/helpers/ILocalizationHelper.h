#pragma once
// The localization helper: reads a loaded language asset into the dictionary. The framework's
// default one (DefaultLocalizationHelper) reads the binary form and leaves the text form to a
// derived helper, which the boot layer supplies.
#include "framework/localization/Language.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace framework {

class LocalizationManager;

class ILocalizationHelper {
public:
    virtual ~ILocalizationHelper() = default;

    // The device's language.
    virtual Language GetSystemLanguage() const = 0;
    // Reads the asset named assetName (nullptr when it is not a usable asset) into dictionary.
    // False with error set when the asset is unusable or does not parse; entries read before
    // the fault stay in the dictionary.
    virtual bool ReadData(LocalizationManager& dictionary, std::string_view assetName,
                          const std::vector<uint8_t>* asset, std::string& error) = 0;
    // The text form of a language file.
    virtual bool ParseData(LocalizationManager& dictionary, std::string_view text, std::string& error) = 0;
    // The binary form of a language file.
    virtual bool ParseData(LocalizationManager& dictionary, std::span<const uint8_t> bytes, std::string& error) = 0;
};

} // namespace framework
