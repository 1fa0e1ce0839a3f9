/*
 * Checks the built-in utilities: ids, number and time texts, asset paths, hashing and encryption,
 * zip archives and JSON. Most tests are tables of input and expected text, chosen around the
 * points where a rule changes. The fixture sets the EnGB culture, since grouping and decimal marks
 * depend on it, and restores the invariant one afterwards. The zip tests build on that fixture and
 * add an output folder of their own, which is deleted when the test ends.
 */
#include <gtest/gtest.h>

#include "engine/text/Culture.h"
#include "startup/utility/UtilityBuiltin.h"
#include "support/TestSupport.h"

#include <zip.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

using startup::UtilityBuiltin;
namespace fs = std::filesystem;

namespace {

class UtilityTest : public ::testing::Test {
protected:
    void SetUp() override { engine::text::Culture::SetCurrent(engine::text::Culture::EnGB()); }
    void TearDown() override { engine::text::Culture::SetCurrent(engine::text::Culture::Invariant()); }
    testing_support::LogCapture log;
};

TEST_F(UtilityTest, EntityIdsCountUpByOne) {
    // Other tests in this process may have drawn ids already, so only the steps from the first one
    // are checked.
    const int32_t first = UtilityBuiltin::GenerateEntityId();
    EXPECT_EQ(UtilityBuiltin::GenerateEntityId(), first + 1);
    EXPECT_EQ(UtilityBuiltin::GenerateEntityId(), first + 2);
}

// A fresh process: the first id of a run is 1. (The threadsafe style runs the check in a newly
// started copy of this binary, so ids handed out by other tests do not count.)
TEST(UtilityFreshRunTest, FirstEntityIdOfARunIsOne) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child process reports through its exit code, 0 when both ids match. The && fixes the
    // order of the two calls, and the empty pattern accepts whatever is printed to stderr.
    EXPECT_EXIT(
        {
            const bool ok = UtilityBuiltin::GenerateEntityId() == 1 && UtilityBuiltin::GenerateEntityId() == 2;
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(UtilityTest, CoinTextAtEveryBoundary) {
    // Amounts below 1000, negative ones included, are written in full with grouping. From 1000
    // they are shown in K with up to two decimals, from 100,000 with none; from a million in M
    // with up to two, from 100 million with one. The unit is chosen before rounding, so 999999
    // gives 1000K and not 1M. 1005 is a trap for binary fractions: 1.005 as a double lies slightly
    // below the tie and would round down to 1.
    struct Case {
        int32_t amount;
        const char* text;
    } cases[] = {
        {0, "0"},
        {999, "999"},
        {-1500, "-1,500"},
        {-999999, "-999,999"},
        {1000, "1K"},
        {1005, "1.01K"}, // the exact tie rounds away from zero
        {1500, "1.5K"},
        {99994, "99.99K"},
        {99999, "100K"},
        {100000, "100K"},
        {100499, "100K"},
        {100500, "101K"},
        {999999, "1000K"},
        {1000000, "1M"},
        {1005000, "1.01M"},
        {12345678, "12.35M"},
        {99999999, "100M"},
        {100000000, "100M"},
        {123456789, "123.5M"},
        {999999999, "1000M"},
        {2147483647, "2147.5M"},
        {INT32_MIN, "-2,147,483,648"},
    };
    for (const Case& c : cases) EXPECT_EQ(UtilityBuiltin::Valuer::ToCoins(c.amount), c.text) << c.amount;
}

TEST_F(UtilityTest, CoinTextOfFloatsRoundsHalvesAwayAndClamps) {
    // A float is first rounded to a whole int32 and then follows the same rules: 1499.5 becomes
    // 1500 and so 1.5K. Values beyond the range stop at its ends, 3e9 at 2147483647, and NaN
    // counts as 0.
    struct Case {
        float amount;
        const char* text;
    } cases[] = {
        {2.5f, "3"},
        {-2.5f, "-3"},
        {2.4999f, "2"},
        {1499.5f, "1.5K"},
        {3e9f, "2147.5M"},
        {-3e9f, "-2,147,483,648"},
        {std::numeric_limits<float>::infinity(), "2147.5M"},
        {std::numeric_limits<float>::quiet_NaN(), "0"},
    };
    for (const Case& c : cases) EXPECT_EQ(UtilityBuiltin::Valuer::ToCoins(c.amount), c.text) << c.amount;
    // Halves move away from zero on both sides, unlike rounding to even, which would give 0 for
    // both.
    EXPECT_EQ(UtilityBuiltin::Valuer::RoundToInt(0.5f), 1);
    EXPECT_EQ(UtilityBuiltin::Valuer::RoundToInt(-0.5f), -1);
    EXPECT_EQ(UtilityBuiltin::Valuer::RoundToInt(1e20f), INT32_MAX);
}

TEST_F(UtilityTest, AssetPaths) {
    using P = UtilityBuiltin::AssetsPath;
    // The flag picks the binary form, which ends in .bytes; the other form is .txt for tables and
    // configs and .json for languages, and the localization helper tells its two forms apart by
    // that ending. Sound, texture and sprite names bring their own extension, while the others
    // have one added. Names go in unchanged, including a # or a subfolder.
    struct Case {
        std::string path, expected;
    } cases[] = {
        {P::GetDataTablePath("UITable", false), "Assets/ZIVAvav/DataTable/UITable.txt"},
        {P::GetDataTablePath("UITable", true), "Assets/ZIVAvav/DataTable/UITable.bytes"},
        {P::GetConfigPath("GameConfig", false), "Assets/ZIVAvav/Config/GameConfig.txt"},
        {P::GetConfigPath("GameConfig", true), "Assets/ZIVAvav/Config/GameConfig.bytes"},
        {P::GetLanguagePath("ChineseSimplified", false), "Assets/ZIVAvav/Language/ChineseSimplified.json"},
        {P::GetLanguagePath("zh#B", true), "Assets/ZIVAvav/Language/zh#B.bytes"},
        {P::GetSoundPath("bgm.ogg"), "Assets/ZIVAvav/Audio/bgm.ogg"},
        {P::GetTexturePath("dirt.png"), "Assets/ZIVAvav/Textures/dirt.png"},
        {P::GetSpritesPath("icon.png"), "Assets/ZIVAvav/Sprites/icon.png"},
        {P::GetEntityPath("Plate"), "Assets/ZIVAvav/Prefabs/Entity/Plate.prefab"},
        {P::GetUIFormPath("Topbar"), "Assets/ZIVAvav/Prefabs/UI/Topbar.prefab"},
        {P::GetPrefab("Core/GFExtension"), "Assets/ZIVAvav/Prefabs/Core/GFExtension.prefab"},
        {P::GetScenePath("Game"), "Assets/ZIVAvav/Scene/Game.scene"},
        {P::GetScriptableAsset("Core/AppConfigs"), "Assets/ZIVAvav/ScriptableAssets/Core/AppConfigs.asset"},
        {P::GetScriptableConfigPath("Core/AppConfigs"), "Assets/ZIVAvav/ScriptableAssets/Core/AppConfigs.asset"},
        {P::GetMaterialPath("Mask"), "Assets/ZIVAvav/Material/Mask.mat"},
        {P::GetHotfixDll("Hotfix"), "Assets/ZIVAvav/HotfixDlls/Hotfix.bytes"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.path, c.expected);
}

TEST_F(UtilityTest, CombinePath) {
    using P = UtilityBuiltin::AssetsPath;
    // The separator is added where a part does not already end in one, so both spellings of the
    // base give the same address.
    EXPECT_EQ(P::GetCombinePath("https://h/x/", "Android", "version.json"), "https://h/x/Android/version.json");
    EXPECT_EQ(P::GetCombinePath("https://h/x", "Android", "version.json"), "https://h/x/Android/version.json");
    // Backslashes become slashes, and an empty part is skipped instead of leaving a double slash.
    EXPECT_EQ(P::GetCombinePath("a\\b", "", "c"), "a/b/c");
    EXPECT_EQ(P::GetCombinePath("a\\", "b"), "a/b");
    // Each backslash is replaced by itself, so the double slash after the scheme survives.
    EXPECT_EQ(P::GetCombinePath("https:\\\\h\\p"), "https://h/p");
    EXPECT_EQ(P::GetCombinePath("base", "/rooted"), "base//rooted"); // a later rooted part does not reset
    EXPECT_EQ(P::GetCombinePath("", ""), "");
}

TEST_F(UtilityTest, ByteLengthText) {
    using V = UtilityBuiltin::Valuer;
    // Whole bytes are shown without decimals, larger units with two; each unit is 1024 of the one
    // before.
    EXPECT_EQ(V::GetByteLengthString(0), "0 Bytes");
    EXPECT_EQ(V::GetByteLengthString(1023), "1023 Bytes");
    EXPECT_EQ(V::GetByteLengthString(1024), "1.00 KB");
    EXPECT_EQ(V::GetByteLengthString(1536), "1.50 KB");
    // 1048575 / 1024 is 1023.999, which rounds to 1024.00; the unit was chosen from the exact size
    // before that.
    EXPECT_EQ(V::GetByteLengthString(1048575), "1024.00 KB"); // still below one MB
    EXPECT_EQ(V::GetByteLengthString(1048576), "1.00 MB");
    EXPECT_EQ(V::GetByteLengthString(5LL << 40), "5.00 TB");
    // The largest value is one byte short of 2^63, and 2^63 / 2^60 is 8; the missing byte vanishes
    // in the rounding.
    EXPECT_EQ(V::GetByteLengthString(INT64_MAX), "8.00 EB");
}

TEST_F(UtilityTest, HideCharsCountsCharacters) {
    using V = UtilityBuiltin::Valuer;
    // Two characters are too short to hide anything and come back as they are.
    EXPECT_EQ(V::HideChars("ab"), "ab");
    EXPECT_EQ(V::HideChars("abc"), "a*c");
    // Up to five characters, the first and the last stay visible.
    EXPECT_EQ(V::HideChars("abcde"), "a***e");
    // From six characters on, the first three and the last two stay, so here a single character is
    // hidden; eleven characters give six stars.
    EXPECT_EQ(V::HideChars("abcdef"), "abc*ef");
    EXPECT_EQ(V::HideChars("13812345678"), "138******78");
    // Three characters but nine bytes in UTF-8: counting bytes would cut them apart.
    EXPECT_EQ(V::HideChars("小猫咪"), "小*咪");
}

TEST_F(UtilityTest, MoneyAndNumberTexts) {
    using V = UtilityBuiltin::Valuer;
    EXPECT_EQ(V::ToUsd(1234.5f), "1,234.50");
    // The integer overload takes hundredths, so 105 is 1.05, while the float overload above takes
    // whole units. The cast selects the overload.
    EXPECT_EQ(V::ToUsd(int64_t{105}), "1.05");
    EXPECT_EQ(V::ToUsd(int64_t{-123456789}), "-1,234,567.89");
    EXPECT_EQ(V::Float2String(1234.5f, 1), "1,234.5");
    // 2.125 is exact in binary, so this is a true tie and goes away from zero.
    EXPECT_EQ(V::Float2String(2.125f, 2), "2.13");
    // A whole value loses its decimals and also the grouping: 1234, not 1,234.00.
    EXPECT_EQ(V::Float2String(1234.0f, 2), "1234");
}

TEST_F(UtilityTest, DurationText) {
    using V = UtilityBuiltin::Valuer;
    EXPECT_EQ(V::ToTime(0), "00:00:00");
    // Fractions of a second are cut off, not rounded; rounding would give 00:01:00.
    EXPECT_EQ(V::ToTime(59.9), "00:00:59");
    // 3725 is 3600 + 2 * 60 + 5.
    EXPECT_EQ(V::ToTime(3725), "01:02:05");
    // 90000 is 86400 + 3600, so one hour is left.
    EXPECT_EQ(V::ToTime(90000), "01:00:00"); // a whole day dropped
    // The sign is dropped, and 65 seconds read the same in either direction.
    EXPECT_EQ(V::ToTime(-65), "00:01:05");
    EXPECT_EQ(V::ToTime(std::nan("")), "00:00:00");
}

TEST_F(UtilityTest, TimeStampIsWholeSecondsNow) {
    const std::string stamp = UtilityBuiltin::GetTimeStamp();
    const long long value = std::stoll(stamp);
    const long long now = static_cast<long long>(std::time(nullptr));
    // The clock may move on to the next second between the two readings, so a difference of one is
    // allowed.
    EXPECT_LE(std::llabs(value - now), 1);
    // Digits alone: no sign, decimal mark or grouping.
    EXPECT_EQ(stamp.find_first_not_of("0123456789"), std::string::npos);
}

TEST_F(UtilityTest, PathLengthAndColourDifference) {
    const engine::Vector3 square[] = {{0, 0, 0}, {3, 0, 0}, {3, 4, 0}};
    // The open path is 3 + 4 = 7. Closing it adds the way from (3, 4) back to the origin, which is
    // 5.
    EXPECT_FLOAT_EQ(UtilityBuiltin::CurvePath::GetPathLength(square, false), 7.0f);
    EXPECT_FLOAT_EQ(UtilityBuiltin::CurvePath::GetPathLength(square, true), 12.0f);
    // A single point has no segment, and closing it adds none.
    EXPECT_FLOAT_EQ(UtilityBuiltin::CurvePath::GetPathLength(std::span(square, 1), true), 0.0f);

    using C = UtilityBuiltin::ColorExt;
    EXPECT_FLOAT_EQ(C::Difference(engine::Color(0, 0, 0), engine::Color(1, 1, 1)), 1.0f);
    // The colours differ in alpha alone, which does not count.
    EXPECT_FLOAT_EQ(C::Difference(engine::Color(0.2f, 0.4f, 0.6f, 0), engine::Color(0.2f, 0.4f, 0.6f, 1)), 0.0f);
    // Pure green differences weigh 4, so half of the full green step gives sqrt(4) * 127.5 / 765.
    EXPECT_NEAR(C::Difference(engine::Color(0, 0, 0), engine::Color(0, 0.5f, 0)), 2.0 * 127.5 / 765.0, 1e-6);
}

TEST_F(UtilityTest, DisorderOnlySwapsMirroredPairs) {
    // Whether a pair is swapped may differ from run to run, so the rule is tested many times on a
    // fresh list.
    for (int run = 0; run < 50; ++run) {
        std::vector<int> list = {0, 1, 2, 3, 4};
        UtilityBuiltin::ArrayExt::Disorder(list);
        EXPECT_EQ(list[2], 2); // the middle of an odd list never moves
        // Position 1 may hold 1 or 3 but never 0 or 4: items trade places with their mirror image
        // and with no other.
        for (int i = 0; i < 5; ++i) EXPECT_TRUE(list[i] == i || list[i] == 4 - i) << i;
    }
    std::vector<int> two = {1, 2};
    UtilityBuiltin::ArrayExt::Disorder(two);
    // With two items the swap is expected every time, so here the result is fixed.
    EXPECT_EQ(two, (std::vector<int>{2, 1}));
    std::vector<int> one = {7};
    UtilityBuiltin::ArrayExt::Disorder(one);
    EXPECT_EQ(one, std::vector<int>{7});
}

TEST_F(UtilityTest, Md5IsUpperCaseHex) {
    // A digest of 16 bytes gives 32 hex digits. The comparison is exact, so lower-case letters
    // would fail.
    EXPECT_EQ(UtilityBuiltin::MD5_32::Encrypt(""), "D41D8CD98F00B204E9800998ECF8427E");
    EXPECT_EQ(UtilityBuiltin::MD5_32::Encrypt("abc"), "900150983CD24FB0D6963F7D28E17F72");
}

TEST_F(UtilityTest, QuickXorMixesOnlyTheHead) {
    std::vector<uint8_t> data(300, 0x55);
    const std::vector<uint8_t> mixed = UtilityBuiltin::XOR::QuickXor(data, "ab");
    ASSERT_EQ(mixed.size(), data.size());
    EXPECT_EQ(mixed[0], 0x55 ^ 'a');
    EXPECT_EQ(mixed[1], 0x55 ^ 'b');
    // The key repeats along the data: 219 is odd and so meets its second byte.
    EXPECT_EQ(mixed[219], 0x55 ^ 'b');
    // The first 220 bytes, 0 to 219, are mixed; this is the first one left as it was.
    EXPECT_EQ(mixed[220], 0x55);
    // Mixing with the same key a second time restores the data, so there is no separate function
    // for the way back.
    EXPECT_EQ(UtilityBuiltin::XOR::QuickXor(mixed, "ab"), data);
    EXPECT_EQ(UtilityBuiltin::XOR::QuickXor(data, ""), data);
}

TEST_F(UtilityTest, DesRoundTripWithTheCallersKey) {
    // The text is 11 bytes in UTF-8, not a whole number of 8-byte blocks, so the round trip also
    // covers the filling of the last block and its removal.
    const std::string cipher = UtilityBuiltin::DES::Encrypt("金币 1234", "abcdefgh");
    ASSERT_FALSE(cipher.empty());
    EXPECT_EQ(cipher.size() % 16, 0u); // whole 8-byte blocks as hex
    EXPECT_EQ(cipher.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    EXPECT_EQ(UtilityBuiltin::DES::Decrypt(cipher, "abcdefgh"), "金币 1234");
    EXPECT_NE(UtilityBuiltin::DES::Encrypt("金币 1234", "abcdefgi"), cipher);
}

TEST_F(UtilityTest, DesFailuresLogAndGiveNothing) {
    log.ExpectError("加密失败:");
    log.ExpectError("解密失败:");
    // A DES key has 8 bytes and this one has 5. The failure shows as an empty result and a log
    // entry, not as an exception.
    EXPECT_EQ(UtilityBuiltin::DES::Encrypt("x", "short"), "");
    EXPECT_EQ(UtilityBuiltin::DES::Decrypt("not hex", "abcdefgh"), "");
    // Valid hex, but only two bytes of data.
    EXPECT_EQ(UtilityBuiltin::DES::Decrypt("0011", "abcdefgh"), ""); // not a whole block
    EXPECT_EQ(log.Count("加密失败:"), 1);
    // Both failed decryptions are logged, one entry each.
    EXPECT_EQ(log.Count("解密失败:"), 2);
}

class ZipTest : public UtilityTest {
protected:
    void SetUp() override {
        // The base class is set up first and torn down last, as overriding would otherwise drop
        // the culture handling.
        UtilityTest::SetUp();
        m_Dir = testing_support::TestOutputDir("zip");
    }
    void TearDown() override {
        fs::remove_all(m_Dir);
        UtilityTest::TearDown();
    }
    static void WriteFile(const fs::path& p, const std::string& text) {
        fs::create_directories(p.parent_path());
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement and can be read at once.
        std::ofstream(p, std::ios::binary) << text;
    }
    // A file that cannot be opened reads as an empty text, so a missing file fails any comparison
    // with real content.
    static std::string ReadFile(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // An archive with the given entry names, each holding its own name.
    std::string MakeArchive(const std::vector<std::string>& names) {
        const std::string file = (m_Dir / "crafted.zip").string();
        int err = 0;
        // Truncating matters because a test may call this repeatedly, and entries of the previous
        // archive would otherwise remain in the same file.
        zip_t* z = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        for (const std::string& n : names) {
            // The 0 tells libzip not to take over the buffer. It is read when the archive is
            // closed, so the names must live until then; they belong to the caller's vector, which
            // does.
            zip_source_t* s = zip_source_buffer(z, n.data(), n.size(), 0);
            zip_file_add(z, n.c_str(), s, ZIP_FL_OVERWRITE);
        }
        // The archive is written to disk here, not when entries are added.
        zip_close(z);
        return file;
    }
    fs::path m_Dir;
};

TEST_F(ZipTest, CompressAndDecompressKeepTheTree) {
    WriteFile(m_Dir / "in" / "a.txt", "alpha");
    // The length is given because the text holds a zero byte, at which a plain literal would end.
    WriteFile(m_Dir / "in" / "sub" / "b.bin", std::string("b\0b", 3));
    const std::string archive = (m_Dir / "out.zip").string();
    ASSERT_TRUE(UtilityBuiltin::Zip::Compress((m_Dir / "in").string(), archive));
    ASSERT_TRUE(UtilityBuiltin::Zip::Decompress(archive, (m_Dir / "back").string()));
    // Entries are stored relative to the packed folder, so a.txt lies directly in "back" without
    // an "in" folder.
    EXPECT_EQ(ReadFile(m_Dir / "back" / "a.txt"), "alpha");
    EXPECT_EQ(ReadFile(m_Dir / "back" / "sub" / "b.bin"), std::string("b\0b", 3));
}

TEST_F(ZipTest, CompressOfAMissingFolderFails) {
    EXPECT_FALSE(UtilityBuiltin::Zip::Compress((m_Dir / "nothing").string(), (m_Dir / "x.zip").string()));
    // The failure must not leave an empty archive behind.
    EXPECT_FALSE(fs::exists(m_Dir / "x.zip"));
}

TEST_F(ZipTest, DecompressOfAMissingArchiveLogs) {
    log.ExpectError("zip file is not exist:");
    EXPECT_FALSE(UtilityBuiltin::Zip::Decompress((m_Dir / "none.zip").string(), (m_Dir / "out").string()));
    EXPECT_EQ(log.Count("zip file is not exist:"), 1);
}

TEST_F(ZipTest, FolderEntriesOnlyMakeFolders) {
    // A trailing slash marks a folder. The first entry also carries content, its own name, which
    // is ignored; the second has no folder entry for "dir", so that folder must be made on the
    // way.
    const std::string archive = MakeArchive({"empty/", "dir/file.txt"});
    ASSERT_TRUE(UtilityBuiltin::Zip::Decompress(archive, (m_Dir / "out").string()));
    EXPECT_TRUE(fs::is_directory(m_Dir / "out" / "empty"));
    EXPECT_EQ(ReadFile(m_Dir / "out" / "dir" / "file.txt"), "dir/file.txt");
}

TEST_F(ZipTest, EntriesThatLeaveTheFolderAreRefusedAndNothingIsWritten) {
    // Covers parent steps at the start and after a subfolder, a rooted path, backslashes as
    // separators and a drive letter.
    const char* hostile[] = {"../escape.txt", "a/../../escape.txt", "/abs/escape.txt", "..\\escape.txt",
                             "C:/escape.txt"};
    for (const char* name : hostile) {
        log.ExpectError("zip entry leaves the target folder:");
        // The acceptable entry comes first, so its absence afterwards shows that all names are
        // checked before any file is written.
        const std::string archive = MakeArchive({"good.txt", name});
        // Two levels below the test's folder, so that a file climbing out by one step would land
        // in "deep", where the check below looks for it.
        const fs::path target = m_Dir / "deep" / "out";
        EXPECT_FALSE(UtilityBuiltin::Zip::Decompress(archive, target.string())) << name;
        EXPECT_FALSE(fs::exists(target / "good.txt")) << name;
        EXPECT_FALSE(fs::exists(m_Dir / "deep" / "escape.txt")) << name;
        EXPECT_FALSE(fs::exists("/abs/escape.txt"));
    }
    // Names are checked, not resolved: a ".." is refused even where it would stay inside.
    log.ExpectError("zip entry leaves the target folder:");
    EXPECT_FALSE(UtilityBuiltin::Zip::Decompress(MakeArchive({"a/../b.txt"}), (m_Dir / "no").string()));
    // "." parts are harmless.
    const std::string inside = MakeArchive({"a/./b.txt"});
    EXPECT_TRUE(UtilityBuiltin::Zip::Decompress(inside, (m_Dir / "ok").string()));
    // The "." vanishes from the path on disk; the content is still the entry's name as stored.
    EXPECT_EQ(ReadFile(m_Dir / "ok" / "a" / "b.txt"), "a/./b.txt");
}

TEST_F(UtilityTest, JsonKeepsMemberOrder) {
    nlohmann::ordered_json obj;
    obj["z"] = 1;
    obj["a"] = "two";
    // "z" was added first and stays first, where sorting by name would put "a" ahead.
    EXPECT_EQ(UtilityBuiltin::Json::ToJson(obj), R"({"z":1,"a":"two"})");
    EXPECT_EQ(UtilityBuiltin::Json::ToObject<std::vector<int>>("[1,2,3]"), (std::vector<int>{1, 2, 3}));
    // JSON that is cut short throws the parser's own exception to the caller instead of giving
    // null.
    EXPECT_THROW(UtilityBuiltin::Json::ToObject("{"), nlohmann::json::exception);
}

} // namespace
