#pragma once
// The configuration store: named values read from configuration files. Each entry keeps its
// value text and three views computed when it is added:
// - a boolean: the words true or false in any letter case (white space around allowed),
//   anything else false;
// - a 32-bit integer by the integer rule of the data tables (engine/text/NumberParse.h), else 0;
// - a float by the float rule, else 0.
// A name can be added once; a second add of the same name is refused.
//
// Files: the text form has one entry per line (line rules in framework/datatable/TextLines.h),
// each line exactly 4 tab-separated cells: cell 1 the name, cell 3 the value, cells 0 and 2
// ignored, nothing trimmed. The binary form is pairs of name and value, each a length-prefixed
// UTF-8 text (framework/datatable/BinaryReader.h), to the end of the file. A line with another
// cell count, a cut-off pair or a name already present fails the file; a failed file adds
// nothing. ReadData reports through the callbacks as the data-table store does.
//
// Reading a name the store does not hold through the Get functions is an error (the framework's
// FrameworkError); GetConfigEntry is the checked look-up. Main thread only.
#include "engine/core/Log.h"
#include "framework/datatable/AssetSource.h"
#include "framework/datatable/DataTable.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace framework {

struct ConfigEntry {
    std::string Value;
    bool BoolValue = false;
    int32_t IntValue = 0;
    float FloatValue = 0;
};

class ConfigManager {
public:
    struct ReadSuccess {
        std::string ConfigAssetName;
        const void* UserData = nullptr;
    };
    struct ReadFailure {
        std::string ConfigAssetName;
        std::string ErrorMessage;
        const void* UserData = nullptr;
    };

    ConfigManager();
    ~ConfigManager();

    // Replaces the asset source; a source with an empty function takes the engine's for it.
    void SetAssetSource(AssetSource source);
    bool HasAsset(std::string_view assetPath) const { return m_Source.HasAsset(assetPath); }
    void SetReadCallbacks(std::function<void(const ReadSuccess&)> onSuccess,
                          std::function<void(const ReadFailure&)> onFailure);

    // False (and nothing changed) when the name is already present.
    bool AddConfig(std::string_view name, std::string_view value);
    bool HasConfig(std::string_view name) const { return m_Entries.find(name) != m_Entries.end(); }
    // nullptr when absent; valid until the entry is removed.
    const ConfigEntry* GetConfigEntry(std::string_view name) const;
    // Each throws FrameworkError "Config '{name}' is not found." when the name is absent.
    bool GetBool(std::string_view name) const { return Require(name).BoolValue; }
    int32_t GetInt(std::string_view name) const { return Require(name).IntValue; }
    float GetFloat(std::string_view name) const { return Require(name).FloatValue; }
    const std::string& GetString(std::string_view name) const { return Require(name).Value; }
    // False when the name was not present.
    bool RemoveConfig(std::string_view name);
    void RemoveAllConfigs() { m_Entries.clear(); }
    size_t Count() const { return m_Entries.size(); }

    // Reads a configuration file (see above); exactly one callback per call.
    void ReadData(std::string_view assetPath, const void* userData = nullptr);
    // The two forms; false with problem set when the file fails, and then nothing is added.
    bool ParseData(std::string_view text, DataReadProblem& problem);
    bool ParseData(std::span<const uint8_t> bytes, DataReadProblem& problem);

    static ConfigEntry MakeEntry(std::string_view value);

private:
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    const ConfigEntry& Require(std::string_view name) const;
    bool AddAll(std::vector<std::pair<std::string, std::string>>& entries, const std::vector<size_t>& where,
                std::string_view unit, DataReadProblem& problem);
    void Fail(std::string_view assetPath, std::string message, const void* userData, engine::LogLevel level);

    AssetSource m_Source;
    std::function<void(const ReadSuccess&)> m_OnSuccess;
    std::function<void(const ReadFailure&)> m_OnFailure;
    std::unordered_map<std::string, ConfigEntry, KeyHash, std::equal_to<>> m_Entries;
};

} // namespace framework
