// The build's table converter (tools/tableconv) run as the build runs it: what it writes reads
// back as the rows of the text it was given, and what the game would refuse fails the build.
#include <gtest/gtest.h>

#include "data/tables/RowKindRegistry.h"
#include "engine/text/Culture.h"
#include "framework/config/ConfigManager.h"
#include "support/TestSupport.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace data;
namespace fs = std::filesystem;

namespace {

// Reads the bytes unchanged. A file that cannot be opened gives an empty string, just like an
// empty file, so callers rely on the parse result and row count to notice.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// An exit code of -1 means the command could not be started or did not end normally, which keeps
// it apart from the codes 0 and 1 the tests expect.
struct Conversion {
    int exitCode = -1;
    std::string output;
};

// The paths are the test's own, below the build folder.
Conversion Convert(const char* kind, const fs::path& source, const fs::path& target) {
    // The quotes keep paths with spaces in one piece for the shell, and 2>&1 sends error messages
    // into the same pipe, so output also holds the reason for a failure.
    const std::string command = "'" + std::string(CATGAME_TABLECONV) + "' " + kind + " '" + source.string() + "' '" +
                                target.string() + "' 2>&1";
    Conversion c;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return c;
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, pipe)) c.output.append(buf, n);
    // The pipe is read to its end first, so the converter is not cut off while writing. pclose
    // returns a wait status, not the exit code, which has to be taken out of it.
    const int status = pclose(pipe);
    c.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return c;
}

class TableConverterTest : public ::testing::Test {
protected:
    // This culture affects only the parsing done in the test itself. The converter is a separate
    // process and has to choose its own.
    void SetUp() override { engine::text::Culture::SetCurrent(engine::text::Culture::EnGB()); }
    void TearDown() override { engine::text::Culture::SetCurrent(engine::text::Culture::Invariant()); }
    testing_support::LogCapture log;
};

TEST_F(TableConverterTest, EveryShippedTableComesBackAsTheSameRows) {
    const fs::path out = testing_support::TestOutputDir();
    for (const RowKind& kind : AllRowKinds()) {
        SCOPED_TRACE(std::string(kind.ClassName));
        const fs::path source =
            fs::path(CATGAME_ASSET_SOURCE_DIR) / "DataTable" / (std::string(kind.ClassName) + ".txt");
        const fs::path target = out / (std::string(kind.ClassName) + ".bytes");
        const Conversion c = Convert("table", source, target);
        // Checked before the target is read, so a failed run is reported with the converter's own
        // output and not as a puzzling row difference.
        ASSERT_EQ(c.exitCode, 0) << c.output;

        const std::string text = ReadFile(source);
        const std::string bytes = ReadFile(target);
        auto fromText = kind.MakeTable("");
        auto fromBytes = kind.MakeTable("");
        framework::DataReadProblem problem;
        // The argument type picks the form: a string_view is parsed as text, a span of bytes as
        // binary. That is why the file content is viewed as uint8_t for the second call.
        ASSERT_TRUE(fromText->ParseData(std::string_view(text), nullptr, problem)) << problem.Message;
        ASSERT_TRUE(fromBytes->ParseData(
            std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), nullptr, problem))
            << problem.Message;
        // Two empty tables would count as equal, so the text side must have rows first.
        ASSERT_GT(fromText->Count(), 0);
        ASSERT_EQ(fromBytes->Count(), fromText->Count());
        for (int i = 0; i < fromText->Count(); ++i) {
            const size_t at = static_cast<size_t>(i);
            // Both rows are printed as text lines on failure, which shows the changed cell
            // directly.
            EXPECT_TRUE(kind.SameRows(fromText->RowAt(at), fromBytes->RowAt(at)))
                << "row " << i << ": " << kind.ToTextLine(fromText->RowAt(at)) << " became "
                << kind.ToTextLine(fromBytes->RowAt(at));
        }
    }
}

TEST_F(TableConverterTest, ConfigurationComesBackAsTheSamePairs) {
    const fs::path out = testing_support::TestOutputDir();
    const fs::path source = fs::path(CATGAME_ASSET_SOURCE_DIR) / "Config" / "GameConfig.txt";
    const Conversion c = Convert("config", source, out / "GameConfig.bytes");
    ASSERT_EQ(c.exitCode, 0) << c.output;
    framework::ConfigManager text, binary;
    framework::DataReadProblem problem;
    const std::string t = ReadFile(source), b = ReadFile(out / "GameConfig.bytes");
    ASSERT_TRUE(text.ParseData(std::string_view(t), problem)) << problem.Message;
    ASSERT_TRUE(
        binary.ParseData(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(b.data()), b.size()), problem))
        << problem.Message;
    ASSERT_GT(text.Count(), 0u);
    // The number of pairs is compared for the whole configuration, the values only for the keys
    // listed below.
    EXPECT_EQ(binary.Count(), text.Count());
    for (const char* key : {"DefaultCoins", "DefaultDiamonds", "AppStoreSteam"})
        EXPECT_EQ(binary.GetString(key), text.GetString(key)) << key;
}

// A table the game would refuse, or only warn about, fails the build and leaves no file.
TEST_F(TableConverterTest, WhatTheGameWouldRefuseFailsTheConversion) {
    // A correct header line, so that the cases about bad cells fail because of the cell and not
    // because of the columns.
    const std::string header = HeaderLine(*FindRowKind("PaintedEggsDataTable")) + "\n";
    // The file name tells the converter which row kind to use. The cases cover joined enum members
    // whose combined value 5 is undefined, an unknown member name, a word in a number cell and an
    // unknown table name.
    const struct {
        const char* file;
        std::string text;
        const char* says;
    } cases[] = {
        {"PaintedEggsDataTable.txt",
         header + "\t1\t\t金币\t4\tPaintedEggsEnum.Coin|PaintedEggsEnum.MasterpiecePuzzlePiece\t1\tEggs/Coin.png\n",
         "Value 5 is not defined in enum PaintedEggsEnum."},
        {"PaintedEggsDataTable.txt", header + "\t1\t\t金币\t4\tPaintedEggsEnum.Coins\t1\tEggs/Coin.png\n",
         "names no member of PaintedEggsEnum"},
        {"PaintedEggsDataTable.txt", header + "\t1\t\t金币\tfour\tPaintedEggsEnum.Coin\t1\tEggs/Coin.png\n", "four"},
        {"NoSuchTable.txt", header, "no row kind is named 'NoSuchTable'"},
    };
    const fs::path out = testing_support::TestOutputDir();
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        // Each case gets its own numbered folder, because several share a file name and an output
        // left by one could be mistaken for that of another.
        const fs::path dir = out / std::to_string(++n);
        fs::create_directories(dir);
        // The temporary stream closes at the end of this statement, so the text is fully on disk
        // before the converter starts.
        std::ofstream(dir / c.file, std::ios::binary) << c.text;
        const Conversion result = Convert("table", dir / c.file, dir / "out.bytes");
        // Exactly 1 is required. A shell that cannot find the converter returns another code, so a
        // missing tool does not pass as a refusal.
        EXPECT_EQ(result.exitCode, 1) << result.output;
        EXPECT_NE(result.output.find(c.says), std::string::npos) << result.output;
        EXPECT_FALSE(fs::exists(dir / "out.bytes"));
    }
}

} // namespace
