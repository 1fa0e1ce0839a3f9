#include "framework/resource/BuiltinResources.h"

#include "engine/assets/AssetPaths.h"

namespace framework {

std::string BuiltinResources::AssetPath(std::string_view name) {
    return std::string(engine::AssetPaths::kRoot) + "Resources/" + std::string(name) + ".asset";
}

std::optional<nlohmann::json> BuiltinResources::LoadJson(std::string_view name, std::string* error) {
    std::string path = AssetPath(name);
    auto text = engine::AssetPaths::ReadText(path);
    if (!text) {
        if (error) *error = "'" + path + "' not found";
        return std::nullopt;
    }
    auto doc = nlohmann::json::parse(*text, nullptr, false);
    if (doc.is_discarded()) {
        if (error) *error = "'" + path + "' is not valid JSON";
        return std::nullopt;
    }
    return doc;
}

} // namespace framework
