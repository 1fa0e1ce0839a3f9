/*
 * Maps a C++ type to its loader and uses that to turn an asset path into a typed Asset handle.
 * RegisterBuiltinAssetTypes fills the table with the framework's types, DefaultTypeFor derives a
 * type from a path, and Load runs the loader of the type it is given. The header's Register
 * template wraps each typed loader so that the table can store them all alike.
 */
#include "framework/resource/Asset.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <map>

#include "engine/anim/AnimationClip.h"
#include "engine/assets/AssetPaths.h"
#include "engine/assets/Serialization.h"
#include "engine/render/Texture2D.h"
#include "framework/core/TypeName.h"

namespace framework {

namespace {
struct TypeEntry {
    std::string name;
    std::function<Asset(const std::string&, std::string&)> load;
};
std::map<std::type_index, TypeEntry>& Types() {
    static std::map<std::type_index, TypeEntry> types;
    return types;
}

// Returns the extension with its dot in lower case, or an empty string. A dot before the last
// slash belongs to a folder: "a.b/File" gives an empty string, "a.b/File.PNG" gives ".png".
std::string LowerExtension(std::string_view path) {
    size_t slash = path.find_last_of("/\\");
    size_t dot = path.find_last_of('.');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
    std::string ext(path.substr(dot));
    // The unsigned char parameter matters: tolower is undefined for the negative values a plain
    // char may hold for non-ASCII bytes.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}
} // namespace

engine::GameObject* PrefabAsset::Instantiate(engine::Transform* parent) const {
    if (!Document) return nullptr;
    return engine::PrefabLoader::Instantiate(*Document, parent, nullptr, AssetPath);
}

void AssetTypes::Add(std::type_index type, std::string typeName, ErasedLoader loader) {
    // Assigning through operator[] overwrites an existing entry, where emplace would keep the old
    // loader.
    Types()[type] = TypeEntry{std::move(typeName), std::move(loader)};
}

bool AssetTypes::Has(std::type_index type) {
    return Types().count(type) > 0;
}

std::string AssetTypes::NameOf(std::type_index type) {
    auto it = Types().find(type);
    return it != Types().end() ? it->second.name : TypeName(type);
}

std::type_index AssetTypes::DefaultTypeFor(std::string_view assetPath) {
    std::string ext = LowerExtension(assetPath);
    if (ext == ".prefab") return typeid(PrefabAsset);
    // An image path gives the texture, so a Sprite has to be asked for by type.
    if (ext == ".png" || ext == ".jpg" || ext == ".jpeg") return typeid(engine::Texture2D);
    if (ext == ".anim") return typeid(engine::AnimationClip);
    return typeid(TextAsset);
}

Asset AssetTypes::Load(std::type_index type, const std::string& assetPath, std::string& error) {
    auto it = Types().find(type);
    if (it == Types().end()) {
        error = "Asset type '" + TypeName(type) + "' can't be loaded: no loader is registered for it.";
        return {};
    }
    Asset asset = it->second.load(assetPath, error);
    // The loader's own reason wins. This general line serves loaders that return nothing and leave
    // error alone, as the Texture2D one does. Pass error in empty, since text already in it would
    // be taken for the reason.
    if (!asset && error.empty()) error = "Asset '" + assetPath + "' can't be loaded as " + it->second.name + ".";
    return asset;
}

void RegisterBuiltinAssetTypes() {
    // Later calls must not register again, as that would overwrite a loader an upper layer has
    // since put in for one of these types. Such a replacement therefore has to come after the
    // first call.
    static bool done = false;
    if (done) return;
    done = true;
    AssetTypes::Register<engine::Texture2D>(
        "Texture2D", [](const std::string& path, std::string&) { return engine::Texture2D::LoadAsset(path); });
    AssetTypes::Register<engine::Sprite>(
        "Sprite", [](const std::string& path, std::string&) { return engine::Sprite::LoadAsset(path); });
    AssetTypes::Register<engine::AnimationClip>(
        "AnimationClip", [](const std::string& path, std::string&) { return engine::AnimationClip::LoadAsset(path); });
    AssetTypes::Register<PrefabAsset>("PrefabAsset",
                                      [](const std::string& path, std::string&) -> std::shared_ptr<PrefabAsset> {
                                          auto doc = engine::PrefabLoader::LoadDocument(path);
                                          // Without this check a failed load would give a
                                          // non-empty handle around a null Document.
                                          if (!doc) return nullptr;
                                          return std::make_shared<PrefabAsset>(PrefabAsset{path, std::move(doc)});
                                      });
    AssetTypes::Register<TextAsset>("TextAsset",
                                    [](const std::string& path, std::string& error) -> std::shared_ptr<TextAsset> {
                                        auto bytes = engine::AssetPaths::ReadBytes(path);
                                        // Only a failed read is an error; a file read as zero
                                        // bytes still gives a TextAsset, with empty Bytes.
                                        if (!bytes) {
                                            error = "Asset '" + path + "' can't be read.";
                                            return nullptr;
                                        }
                                        return std::make_shared<TextAsset>(TextAsset{path, std::move(*bytes)});
                                    });
}

} // namespace framework
