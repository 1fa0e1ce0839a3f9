#pragma once
// The localization dictionary: the current language and the texts of the loaded language
// files, by key ("raw strings"). The framework's localization component is this dictionary plus
// the events of reading; the dictionary itself needs no framework object, so it can be used and
// tested on its own.
//
// Reading: ReadData(assetPath, userData) loads the asset through the asset loader (the engine's
// asset folders by default), hands it to the localization helper and then calls exactly one of
// the two callbacks with the asset path and the userData it was given. A failed read keeps the
// texts that the file added before its fault. Reading runs on the calling (main) thread.
//
// Keys are compared byte for byte. Main thread only.
#include "engine/text/Format.h"
#include "framework/localization/Language.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace framework {

class ILocalizationHelper;

class LocalizationManager {
public:
    struct ReadSuccess {
        std::string AssetName;
        const void* UserData = nullptr;
    };
    struct ReadFailure {
        std::string AssetName;
        std::string ErrorMessage;
        const void* UserData = nullptr;
    };
    using AssetLoader = std::function<std::optional<std::vector<uint8_t>>(std::string_view assetPath)>;

    LocalizationManager();
    virtual ~LocalizationManager();

    Language GetLanguage() const { return m_Language; }
    void SetLanguage(Language language) { m_Language = language; }
    // The device's language as the helper reports it; Unspecified without a helper.
    Language GetSystemLanguage() const;

    // The helper is not owned and must outlive its use; nullptr removes it.
    void SetLocalizationHelper(ILocalizationHelper* helper) { m_Helper = helper; }
    ILocalizationHelper* GetLocalizationHelper() const { return m_Helper; }
    // Replaces the asset loader; an empty function restores the default one.
    void SetAssetLoader(AssetLoader loader);
    void SetReadCallbacks(std::function<void(const ReadSuccess&)> onSuccess,
                          std::function<void(const ReadFailure&)> onFailure);

    // Loads and parses a language file; reports through the callbacks (see above). Throws
    // FrameworkError ("You must set localization helper first.") when there is no helper.
    void ReadData(std::string_view assetPath, const void* userData = nullptr);

    // False (and the dictionary unchanged) for an empty key or a key already held.
    bool AddRawString(std::string_view key, std::string_view value);
    bool HasRawString(std::string_view key) const;
    // The text of the key; nullptr when there is none. Valid until the dictionary changes.
    const std::string* GetRawString(std::string_view key) const;
    // False when the key was not held.
    bool RemoveRawString(std::string_view key);
    void RemoveAllRawStrings();
    size_t DictionaryCount() const { return m_Dictionary.size(); }

    // The text of the key; the missing-key text "<NoKey>" + key when there is none.
    std::string GetString(std::string_view key) const;
    // The text of the key with its placeholders filled in by the framework's text utility. A text
    // that does not format (a language file is outside input) logs a warning and comes back as it
    // stands; a missing key gives the missing-key text.
    std::string GetStringList(std::string_view key, std::span<const engine::text::FormatArg> args) const;
    template <class... A> std::string GetString(std::string_view key, const A&... args) const {
        const engine::text::FormatArg list[] = {engine::text::FormatArg(args)...};
        return GetStringList(key, list);
    }

    static std::string MissingKeyText(std::string_view key);

private:
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };

    Language m_Language = Language::Unspecified;
    ILocalizationHelper* m_Helper = nullptr;
    AssetLoader m_Loader;
    std::function<void(const ReadSuccess&)> m_OnSuccess;
    std::function<void(const ReadFailure&)> m_OnFailure;
    std::unordered_map<std::string, std::string, KeyHash, std::equal_to<>> m_Dictionary;
};

} // namespace framework
