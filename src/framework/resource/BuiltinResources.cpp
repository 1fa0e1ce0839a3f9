/*
 * Maps a resource name to its asset path and reads that file as JSON. LoadJson goes through the
 * search roots itself, lets the first one that has the file decide, and returns nothing for a
 * missing file or bad JSON, with a different message for each.
 */
#include "framework/resource/BuiltinResources.h"

#include "engine/assets/AssetPaths.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace framework {

std::string BuiltinResources::AssetPath(std::string_view name) {
    return std::string(engine::AssetPaths::kRoot) + "Resources/" + std::string(name) + ".asset";
}

std::optional<nlohmann::json> BuiltinResources::LoadJson(std::string_view name, std::string* error) {
    std::string path = AssetPath(name);
    // Only the shipped folders: a downloaded file must never change the app's own settings
    // (such as where updates come from).
    std::optional<std::string> text;
    std::string relative = path.substr(engine::AssetPaths::kRoot.size());
    if (engine::AssetPaths::IsSafeRelative(relative)) {
        for (const std::string& root : engine::AssetPaths::SearchRoots()) {
            std::filesystem::path file = std::filesystem::path(root) / relative;
            std::error_code ec;
            // With the error_code a root that can't be examined counts as not having the file
            // instead of throwing.
            if (!std::filesystem::is_regular_file(file, ec)) continue;
            std::ifstream in(file, std::ios::binary);
            std::ostringstream ss;
            ss << in.rdbuf();
            if (in) text = ss.str();
            break;
        }
    }
    if (!text) {
        if (error) *error = "'" + path + "' not found";
        return std::nullopt;
    }
    // With exceptions off, bad text, an empty file included, gives a discarded value.
    auto doc = nlohmann::json::parse(*text, nullptr, false);
    if (doc.is_discarded()) {
        if (error) *error = "'" + path + "' is not valid JSON";
        return std::nullopt;
    }
    return doc;
}

} // namespace framework
