#pragma once
// Loading configuration files, and the typed getters over the configuration store.
//
// LoadConfig(cfg, name, group, useBytes, userData) reads "Assets/ZIVAvav/Config/{file}.bytes"
// (binary) or ".txt" (text), where the file is the A/B variant "name#group" when the group is
// usable and the variant exists (the same rules as DataTableExtension::LoadDataTable, without the
// class look-up and the "_" rule). The store reports the outcome through its callbacks with
// userData. It returns the asset path it reads.
//
// The getters parse the entry's value text with the cell reader of their kind
// (DataTableExtension.h) and return the default when the store has no such entry. A value that
// does not parse is logged as a warning and gives the default too: configuration arrives with
// resource updates and must not stop the caller.
#include "engine/math/Math.h"

#include <string>
#include <string_view>
#include <vector>

namespace framework {
class ConfigManager;
}

namespace data {

class ConfigExtension {
public:
    static std::string LoadConfig(framework::ConfigManager& cfg, std::string_view name, std::string_view abTestGroup,
                                  bool useBytes, const void* userData);
    // The same with the group from the settings (GetABTestGroup, ABTestGroup.h).
    static std::string LoadConfig(framework::ConfigManager& cfg, std::string_view name, bool useBytes,
                                  const void* userData);

    static engine::Vector2Int GetVector2Int(const framework::ConfigManager& cfg, std::string_view key,
                                            engine::Vector2Int defaultValue = {});
    static engine::Vector2 GetVector2(const framework::ConfigManager& cfg, std::string_view key,
                                      engine::Vector2 defaultValue = {});
    static engine::Vector3 GetVector3(const framework::ConfigManager& cfg, std::string_view key,
                                      engine::Vector3 defaultValue = {});
    // A value without any list (blank) gives an empty list.
    template <class T>
    static std::vector<T> GetArray(const framework::ConfigManager& cfg, std::string_view key,
                                   std::vector<T> defaultValue);
    static std::vector<engine::Vector2> GetVector2Array(const framework::ConfigManager& cfg, std::string_view key,
                                                        std::vector<engine::Vector2> defaultArr);
    static std::vector<engine::Vector2Int> GetVector2IntArray(const framework::ConfigManager& cfg, std::string_view key,
                                                              std::vector<engine::Vector2Int> defaultArr);

private:
    static const std::string* ValueOf(const framework::ConfigManager& cfg, std::string_view key);
    static void WarnUnreadable(std::string_view key, std::string_view reason);
};

} // namespace data

#include "data/tables/DataTableExtension.h"

namespace data {

template <class T>
std::vector<T> ConfigExtension::GetArray(const framework::ConfigManager& cfg, std::string_view key,
                                         std::vector<T> defaultValue) {
    const std::string* value = ValueOf(cfg, key);
    if (!value) return defaultValue;
    auto list = DataTableExtension::ParseArray<T>(*value);
    return list ? std::move(*list) : std::vector<T>();
}

} // namespace data
