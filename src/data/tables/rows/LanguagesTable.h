#pragma once
// Languages offered; the row with the smallest Id is the fallback language.
#include "data/tables/DataRow.h"

namespace data {

class LanguagesTable final : public DataRow<LanguagesTable> {
public:
    static constexpr std::string_view kTypeName = "LanguagesTable";

    // Member name of the framework's Language enumeration.
    const std::string& LanguageKey() const { return m_LanguageKey; }
    // The language file's name.
    const std::string& AssetName() const { return m_AssetName; }
    // The language's name as shown.
    const std::string& LanguageDisplay() const { return m_LanguageDisplay; }
    // Sprite name of the flag, under the sprite folder with its extension.
    const std::string& LanguageIcon() const { return m_LanguageIcon; }

private:
    friend DataRow<LanguagesTable>;
    static constexpr auto Columns() {
        return std::tuple{Col("LanguageKey", &LanguagesTable::m_LanguageKey),
                          Col("AssetName", &LanguagesTable::m_AssetName),
                          Col("LanguageDisplay", &LanguagesTable::m_LanguageDisplay),
                          Col("LanguageIcon", &LanguagesTable::m_LanguageIcon)};
    }

    std::string m_LanguageKey;
    std::string m_AssetName;
    std::string m_LanguageDisplay;
    std::string m_LanguageIcon;
};

} // namespace data
