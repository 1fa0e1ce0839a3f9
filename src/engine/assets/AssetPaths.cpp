/*
 * Maps asset names to files on disk by trying a list of root folders in order, and reads the file
 * found. Both readers go through Resolve, so they share its path check and its search order. The
 * roots are process-wide state behind a mutex.
 */
#include "engine/assets/AssetPaths.h"

#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

namespace engine {
namespace fs = std::filesystem;

namespace {
struct Roots {
    std::mutex mutex;
    std::vector<std::string> roots{CATGAME_ASSET_BAKED_DIR, CATGAME_ASSET_SOURCE_DIR};
    std::string overrideRoot;
};
// Built on first use, so it is ready even for calls made during static initialisation.
Roots& R() {
    static Roots r;
    return r;
}
} // namespace

void AssetPaths::SetSearchRoots(std::vector<std::string> roots) {
    std::lock_guard lock(R().mutex);
    R().roots = std::move(roots);
}

const std::vector<std::string>& AssetPaths::SearchRoots() {
    return R().roots;
}

void AssetPaths::SetOverrideRoot(std::string root) {
    std::lock_guard lock(R().mutex);
    R().overrideRoot = std::move(root);
}

// Splits on both slash kinds and compares whole parts: "a/../b" is refused, while "a..b/c" passes.
// The colon test keeps out drive prefixes such as "C:".
bool AssetPaths::IsSafeRelative(std::string_view rel) {
    if (rel.empty() || rel[0] == '/' || rel[0] == '\\') return false;
    if (rel.find(':') != std::string_view::npos) return false;
    size_t start = 0;
    while (start <= rel.size()) {
        size_t end = rel.find_first_of("/\\", start);
        std::string_view part = rel.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (part == "..") return false;
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return true;
}

std::optional<std::string> AssetPaths::Resolve(std::string_view assetPath) {
    std::string_view rel = assetPath;
    if (rel.rfind(kRoot, 0) == 0) rel.remove_prefix(kRoot.size());
    // The check must follow the prefix removal and precede the join: "Assets/ZIVAvav//x" leaves
    // "/x", and joining an absolute path would replace the root instead of extending it.
    if (!IsSafeRelative(rel)) return std::nullopt;
    std::vector<std::string> roots;
    {
        // The roots are copied so that the lock is not held during the disk checks below.
        std::lock_guard lock(R().mutex);
        if (!R().overrideRoot.empty()) roots.push_back(R().overrideRoot);
        roots.insert(roots.end(), R().roots.begin(), R().roots.end());
    }
    for (const auto& root : roots) {
        fs::path p = fs::path(root) / fs::path(std::string(rel));
        std::error_code ec;
        // With an error code, an unreadable or missing root counts as a miss and the search moves
        // on instead of throwing.
        if (fs::is_regular_file(p, ec)) return p.string();
    }
    return std::nullopt;
}

std::optional<std::vector<uint8_t>> AssetPaths::ReadBytes(std::string_view assetPath) {
    auto file = Resolve(assetPath);
    if (!file) return std::nullopt;
    std::ifstream in(*file, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return data;
}

std::optional<std::string> AssetPaths::ReadText(std::string_view assetPath) {
    auto file = Resolve(assetPath);
    if (!file) return std::nullopt;
    // Binary mode keeps line endings as stored. An empty file gives an empty string, not nullopt.
    std::ifstream in(*file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

} // namespace engine
