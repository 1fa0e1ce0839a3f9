#pragma once
// How the data-table and configuration stores reach their files: the resource facade's two
// questions, whether an asset exists and what its bytes are. The default source is the engine's
// asset folders (updated resources first, then the build's baked assets, then the shipped
// assets); tests and the resource component put their own in.
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace framework {

struct AssetSource {
    // False when the asset does not exist.
    std::function<bool(std::string_view assetPath)> HasAsset;
    // The asset's bytes; nothing when it does not exist or cannot be read.
    std::function<std::optional<std::vector<uint8_t>>(std::string_view assetPath)> ReadBytes;

    static AssetSource EngineAssets();
};

} // namespace framework
