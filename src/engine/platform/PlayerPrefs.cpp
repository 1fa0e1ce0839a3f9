/*
 * Stores typed key-value preferences in memory and in a JSON file. Load reads into a scratch map
 * and takes it over only when the whole file is good; a bad file is renamed aside, and if that
 * fails saving is blocked. The setters change memory alone until Save, which writes a temporary
 * file, flushes it and renames it over the old one. PlayerPrefs holds one shared store, loaded on
 * first use unless SetStore has supplied one.
 */
#include "engine/platform/PlayerPrefs.h"

#include <fcntl.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/text/JsonDepth.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

std::string ErrnoText() {
    return std::strerror(errno);
}

// Writes all bytes to a fresh file and flushes them to the disk.
bool WriteDurably(const std::string& path, const std::string& bytes, std::string& error) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "can't create '" + path + "': " + ErrnoText();
        return false;
    }
    size_t done = 0;
    while (done < bytes.size()) {
        // write may take fewer bytes than asked, so each pass goes on from done.
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            // A signal came before anything was written; the same bytes are tried again.
            if (errno == EINTR) continue;
            // The message is built before close, which could change errno.
            error = "can't write '" + path + "': " + ErrnoText();
            ::close(fd);
            return false;
        }
        done += static_cast<size_t>(n);
    }
    // Must succeed before Save renames the file; otherwise a power cut could leave the final name
    // on data that never reached the disk.
    if (::fsync(fd) != 0) {
        error = "can't flush '" + path + "': " + ErrnoText();
        ::close(fd);
        return false;
    }
    if (::close(fd) != 0) {
        error = "can't close '" + path + "': " + ErrnoText();
        return false;
    }
    return true;
}

// Makes the rename itself durable; a failure here only weakens that, so it is not reported.
void SyncFolder(const fs::path& folder) {
    // A bare file name has no parent path; its folder is the working directory.
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

std::string TimestampNow() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// Reads one typed value; false when the entry is not one of the four forms.
template <class V> bool ReadValue(const nlohmann::json& entry, V& out) {
    // An entry is an object with one member whose key names the type, such as {"int": 5}.
    if (!entry.is_object() || entry.size() != 1) return false;
    auto it = entry.begin();
    const std::string& type = it.key();
    const nlohmann::json& v = it.value();
    if (type == "bool" && v.is_boolean()) {
        out = v.get<bool>();
        return true;
    }
    if (type == "int" && v.is_number_integer()) {
        // Unsigned values are checked on their own, since one above the int64_t range would turn
        // negative in the signed read. 3000000000 is over 2147483647 and is refused.
        if (v.is_number_unsigned()) {
            if (v.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int>::max())) return false;
        } else {
            int64_t i = v.get<int64_t>();
            if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return false;
        }
        out = static_cast<int>(v.get<int64_t>());
        return true;
    }
    if (type == "float" && v.is_number()) {
        double d = v.get<double>();
        // Casting a double beyond the float range is undefined, so it is refused first. Whole
        // numbers are accepted as well.
        if (std::fabs(d) > std::numeric_limits<float>::max()) return false;
        out = static_cast<float>(d);
        return true;
    }
    if (type == "float" && v.is_string()) {
        // JSON has no numbers for these.
        const std::string& s = v.get_ref<const std::string&>();
        if (s == "NaN")
            out = std::numeric_limits<float>::quiet_NaN();
        else if (s == "Infinity")
            out = std::numeric_limits<float>::infinity();
        else if (s == "-Infinity")
            out = -std::numeric_limits<float>::infinity();
        else
            return false;
        return true;
    }
    if (type == "string" && v.is_string()) {
        out = v.get<std::string>();
        return true;
    }
    return false;
}

} // namespace

// Only keeps the path. Load has to come before Save, or Save replaces the file with just what was
// set since.
PreferenceStore::PreferenceStore(std::string filePath) : m_FilePath(std::move(filePath)) {}

// Renames the unusable file so that a later Save can't overwrite it. True means the name is free
// again; false means saving is blocked until another Load.
bool PreferenceStore::MoveAside(const std::string& why) {
    std::string base = m_FilePath + ".corrupt-" + TimestampNow();
    std::string target = base;
    std::error_code ec;
    // rename would replace an existing file, so a free name is sought: base, base-2, base-3.
    // symlink_status counts a dangling link as taken.
    for (int i = 2; fs::exists(fs::symlink_status(target, ec)); ++i) target = base + "-" + std::to_string(i);
    fs::rename(m_FilePath, target, ec);
    if (ec) {
        Log::Errorf("Preferences file '{}' is unusable ({}) and could not be moved aside ({}); "
                    "it is left as it is and preferences will not be saved this run",
                    m_FilePath, why, ec.message());
        m_SaveBlocked = true;
        return false;
    }
    m_MovedAsidePath = target;
    Log::Warningf("Preferences file '{}' is unusable ({}); kept as '{}', starting with empty preferences", m_FilePath,
                  why, target);
    return true;
}

// Returns why the file can't be used, or an empty string on success. On failure values may hold
// the entries read so far, so Load passes a scratch map.
std::string PreferenceStore::ReadValues(std::map<std::string, Value, std::less<>>& values) const {
    std::error_code ec;
    if (!fs::is_regular_file(fs::status(m_FilePath, ec))) return "not a regular file";
    std::ifstream in(m_FilePath, std::ios::binary);
    if (!in) return "can't be read";
    // Read up to one byte past the limit, which tells a file that is too large from one that is
    // just right.
    std::string text;
    char chunk[64 * 1024];
    // The last short read sets the fail bit but still delivers bytes, so the loop goes by gcount.
    // text passes the limit by one chunk at most.
    while (text.size() <= kMaxFileBytes && in.read(chunk, sizeof chunk).gcount() > 0)
        text.append(chunk, static_cast<size_t>(in.gcount()));
    if (in.bad()) return "can't be read";
    if (text.size() > kMaxFileBytes) return "larger than " + std::to_string(kMaxFileBytes) + " bytes";
    if (engine::text::JsonNestedDeeperThan(text, kMaxDepth))
        return "nested deeper than " + std::to_string(kMaxDepth) + " levels";

    auto doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) return "not valid JSON";
    if (!doc.is_object() || !doc.contains("values") || !doc["values"].is_object()) return "no \"values\" object";
    if (!doc.contains("format") || !doc["format"].is_number_integer() || doc["format"].get<int64_t>() != kFormatVersion)
        return "unknown format version";
    for (const auto& [key, entry] : doc["values"].items()) {
        Value v;
        // One bad entry rejects the whole file: skipping it would lose it at the next Save, which
        // writes only what is in memory.
        if (!ReadValue(entry, v)) return "bad value for key '" + key + "'";
        values.emplace(key, std::move(v));
    }
    return {};
}

// Resets all state first, so it can be called again; when it does not return Loaded the store is
// empty.
PreferenceStore::LoadResult PreferenceStore::Load() {
    m_Values.clear();
    m_MovedAsidePath.clear();
    m_SaveBlocked = false;

    std::error_code ec;
    if (fs::exists(fs::path(m_FilePath + ".tmp"), ec))
        Log::Warningf("Preferences: an unfinished save '{}.tmp' was found and is ignored", m_FilePath);

    // Doesn't follow links, so a dangling link counts as present and is set aside rather than
    // taken for no file.
    fs::file_status st = fs::symlink_status(m_FilePath, ec);
    // A missing file can also arrive as an error code, and that is the normal first run.
    if (ec && ec != std::errc::no_such_file_or_directory) {
        // Can't even tell whether it is there: never risk writing over it.
        Log::Errorf("Preferences file '{}' can't be examined ({}); preferences will not be saved this run", m_FilePath,
                    ec.message());
        m_SaveBlocked = true;
        return LoadResult::Blocked;
    }
    if (!fs::exists(st)) return LoadResult::NoFile;

    std::map<std::string, Value, std::less<>> values;
    std::string why;
    try {
        why = ReadValues(values);
    } catch (const std::exception& e) {
        // Out of memory above all: whatever the file did to the reader, it is set aside like any
        // other file that can't be used, and the game starts.
        values.clear();
        why = std::string("can't be read (") + e.what() + ")";
    }
    if (!why.empty()) return MoveAside(why) ? LoadResult::MovedAside : LoadResult::Blocked;
    m_Values = std::move(values);
    return LoadResult::Loaded;
}

// The old file stays untouched until the rename, so a failure before it leaves the last saved
// preferences in place.
bool PreferenceStore::Save() {
    if (m_SaveBlocked) {
        Log::Errorf("Preferences not saved: '{}' could not be moved aside at load", m_FilePath);
        return false;
    }
    nlohmann::json values = nlohmann::json::object();
    for (const auto& entry : m_Values) {
        // A named variable, not the structured binding: lambdas may not capture those in C++20.
        const std::string& key = entry.first;
        std::visit(
            [&](const auto& x) {
                using T = std::decay_t<decltype(x)>;
                // These names must match the ones ReadValue accepts, or the saved file would be
                // refused at the next load.
                const char* type = std::is_same_v<T, bool>    ? "bool"
                                   : std::is_same_v<T, int>   ? "int"
                                   : std::is_same_v<T, float> ? "float"
                                                              : "string";
                if constexpr (std::is_same_v<T, float>) {
                    // The JSON library writes these as null, which ReadValue refuses; strings
                    // carry them instead.
                    if (!std::isfinite(x)) {
                        values[key] = {{type, std::isnan(x) ? "NaN" : x > 0 ? "Infinity" : "-Infinity"}};
                        return;
                    }
                }
                values[key] = nlohmann::json{{type, x}};
            },
            entry.second);
    }
    nlohmann::json doc = {{"format", kFormatVersion}, {"values", std::move(values)}};
    // With replace, invalid UTF-8 in a key or string becomes the replacement character; the
    // default handler would throw.
    std::string text = doc.dump(1, '\t', false, nlohmann::json::error_handler_t::replace);
    text += '\n';

    fs::path path(m_FilePath);
    std::error_code ec;
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    std::string tmp = m_FilePath + ".tmp";
    std::string error;
    if (!WriteDurably(tmp, text, error)) {
        Log::Errorf("Preferences not saved: {}", error);
        fs::remove(tmp, ec);
        return false;
    }
    // The temporary file is in the same folder, so the rename replaces the target in one step: a
    // reader finds the old file or the new one.
    if (::rename(tmp.c_str(), m_FilePath.c_str()) != 0) {
        Log::Errorf("Preferences not saved: can't replace '{}': {}", m_FilePath, ErrnoText());
        fs::remove(tmp, ec);
        return false;
    }
    SyncFolder(path.parent_path());
    return true;
}

// Gives nullptr for a missing key and for a value of another type alike; nothing is converted, so
// GetInt on a key stored as the float 3 gives the default.
template <class T> const T* PreferenceStore::Find(std::string_view key) const {
    auto it = m_Values.find(key);
    return it == m_Values.end() ? nullptr : std::get_if<T>(&it->second);
}

// Overwriting also replaces the type: after SetString, a GetInt on that key gives its default.
void PreferenceStore::Set(std::string_view key, Value value) {
    auto it = m_Values.find(key);
    if (it == m_Values.end())
        m_Values.emplace(std::string(key), std::move(value));
    else
        it->second = std::move(value);
}

bool PreferenceStore::HasKey(std::string_view key) const {
    return m_Values.find(key) != m_Values.end();
}

bool PreferenceStore::DeleteKey(std::string_view key) {
    auto it = m_Values.find(key);
    if (it == m_Values.end()) return false;
    m_Values.erase(it);
    return true;
}

void PreferenceStore::DeleteAll() {
    m_Values.clear();
}

bool PreferenceStore::GetBool(std::string_view key, bool d) const {
    const bool* v = Find<bool>(key);
    return v ? *v : d;
}
int PreferenceStore::GetInt(std::string_view key, int d) const {
    const int* v = Find<int>(key);
    return v ? *v : d;
}
float PreferenceStore::GetFloat(std::string_view key, float d) const {
    const float* v = Find<float>(key);
    return v ? *v : d;
}
std::string PreferenceStore::GetString(std::string_view key, std::string_view d) const {
    const std::string* v = Find<std::string>(key);
    return v ? *v : std::string(d);
}
void PreferenceStore::SetBool(std::string_view key, bool value) {
    Set(key, value);
}
void PreferenceStore::SetInt(std::string_view key, int value) {
    Set(key, value);
}
void PreferenceStore::SetFloat(std::string_view key, float value) {
    Set(key, value);
}
void PreferenceStore::SetString(std::string_view key, std::string_view value) {
    Set(key, std::string(value));
}

// ---------------------------------------------------------------------------------------
namespace {
std::unique_ptr<PreferenceStore>& Installed() {
    static std::unique_ptr<PreferenceStore> store;
    return store;
}
} // namespace

PreferenceStore& PlayerPrefs::Store() {
    auto& store = Installed();
    // A store given to SetStore is used as it is and not loaded here.
    if (!store) {
        fs::path file = fs::path(Application::PersistentDataPath()) / kFileName;
        store = std::make_unique<PreferenceStore>(file.string());
        store->Load();
    }
    return *store;
}

// Destroys the previous store, so references from Store end here. With nullptr the next Store call
// builds and loads the default one.
void PlayerPrefs::SetStore(std::unique_ptr<PreferenceStore> store) {
    Installed() = std::move(store);
}

} // namespace engine
