/*
 * Picks a configuration file and asks the store to read it, then turns stored value texts into
 * vectors and vector lists. The typed getters below share one helper, which looks up the entry,
 * runs the parser for the kind and falls back to the caller's default. Loading and getting meet
 * only in the store, so a getter called before an entry has arrived returns its default.
 */
#include "data/tables/ConfigExtension.h"

#include "data/tables/ABTestGroup.h"
#include "engine/core/Log.h"
#include "framework/config/ConfigManager.h"
#include "framework/helpers/ITextHelper.h"
#include "startup/utility/UtilityBuiltin.h"

namespace data {

std::string ConfigExtension::LoadConfig(framework::ConfigManager& cfg, std::string_view name,
                                        std::string_view abTestGroup, bool useBytes, const void* userData) {
    using Paths = startup::UtilityBuiltin::AssetsPath;
    // The existence probe and the path built below use the same useBytes, so a variant present
    // only in the other form is not chosen.
    const std::string fileName = DataTableExtension::ChooseFileName(
        name, abTestGroup, useBytes, &Paths::GetConfigPath, [&](std::string_view p) { return cfg.HasAsset(p); });
    std::string path = Paths::GetConfigPath(fileName, useBytes);
    cfg.ReadData(path, userData);
    // The path says what was requested, not that the read succeeded.
    return path;
}

std::string ConfigExtension::LoadConfig(framework::ConfigManager& cfg, std::string_view name, bool useBytes,
                                        const void* userData) {
    return LoadConfig(cfg, name, GetABTestGroup(), useBytes, userData);
}

// Points into the store's own entry, so use it before that entry can change or go. Null means no
// entry; an empty value still gives a pointer.
const std::string* ConfigExtension::ValueOf(const framework::ConfigManager& cfg, std::string_view key) {
    const framework::ConfigEntry* e = cfg.GetConfigEntry(key);
    return e ? &e->Value : nullptr;
}

void ConfigExtension::WarnUnreadable(std::string_view key, std::string_view reason) {
    engine::Log::Warning(
        framework::TextUtility::Format("Config '{0}' is unreadable, the default is used: {1}", key, reason));
}

namespace {
// The warning function comes in as a pointer because WarnUnreadable is private: the member getters
// may name it, this free function may not.
template <class V, class F>
V Get(const framework::ConfigManager& cfg, std::string_view key, V defaultValue, F&& parse,
      void (*warn)(std::string_view, std::string_view)) {
    const framework::ConfigEntry* e = cfg.GetConfigEntry(key);
    // A missing entry is normal and stays silent; only a value that fails to parse is logged.
    if (!e) return defaultValue;
    try {
        return parse(e->Value);
    } catch (const std::exception& ex) {
        warn(key, ex.what());
        return defaultValue;
    }
}
} // namespace

engine::Vector2Int ConfigExtension::GetVector2Int(const framework::ConfigManager& cfg, std::string_view key,
                                                  engine::Vector2Int defaultValue) {
    return Get(cfg, key, defaultValue, &DataTableExtension::ParseVector2Int, &WarnUnreadable);
}

engine::Vector2 ConfigExtension::GetVector2(const framework::ConfigManager& cfg, std::string_view key,
                                            engine::Vector2 defaultValue) {
    return Get(cfg, key, defaultValue, &DataTableExtension::ParseVector2, &WarnUnreadable);
}

engine::Vector3 ConfigExtension::GetVector3(const framework::ConfigManager& cfg, std::string_view key,
                                            engine::Vector3 defaultValue) {
    return Get(cfg, key, defaultValue, &DataTableExtension::ParseVector3, &WarnUnreadable);
}

std::vector<engine::Vector2> ConfigExtension::GetVector2Array(const framework::ConfigManager& cfg, std::string_view key,
                                                              std::vector<engine::Vector2> defaultArr) {
    return Get(
        cfg, key, std::move(defaultArr),
        [](std::string_view v) {
            // No list in the text is not a failure: with a default of one point, a blank entry
            // gives an empty list, and only a missing or unreadable one gives that point.
            return DataTableExtension::ParseVector2Array(v).value_or(std::vector<engine::Vector2>());
        },
        &WarnUnreadable);
}

std::vector<engine::Vector2Int> ConfigExtension::GetVector2IntArray(const framework::ConfigManager& cfg,
                                                                    std::string_view key,
                                                                    std::vector<engine::Vector2Int> defaultArr) {
    return Get(
        cfg, key, std::move(defaultArr),
        [](std::string_view v) {
            return DataTableExtension::ParseVector2IntArray(v).value_or(std::vector<engine::Vector2Int>());
        },
        &WarnUnreadable);
}

} // namespace data
