#include "framework/resource/VersionList.h"

#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <unordered_set>

namespace framework {

namespace {

bool ParseInt32(std::string_view s, int32_t& out) {
    if (s.empty()) return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

// Splits one line into exactly n tab-separated fields.
bool SplitFields(std::string_view line, size_t n, std::vector<std::string_view>& out) {
    out.clear();
    size_t start = 0;
    for (;;) {
        size_t tab = line.find('\t', start);
        out.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (out.size() > n) return false;
        if (tab == std::string_view::npos) break;
        start = tab + 1;
    }
    return out.size() == n;
}

} // namespace

const VersionListEntry* VersionList::Find(std::string_view name) const {
    for (const auto& e : Entries)
        if (e.Name == name) return &e;
    return nullptr;
}

bool VersionList::IsValidName(std::string_view name) {
    if (name.empty() || name.size() > kMaxNameBytes || name.front() == '/' || name.back() == '/') return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f || c == '\\' || c == ':') return false;
    size_t start = 0;
    for (;;) {
        size_t slash = name.find('/', start);
        std::string_view part =
            name.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

std::string VersionList::Serialize() const {
    std::string out;
    out += std::string(kMagic) + "\t" + std::to_string(kFormat) + "\n";
    out += "InternalResourceVersion\t" + std::to_string(InternalResourceVersion) + "\n";
    out += "Count\t" + std::to_string(Entries.size()) + "\n";
    for (const auto& e : Entries) {
        out += e.Name;
        for (int32_t v : {e.Length, e.HashCode, e.CompressedLength, e.CompressedHashCode}) {
            out += '\t';
            out += std::to_string(v);
        }
        out += '\n';
    }
    return out;
}

std::optional<VersionList> VersionList::Parse(std::string_view text, std::string* error) {
    size_t lineNumber = 0;
    auto fail = [&](const std::string& why) -> std::optional<VersionList> {
        if (error) *error = "line " + std::to_string(lineNumber) + ": " + why;
        return std::nullopt;
    };
    size_t pos = 0;
    auto nextLine = [&](std::string_view& line) {
        if (pos >= text.size()) return false;
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNumber;
        return true;
    };
    std::vector<std::string_view> f;
    std::string_view line;
    int32_t value = 0;

    if (!nextLine(line) || !SplitFields(line, 2, f) || f[0] != kMagic) return fail("not a version list");
    if (!ParseInt32(f[1], value) || value != kFormat) return fail("unknown version list format");
    VersionList list;
    if (!nextLine(line) || !SplitFields(line, 2, f) || f[0] != "InternalResourceVersion" ||
        !ParseInt32(f[1], list.InternalResourceVersion))
        return fail("InternalResourceVersion expected");
    int32_t count = 0;
    if (!nextLine(line) || !SplitFields(line, 2, f) || f[0] != "Count" || !ParseInt32(f[1], count) || count < 0 ||
        static_cast<size_t>(count) > kMaxEntries)
        return fail("Count of at most " + std::to_string(kMaxEntries) + " expected");
    list.Entries.reserve(static_cast<size_t>(count));
    std::unordered_set<std::string_view> seen;
    for (int32_t i = 0; i < count; ++i) {
        if (!nextLine(line)) return fail("the list ends before its " + std::to_string(count) + " entries");
        if (!SplitFields(line, 5, f)) return fail("an entry needs 5 tab-separated fields");
        if (!IsValidName(f[0])) return fail("'" + std::string(f[0]) + "' is not a valid asset name");
        if (!seen.insert(f[0]).second) return fail("'" + std::string(f[0]) + "' is listed twice");
        VersionListEntry e;
        e.Name = std::string(f[0]);
        if (!ParseInt32(f[1], e.Length) || e.Length < 0 || !ParseInt32(f[2], e.HashCode) ||
            !ParseInt32(f[3], e.CompressedLength) || e.CompressedLength < 0 || !ParseInt32(f[4], e.CompressedHashCode))
            return fail("lengths and hash codes must be 32-bit integers, lengths not negative");
        list.Entries.push_back(std::move(e));
    }
    while (nextLine(line))
        if (!line.empty()) return fail("text after the last entry");
    return list;
}

std::string HashHex(int32_t hashCode) {
    char buf[9];
    std::snprintf(buf, sizeof buf, "%08x", static_cast<unsigned>(static_cast<uint32_t>(hashCode)));
    return buf;
}

std::string VersionList::ListFileName(int32_t hashCode) {
    return "VersionList." + HashHex(hashCode) + ".dat";
}

std::string VersionList::FileName(const VersionListEntry& entry) {
    return entry.Name + "." + HashHex(entry.HashCode) + ".dat";
}

int32_t HashCodeOf(std::span<const uint8_t> bytes) {
    uLong crc = crc32(0L, Z_NULL, 0);
    const uint8_t* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        uInt chunk = static_cast<uInt>(std::min<size_t>(left, 1u << 30));
        crc = crc32(crc, p, chunk);
        p += chunk;
        left -= chunk;
    }
    return static_cast<int32_t>(static_cast<uint32_t>(crc));
}

std::vector<uint8_t> Compress(std::span<const uint8_t> bytes) {
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::vector<uint8_t> out(size);
    if (compress2(out.data(), &size, bytes.data(), static_cast<uLong>(bytes.size()), Z_BEST_COMPRESSION) != Z_OK)
        return {};
    out.resize(size);
    return out;
}

std::optional<std::vector<uint8_t>> Decompress(std::span<const uint8_t> compressed, size_t expectedLength,
                                               std::string* error) {
    auto fail = [&](std::string why) -> std::optional<std::vector<uint8_t>> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return fail("can not start decompression");
    // One byte more than expected, so a stream that would grow past it shows as too long.
    std::vector<uint8_t> out(expectedLength + 1);
    z.next_in = const_cast<Bytef*>(compressed.data());
    z.avail_in = static_cast<uInt>(compressed.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    int rc = inflate(&z, Z_FINISH);
    size_t produced = out.size() - z.avail_out;
    bool trailing = z.avail_in != 0;
    bool full = z.avail_out == 0;
    inflateEnd(&z);
    if (rc != Z_STREAM_END) {
        if (produced > expectedLength || (rc == Z_BUF_ERROR && full))
            return fail("the data is longer than " + std::to_string(expectedLength) + " bytes");
        return fail("the compressed data is damaged");
    }
    if (trailing) return fail("the compressed data has bytes after its end");
    if (produced != expectedLength)
        return fail("the data is " + std::to_string(produced) + " bytes, not " + std::to_string(expectedLength));
    out.resize(produced);
    return out;
}

} // namespace framework
