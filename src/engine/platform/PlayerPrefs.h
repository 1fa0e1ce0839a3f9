#pragma once
// The key-value preference store: bool, int, float and string values by key, kept in memory and
// written to one JSON file only when Save is called.
//
// Saving never leaves a half file: the values go to "<file>.tmp", which is flushed to the disk
// (fsync) and then renamed over the file, so after a crash the file holds either the old or the
// new values. A temporary file left by a crash is ignored at the next load and replaced by the
// next save.
//
// Loading a file that is corrupt or can't be read moves it aside, as
// "<file>.corrupt-<yyyymmdd-hhmmss>", with a warning, and the store starts empty: saved data is
// never silently overwritten. So does a file larger than kMaxFileBytes or nested deeper than
// kMaxDepth, which the parser would need far more memory and time for than any real file, and
// any failure of the reader itself (running out of memory included). When even the move fails,
// the store refuses to save (with an error line) rather than replace the file.
//
// A value has one type; the typed getters give their default for a missing key and for a key
// that holds another type. Main thread only.
//
// File format: {"format":1,"values":{"<key>":{"int":5},"<key>":{"string":"..."},...}} with the
// type names bool, int, float and string; a float that is not finite is written as the text
// "NaN", "Infinity" or "-Infinity". Text that is not valid UTF-8 is saved with U+FFFD in place of
// the bad bytes.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class PreferenceStore {
public:
    enum class LoadResult {
        Loaded,     // the file was read
        NoFile,     // there was no file: an empty store
        MovedAside, // the file was corrupt or unreadable and now lies at MovedAsidePath()
        Blocked,    // the file was corrupt and could not be moved: saving is refused
    };

    // A store for the file at filePath; nothing is read until Load.
    explicit PreferenceStore(std::string filePath);

    // Replaces the values in memory with those of the file (see above).
    LoadResult Load();
    // Writes every value to the file (see above). False, with an error line, when the file
    // could not be written; the old file is then unchanged.
    bool Save();

    const std::string& FilePath() const { return m_FilePath; }
    // Where Load moved a corrupt file; empty when it moved none.
    const std::string& MovedAsidePath() const { return m_MovedAsidePath; }

    bool HasKey(std::string_view key) const;
    // False when the key was not there.
    bool DeleteKey(std::string_view key);
    void DeleteAll();
    size_t Count() const { return m_Values.size(); }

    bool GetBool(std::string_view key, bool defaultValue = false) const;
    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    void SetBool(std::string_view key, bool value);
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    static constexpr int kFormatVersion = 1;
    // Far above what the game keeps here; the file's own structure is three levels deep.
    static constexpr size_t kMaxFileBytes = 8u * 1024u * 1024u;
    static constexpr int kMaxDepth = 64;

private:
    using Value = std::variant<bool, int, float, std::string>;
    template <class T> const T* Find(std::string_view key) const;
    // Reads the file into values; the reason it can't be used, or empty.
    std::string ReadValues(std::map<std::string, Value, std::less<>>& values) const;
    void Set(std::string_view key, Value value);
    bool MoveAside(const std::string& why);

    std::string m_FilePath;
    std::string m_MovedAsidePath;
    bool m_SaveBlocked = false;
    std::map<std::string, Value, std::less<>> m_Values;
};

// Static access to the game's store. The first use makes and loads the store of the file
// "prefs.json" in Application::PersistentDataPath(); tests install their own with SetStore.
class PlayerPrefs {
public:
    static constexpr std::string_view kFileName = "prefs.json";

    static PreferenceStore& Store();
    // Replaces the store (nullptr: the next use makes the default one again).
    static void SetStore(std::unique_ptr<PreferenceStore> store);

    static bool HasKey(std::string_view key) { return Store().HasKey(key); }
    static bool DeleteKey(std::string_view key) { return Store().DeleteKey(key); }
    static void DeleteAll() { Store().DeleteAll(); }
    static bool GetBool(std::string_view key, bool d = false) { return Store().GetBool(key, d); }
    static int GetInt(std::string_view key, int d = 0) { return Store().GetInt(key, d); }
    static float GetFloat(std::string_view key, float d = 0.f) { return Store().GetFloat(key, d); }
    static std::string GetString(std::string_view key, std::string_view d = {}) { return Store().GetString(key, d); }
    static void SetBool(std::string_view key, bool v) { Store().SetBool(key, v); }
    static void SetInt(std::string_view key, int v) { Store().SetInt(key, v); }
    static void SetFloat(std::string_view key, float v) { Store().SetFloat(key, v); }
    static void SetString(std::string_view key, std::string_view v) { Store().SetString(key, v); }
    // False when the file could not be written (see PreferenceStore::Save).
    static bool Save() { return Store().Save(); }
};

} // namespace engine
