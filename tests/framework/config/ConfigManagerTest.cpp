/*
 * Tests the parsing and storage rules of ConfigManager without an engine or components. Text and
 * binary input both go through ParseData, which either takes a whole file or adds nothing from it,
 * and values are then read back in typed views. ReadData adds the path through an asset source and
 * reports to callbacks. The fixture fixes the culture for each test, because reading numbers
 * depends on it.
 */
#include <gtest/gtest.h>

#include "engine/text/Culture.h"
#include "framework/config/ConfigManager.h"
#include "framework/core/FrameworkError.h"
#include "framework/datatable/BinaryReader.h"
#include "support/TestSupport.h"

#include <map>
#include <string>
#include <vector>

using namespace framework;

namespace {

class ConfigManagerTest : public ::testing::Test {
protected:
    void SetUp() override { engine::text::Culture::SetCurrent(engine::text::Culture::EnGB()); }
    // The current culture is shared by the process, so it is put back for the tests that follow.
    void TearDown() override { engine::text::Culture::SetCurrent(engine::text::Culture::Invariant()); }
    ConfigManager cfg;
    testing_support::LogCapture log;
};

// Cells are counted by tabs, so an empty cell still counts: "\tEmpty\t\t" has three tabs and
// therefore four cells, the last an empty value.
TEST_F(ConfigManagerTest, TextLinesNeedExactlyFourCells) {
    struct Case {
        const char* name;
        const char* text;
        bool ok;
    };
    const Case cases[] = {
        {"four cells", "#\tName\t#\tValue\n\tDefaultCoins\tint\t30\n", true},
        {"four cells, empty value", "\tEmpty\t\t\n", true},
        {"three cells", "\tDefaultCoins\t30\n", false},
        {"five cells", "\tDefaultCoins\tint\t30\textra\n", false},
        {"one cell", "DefaultCoins\n", false},
    };
    for (const auto& c : cases) {
        // A new manager for each case, so a name from one case cannot clash with the same name in
        // the next.
        ConfigManager fresh;
        DataReadProblem p;
        EXPECT_EQ(fresh.ParseData(std::string_view(c.text), p), c.ok) << c.name << ": " << p.Message;
        if (!c.ok) {
            EXPECT_EQ(fresh.Count(), 0u) << c.name;
        }
    }
}

// Counting from 0, the cells are x, the name, y and the value. Quotes and spaces are kept as part
// of the text, while the line ending is not.
TEST_F(ConfigManagerTest, NameIsCellOneAndValueCellThreeUntrimmed) {
    DataReadProblem p;
    ASSERT_TRUE(cfg.ParseData(std::string_view("x\t\"Quoted\"\ty\t \"v\" \r\n"), p)) << p.Message;
    EXPECT_EQ(cfg.GetString("\"Quoted\""), " \"v\" ");
}

// Each value is read as bool, int and float independently, and a view that does not fit gives
// false or 0 without an error. So "1" is the number 1 but not true, "1.5" is no int, and "1,000"
// gives 1000 as a float but 0 as an int. Spaces around a number do no harm, yet Value keeps them.
TEST_F(ConfigManagerTest, EntryViews) {
    struct Case {
        const char* value;
        bool b;
        int32_t i;
        float f;
    };
    const Case cases[] = {
        {"True", true, 0, 0},    {" false ", false, 0, 0},
        {"12", false, 12, 12},   {" -7 ", false, -7, -7},
        {"1.5", false, 0, 1.5f}, {"1,000", false, 0, 1000},
        {"x", false, 0, 0},      {"", false, 0, 0},
        {"1", false, 1, 1},      {"https://example.org/app", false, 0, 0},
    };
    for (const auto& c : cases) {
        const ConfigEntry e = ConfigManager::MakeEntry(c.value);
        EXPECT_EQ(e.Value, c.value);
        EXPECT_EQ(e.BoolValue, c.b) << '"' << c.value << '"';
        EXPECT_EQ(e.IntValue, c.i) << '"' << c.value << '"';
        EXPECT_EQ(e.FloatValue, c.f) << '"' << c.value << '"';
    }
}

TEST_F(ConfigManagerTest, ADuplicateNameFailsTheFileAndAddsNothing) {
    DataReadProblem p;
    // A and B are fine up to the third line, where A comes again. The message names that line, and
    // the first two entries are not kept either.
    EXPECT_FALSE(cfg.ParseData(std::string_view("\tA\t\t1\n\tB\t\t2\n\tA\t\t3\n"), p));
    EXPECT_NE(p.Message.find("Line 3"), std::string::npos) << p.Message;
    EXPECT_EQ(cfg.Count(), 0u);

    ASSERT_TRUE(cfg.AddConfig("A", "1"));
    EXPECT_FALSE(cfg.AddConfig("A", "2"));
    // The refused second value did not overwrite the first.
    EXPECT_EQ(cfg.GetInt("A"), 1);
    EXPECT_FALSE(cfg.ParseData(std::string_view("\tC\t\t1\n\tA\t\t9\n"), p)) << "a name already in the store";
    // C stood before the clashing name in the same text, so its absence shows that nothing is
    // stored until the whole text has been accepted.
    EXPECT_FALSE(cfg.HasConfig("C"));
}

// The two ways of asking differ: the typed getter without a default throws, while the entry
// look-up returns null for callers that want to test for a name.
TEST_F(ConfigManagerTest, ReadingAMissingNameIsAnError) {
    EXPECT_THROW(cfg.GetInt("DefaultCoins"), FrameworkError);
    EXPECT_EQ(cfg.GetConfigEntry("DefaultCoins"), nullptr);
}

// Binary data is a plain run of strings, name and value in turn, with no line or cell structure.
TEST_F(ConfigManagerTest, BinaryPairsAndTheirFraming) {
    BinaryWriter w;
    w.WriteString("DefaultCoins");
    w.WriteString("30");
    w.WriteString("AppStoreSteam");
    w.WriteString("https://example.org");
    DataReadProblem p;
    ASSERT_TRUE(cfg.ParseData(std::span<const uint8_t>(w.Bytes()), p)) << p.Message;
    EXPECT_EQ(cfg.GetInt("DefaultCoins"), 30);
    EXPECT_EQ(cfg.GetString("AppStoreSteam"), "https://example.org");

    std::vector<uint8_t> cut = w.Bytes();
    // Cuts into the last string. The first pair is still whole, but it must not be stored when a
    // later one is broken.
    cut.resize(cut.size() - 3);
    // A name with no value after it, so the data ends between the halves of a pair.
    const std::vector<uint8_t> nameOnly = {0x01, 'A'};
    for (const auto& bytes : {cut, nameOnly}) {
        ConfigManager fresh;
        EXPECT_FALSE(fresh.ParseData(std::span<const uint8_t>(bytes), p));
        EXPECT_EQ(p.Level, engine::LogLevel::Error);
        EXPECT_EQ(fresh.Count(), 0u);
    }
}

TEST_F(ConfigManagerTest, ReadDataReportsThroughTheCallbacks) {
    std::map<std::string, std::vector<uint8_t>> files;
    const std::string good = "\tDefaultCoins\t\t30\n";
    const std::string bad = "\tDefaultCoins\t30\n";
    files["Assets/ZIVAvav/Config/Good.txt"] = std::vector<uint8_t>(good.begin(), good.end());
    files["Assets/ZIVAvav/Config/Bad.txt"] = std::vector<uint8_t>(bad.begin(), bad.end());
    // Looks paths up in the local map and returns a copy of the bytes, or no value for a path it
    // does not know.
    cfg.SetAssetSource({nullptr, [&](std::string_view path) -> std::optional<std::vector<uint8_t>> {
                            auto it = files.find(std::string(path));
                            if (it == files.end()) return std::nullopt;
                            return it->second;
                        }});
    std::vector<std::string> events;
    cfg.SetReadCallbacks([&](const ConfigManager::ReadSuccess& s) { events.push_back("ok " + s.ConfigAssetName); },
                         [&](const ConfigManager::ReadFailure& f) { events.push_back("failed " + f.ConfigAssetName); });
    int requester = 0;
    cfg.ReadData("Assets/ZIVAvav/Config/Good.txt", &requester);
    cfg.ReadData("Assets/ZIVAvav/Config/Bad.txt", &requester);
    // This path is not in the map, so the failure comes from the source and not from parsing. Both
    // kinds reach the same callback.
    cfg.ReadData("Assets/ZIVAvav/Config/None.txt", &requester);
    // Checked without any step in between: the manager calls back during ReadData itself, in the
    // order of the calls.
    EXPECT_EQ(events,
              (std::vector<std::string>{"ok Assets/ZIVAvav/Config/Good.txt", "failed Assets/ZIVAvav/Config/Bad.txt",
                                        "failed Assets/ZIVAvav/Config/None.txt"}));
    EXPECT_EQ(cfg.GetInt("DefaultCoins"), 30);
}

} // namespace
