/*
 * Parses configuration files into a map of named entries whose typed views are computed once, on
 * adding. ReadData fetches the bytes, picks the text or binary parser by the file ending, and
 * reports the outcome through a callback. Both parsers collect their pairs in local vectors and
 * pass them to AddAll, which checks the names before it stores anything. That order is what keeps
 * a failed file from leaving half its entries behind.
 */
#include "framework/config/ConfigManager.h"

#include "engine/text/Ascii.h"
#include "engine/text/NumberParse.h"
#include "framework/core/FrameworkError.h"
#include "framework/datatable/BinaryReader.h"
#include "framework/datatable/TextLines.h"
#include "framework/helpers/ITextHelper.h"

#include <algorithm>

namespace framework {

namespace {} // namespace

ConfigManager::ConfigManager() : m_Source(AssetSource::EngineAssets()) {}
ConfigManager::~ConfigManager() = default;

void ConfigManager::SetAssetSource(AssetSource source) {
    AssetSource engineAssets = AssetSource::EngineAssets();
    // Filling the gaps here lets HasAsset and ReadData call the functions without testing them
    // first.
    if (!source.HasAsset) source.HasAsset = std::move(engineAssets.HasAsset);
    if (!source.ReadBytes) source.ReadBytes = std::move(engineAssets.ReadBytes);
    m_Source = std::move(source);
}

void ConfigManager::SetReadCallbacks(std::function<void(const ReadSuccess&)> onSuccess,
                                     std::function<void(const ReadFailure&)> onFailure) {
    m_OnSuccess = std::move(onSuccess);
    m_OnFailure = std::move(onFailure);
}

ConfigEntry ConfigManager::MakeEntry(std::string_view value) {
    ConfigEntry e;
    e.Value = std::string(value);
    // The views are independent: " TRUE " gives true, while "1" gives the integer 1 but the
    // boolean false.
    e.BoolValue = engine::text::EqualsIgnoreAsciiCase(engine::text::TrimAscii(value), "true");
    // Sets 0 again on failure, whatever the parser may have left in the field.
    if (!engine::text::TryParseInt32(value, e.IntValue)) e.IntValue = 0;
    if (!engine::text::TryParseFloat(value, e.FloatValue)) e.FloatValue = 0;
    return e;
}

bool ConfigManager::AddConfig(std::string_view name, std::string_view value) {
    if (HasConfig(name)) return false;
    m_Entries.emplace(std::string(name), MakeEntry(value));
    return true;
}

const ConfigEntry* ConfigManager::GetConfigEntry(std::string_view name) const {
    // KeyHash and equal_to<> are transparent, so the view is looked up without building a string.
    const auto it = m_Entries.find(name);
    return it == m_Entries.end() ? nullptr : &it->second;
}

const ConfigEntry& ConfigManager::Require(std::string_view name) const {
    const ConfigEntry* e = GetConfigEntry(name);
    // Shared by the typed getters, so a missing name throws instead of passing for a real 0 or
    // false.
    if (!e) throw FrameworkError(TextUtility::Format("Config '{0}' is not found.", name));
    return *e;
}

bool ConfigManager::RemoveConfig(std::string_view name) {
    const auto it = m_Entries.find(name);
    if (it == m_Entries.end()) return false;
    m_Entries.erase(it);
    return true;
}

bool ConfigManager::AddAll(std::vector<std::pair<std::string, std::string>>& entries, const std::vector<size_t>& where,
                           std::string_view unit, DataReadProblem& problem) {
    // Holds views into the names in entries, which stay valid because the vector is not changed
    // during the check.
    std::unordered_map<std::string_view, size_t> seen;
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::string& name = entries[i].first;
        // Refuses both a name already in the store and one repeated within the file; where[i]
        // tells the message which line or pair it was.
        if (HasConfig(name) || !seen.emplace(name, where[i]).second) {
            problem = {TextUtility::Format("{0} {1}: the config name '{2}' is already present.", unit, where[i], name),
                       engine::LogLevel::Warning};
            return false;
        }
    }
    // Runs only after all names have passed. Moving the names out invalidates the views in seen,
    // so seen must not be used from here on.
    for (auto& [name, value] : entries) m_Entries.emplace(std::move(name), MakeEntry(value));
    return true;
}

bool ConfigManager::ParseData(std::string_view text, DataReadProblem& problem) {
    std::vector<std::pair<std::string, std::string>> entries;
    std::vector<size_t> lines;
    TextLines reader(text);
    std::string_view line;
    size_t lineNumber = 0;
    while (reader.Next(line, lineNumber)) {
        std::string_view cells[4];
        // Split reports the full number of cells while only the first four are kept, so a line
        // with six cells fails and the message says 6. For cells "1", "Speed", "note", "12" the
        // entry is Speed with value 12.
        const size_t count = TextLines::Split(line, '\t', [&](size_t i, std::string_view part) {
            if (i < 4) cells[i] = part;
        });
        if (count != 4) {
            problem = {TextUtility::Format("Line {0}: a config line needs 4 tab-separated cells, it has {1}.",
                                           lineNumber, count),
                       engine::LogLevel::Warning};
            return false;
        }
        entries.emplace_back(std::string(cells[1]), std::string(cells[3]));
        lines.push_back(lineNumber);
    }
    return AddAll(entries, lines, "Line", problem);
}

bool ConfigManager::ParseData(std::span<const uint8_t> bytes, DataReadProblem& problem) {
    std::vector<std::pair<std::string, std::string>> entries;
    std::vector<size_t> pairs;
    BinaryReader reader(bytes);
    size_t pair = 0;
    try {
        while (!reader.AtEnd()) {
            // Counted before reading, so a pair that breaks off is reported by its own number,
            // starting at 1.
            ++pair;
            std::string name = reader.ReadString();
            std::string value = reader.ReadString();
            entries.emplace_back(std::move(name), std::move(value));
            pairs.push_back(pair);
        }
    } catch (const std::exception& e) {
        // A read error ends the parse here, and the pairs gathered so far are discarded with the
        // local vector.
        problem = {TextUtility::Format("Pair {0}: {1}", pair, e.what()), engine::LogLevel::Error};
        return false;
    }
    return AddAll(entries, pairs, "Pair", problem);
}

void ConfigManager::Fail(std::string_view assetPath, std::string message, const void* userData,
                         engine::LogLevel level) {
    // Logging comes first because the next line moves the message away.
    engine::Log::Write(level, message);
    if (m_OnFailure) m_OnFailure(ReadFailure{std::string(assetPath), std::move(message), userData});
}

void ConfigManager::ReadData(std::string_view assetPath, const void* userData) {
    const std::optional<std::vector<uint8_t>> asset = m_Source.ReadBytes(assetPath);
    if (!asset) {
        Fail(assetPath, TextUtility::Format("Can not load config from asset '{0}'.", assetPath), userData,
             engine::LogLevel::Warning);
        return;
    }
    DataReadProblem problem;
    bool ok;
    // The ending is compared with exact case, so a name in ".BYTES" is parsed as text.
    if (assetPath.ends_with(".bytes")) {
        ok = ParseData(std::span<const uint8_t>(*asset), problem);
    } else {
        ok = ParseData(std::string_view(reinterpret_cast<const char*>(asset->data()), asset->size()), problem);
    }
    if (!ok) {
        Fail(assetPath, TextUtility::Format("Can not parse config from asset '{0}': {1}", assetPath, problem.Message),
             userData, problem.Level);
        return;
    }
    // Called after the entries are stored, so the callback can already look them up.
    if (m_OnSuccess) m_OnSuccess(ReadSuccess{std::string(assetPath), userData});
}

} // namespace framework
