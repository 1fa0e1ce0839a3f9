/*
 * Holds texts by key and carries a read from asset path to callback. ReadData runs the loader,
 * then passes this dictionary to the helper, which fills it through AddRawString. Both ways of
 * getting a string look the key up through GetRawString and share one missing-key text, so an
 * absent key shows up in the result instead of as an error.
 */
#include "framework/localization/LocalizationManager.h"

#include "engine/assets/AssetPaths.h"
#include "engine/core/Log.h"
#include "framework/core/FrameworkError.h"
#include "framework/helpers/ILocalizationHelper.h"
#include "framework/helpers/ITextHelper.h"

namespace framework {

LocalizationManager::LocalizationManager() {
    SetAssetLoader({});
}
LocalizationManager::~LocalizationManager() = default;

Language LocalizationManager::GetSystemLanguage() const {
    return m_Helper ? m_Helper->GetSystemLanguage() : Language::Unspecified;
}

void LocalizationManager::SetAssetLoader(AssetLoader loader) {
    // The constructor also comes through here, so m_Loader is never left empty and ReadData can
    // call it without a test.
    if (!loader) loader = [](std::string_view path) { return engine::AssetPaths::ReadBytes(path); };
    m_Loader = std::move(loader);
}

void LocalizationManager::SetReadCallbacks(std::function<void(const ReadSuccess&)> onSuccess,
                                           std::function<void(const ReadFailure&)> onFailure) {
    m_OnSuccess = std::move(onSuccess);
    m_OnFailure = std::move(onFailure);
}

void LocalizationManager::ReadData(std::string_view assetPath, const void* userData) {
    const auto fail = [&](std::string message) {
        if (m_OnFailure) m_OnFailure(ReadFailure{std::string(assetPath), std::move(message), userData});
    };
    // A missing helper is thrown to the caller before anything is loaded, and neither callback
    // runs.
    if (!m_Helper) throw FrameworkError("You must set localization helper first.");
    const std::optional<std::vector<uint8_t>> asset = m_Loader(assetPath);
    if (!asset) {
        fail(TextUtility::Format("Can not load dictionary asset '{0}'.", assetPath));
        return;
    }
    std::string error;
    bool ok = false;
    try {
        // The helper gets a pointer into the local asset, valid only during this call.
        ok = m_Helper->ReadData(*this, assetPath, &*asset, error);
    } catch (const std::exception& e) {
        // A helper that throws on bad input still ends in a failure report, never past the caller.
        ok = false;
        error = e.what();
    }
    if (!ok) {
        // A helper may return false without a message, so the failure report falls back to a
        // general one.
        fail(error.empty() ? TextUtility::Format("Can not parse dictionary data from asset '{0}'.", assetPath) : error);
        return;
    }
    // This stands outside the try block, so an exception from the success callback reaches the
    // caller and is not reported as a failed read.
    if (m_OnSuccess) m_OnSuccess(ReadSuccess{std::string(assetPath), userData});
}

bool LocalizationManager::AddRawString(std::string_view key, std::string_view value) {
    if (key.empty()) return false;
    // try_emplace leaves an existing entry alone, so the first text added for a key stays until it
    // is removed.
    return m_Dictionary.try_emplace(std::string(key), value).second;
}

bool LocalizationManager::HasRawString(std::string_view key) const {
    return m_Dictionary.find(key) != m_Dictionary.end();
}

const std::string* LocalizationManager::GetRawString(std::string_view key) const {
    auto it = m_Dictionary.find(key);
    return it == m_Dictionary.end() ? nullptr : &it->second;
}

bool LocalizationManager::RemoveRawString(std::string_view key) {
    auto it = m_Dictionary.find(key);
    if (it == m_Dictionary.end()) return false;
    m_Dictionary.erase(it);
    return true;
}

void LocalizationManager::RemoveAllRawStrings() {
    m_Dictionary.clear();
}

std::string LocalizationManager::MissingKeyText(std::string_view key) {
    return "<NoKey>" + std::string(key);
}

// A call with the key alone picks this overload over the template, so the text is returned
// unformatted and its braces stay as written.
std::string LocalizationManager::GetString(std::string_view key) const {
    const std::string* raw = GetRawString(key);
    return raw ? *raw : MissingKeyText(key);
}

std::string LocalizationManager::GetStringList(std::string_view key,
                                               std::span<const engine::text::FormatArg> args) const {
    const std::string* raw = GetRawString(key);
    if (!raw) return MissingKeyText(key);
    try {
        return TextUtility::FormatList(*raw, args);
    } catch (const engine::text::FormatError& e) {
        // The raw text goes in as an argument, not as part of the format, so its faulty
        // placeholders are not parsed a second time.
        engine::Log::Warning(TextUtility::Format("Can not format string '{0}' of key '{1}': {2}", *raw, key, e.what()));
        return *raw;
    }
}

} // namespace framework
