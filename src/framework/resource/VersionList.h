#pragma once
// The resource version list: which asset files make up one internal resource version, each with
// its length and hash code, and the length and hash code of its compressed form on the update
// server. The update tool writes it, the resource component reads it.
//
// Text form (UTF-8, "\n" line ends, fields split by one tab):
//   CatGameVersionList\t1
//   InternalResourceVersion\t<int>
//   Count\t<n>
//   <name>\t<length>\t<hashCode>\t<compressedLength>\t<compressedHashCode>     (n lines)
// Names are asset paths below the asset root ("Sprites/Icons/paw_print.png"): relative, with
// '/' between parts, no "..", no back-slash, colon or control character, at most 512 bytes,
// each name once. Lengths are 0 to 2^31 - 1; hash codes are the CRC-32 of the bytes, written as
// a signed 32-bit integer (as "version.json" carries them).
//
// On the server the list and every file are stored zlib-compressed under names that carry the
// hash code of their plain bytes, so a cache never serves an old copy:
//   <prefix>/VersionList.<hash>.dat      <prefix>/<name>.<hash>.dat      (<hash>: 8 lower-case hex)
//
// Parse never throws: a list that breaks any rule above is refused whole with the line and
// the reason.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace framework {

struct VersionListEntry {
    std::string Name;
    int32_t Length = 0;
    int32_t HashCode = 0;
    int32_t CompressedLength = 0;
    int32_t CompressedHashCode = 0;
};

struct VersionList {
    static constexpr std::string_view kMagic = "CatGameVersionList";
    static constexpr int kFormat = 1;
    static constexpr size_t kMaxNameBytes = 512;
    static constexpr size_t kMaxEntries = 200000;

    int32_t InternalResourceVersion = 0;
    std::vector<VersionListEntry> Entries;

    // nullptr when absent.
    const VersionListEntry* Find(std::string_view name) const;
    std::string Serialize() const;
    // The list; nothing, with "line <n>: <reason>" in error, when the text breaks a rule.
    static std::optional<VersionList> Parse(std::string_view text, std::string* error = nullptr);
    // The name rule above.
    static bool IsValidName(std::string_view name);

    // Server file names.
    static std::string ListFileName(int32_t hashCode);
    static std::string FileName(const VersionListEntry& entry);
};

// CRC-32 (zlib's) of bytes, as a signed 32-bit integer.
int32_t HashCodeOf(std::span<const uint8_t> bytes);
std::string HashHex(int32_t hashCode);
// zlib stream of the bytes at the best compression.
std::vector<uint8_t> Compress(std::span<const uint8_t> bytes);
// The plain bytes of a zlib stream that must come to exactly expectedLength bytes; nothing, with
// the reason in error, for a broken stream or any other length (never more is produced).
std::optional<std::vector<uint8_t>> Decompress(std::span<const uint8_t> compressed, size_t expectedLength,
                                               std::string* error = nullptr);

} // namespace framework
