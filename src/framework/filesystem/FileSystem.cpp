/*
 * Opens a pack by reading its index into memory, then serves whole files or parts of them by name.
 * Open refuses the pack at the first bad entry, so the object it returns holds names that passed
 * IsValidName and ranges that lay within the pack. A read goes from the name through Find to a
 * FileInfo, is checked or cut to the size limit, and ends in ReadRange, which opens the pack anew
 * each time.
 */
#include "framework/filesystem/FileSystem.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <unordered_set>

#include "framework/core/FrameworkLog.h"

namespace framework {

namespace {
template <class T> bool ReadLE(std::istream& in, T& value) {
    uint8_t bytes[sizeof(T)];
    if (!in.read(reinterpret_cast<char*>(bytes), sizeof(T))) return false;
    value = 0;
    // Starts at the last, highest byte, so the result doesn't depend on the machine's byte order:
    // bytes 01 02 give 2, then 2 * 256 + 1 = 513.
    for (size_t i = sizeof(T); i-- > 0;) value = static_cast<T>((value << 8) | bytes[i]);
    return true;
}
} // namespace

bool FileSystem::IsValidName(std::string_view name) {
    if (name.empty() || name.size() > kMaxNameBytes || name[0] == '/' || name[0] == '\\') return false;
    if (name.find(':') != std::string_view::npos || name.find('\0') != std::string_view::npos) return false;
    size_t start = 0;
    // Compares whole parts between separators, so "a/../b" is refused and "a..b" passes. After a
    // closing slash start equals the size, which substr still accepts, giving an empty part.
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        std::string_view part =
            name.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (part == "..") return false;
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return true;
}

std::optional<FileSystem> FileSystem::Open(std::string assetPath, std::string filePath, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<FileSystem> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    std::error_code ec;
    const uint64_t size = std::filesystem::file_size(filePath, ec);
    if (ec) return fail("it can not be read");
    std::ifstream in(filePath, std::ios::binary);
    char magic[4];
    uint32_t version = 0, count = 0;
    if (!in.read(magic, 4) || std::string_view(magic, 4) != "CGFS") return fail("it is no file system");
    if (!ReadLE(in, version) || version != kVersion) return fail("version " + std::to_string(version) + " is unknown");
    if (!ReadLE(in, count)) return fail("the index is cut short");
    // Checked before the reserve below, so a false count can't ask for a huge allocation.
    if (count > kMaxFileCount) return fail(std::to_string(count) + " files are more than it may hold");

    FileSystem fs;
    fs.m_AssetPath = std::move(assetPath);
    fs.m_FilePath = std::move(filePath);
    fs.m_Files.reserve(count);
    std::unordered_set<std::string> names;
    for (uint32_t i = 0; i < count; ++i) {
        uint16_t nameLength = 0;
        if (!ReadLE(in, nameLength)) return fail("the index is cut short");
        if (nameLength > kMaxNameBytes) return fail("entry " + std::to_string(i) + " has a name too long");
        FileInfo info;
        info.Name.resize(nameLength);
        if (!in.read(info.Name.data(), nameLength) || !ReadLE(in, info.Offset) || !ReadLE(in, info.Length))
            return fail("the index is cut short");
        if (!IsValidName(info.Name)) return fail("entry " + std::to_string(i) + " has an invalid name");
        // Subtracts because Offset + Length could wrap around in 64 bits. In a pack of 100 bytes,
        // offset 90 with length 20 fails as 20 > 10; the first test keeps size - Offset from
        // wrapping.
        if (info.Offset > size || info.Length > size - info.Offset)
            return fail("'" + info.Name + "' lies outside the file");
        if (!names.insert(info.Name).second) return fail("'" + info.Name + "' is listed twice");
        fs.m_Files.push_back(std::move(info));
    }
    // The index's end is known only after its last entry, so overlaps need a second pass. An empty
    // file holds no bytes and may point into the index.
    const auto indexEnd = static_cast<uint64_t>(in.tellg());
    for (const FileInfo& f : fs.m_Files)
        if (f.Length > 0 && f.Offset < indexEnd) return fail("'" + f.Name + "' overlaps the index");
    return fs;
}

const FileInfo* FileSystem::Find(std::string_view name) const {
    auto it = std::find_if(m_Files.begin(), m_Files.end(), [&](const FileInfo& f) { return f.Name == name; });
    return it == m_Files.end() ? nullptr : &*it;
}

std::optional<FileInfo> FileSystem::GetFileInfo(std::string_view name) const {
    const FileInfo* f = Find(name);
    return f ? std::optional<FileInfo>(*f) : std::nullopt;
}

std::optional<std::vector<uint8_t>> FileSystem::ReadFile(std::string_view name) const {
    const FileInfo* f = Find(name);
    if (!f) {
        Log::Error("File system '{0}' has no file '{1}'.", m_AssetPath, name);
        return std::nullopt;
    }
    if (f->Length > m_MaxReadBytes) {
        Log::Error("File '{0}' of file system '{1}' is {2} bytes, more than the {3} read at once.", name, m_AssetPath,
                   f->Length, m_MaxReadBytes);
        return std::nullopt;
    }
    return ReadRange(*f, 0, f->Length);
}

std::optional<std::vector<uint8_t>> FileSystem::ReadFileSegment(std::string_view name, uint64_t offset,
                                                                uint64_t length) const {
    const FileInfo* f = Find(name);
    if (!f) {
        Log::Error("File system '{0}' has no file '{1}'.", m_AssetPath, name);
        return std::nullopt;
    }
    // An offset at or past the end is no error but an empty result; the subtraction below relies
    // on this test.
    if (offset >= f->Length) return std::vector<uint8_t>{};
    // For a file of 100 bytes, offset 90 and length 50 give 10 at the default limit.
    length = std::min({length, f->Length - offset, m_MaxReadBytes});
    return ReadRange(*f, offset, length);
}

std::optional<std::vector<uint8_t>> FileSystem::ReadRange(const FileInfo& file, uint64_t offset,
                                                          uint64_t length) const {
    std::ifstream in(m_FilePath, std::ios::binary);
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    // read fails when fewer than length bytes arrive, so a pack cut short since Open gives
    // nullopt, not a partly filled buffer.
    if (in && in.seekg(static_cast<std::streamoff>(file.Offset + offset)) &&
        in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(length)))
        return bytes;
    Log::Error("File '{0}' of file system '{1}' can not be read.", file.Name, m_AssetPath);
    return std::nullopt;
}

} // namespace framework
