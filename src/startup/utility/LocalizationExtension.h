#pragma once
// Text look-ups on the localization component (passed first; callers pass GFBuiltin's).
//   GetText(com, key)                       the text, or the key itself when there is none
//   GetText(com, key, args...)              the component's formatted text (missing-key text
//                                           when there is none)
//   GetText(com, key, toUpperOrLower[, args...])   the same; in English turned to upper case
//                                           (true) or lower case (false), in other languages
//                                           unchanged
#include "engine/text/Culture.h"
#include "framework/localization/LocalizationManager.h"

#include <string>
#include <string_view>

namespace startup {

class LocalizationExtension {
public:
    static std::string GetText(const framework::LocalizationManager& com, std::string_view key) {
        // Asked first, so that a missing key never reaches the component's missing-key text.
        if (const std::string* text = com.HasRawString(key) ? com.GetRawString(key) : nullptr) return *text;
        return std::string(key);
    }

    template <class... A>
    requires(sizeof...(A) > 0) static std::string
        GetText(const framework::LocalizationManager& com, std::string_view key, const A&... parms) {
        return com.GetString(key, parms...);
    }

    static std::string GetText(const framework::LocalizationManager& com, std::string_view key, bool toUpperOrLower) {
        return ChangeCase(com, com.GetString(key), toUpperOrLower);
    }

    template <class... A>
    requires(sizeof...(A) > 0) static std::string
        GetText(const framework::LocalizationManager& com, std::string_view key, bool toUpperOrLower,
                const A&... parms) {
        return ChangeCase(com, com.GetString(key, parms...), toUpperOrLower);
    }

private:
    static std::string ChangeCase(const framework::LocalizationManager& com, std::string text, bool toUpper) {
        if (com.GetLanguage() != framework::Language::English) return text;
        const engine::text::Culture& culture = engine::text::Culture::Current();
        return toUpper ? culture.ToUpper(text) : culture.ToLower(text);
    }
};

} // namespace startup
