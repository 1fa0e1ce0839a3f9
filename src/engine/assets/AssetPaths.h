#pragma once
// The asset root. Game code names assets as "Assets/ZIVAvav/<kind>/<name>"; the engine maps
// that prefix onto the folders that hold the content: first the read-write folder of updated
// resources (when set), then the build's baked output, then the shipped source folder.
// Paths that try to leave a root ("..", absolute parts) are refused.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AssetPaths {
public:
    static constexpr std::string_view kRoot = "Assets/ZIVAvav/";

    // Folders searched, in order. The defaults are the baked and source folders of the build.
    static void SetSearchRoots(std::vector<std::string> roots);
    static const std::vector<std::string>& SearchRoots();
    // Puts a folder in front of the others (updated resources).
    static void SetOverrideRoot(std::string root);

    // The file for an asset path, or nothing when no root has it (or the path is unsafe).
    // Accepts "Assets/ZIVAvav/x/y" and the same without the prefix.
    static std::optional<std::string> Resolve(std::string_view assetPath);
    static bool Exists(std::string_view assetPath) { return Resolve(assetPath).has_value(); }
    // False when the relative part is empty, absolute or climbs out with "..".
    static bool IsSafeRelative(std::string_view relative);

    static std::optional<std::string> ReadText(std::string_view assetPath);
    static std::optional<std::vector<uint8_t>> ReadBytes(std::string_view assetPath);
};

} // namespace engine
