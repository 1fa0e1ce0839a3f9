#pragma once
// The framework's file-system component: the read-only file systems (FileSystem.h) the game
// has opened, by the asset path they were opened with.
//
//   LoadFileSystem(assetPath, access)   opens the pack the asset root finds for the path
//       ("Assets/ZIVAvav/..." or the same without the prefix); a path already open gives the
//       one opened before. Null with an error line when the access is not Read (packs of the
//       content are never written), the path is unsafe or missing, or the pack is unreadable.
//   HasFileSystem / GetFileSystem(assetPath)   by the same path (null when not open)
//   DestroyFileSystem(fileSystem | assetPath)  closes it; its pointer is dead afterwards.
//       False when it was not open here.
//   GetAllFileSystems()   in the order they were opened
// The file systems close with the component. Main thread only.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/FrameworkComponent.h"
#include "framework/filesystem/FileSystem.h"

namespace framework {

class FileSystemComponent final : public FrameworkComponent {
public:
    FileSystemComponent() = default;
    FileSystemComponent(const FileSystemComponent&) : FrameworkComponent() {}

    int FileSystemCount() const { return static_cast<int>(m_FileSystems.size()); }
    FileSystem* LoadFileSystem(std::string_view assetPath, FileSystemAccess access = FileSystemAccess::Read);
    bool HasFileSystem(std::string_view assetPath) const { return GetFileSystem(assetPath) != nullptr; }
    FileSystem* GetFileSystem(std::string_view assetPath) const;
    bool DestroyFileSystem(FileSystem* fileSystem);
    bool DestroyFileSystem(std::string_view assetPath) { return DestroyFileSystem(GetFileSystem(assetPath)); }
    std::vector<FileSystem*> GetAllFileSystems() const;

protected:
    void OnTeardown() override { m_FileSystems.clear(); }

private:
    std::vector<std::unique_ptr<FileSystem>> m_FileSystems;
};

} // namespace framework
