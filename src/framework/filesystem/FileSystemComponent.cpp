/*
 * Keeps the open packs in a list and hands out plain pointers to them. Paths are first brought to
 * one form by Key, which is stored in the FileSystem as its FullPath and compared on each lookup,
 * so both spellings of a path reach the same object. The component owns the packs; callers'
 * pointers end with DestroyFileSystem or teardown.
 */
#include "framework/filesystem/FileSystemComponent.h"

#include <algorithm>

#include "engine/assets/AssetPaths.h"
#include "framework/core/FrameworkLog.h"

namespace framework {

namespace {
// "Assets/ZIVAvav/Packs/a.pack" and "Packs/a.pack" are the same pack, known by the first.
std::string Key(std::string_view assetPath) {
    if (assetPath.starts_with(engine::AssetPaths::kRoot)) assetPath.remove_prefix(engine::AssetPaths::kRoot.size());
    return std::string(engine::AssetPaths::kRoot) + std::string(assetPath);
}
} // namespace

FileSystem* FileSystemComponent::LoadFileSystem(std::string_view assetPath, FileSystemAccess access) {
    if (access != FileSystemAccess::Read) {
        Log::Error("File system '{0}' can only be opened for reading.", assetPath);
        return nullptr;
    }
    // Comes before Resolve and Open, so a second load shares the object, its read limit included,
    // without reading the index again.
    if (FileSystem* open = GetFileSystem(assetPath)) return open;
    std::optional<std::string> file = engine::AssetPaths::Resolve(assetPath);
    if (!file) {
        Log::Error("File system '{0}' does not exist.", assetPath);
        return nullptr;
    }
    std::string error;
    std::optional<FileSystem> fs = FileSystem::Open(Key(assetPath), *file, &error);
    if (!fs) {
        Log::Error("File system '{0}' can not be opened: {1}.", assetPath, error);
        return nullptr;
    }
    // Each pack has its own allocation, so pointers given out earlier stay valid when the vector
    // grows.
    m_FileSystems.push_back(std::make_unique<FileSystem>(std::move(*fs)));
    return m_FileSystems.back().get();
}

FileSystem* FileSystemComponent::GetFileSystem(std::string_view assetPath) const {
    const std::string key = Key(assetPath);
    for (const auto& fs : m_FileSystems)
        if (fs->FullPath() == key) return fs.get();
    return nullptr;
}

bool FileSystemComponent::DestroyFileSystem(FileSystem* fileSystem) {
    auto it = std::find_if(m_FileSystems.begin(), m_FileSystems.end(),
                           [&](const auto& fs) { return fs.get() == fileSystem; });
    // Null arrives here when the overload taking a path finds no open pack.
    if (!fileSystem || it == m_FileSystems.end()) return false;
    m_FileSystems.erase(it);
    return true;
}

std::vector<FileSystem*> FileSystemComponent::GetAllFileSystems() const {
    std::vector<FileSystem*> all;
    for (const auto& fs : m_FileSystems) all.push_back(fs.get());
    return all;
}

} // namespace framework
