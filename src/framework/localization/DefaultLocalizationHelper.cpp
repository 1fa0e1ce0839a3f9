/*
 * Fills a dictionary from the bytes of a language asset and derives a language from the
 * environment's locale. ReadData only picks the ParseData overload, and both are virtual, so a
 * derived helper's override is reached from here. The binary parser walks the data with one
 * cursor, which Read7BitLength moves past a length and the string reader past the bytes after it.
 * Each pair goes into the dictionary as soon as it is read, which is why a later fault leaves
 * earlier entries in place.
 */
#include "framework/localization/DefaultLocalizationHelper.h"

#include "engine/core/Log.h"
#include "engine/text/Utf8.h"
#include "framework/helpers/ITextHelper.h"
#include "framework/localization/LocalizationManager.h"

#include <cstdlib>

namespace framework {

Language DefaultLocalizationHelper::GetSystemLanguage() const {
    // Desktop builds read the POSIX locale ("zh_CN.UTF-8"); a phone build asks its platform.
    const char* env = std::getenv("LC_ALL");
    // An empty LC_ALL counts as unset and lets LANG decide; when neither holds text, the locale is
    // empty and the result is Unspecified.
    if (!env || !*env) env = std::getenv("LANG");
    const std::string_view locale = env ? env : "";
    const std::string_view code = locale.substr(0, 2);
    // "zh_TW.UTF-8" gives code "zh" and region "TW". A bare "zh" has no region and so ends as
    // Simplified, as a bare "pt" ends as PortuguesePortugal. The size test also keeps substr(3)
    // from throwing on a locale shorter than three characters.
    const std::string_view region = locale.size() >= 5 ? locale.substr(3, 2) : std::string_view();
    if (code == "zh")
        return region == "TW" || region == "HK" || region == "MO" ? Language::ChineseTraditional
                                                                  : Language::ChineseSimplified;
    if (code == "pt") return region == "BR" ? Language::PortugueseBrazil : Language::PortuguesePortugal;
    struct Pair {
        std::string_view code;
        Language language;
    };
    static constexpr Pair kCodes[] = {
        {"en", Language::English},    {"ja", Language::Japanese},   {"ko", Language::Korean},
        {"fr", Language::French},     {"de", Language::German},     {"es", Language::Spanish},
        {"it", Language::Italian},    {"ru", Language::Russian},    {"th", Language::Thai},
        {"vi", Language::Vietnamese}, {"id", Language::Indonesian}, {"tr", Language::Turkish},
    };
    for (const Pair& p : kCodes)
        if (p.code == code) return p.language;
    return Language::Unspecified;
}

bool DefaultLocalizationHelper::ReadData(LocalizationManager& dictionary, std::string_view assetName,
                                         const std::vector<uint8_t>* asset, std::string& error) {
    if (!asset) {
        error = TextUtility::Format("Dictionary asset '{0}' is invalid.", assetName);
        engine::Log::Warning(error);
        return false;
    }
    // The suffix test is case-sensitive: a name ending in ".BYTES" is read as text.
    if (assetName.ends_with(".bytes")) return ParseData(dictionary, std::span<const uint8_t>(*asset), error);
    const std::string_view text(reinterpret_cast<const char*>(asset->data()), asset->size());
    return ParseData(dictionary, text, error);
}

bool DefaultLocalizationHelper::ParseData(LocalizationManager&, std::string_view, std::string& error) {
    error = "The default localization helper reads no text dictionaries.";
    return false;
}

bool DefaultLocalizationHelper::Read7BitLength(std::span<const uint8_t> data, size_t& pos, uint32_t& value) {
    // Five groups of seven bits make 35 bits, more than a uint32_t holds, so the sum is built in
    // 64 bits and checked before it is narrowed. Example: bytes AC 02 give 0x2C + (2 << 7) = 44 +
    // 256 = 300.
    uint64_t result = 0;
    for (int i = 0; i < 5; ++i) {
        if (pos >= data.size()) return false;
        const uint8_t b = data[pos++];
        result |= static_cast<uint64_t>(b & 0x7F) << (7 * i);
        if ((b & 0x80) == 0) {
            if (result > 0x7FFFFFFFu) return false;
            value = static_cast<uint32_t>(result);
            return true;
        }
    }
    return false; // a sixth byte would be needed
}

void DefaultLocalizationHelper::Write7BitLength(std::vector<uint8_t>& out, uint32_t value) {
    while (value >= 0x80) {
        // The cast keeps the low eight bits, with the high bit set to say that more follows: 300
        // is written as AC, then 300 >> 7 = 2 ends it as 02.
        out.push_back(static_cast<uint8_t>(value | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<uint8_t>(value));
}

bool DefaultLocalizationHelper::ParseData(LocalizationManager& dictionary, std::span<const uint8_t> bytes,
                                          std::string& error) {
    size_t pos = 0;
    const auto readString = [&](std::string& out) {
        // Kept because pos moves while the length is read; the errors name the byte where the
        // string's length began.
        const size_t start = pos;
        uint32_t length = 0;
        // The record loop starts a key only while bytes are left, so running out at this point can
        // only happen before a text.
        if (start >= bytes.size()) {
            error =
                TextUtility::Format("Language data is truncated at byte {0}: a record has a key but no text.", start);
            return false;
        }
        if (!Read7BitLength(bytes, pos, length)) {
            error = TextUtility::Format("Language data has a malformed length at byte {0}.", start);
            return false;
        }
        // Comparing with the bytes left, rather than adding length to pos, cannot wrap, since pos
        // never exceeds the size.
        if (length > bytes.size() - pos) {
            error = TextUtility::Format("Language data is truncated at byte {0}: {1} bytes announced, {2} left.", start,
                                        length, bytes.size() - pos);
            return false;
        }
        out = engine::text::SanitizeUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data() + pos), length));
        // Advances by the announced length, not by out.size(), because the sanitized text can
        // differ in length from the raw bytes.
        pos += length;
        return true;
    };
    std::string key, value;
    while (pos < bytes.size()) {
        if (!readString(key) || !readString(value)) {
            engine::Log::Error(error);
            return false;
        }
        if (!dictionary.AddRawString(key, value)) {
            error = TextUtility::Format(
                "Can not add raw string with dictionary key '{0}' which may be invalid or duplicate.", key);
            engine::Log::Warning(error);
            return false;
        }
    }
    return true;
}

} // namespace framework
