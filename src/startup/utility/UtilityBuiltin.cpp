/*
 * Produces ids, asset paths, display text, zip archives and digested or enciphered bytes for the
 * rest of the program through independent static helpers. Three things outlive a call: the id
 * counter, the random engine in RandomIndex, and the DES cipher with its providers, which is set
 * up on first use. Both DES directions go through RunDes, with Hex and FromHex turning bytes into
 * text and back, and Decompress passes each entry name through SafeEntryPath before it writes.
 * File, zip and cipher failures are logged and come back as false or an empty result, while JSON
 * parse errors are thrown to the caller.
 */
#include "startup/utility/UtilityBuiltin.h"

#include "engine/core/Log.h"
#include "engine/text/Ascii.h"
#include "engine/text/Format.h"
#include "engine/text/NumberFormat.h"
#include "engine/text/Utf8.h"
#include "framework/helpers/ITextHelper.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/provider.h>
#include <zip.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>

namespace startup {

namespace fs = std::filesystem;
using framework::TextUtility;

// Holds the last id given out, so 0 means that none has been given yet.
int32_t UtilityBuiltin::m_EntityId = 0;

// Increments before returning, which makes the first id 1. The sum is done unsigned because signed
// overflow is undefined: after 2147483647 comes -2147483648.
int32_t UtilityBuiltin::GenerateEntityId() {
    // Wraps instead of overflowing; two billion ids are far beyond a run.
    m_EntityId = static_cast<int32_t>(static_cast<uint32_t>(m_EntityId) + 1u);
    return m_EntityId;
}

std::string UtilityBuiltin::GetTimeStamp() {
    using namespace std::chrono;
    // Keeps the fraction of the clock's own tick so that the next line can round it; a cast to
    // whole seconds here would cut it off.
    const double seconds = duration<double>(system_clock::now().time_since_epoch()).count();
    // Under the default rounding mode nearbyint sends ties to the even neighbour: 2.5 gives 2 and
    // 3.5 gives 4.
    return std::to_string(static_cast<int64_t>(std::nearbyint(seconds)));
}

// ---- asset paths -----------------------------------------------------------------------------

std::string UtilityBuiltin::AssetsPath::GetDataTablePath(std::string_view name, bool useBytes) {
    // The flag only picks the extension: "Item" gives "Assets/ZIVAvav/DataTable/Item.bytes" with
    // it and "Item.txt" in the same folder without it.
    return TextUtility::Format("Assets/ZIVAvav/DataTable/{0}.{1}", name, useBytes ? "bytes" : "txt");
}
std::string UtilityBuiltin::AssetsPath::GetConfigPath(std::string_view name, bool useBytes) {
    return TextUtility::Format("Assets/ZIVAvav/Config/{0}.{1}", name, useBytes ? "bytes" : "txt");
}
std::string UtilityBuiltin::AssetsPath::GetLanguagePath(std::string_view name, bool useBytes) {
    // The readable form of a language file is JSON, unlike the tables and configs above, which use
    // txt.
    return TextUtility::Format("Assets/ZIVAvav/Language/{0}.{1}", name, useBytes ? "bytes" : "json");
}
std::string UtilityBuiltin::AssetsPath::GetSoundPath(std::string_view name) {
    return TextUtility::Format("Assets/ZIVAvav/Audio/{0}", name);
}
std::string UtilityBuiltin::AssetsPath::GetTexturePath(std::string_view name) {
    return TextUtility::Format("Assets/ZIVAvav/Textures/{0}", name);
}
std::string UtilityBuiltin::AssetsPath::GetSpritesPath(std::string_view name) {
    return TextUtility::Format("Assets/ZIVAvav/Sprites/{0}", name);
}
std::string UtilityBuiltin::AssetsPath::GetEntityPath(std::string_view name) {
    return TextUtility::Format("Assets/ZIVAvav/Prefabs/Entity/{0}.prefab", name);
}
std::string UtilityBuiltin::AssetsPath::GetUIFormPath(std::string_view name) {
    return TextUtility::Format("Assets/ZIVAvav/Prefabs/UI/{0}.prefab", name);
}
std::string UtilityBuiltin::AssetsPath::GetPrefab(std::string_view name) {
    return TextUtility::Format("Assets/ZIVAvav/Prefabs/{0}.prefab", name);
}
std::string UtilityBuiltin::AssetsPath::GetScenePath(std::string_view name) {
    return TextUtility::Format("Assets/ZIVAvav/Scene/{0}.scene", name);
}
std::string UtilityBuiltin::AssetsPath::GetScriptableAsset(std::string_view name) {
    return TextUtility::Format("Assets/ZIVAvav/ScriptableAssets/{0}.asset", name);
}
std::string UtilityBuiltin::AssetsPath::GetScriptableConfigPath(std::string_view name) {
    // Forwards instead of repeating the pattern, so configs and other data assets stay in one
    // folder if it changes.
    return GetScriptableAsset(name);
}
std::string UtilityBuiltin::AssetsPath::GetMaterialPath(std::string_view name) {
    return TextUtility::Format("Assets/ZIVAvav/Material/{0}.mat", name);
}
std::string UtilityBuiltin::AssetsPath::GetHotfixDll(std::string_view name) {
    // Always appends ".bytes", even to a name that has an extension: "Game.dll" gives
    // "Game.dll.bytes".
    return TextUtility::Format("Assets/ZIVAvav/HotfixDlls/{0}.bytes", name);
}

// For the parts "a\", "", "b" and "c/" the text grows as "a\", "a\b", "a\b/c/" and ends as
// "a/b/c/". Only the end of the text so far is checked, so a slash at the start of a later part is
// kept as well: "a" and "/b" give "a//b".
std::string UtilityBuiltin::AssetsPath::GetCombinePath(std::initializer_list<std::string_view> parts) {
    std::string path;
    for (std::string_view part : parts) {
        if (part.empty()) continue;
        if (!path.empty() && path.back() != '/' && path.back() != '\\') path.push_back('/');
        path.append(part);
    }
    // Runs after joining so that back-slashes inside the parts are turned too, not just those at
    // the joints.
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

// ---- values ----------------------------------------------------------------------------------

std::string UtilityBuiltin::Valuer::ToCoins(int32_t num) {
    // The amount divided by 10^shift, exactly: the pattern's rounding then sees the true decimal.
    const auto scaled = [num](int shift, std::string_view pattern) {
        // Moves the decimal point instead of dividing in binary: as a double, 1.005 lies slightly
        // below its decimal value and would round to 1 instead of 1.01.
        engine::text::DecimalNumber n = engine::text::DecimalNumber::FromInt64(num);
        n.ShiftDecimal(-shift);
        return engine::text::FormatNumber(n, pattern);
    };
    // The largest limit is tested first and the first match wins, so the order matters.
    // 123,456,789 becomes 123.456789 and shows as 123.5M; 1,234,567 shows as 1.23M. Negative
    // amounts fail every test and take the plain grouped pattern, however large they are.
    if (num >= 100000000) return scaled(6, "0.#M");
    if (num >= 1000000) return scaled(6, "0.##M");
    if (num >= 100000) return scaled(3, "0K");
    if (num >= 1000) return scaled(3, "0.##K");
    return scaled(0, "#,0");
}

std::string UtilityBuiltin::Valuer::ToCoins(float num) {
    // Rounds before the unit is chosen, so 999.5 becomes 1000 and shows as 1K.
    return ToCoins(RoundToInt(num));
}

int32_t UtilityBuiltin::Valuer::RoundToInt(float value) {
    // Must come first: comparisons with NaN are false, so it would pass both limits below and
    // reach a cast that is undefined for it.
    if (std::isnan(value)) return 0;
    const double r = std::round(static_cast<double>(value)); // halves away from zero
    // The limits are compared as doubles, which hold both exactly; a float can't hold 2147483647.
    // Casting a value outside them would be undefined.
    if (r >= 2147483647.0) return INT32_MAX;
    if (r <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(r);
}

std::string UtilityBuiltin::Valuer::GetByteLengthString(int64_t byteLength) {
    if (byteLength < 1024) return TextUtility::Format("{0} Bytes", byteLength);
    static constexpr const char* kUnits[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
    double value = static_cast<double>(byteLength);
    int unit = -1;
    // The early return guarantees at least one pass, so unit is never -1 when it indexes kUnits;
    // the limit of 5 keeps it on the last entry. The unit is chosen before the text is rounded, so
    // 1,048,575 bytes give "1024.00 KB", not "1.00 MB".
    while (unit < 5 && value >= 1024.0) {
        value /= 1024.0;
        ++unit;
    }
    return TextUtility::Format("{0:F2} {1}", value, kUnits[unit]);
}

// Splits the text into characters first so that a multi-byte character is kept or starred as a
// whole. "abcdefgh" gives "abc***gh" and "abcd" gives "a**d".
std::string UtilityBuiltin::Valuer::HideChars(std::string_view str) {
    std::vector<std::pair<size_t, size_t>> chars; // byte offset and length of each character
    for (size_t pos = 0; pos < str.size();) {
        const size_t start = pos;
        // Moves pos past the character it reads; the loop has no other step.
        engine::text::DecodeUtf8(str, pos);
        chars.emplace_back(start, pos - start);
    }
    const size_t n = chars.size();
    // With fewer than three characters, the first and last are the whole text and nothing is left
    // to hide.
    if (n < 3) return std::string(str);
    const size_t keepFront = n >= 6 ? 3 : 1;
    const size_t keepBack = n >= 6 ? 2 : 1;
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        if (i < keepFront || i >= n - keepBack)
            out.append(str.substr(chars[i].first, chars[i].second));
        else
            out.push_back('*');
    }
    return out;
}

std::string UtilityBuiltin::Valuer::ToUsd(float usd) {
    return TextUtility::Format("{0:N2}", usd);
}

std::string UtilityBuiltin::Valuer::ToUsd(int64_t usdCent) {
    engine::text::DecimalNumber n = engine::text::DecimalNumber::FromInt64(usdCent);
    // Two places to the left turn cents into units without a binary fraction: 123456 becomes
    // 1234.56.
    n.ShiftDecimal(-2);
    return engine::text::FormatNumber(n, "N2");
}

std::string UtilityBuiltin::Valuer::Float2String(float v, int dotNum) {
    // Infinity and NaN also go to the general text, since fmod gives no useful remainder for them.
    if (std::isfinite(v) && std::fmod(v, 1.0f) != 0.0f) {
        const int decimals = std::clamp(dotNum, 0, 99);
        // The inner call builds the pattern for the outer one: doubled braces come out as single
        // ones, so 2 decimals give "{0:N2}", and 1.5 then shows as "1.50".
        return TextUtility::Format(TextUtility::Format("{{0:N{0}}}", decimals), v);
    }
    return TextUtility::Format("{0}", v);
}

// 3725.9 is cut to 3725 and splits into 1 h, 2 min and 5 s, giving "01:02:05". The hour is taken
// modulo 24, so 90000 s (25 h) also starts again at "01:00:00".
std::string UtilityBuiltin::Valuer::ToTime(double seconds) {
    if (!std::isfinite(seconds)) seconds = 0;
    // The cap keeps the cast below within the 64-bit range for huge inputs.
    const double whole = std::min(std::trunc(std::fabs(seconds)), 1e15);
    const auto total = static_cast<int64_t>(whole);
    const int64_t h = (total / 3600) % 24, m = (total / 60) % 60, s = total % 60;
    return TextUtility::Format("{0:D2}:{1:D2}:{2:D2}", h, m, s);
}

// ---- JSON ------------------------------------------------------------------------------------

nlohmann::ordered_json UtilityBuiltin::Json::ToObject(std::string_view json) {
    return nlohmann::ordered_json::parse(json);
}

// ---- zip -------------------------------------------------------------------------------------

namespace {

// The entry's path below the folder, or nothing when it is absolute or climbs out.
std::optional<fs::path> SafeEntryPath(std::string_view name) {
    // An empty name is refused as well, which also covers an entry whose name can't be read, since
    // Decompress passes that as empty text.
    if (name.empty()) return std::nullopt;
    if (name.front() == '/' || name.front() == '\\') return std::nullopt;
    // Any name with a colon in second place is refused, whatever stands before it.
    if (name.size() >= 2 && name[1] == ':') return std::nullopt; // a drive letter
    fs::path relative;
    size_t start = 0;
    // The test is <= so that a name ending in a slash gets one last, empty part, which is skipped.
    // After the final part start becomes size + 1 and the loop ends.
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = name.size();
        const std::string_view part = name.substr(start, end - start);
        if (part == "..") return std::nullopt;
        // Rebuilds the path from its real parts: "a//./b" becomes "a/b", and "./" becomes an empty
        // path, which Decompress treats as a folder.
        if (!part.empty() && part != ".") relative /= std::string(part);
        start = end + 1;
    }
    return relative;
}

} // namespace

// Adds each file to the archive as a source to be read later; libzip reads the files and writes
// the archive in zip_close, so they must still be there at that point.
bool UtilityBuiltin::Zip::Compress(const std::string& zipDir, const std::string& outputZipFile) {
    std::error_code ec;
    if (!fs::is_directory(zipDir, ec)) return false;
    int err = 0;
    // The truncate flag ignores the content of an archive already at this path, so old entries are
    // not mixed with the new ones.
    zip_t* archive = zip_open(outputZipFile.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!archive) {
        engine::Log::Error(TextUtility::Format("zip file can not be created:{0}", outputZipFile));
        return false;
    }
    // Taken once, so all entries of an archive carry the same time instead of the files' own.
    const time_t now = std::time(nullptr);
    bool ok = true;
    for (auto it = fs::recursive_directory_iterator(zipDir, ec); ok && !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        // Folders get no entry of their own; they survive only as part of file names, so an empty
        // folder is left out.
        if (!it->is_regular_file(ec)) continue;
        // The generic form uses forward slashes on every platform, as zip names need:
        // "out/ui/a.png" under "out" becomes "ui/a.png".
        const std::string name = fs::relative(it->path(), zipDir, ec).generic_string();
        zip_source_t* source = zip_source_file(archive, it->path().c_str(), 0, -1);
        if (!source) {
            ok = false;
            break;
        }
        const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // zip_file_add takes over the source only when it succeeds, so it is freed here on
            // failure and must not be freed after success.
            zip_source_free(source);
            ok = false;
            break;
        }
        zip_file_set_mtime(archive, static_cast<zip_uint64_t>(index), now, 0);
    }
    // An error while opening or advancing the iterator also ends the loop, looking just like a
    // normal end; this turns it into a failure.
    if (ec) ok = false;
    if (!ok) {
        engine::Log::Error(TextUtility::Format("zip file can not be written:{0}", outputZipFile));
        zip_discard(archive);
        return false;
    }
    if (zip_close(archive) != 0) {
        engine::Log::Error(TextUtility::Format("zip file can not be written:{0}", outputZipFile));
        // A failed zip_close leaves the archive open, so it still has to be released.
        zip_discard(archive);
        return false;
    }
    return true;
}

// Works in two passes: the first checks all names and collects their paths, the second writes. A
// failure in the second pass stops at once and leaves the entries already written on disk.
bool UtilityBuiltin::Zip::Decompress(const std::string& zipFile, const std::string& unzipDir) {
    std::error_code ec;
    if (!fs::is_regular_file(zipFile, ec)) {
        engine::Log::Error(TextUtility::Format("zip file is not exist:{0}", zipFile));
        return false;
    }
    int err = 0;
    // The archive is only read, so discarding it on every return path loses nothing.
    std::unique_ptr<zip_t, void (*)(zip_t*)> archive(zip_open(zipFile.c_str(), ZIP_RDONLY, &err),
                                                     [](zip_t* z) { zip_discard(z); });
    if (!archive) {
        engine::Log::Error(TextUtility::Format("zip file can not be read:{0}", zipFile));
        return false;
    }
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    // Check every name before writing anything, so that a hostile archive leaves no trace.
    std::vector<std::pair<zip_uint64_t, fs::path>> entries;
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(archive.get(), static_cast<zip_uint64_t>(i), 0);
        const std::string_view entryName = name ? name : "";
        const std::optional<fs::path> relative = SafeEntryPath(entryName);
        if (!relative) {
            engine::Log::Error(TextUtility::Format("zip entry leaves the target folder:{0}", entryName));
            return false;
        }
        // The index is kept because the cleaned path no longer matches the stored name and can't
        // be used to find the entry.
        entries.emplace_back(static_cast<zip_uint64_t>(i), *relative);
    }
    const fs::path root(unzipDir);
    for (const auto& [index, relative] : entries) {
        // The raw name is read again because cleaning removed the trailing slash that marks a
        // folder. It can't be null here: the first pass has refused such entries.
        const char* name = zip_get_name(archive.get(), index, 0);
        const bool folderOnly = std::string_view(name).ends_with('/') || relative.empty();
        const fs::path target = root / relative;
        // Archives need not list folders before their files, so the parent is made for each file.
        // If that fails, opening the target below fails and is reported there.
        fs::create_directories(folderOnly ? target : target.parent_path(), ec);
        if (folderOnly) continue;
        std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> file(zip_fopen_index(archive.get(), index, 0), zip_fclose);
        // Replaces a file that already exists; an entry without data still leaves an empty file.
        std::ofstream outFile(target, std::ios::binary | std::ios::trunc);
        if (!file || !outFile) {
            engine::Log::Error(TextUtility::Format("zip entry can not be written:{0}", target.string()));
            return false;
        }
        char buffer[16384];
        zip_int64_t read;
        while ((read = zip_fread(file.get(), buffer, sizeof buffer)) > 0) outFile.write(buffer, read);
        // A negative count means that libzip could not deliver the data. The stream's failure flag
        // stays set, so one test after the loop catches a write that failed inside it.
        if (read < 0 || !outFile) {
            engine::Log::Error(TextUtility::Format("zip entry can not be written:{0}", target.string()));
            return false;
        }
    }
    return true;
}

// ---- geometry and colour ---------------------------------------------------------------------

float UtilityBuiltin::CurvePath::GetPathLength(std::span<const engine::Vector3> pathPoints, bool isLoop) {
    const auto distance = [](engine::Vector3 a, engine::Vector3 b) {
        const engine::Vector3 d = b - a;
        return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    };
    float length = 0;
    // Starting at 1 makes the length 0 for no points or a single one. The four corners of a unit
    // square give 3 open and 4 as a loop.
    for (size_t i = 1; i < pathPoints.size(); ++i) length += distance(pathPoints[i - 1], pathPoints[i]);
    // The size test also keeps back() and front() from being called on an empty span.
    if (isLoop && pathPoints.size() > 1) length += distance(pathPoints.back(), pathPoints.front());
    return length;
}

float UtilityBuiltin::ColorExt::Difference(const engine::Color& c1, const engine::Color& c2) {
    const double r1 = c1.r * 255.0, g1 = c1.g * 255.0, b1 = c1.b * 255.0;
    const double r2 = c2.r * 255.0, g2 = c2.g * 255.0, b2 = c2.b * 255.0;
    const double meanRed = (r1 + r2) / 2.0;
    const double dr = r1 - r2, dg = g1 - g2, db = b1 - b2;
    // The three weights add up to 9 whatever the mean red is, so the largest sum is 9 * 255 * 255
    // and its root is 765, the divisor below. Black against white has a mean of 127.5, weights
    // 2.5, 4 and 2.5, and gives exactly 1.
    const double sum = (2.0 + meanRed / 255.0) * dr * dr + 4.0 * dg * dg + (2.0 + (255.0 - meanRed) / 255.0) * db * db;
    return static_cast<float>(std::sqrt(sum) / 765.0);
}

int UtilityBuiltin::ArrayExt::RandomIndex(int maxInclusive) {
    // Seeded once and kept, so successive calls continue one sequence. maxInclusive must not be
    // negative; Disorder passes at least 1.
    static std::mt19937 engine{std::random_device{}()};
    return std::uniform_int_distribution<int>(0, maxInclusive)(engine);
}

// ---- hashing and ciphers ---------------------------------------------------------------------

namespace {

// Writes two digits per byte, high half first, so 0x4F gives "4F". The low half is passed
// unmasked, so HexDigit has to look at the low four bits only.
std::string Hex(const unsigned char* data, size_t size) {
    std::string out;
    out.reserve(size * 2);
    for (size_t i = 0; i < size; ++i) {
        out.push_back(engine::text::HexDigit(data[i] >> 4));
        out.push_back(engine::text::HexDigit(data[i]));
    }
    return out;
}

// Reads pairs of digits: "4F" gives 4 * 16 + 15 = 79. Empty text succeeds with no bytes. After a
// bad digit out holds the bytes read so far, so callers must use it only on true.
bool FromHex(std::string_view text, std::vector<unsigned char>& out) {
    if (text.size() % 2 != 0) return false;
    out.clear();
    for (size_t i = 0; i < text.size(); i += 2) {
        const int hi = engine::text::HexDigitValue(text[i]), lo = engine::text::HexDigitValue(text[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out.push_back(static_cast<unsigned char>(hi * 16 + lo));
    }
    return true;
}

// Reports the oldest queued error, then empties the queue so that leftovers don't show up as the
// reason for a later failure. The fallback is used when OpenSSL queued nothing.
std::string OpenSslError(const char* fallback) {
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0) return fallback;
    char buf[256];
    ERR_error_string_n(code, buf, sizeof buf);
    return buf;
}

// OpenSSL 3 keeps DES in its legacy provider. Loading a provider by hand stops the default one
// from loading by itself, so both are loaded, once, with the cipher fetched from them; all three
// are released at exit.
class DesCipher {
public:
    // Built on the first call, so the providers are loaded only when a DES call with a key of the
    // right length is made.
    static DesCipher& Get() {
        static DesCipher des;
        return des;
    }
    ~DesCipher() {
        // The cipher comes from a provider, so it goes before them. Freeing a null cipher does
        // nothing, which covers a constructor that stopped early.
        EVP_CIPHER_free(m_Cipher);
        if (m_Legacy) OSSL_PROVIDER_unload(m_Legacy);
        if (m_Default) OSSL_PROVIDER_unload(m_Default);
    }
    // A copy would release the same handles a second time.
    DesCipher(const DesCipher&) = delete;
    DesCipher& operator=(const DesCipher&) = delete;

    // nullptr with the reason when DES can't be had.
    const EVP_CIPHER* Cipher(std::string& error) const {
        if (!m_Cipher) error = m_Error;
        return m_Cipher;
    }

private:
    DesCipher() {
        m_Legacy = OSSL_PROVIDER_load(nullptr, "legacy");
        m_Default = OSSL_PROVIDER_load(nullptr, "default");
        // Whichever provider did load is kept and released by the destructor; the null cipher is
        // what marks the failure.
        if (!m_Legacy || !m_Default) {
            ERR_clear_error();
            m_Error = "DES is not available: the OpenSSL legacy provider can not be loaded.";
            return;
        }
        m_Cipher = EVP_CIPHER_fetch(nullptr, "DES-CBC", nullptr);
        if (!m_Cipher) m_Error = OpenSslError("DES is not available.");
    }

    OSSL_PROVIDER* m_Legacy = nullptr;
    OSSL_PROVIDER* m_Default = nullptr;
    EVP_CIPHER* m_Cipher = nullptr;
    // Set only in the constructor: loading is not tried again, and each later call gets the same
    // reason.
    std::string m_Error;
};

// Runs DES-CBC over input; false with error set on any failure.
bool RunDes(bool encrypt, std::string_view key, const unsigned char* input, size_t size,
            std::vector<unsigned char>& output, std::string& error) {
    // Checked before the key is used, because OpenSSL gets only a pointer and reads 8 bytes from
    // it for the key and again for the initialisation vector.
    if (key.size() != 8) {
        error = "The key must be 8 bytes long.";
        return false;
    }
    const EVP_CIPHER* cipher = DesCipher::Get().Cipher(error);
    if (!cipher) return false;
    std::unique_ptr<EVP_CIPHER_CTX, void (*)(EVP_CIPHER_CTX*)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    const auto* k = reinterpret_cast<const unsigned char*>(key.data());
    if (!ctx || EVP_CipherInit_ex2(ctx.get(), cipher, k, k, encrypt ? 1 : 0, nullptr) != 1) {
        error = OpenSslError("The cipher can not be set up.");
        return false;
    }
    // Padding adds 1 to 8 bytes, so 10 bytes grow to 16 and 8 bytes also to 16; the extra room
    // covers this in both directions. The true length is set at the end.
    output.resize(size + 16);
    int written = 0, last = 0;
    // Empty input skips this step, as its pointer may be null; encrypting it still gives one
    // 8-byte block of padding from the final step.
    if (size > 0 && EVP_CipherUpdate(ctx.get(), output.data(), &written, input, static_cast<int>(size)) != 1) {
        error = OpenSslError("The data can not be processed.");
        return false;
    }
    // Continues right after the bytes already written. Encryption adds its padding here;
    // decryption checks and strips it, which is why a wrong key is reported at this point.
    if (EVP_CipherFinal_ex(ctx.get(), output.data() + written, &last) != 1) {
        error = OpenSslError(encrypt ? "The data can not be processed." : "Bad data or wrong key.");
        return false;
    }
    output.resize(static_cast<size_t>(written + last));
    return true;
}

} // namespace

std::string UtilityBuiltin::MD5_32::Encrypt(std::string_view strText) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(strText.data(), strText.size(), digest, &size, EVP_md5(), nullptr) != 1) {
        engine::Log::Error(TextUtility::Format("MD5 failed:{0}", OpenSslError("no digest")));
        return {};
    }
    // MD5 sets size to 16, hence 32 digits. Empty input has a digest too, so an empty result means
    // failure.
    return Hex(digest, size);
}

// Works on a copy, and applying it again with the same key restores the data. With the key "AB",
// bytes 0, 2, 4 are mixed with 'A' and bytes 1, 3, 5 with 'B'.
std::vector<uint8_t> UtilityBuiltin::XOR::QuickXor(std::span<const uint8_t> data_bytes, std::string_view key) {
    std::vector<uint8_t> out(data_bytes.begin(), data_bytes.end());
    // Also keeps the remainder below from dividing by zero.
    if (key.empty()) return out;
    const size_t n = std::min(out.size(), kQuickLength);
    for (size_t i = 0; i < n; ++i) out[i] ^= static_cast<uint8_t>(key[i % key.size()]);
    return out;
}

// The result is longer than the text: 3 bytes are padded to 8 and give 16 digits, and 8 bytes are
// padded to 16 and give 32.
std::string UtilityBuiltin::DES::Encrypt(std::string_view stringToEncrypt, std::string_view sKey) {
    std::vector<unsigned char> output;
    std::string error;
    if (!RunDes(true, sKey, reinterpret_cast<const unsigned char*>(stringToEncrypt.data()), stringToEncrypt.size(),
                output, error)) {
        engine::Log::Error(TextUtility::Format("加密失败:{0}", error));
        return {};
    }
    return Hex(output.data(), output.size());
}

// Undoes Encrypt in reverse order, hexadecimal first and then the cipher. An encrypted empty text
// also gives an empty result, so only the log line tells it from a failure.
std::string UtilityBuiltin::DES::Decrypt(std::string_view stringToDecrypt, std::string_view sKey) {
    std::vector<unsigned char> input, output;
    std::string error;
    if (!FromHex(stringToDecrypt, input)) {
        engine::Log::Error(TextUtility::Format("解密失败:{0}", "Input is not hexadecimal text."));
        return {};
    }
    if (!RunDes(false, sKey, input.data(), input.size(), output, error)) {
        engine::Log::Error(TextUtility::Format("解密失败:{0}", error));
        return {};
    }
    // The decrypted bytes need not be valid UTF-8, so they pass through the sanitizer before they
    // are returned as text.
    return engine::text::SanitizeUtf8(std::string_view(reinterpret_cast<const char*>(output.data()), output.size()));
}

} // namespace startup
