/*
 * Converts between Language values and text through one table indexed by the enum's number.
 * Parsing scans the names first and turns to decimal digits only when none matches.
 */
#include "framework/localization/Language.h"

#include <charconv>

namespace framework {
namespace {
// The order must match the enum's numbers, as both directions use the index as the value: entry 14
// is "English" and Language::English is 14.
constexpr std::string_view kNames[kLanguageCount] = {
    "Unspecified",
    "Afrikaans",
    "Albanian",
    "Arabic",
    "Basque",
    "Belarusian",
    "Bulgarian",
    "Catalan",
    "ChineseSimplified",
    "ChineseTraditional",
    "Croatian",
    "Czech",
    "Danish",
    "Dutch",
    "English",
    "Estonian",
    "Faroese",
    "Finnish",
    "French",
    "Georgian",
    "German",
    "Greek",
    "Hebrew",
    "Hungarian",
    "Icelandic",
    "Indonesian",
    "Italian",
    "Japanese",
    "Korean",
    "Latvian",
    "Lithuanian",
    "Macedonian",
    "Malayalam",
    "Norwegian",
    "Persian",
    "Polish",
    "PortugueseBrazil",
    "PortuguesePortugal",
    "Romanian",
    "Russian",
    "SerboCroatian",
    "SerbianCyrillic",
    "SerbianLatin",
    "Slovak",
    "Slovenian",
    "Spanish",
    "Swedish",
    "Thai",
    "Turkish",
    "Ukrainian",
    "Vietnamese",
};
} // namespace

std::string_view EnumMemberName(Language language) {
    const auto index = static_cast<int>(language);
    // The enum's underlying type is unsigned, so only the upper bound needs a test.
    return index < kLanguageCount ? kNames[index] : std::string_view();
}

bool TryParseLanguage(std::string_view text, Language& out) {
    for (int i = 0; i < kLanguageCount; ++i) {
        if (kNames[i] == text) {
            out = static_cast<Language>(i);
            return true;
        }
    }
    // Three digits at most keep the value under 1000, so from_chars cannot overflow the int; "014"
    // is accepted as 14.
    if (text.empty() || text.size() > 3) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    // Numbers from 51 to 255 pass although they name no member; EnumMemberName gives an empty name
    // for them.
    if (value > 255) return false;
    out = static_cast<Language>(value);
    return true;
}

} // namespace framework
