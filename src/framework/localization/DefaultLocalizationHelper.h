#pragma once
// The framework's default localization helper. It picks the form of a language asset by its
// name (".bytes": binary, anything else: text), reads the binary form itself and leaves the text
// form to a derived helper (the base refuses it).
//
// Binary form: records up to the end of the data, no header, no count; each record is a key and
// its text, each a length and that many bytes of UTF-8. A length is a 7-bit encoded unsigned
// integer: seven bits per byte, lowest group first, the high bit set on every byte but the last;
// at most five bytes, and never more than the bytes left. A malformed or truncated record fails
// the read with an error; invalid UTF-8 becomes U+FFFD. A key that the dictionary refuses (empty
// or already held) logs a warning and fails the read. Records before the fault stay.
#include "framework/helpers/ILocalizationHelper.h"

namespace framework {

class DefaultLocalizationHelper : public ILocalizationHelper {
public:
    Language GetSystemLanguage() const override;
    bool ReadData(LocalizationManager& dictionary, std::string_view assetName, const std::vector<uint8_t>* asset,
                  std::string& error) override;
    bool ParseData(LocalizationManager& dictionary, std::string_view text, std::string& error) override;
    bool ParseData(LocalizationManager& dictionary, std::span<const uint8_t> bytes, std::string& error) override;

    // Reads one 7-bit encoded length at data[pos], advancing pos; false on more than five bytes,
    // on a value above 2^31 - 1 or when the data ends inside it.
    static bool Read7BitLength(std::span<const uint8_t> data, size_t& pos, uint32_t& value);
    // Appends the 7-bit encoding of value (used by tools and tests).
    static void Write7BitLength(std::vector<uint8_t>& out, uint32_t value);
};

} // namespace framework
