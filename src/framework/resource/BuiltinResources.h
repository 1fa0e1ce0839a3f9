#pragma once
// The built-in resources: data assets that ship inside the app and are read before any resource
// update, such as the application settings. Each is a JSON document at
// "Assets/ZIVAvav/Resources/<name>.asset", found in the shipped asset folders only: the folder
// of updated resources is never read for them.
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace framework {

class BuiltinResources {
public:
    static std::string AssetPath(std::string_view name);
    // The parsed document; nothing, with the reason in error, when the asset is missing or is
    // not valid JSON.
    static std::optional<nlohmann::json> LoadJson(std::string_view name, std::string* error = nullptr);
};

} // namespace framework
