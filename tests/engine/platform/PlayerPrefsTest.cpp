/*
 * Exercises PreferenceStore against real files: values that survive a save and a load, saves that
 * replace the file as a whole, and damaged, oversized or unreadable files that are moved aside
 * instead of being lost. The tests work on prefs.json in a test output folder, which the fixture
 * deletes at the end. Many of them write with one store and read with a second, so that the result
 * comes from the disk and not from the first store's memory. The last test goes through the static
 * PlayerPrefs instead, whose store and data folder are shared by the whole process.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/Engine.h"
#include "engine/platform/PlayerPrefs.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;
using engine::PreferenceStore;

namespace {

class PlayerPrefsTest : public ::testing::Test {
protected:
    PlayerPrefsTest() {
        m_Dir = testing_support::TestOutputDir().string();
        m_File = (fs::path(m_Dir) / "prefs.json").string();
    }
    ~PlayerPrefsTest() override {
        std::error_code ec;
        // The overload with an error_code reports a failure there instead of throwing, since an
        // exception leaving a destructor would end the program.
        fs::remove_all(m_Dir, ec);
    }

    static std::string ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void WriteFile(const std::string& path, const std::string& text) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
    }
    std::vector<std::string> FilesInDir() const {
        std::vector<std::string> names;
        for (auto& e : fs::directory_iterator(m_Dir)) names.push_back(e.path().filename().string());
        // A directory iterator gives names in no fixed order, so they are sorted to compare with a
        // fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }

    testing_support::LogCapture log;
    std::string m_Dir;
    std::string m_File;
};

TEST_F(PlayerPrefsTest, ValuesOfEveryTypeSurviveSaveAndLoad) {
    {
        PreferenceStore store(m_File);
        EXPECT_EQ(store.Load(), PreferenceStore::LoadResult::NoFile);
        store.SetBool("Sound.Music.Mute", true);
        // The smallest 32-bit int, written as a subtraction because 2147483648 on its own doesn't
        // fit an int.
        store.SetInt("Coins", -2147483647 - 1);
        store.SetFloat("Sound.Music.Volume", 0.1f);
        // JSON has no number for infinity, so this value can't be stored as a plain JSON number
        // and still come back.
        store.SetFloat("Weird", std::numeric_limits<float>::infinity());
        store.SetString("Setting.Language", "ChineseSimplified");
        store.SetString("PlayerDataModel", "{\"Coins\":5,\"Name\":\"猫\"}");
        store.SetInt("Gone", 1);
        EXPECT_TRUE(store.DeleteKey("Gone"));
        EXPECT_FALSE(store.DeleteKey("Gone"));
        ASSERT_TRUE(store.Save());
    }
    PreferenceStore store(m_File);
    ASSERT_EQ(store.Load(), PreferenceStore::LoadResult::Loaded);
    // Seven keys were set and "Gone" was deleted again, which leaves six.
    EXPECT_EQ(store.Count(), 6u);
    EXPECT_TRUE(store.GetBool("Sound.Music.Mute"));
    EXPECT_EQ(store.GetInt("Coins"), -2147483647 - 1);
    EXPECT_EQ(store.GetFloat("Sound.Music.Volume"), 0.1f); // bit-exact
    EXPECT_TRUE(std::isinf(store.GetFloat("Weird")));
    EXPECT_EQ(store.GetString("Setting.Language"), "ChineseSimplified");
    EXPECT_EQ(store.GetString("PlayerDataModel"), "{\"Coins\":5,\"Name\":\"猫\"}");
    EXPECT_FALSE(store.HasKey("Gone"));
    // A typed getter gives its default for another type and for a missing key.
    EXPECT_EQ(store.GetInt("Setting.Language", 7), 7);
    EXPECT_EQ(store.GetString("Missing", "fallback"), "fallback");
    EXPECT_EQ(FilesInDir(), std::vector<std::string>{"prefs.json"}); // no temporary file left
}

TEST_F(PlayerPrefsTest, NothingReachesTheFileUntilSave) {
    PreferenceStore store(m_File);
    store.Load();
    store.SetInt("Coins", 10);
    EXPECT_FALSE(fs::exists(m_File));
    ASSERT_TRUE(store.Save());
    store.SetInt("Coins", 20);
    store.DeleteAll();
    PreferenceStore reread(m_File);
    reread.Load();
    // The second SetInt and DeleteAll changed only the first store's memory, so the file still
    // holds the 10 from the single Save.
    EXPECT_EQ(reread.GetInt("Coins"), 10);
}

TEST_F(PlayerPrefsTest, CrashBetweenWriteAndRenameKeepsTheOldFile) {
    {
        PreferenceStore store(m_File);
        store.Load();
        store.SetInt("Coins", 100);
        ASSERT_TRUE(store.Save());
    }
    std::string before = ReadFile(m_File);
    // What a crash after writing half of the next save leaves behind.
    WriteFile(m_File + ".tmp", "{\"format\":1,\"values\":{\"Coins\":{\"int\":99");

    PreferenceStore store(m_File);
    EXPECT_EQ(store.Load(), PreferenceStore::LoadResult::Loaded);
    EXPECT_EQ(store.GetInt("Coins"), 100);
    // Load must get by without touching the good file, even with a leftover beside it.
    EXPECT_EQ(ReadFile(m_File), before);
    EXPECT_EQ(log.Count("unfinished save", engine::LogLevel::Warning), 1);

    // The next save replaces the leftover and the file.
    store.SetInt("Coins", 101);
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(FilesInDir(), std::vector<std::string>{"prefs.json"});
    PreferenceStore reread(m_File);
    reread.Load();
    EXPECT_EQ(reread.GetInt("Coins"), 101);
}

TEST_F(PlayerPrefsTest, SaveReplacesTheFileInsteadOfWritingIntoIt) {
    PreferenceStore store(m_File);
    store.Load();
    store.SetInt("Coins", 1);
    ASSERT_TRUE(store.Save());
    // A second name for the old file's contents: writing into the file would change it too.
    std::string witness = m_Dir + "/witness";
    fs::create_hard_link(m_File, witness);
    std::string before = ReadFile(witness);
    store.SetInt("Coins", 2);
    ASSERT_TRUE(store.Save());
    // Replacing the file gives the name prefs.json new contents and leaves the old ones to the
    // other name. The witness therefore still holds 1 while prefs.json holds 2.
    EXPECT_EQ(ReadFile(witness), before);
    EXPECT_NE(ReadFile(m_File), before);
}

TEST_F(PlayerPrefsTest, CorruptFileIsKeptAsideAndTheStoreStartsEmpty) {
    const std::string cases[] = {
        "",                                                           // empty
        "{\"format\":1,\"values\":{\"Coins\":{\"int\":5}",            // truncated
        "not json at all",                                            // garbage
        "[1,2,3]",                                                    // not an object
        "{\"format\":2,\"values\":{}}",                               // unknown format
        "{\"format\":1,\"values\":{\"Coins\":{\"int\":\"5\"}}}",      // wrong type
        "{\"format\":1,\"values\":{\"Coins\":{\"int\":4294967296}}}", // out of range
        "{\"format\":1,\"values\":{\"Coins\":5}}",                    // untagged value
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        // Empties the folder, so that neither the saved file nor the kept one of the previous case
        // can affect this one.
        for (auto& e : fs::directory_iterator(m_Dir)) fs::remove(e.path());
        WriteFile(m_File, text);
        // The log capture lives for the whole test, so it is cleared to let the count of one
        // warning below hold for each case.
        log.Clear();

        PreferenceStore store(m_File);
        ASSERT_EQ(store.Load(), PreferenceStore::LoadResult::MovedAside);
        EXPECT_EQ(store.Count(), 0u);
        EXPECT_FALSE(fs::exists(m_File));
        ASSERT_FALSE(store.MovedAsidePath().empty());
        // rfind with position 0 can match only at the very start, so this is a prefix test; the
        // rest of the name is left open.
        EXPECT_EQ(fs::path(store.MovedAsidePath()).filename().string().rfind("prefs.json.corrupt-", 0), 0u);
        EXPECT_EQ(ReadFile(store.MovedAsidePath()), text);
        EXPECT_EQ(log.Count("kept as", engine::LogLevel::Warning), 1);

        // Saving afterwards writes a new file and leaves the kept one alone.
        store.SetInt("Coins", 1);
        ASSERT_TRUE(store.Save());
        EXPECT_EQ(ReadFile(store.MovedAsidePath()), text);
        PreferenceStore reread(m_File);
        EXPECT_EQ(reread.Load(), PreferenceStore::LoadResult::Loaded);
        EXPECT_EQ(reread.GetInt("Coins"), 1);
    }
}

// Files the parser would spend far too much memory or time on are set aside before it sees them.
TEST_F(PlayerPrefsTest, OversizedOrDeeplyNestedFileIsKeptAsideUnread) {
    // The outermost closing brace is left off, so that a case can add spaces or another member
    // before it closes the object.
    const std::string good = "{\"format\":1,\"values\":{\"Coins\":{\"int\":5}}";
    // Gives arrays inside each other: nested(2) is "[[]]". The object around them counts as a
    // level too, so with a limit of 64, 64 arrays inside it are one level too deep and 63 are just
    // allowed.
    auto nested = [](int levels) { return std::string(levels, '[') + std::string(levels, ']'); };
    // The first case takes kMaxFileBytes - good.size() - 1 of these spaces and adds two
    // characters, a space and the brace. Together with the good text that makes kMaxFileBytes + 1
    // bytes.
    const std::string padding(PreferenceStore::kMaxFileBytes, ' ');
    struct Case {
        const char* what;
        std::string text;
        const char* why;
    } cases[] = {
        // Valid JSON both: a reader without limits would load them.
        {"one byte too large", good + padding.substr(0, PreferenceStore::kMaxFileBytes - good.size() - 1) + " }",
         "larger than 8388608 bytes"},
        {"deep nesting in an extra member", good + ",\"x\":" + nested(PreferenceStore::kMaxDepth) + "}",
         "nested deeper than 64 levels"},
        {"brackets only", std::string(20 * 1024 * 1024, '['), "larger than"},
        {"brackets within the size", std::string(1024 * 1024, '['), "nested deeper than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (auto& e : fs::directory_iterator(m_Dir)) fs::remove_all(e.path());
        WriteFile(m_File, c.text);
        log.Clear();
        PreferenceStore store(m_File);
        ASSERT_EQ(store.Load(), PreferenceStore::LoadResult::MovedAside);
        EXPECT_EQ(store.Count(), 0u);
        EXPECT_EQ(log.Count(c.why, engine::LogLevel::Warning), 1);
        // Compared inside EXPECT_TRUE, because a failing EXPECT_EQ would print megabytes of text.
        EXPECT_TRUE(ReadFile(store.MovedAsidePath()) == c.text) << "the kept file differs";
    }
    // Just within both limits still loads.
    const std::string within =
        "{\"format\":1,\"values\":{\"Coins\":{\"int\":5}},\"x\":" + nested(PreferenceStore::kMaxDepth - 1) + "}";
    // Trailing spaces fill the file up to exactly kMaxFileBytes, so size and depth both sit on
    // their limits and neither may be refused.
    WriteFile(m_File, within + std::string(PreferenceStore::kMaxFileBytes - within.size(), ' '));
    PreferenceStore store(m_File);
    ASSERT_EQ(store.Load(), PreferenceStore::LoadResult::Loaded);
    EXPECT_EQ(store.GetInt("Coins"), 5);
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__has_feature)
// GCC announces AddressSanitizer with __SANITIZE_ADDRESS__ and Clang through __has_feature; where
// neither is defined, the test can run.
#define CATGAME_NO_ASAN 1
#elif defined(__has_feature)
#if !__has_feature(address_sanitizer)
// The question is asked in a nested #if because a compiler without __has_feature couldn't parse
// the call, even behind a defined() check in the same condition.
#define CATGAME_NO_ASAN 1
#endif
#endif

// Under a memory limit, a reader that runs out of memory must not stop the game from starting.
TEST_F(PlayerPrefsTest, ReaderOutOfMemoryStillSetsTheFileAside) {
#ifndef CATGAME_NO_ASAN
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
#else
    // Within both limits, but four million numbers take the parser far more memory than the
    // child below is given.
    std::string text = "[";
    while (text.size() < PreferenceStore::kMaxFileBytes - 4) text += "0,";
    // The loop adds two bytes at a time to the first one and stops at kMaxFileBytes - 3. With
    // these two the file is one byte under the limit, so its size is no reason to refuse it.
    text += "0]";
    WriteFile(m_File, text);
    // The limit is set in a child process because it would otherwise stay for all later tests: an
    // ordinary process can't raise its hard limit again.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // What the process maps already, and room for the file's text but not for its values.
        long pages = 0;
        // The first field of statm is the size of the process's address space in pages, the same
        // quantity that RLIMIT_AS limits. Adding to it keeps the room left for Load the same,
        // however much the test program itself has mapped.
        std::ifstream("/proc/self/statm") >> pages;
        struct rlimit limit {};
        limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(pages) * sysconf(_SC_PAGESIZE) + 48u * 1024u * 1024u;
        setrlimit(RLIMIT_AS, &limit);
        PreferenceStore store(m_File);
        // The child can report only through its exit code: 0 for a file set aside with the
        // expected warning, 1 for one that wasn't set aside. It leaves by _exit, so that it never
        // returns to the test runner or runs the fixture's destructor, which would delete the
        // folder the parent still has to check.
        const bool movedAside = store.Load() == PreferenceStore::LoadResult::MovedAside;
        // 2: set aside, but not for the reader's failure (then the limit missed its mark).
        _exit(!movedAside ? 1 : log.Count("can't be read (", engine::LogLevel::Warning) == 1 ? 0 : 2);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // An exit code exists only if the child ended by itself, so death by a signal is ruled out
    // before the code is read.
    ASSERT_TRUE(WIFEXITED(status)) << "the reader died of signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_FALSE(fs::exists(m_File));
    ASSERT_EQ(FilesInDir().size(), 1u);
    EXPECT_TRUE(ReadFile((fs::path(m_Dir) / FilesInDir()[0]).string()) == text);
#endif
}

TEST_F(PlayerPrefsTest, SecondCorruptFileInTheSameSecondGetsItsOwnName) {
    WriteFile(m_File, "first");
    PreferenceStore a(m_File);
    a.Load();
    WriteFile(m_File, "second");
    PreferenceStore b(m_File);
    b.Load();
    // The two loads can fall within one second, so a name built from the time alone would not be
    // enough to keep the second file from replacing the first.
    ASSERT_NE(a.MovedAsidePath(), b.MovedAsidePath());
    EXPECT_EQ(ReadFile(a.MovedAsidePath()), "first");
    EXPECT_EQ(ReadFile(b.MovedAsidePath()), "second");
}

TEST_F(PlayerPrefsTest, UnreadablePathIsMovedAsideNotOverwritten) {
    fs::create_directory(m_File); // a folder where the file should be
    fs::path inside = fs::path(m_File) / "keep.txt";
    WriteFile(inside.string(), "mine");
    PreferenceStore store(m_File);
    EXPECT_EQ(store.Load(), PreferenceStore::LoadResult::MovedAside);
    // The folder is moved as it is, with its contents, and so the file inside is found under the
    // new path.
    EXPECT_EQ(ReadFile((fs::path(store.MovedAsidePath()) / "keep.txt").string()), "mine");
    // Save can succeed only because the folder has given up the name: a file can't take the place
    // of a folder that still has contents.
    EXPECT_TRUE(store.Save());
}

TEST_F(PlayerPrefsTest, StaticAccessUsesTheInstalledStoreAndDefaultsToTheDataFolder) {
    engine::Engine engine(std::make_unique<engine::ManualClock>());
    std::string previous = engine::Application::PersistentDataPath();
    engine::Application::SetPersistentDataPath(m_Dir);
    // The store is dropped after the data folder is changed, so that the default store takes its
    // path from the new folder. One made earlier could still belong to the previous folder.
    engine::PlayerPrefs::SetStore(nullptr);
    engine::PlayerPrefs::SetInt("Coins", 3);
    EXPECT_TRUE(engine::PlayerPrefs::Save());
    EXPECT_EQ(engine::PlayerPrefs::Store().FilePath(), m_File);

    auto own = std::make_unique<PreferenceStore>((fs::path(m_Dir) / "other.json").string());
    engine::PlayerPrefs::SetStore(std::move(own));
    // The installed store names another file and nothing was set in it, so the 3 saved in
    // prefs.json must not show here.
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("Coins"));

    engine::PlayerPrefs::SetStore(nullptr); // the default store loads the saved file again
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Coins"), 3);
    // The store and the path are static. Both are reset so that later tests don't read or write in
    // this test's folder, which is about to be deleted.
    engine::PlayerPrefs::SetStore(nullptr);
    engine::Application::SetPersistentDataPath(previous);
}

} // namespace
