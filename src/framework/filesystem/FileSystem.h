#pragma once
// A read-only file system: many files packed into one file of the game's content, found through
// the asset root. Opened by FileSystemComponent::LoadFileSystem; the index is read and checked
// once when it opens, the files' bytes only when asked for.
//
// Pack layout (all numbers little-endian):
//   "CGFS"  u32 version (1)  u32 file count
//   count x { u16 name length, the name (UTF-8), u64 offset, u64 length }   then the files' bytes
// Offsets count from the start of the pack. A name is a relative path with '/' ("Lang/zh.json");
// it never starts with '/', never holds ".." or ':' and is at most kMaxNameBytes long.
//
// Limits (outside input): at most kMaxFileCount files, the index within the pack, each file
// within the pack, no name twice. A pack that breaks any of them does not open (the reason is
// in the error). ReadFile refuses a file longer than MaxReadBytes() (16 MiB unless set) so one
// bad entry can't make the game hold gigabytes; ReadFileSegment reads at most the length asked,
// cut at the file's end. A pack that shrank on disk after it opened makes reads fail, never
// read past the end. Main thread only.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace framework {

enum class FileSystemAccess { Unspecified = 0, Read = 1, Write = 2, ReadWrite = 3 };

struct FileInfo {
    std::string Name;
    uint64_t Offset = 0;
    uint64_t Length = 0;
};

class FileSystem {
public:
    static constexpr uint32_t kVersion = 1;
    static constexpr uint32_t kMaxFileCount = 65536;
    static constexpr size_t kMaxNameBytes = 1024;

    // Reads and checks the index of the pack at filePath; nullopt and the reason in *error.
    static std::optional<FileSystem> Open(std::string assetPath, std::string filePath, std::string* error);

    // The asset path it was opened by, with the root prefix ("Assets/ZIVAvav/Packs/a.pack").
    const std::string& FullPath() const { return m_AssetPath; }
    FileSystemAccess Access() const { return FileSystemAccess::Read; }
    int FileCount() const { return static_cast<int>(m_Files.size()); }
    bool HasFile(std::string_view name) const { return Find(name) != nullptr; }
    std::optional<FileInfo> GetFileInfo(std::string_view name) const;
    // In the order of the index.
    const std::vector<FileInfo>& GetAllFileInfos() const { return m_Files; }

    uint64_t MaxReadBytes() const { return m_MaxReadBytes; }
    void SetMaxReadBytes(uint64_t bytes) { m_MaxReadBytes = bytes; }

    // The whole file; nullopt (with an error line) when there is no such file, it is longer
    // than MaxReadBytes(), or the pack can't be read.
    std::optional<std::vector<uint8_t>> ReadFile(std::string_view name) const;
    // At most length bytes from offset within the file (fewer at its end, none past it);
    // nullopt as above.
    std::optional<std::vector<uint8_t>> ReadFileSegment(std::string_view name, uint64_t offset, uint64_t length) const;

    static bool IsValidName(std::string_view name);

private:
    const FileInfo* Find(std::string_view name) const;
    std::optional<std::vector<uint8_t>> ReadRange(const FileInfo& file, uint64_t offset, uint64_t length) const;

    std::string m_AssetPath;
    std::string m_FilePath;
    std::vector<FileInfo> m_Files;
    uint64_t m_MaxReadBytes = 16u << 20;
};

} // namespace framework
