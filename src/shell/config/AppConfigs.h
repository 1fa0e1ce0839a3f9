#pragma once
// The application configuration, a data asset of the game's updatable resources,
// "Assets/ZIVAvav/ScriptableAssets/Core/AppConfigs.asset":
//
//   { "LoadFromBytes": false,            read tables, configurations and languages as .bytes
//     "DataTables": ["UITable", ...],    tables the preload loads, in order (at least one)
//     "Configs": ["GameConfig"],         configuration files the preload loads, in order
//     "Languages": ["ChineseSimplified", "English"],   kept for the record; nothing reads it
//     "Procedures": ["PreloadProcedure", ...] }        procedures the entry creates, in order
//
// A member that is absent keeps its default (false or an empty list); a member of the wrong
// type, a list holding anything but texts, an empty DataTables list (the preload would wait
// for a table forever) or a file over kMaxBytes makes the asset invalid.
//
// GetInstanceSync is asynchronous despite its name: it completes at once, in the same call,
// when the configuration is cached; otherwise when the asset has loaded through the
// framework's resource component (as the asset type "AppConfigs"), and any number of calls
// meanwhile wait for the one load. A failed load (no resource component, a missing or invalid
// asset) completes every waiting call with nullptr and the reason, caches nothing and logs the
// reason as an error; a later call tries again. Main thread only.
#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

class AppConfigs {
public:
    static constexpr std::string_view kAssetName = "Core/AppConfigs";
    static constexpr size_t kMaxBytes = 1 << 20;

    using Completion = std::function<void(const AppConfigs* configs, const std::string& error)>;
    // The text of an asset, or nothing and the reason.
    using Reply = std::function<void(std::optional<std::string> text, std::string error)>;
    using Loader = std::function<void(const std::string& assetPath, Reply reply)>;

    static std::string AssetPath();
    static void GetInstanceSync(Completion done);
    // The cached configuration; nullptr before the first load completed.
    static const AppConfigs* Cached();
    // Installs a configuration for the run (tests); nullptr forgets it, so the next call loads.
    static void SetInstance(std::unique_ptr<AppConfigs> configs);
    // How the asset is read; an empty function restores the default, the framework's resource
    // component.
    static void SetLoader(Loader loader);
    // Makes "AppConfigs" a type the resource component can load (idempotent).
    static void RegisterAssetType();

    static std::optional<AppConfigs> FromJson(const nlohmann::json& doc, std::string* error = nullptr);
    static std::optional<AppConfigs> FromText(std::string_view text, std::string* error = nullptr);

    bool LoadFromBytes() const { return m_LoadFromBytes; }
    void SetLoadFromBytes(bool value) { m_LoadFromBytes = value; }
    const std::vector<std::string>& DataTables() const { return mDataTables; }
    const std::vector<std::string>& Configs() const { return mConfigs; }
    const std::vector<std::string>& Languages() const { return mLanguages; }
    const std::vector<std::string>& Procedures() const { return mProcedures; }

private:
    bool m_LoadFromBytes = false;
    std::vector<std::string> mDataTables;
    std::vector<std::string> mConfigs;
    std::vector<std::string> mLanguages;
    std::vector<std::string> mProcedures;
};

} // namespace shell
