/*
 * Tests tables of rows at two levels. DataTable is fed text or binary data directly, to check line
 * splitting, record framing, id lookup and the rule that a failed read adds no rows.
 * DataTableManager is then tested on top of it, with files held in a map and with callbacks that
 * collect successes and failures. NoteRow supplies the row parsing and also builds the binary
 * input through Records(). Contents() turns a table into pairs of id and note, so that a whole
 * table can be compared at once.
 */
#include <gtest/gtest.h>

#include "TestNoteRow.h"
#include "framework/datatable/BinaryReader.h"
#include "framework/datatable/DataTableManager.h"
#include "support/TestSupport.h"

#include <map>
#include <string>
#include <vector>

using namespace framework;
using framework_test::NoteRow;

namespace {

// A second row kind whose parsing does nothing. It exists so that the manager can be asked for two
// kinds of table under the same name.
class OtherRow final : public DataRowBase {
public:
    static constexpr std::string_view kTypeName = "OtherRow";
    int32_t Id() const override { return 0; }
    bool ParseDataRow(std::string_view, const void*) override { return true; }
    bool ParseDataRow(std::span<const uint8_t>, const void*) override { return true; }
};

// Keeps the order of Rows(), so comparisons with the result check the row order too.
std::vector<std::pair<int32_t, std::string>> Contents(const DataTable<NoteRow>& t) {
    std::vector<std::pair<int32_t, std::string>> out;
    for (const NoteRow& r : t.Rows()) out.emplace_back(r.Id(), r.Note());
    return out;
}

const std::vector<std::pair<int32_t, std::string>> kABC = {{1, "a"}, {2, "b"}, {3, "c"}};

TEST(DataTableTest, TextLineEndingsCommentsAndByteOrderMark) {
    struct Case {
        const char* name;
        std::string text;
    };
    // Each text must give the same three rows. CRLF counts as one line end, and "\r\r" encloses an
    // empty line, which is skipped. If the byte-order mark were kept, the header would no longer
    // begin with '#', and it would be parsed as a row whose id is "Id", which fails.
    const Case cases[] = {
        {"LF, no line end at the end", "#\tId\t#\tNote\n\t1\t\ta\n\t2\t\tb\n\t3\t\tc"},
        {"CRLF with empty and comment lines", "#h\r\n\t1\t\ta\r\n\r\n\t2\t\tb\r\n#comment\r\n\t3\t\tc\r\n"},
        {"CR alone", "\t1\t\ta\r\t2\t\tb\r\r\t3\t\tc\r"},
        {"mixed", "\t1\t\ta\n\r\n\t2\t\tb\r\t3\t\tc\n\n"},
        {"byte-order mark before the header", "\xEF\xBB\xBF#\tId\t#\tNote\n\t1\t\ta\n\t2\t\tb\n\t3\t\tc\n"},
    };
    for (const auto& c : cases) {
        DataTable<NoteRow> t("");
        DataReadProblem p;
        ASSERT_TRUE(t.ParseData(std::string_view(c.text), nullptr, p)) << c.name << ": " << p.Message;
        EXPECT_EQ(Contents(t), kABC) << c.name;
    }
}

TEST(DataTableTest, OnlyTheFirstCharacterMakesACommentLine) {
    DataTable<NoteRow> t("");
    DataReadProblem p;
    // The line starts with a space, so it is data. Its cells are " #", "4", "" and "d", and
    // NoteRow ignores cell 0.
    ASSERT_TRUE(t.ParseData(std::string_view(" #\t4\t\td\n"), nullptr, p)) << p.Message;
    ASSERT_EQ(t.Count(), 1);
    EXPECT_EQ(t.GetDataRow(4)->Note(), "d");
}

TEST(DataTableTest, AFailingRowStopsTheReadAndAddsNothing) {
    DataTable<NoteRow> t("");
    DataReadProblem p;
    ASSERT_TRUE(t.ParseData(std::string_view("\t1\t\ta\n"), nullptr, p));
    // The id "x" stands on the third line, because the comment line counts towards the number in
    // the message. Row 2 was already parsed by then and must be dropped, while row 1 from the
    // earlier read stays.
    EXPECT_FALSE(t.ParseData(std::string_view("#h\n\t2\t\tb\n\tx\t\tc\n\t4\t\td\n"), nullptr, p));
    EXPECT_NE(p.Message.find("Line 3"), std::string::npos) << p.Message;
    // A row that cannot be parsed is a warning, whereas a repeated id in the next test is an
    // error.
    EXPECT_EQ(p.Level, engine::LogLevel::Warning);
    EXPECT_EQ(Contents(t), (std::vector<std::pair<int32_t, std::string>>{{1, "a"}}));
    EXPECT_FALSE(t.HasDataRow(2));
}

TEST(DataTableTest, ARepeatedIdFailsTheReadAtErrorLevel) {
    DataTable<NoteRow> t("");
    DataReadProblem p;
    EXPECT_FALSE(t.ParseData(std::string_view("\t1\t\ta\n\t2\t\tb\n\t1\t\tc\n"), nullptr, p));
    EXPECT_EQ(p.Level, engine::LogLevel::Error);
    EXPECT_NE(p.Message.find("Line 3"), std::string::npos) << p.Message;
    EXPECT_EQ(t.Count(), 0);

    ASSERT_TRUE(t.ParseData(std::string_view("\t1\t\ta\n"), nullptr, p));
    // Id 5 is new and comes first, yet it must not be added either, since id 1 clashes with a row
    // from the previous read.
    EXPECT_FALSE(t.ParseData(NoteRow::Records({{5, "x"}, {1, "again"}}), nullptr, p)) << "an id already in the table";
    EXPECT_EQ(p.Level, engine::LogLevel::Error);
    EXPECT_EQ(Contents(t), (std::vector<std::pair<int32_t, std::string>>{{1, "a"}}));
}

TEST(DataTableTest, BinaryRecordsAreFramedAndBoundsChecked) {
    // Each record is a 7-bit encoded length followed by that many bytes. The first one here is
    // 0x03, 0x01, 0x01, 'a': three bytes holding id 1, a note length of 1 and the note.
    const std::vector<uint8_t> good = NoteRow::Records(kABC);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool ok;
        engine::LogLevel level;
    };
    std::vector<uint8_t> pastEnd = good;
    pastEnd.push_back(0x09); // a fourth record of 9 bytes with nothing behind it
    std::vector<uint8_t> cutLength = good;
    cutLength.push_back(0x80); // a length whose next byte never comes
    std::vector<uint8_t> negative = good;
    // These five bytes decode to -1, which must be refused as a record length.
    negative.insert(negative.end(), {0xFF, 0xFF, 0xFF, 0xFF, 0x0F});
    std::vector<uint8_t> huge = good;
    // Ending in 0x07 instead of 0x0F, the length decodes to 2^31-1, far more than the bytes left.
    huge.insert(huge.end(), {0xFF, 0xFF, 0xFF, 0xFF, 0x07});
    // A record whose row claims a 50-byte note inside 3 bytes.
    std::vector<uint8_t> shortRow = {0x03, 0x01, 0x32, 'a'};
    // Broken framing is reported as an error, but a row that fails inside a correctly framed
    // record is only a warning. In the last case the record length 3 fits the file, and the note
    // length 0x32 is what overruns the record. An empty file is valid and gives no rows.
    const Case cases[] = {
        {"good", good, true, engine::LogLevel::Warning},
        {"empty file", {}, true, engine::LogLevel::Warning},
        {"record past the end", pastEnd, false, engine::LogLevel::Error},
        {"cut-off length", cutLength, false, engine::LogLevel::Error},
        {"negative length", negative, false, engine::LogLevel::Error},
        {"length of 2^31-1", huge, false, engine::LogLevel::Error},
        {"row reads past its record", shortRow, false, engine::LogLevel::Warning},
    };
    for (const auto& c : cases) {
        DataTable<NoteRow> t("");
        DataReadProblem p;
        EXPECT_EQ(t.ParseData(std::span<const uint8_t>(c.bytes), nullptr, p), c.ok) << c.name;
        // The level in the table of cases has meaning only for failures.
        if (c.ok) continue;
        EXPECT_EQ(p.Level, c.level) << c.name << ": " << p.Message;
        // Most of the bad inputs begin with three good records, so a count of 0 shows that those
        // were dropped as well.
        EXPECT_EQ(t.Count(), 0) << c.name;
    }
}

TEST(DataTableTest, RowsKeepFileOrderWithIdLookupAndExtremes) {
    DataTable<NoteRow> t("");
    // An empty table has no extremes and answers null instead of failing.
    EXPECT_EQ(t.GetMinIdDataRow(), nullptr);
    EXPECT_EQ(t.GetMaxIdDataRow(), nullptr);
    DataReadProblem p;
    // The ids are unsorted and include a negative one and zero, so a lookup that treated 0 as
    // missing, or a table that sorted its rows, would be caught.
    ASSERT_TRUE(t.ParseData(NoteRow::Records({{5, "five"}, {-3, "minus"}, {9, "nine"}, {0, "zero"}}), nullptr, p));
    EXPECT_EQ(t.Count(), 4);
    EXPECT_EQ(t.GetMinIdDataRow()->Note(), "minus");
    EXPECT_EQ(t.GetMaxIdDataRow()->Note(), "nine");
    EXPECT_EQ(t.GetDataRow(0)->Note(), "zero");
    // An unknown id gives null, so callers have to test the result before using it.
    EXPECT_EQ(t.GetDataRow(7), nullptr);
    std::vector<int32_t> order;
    for (const NoteRow* r : t.GetAllDataRows()) order.push_back(r->Id());
    EXPECT_EQ(order, (std::vector<int32_t>{5, -3, 9, 0}));
}

// Runs the manager without components or an event queue. The callbacks capture this and work on
// the members below; files is declared before store, so it is destroyed after it.
class DataTableManagerTest : public ::testing::Test {
protected:
    DataTableManagerTest() {
        // The first callback answers whether a path exists and the second loads it. Both look at
        // the same map, so they cannot disagree.
        store.SetAssetSource({[this](std::string_view p) { return files.count(std::string(p)) > 0; },
                              [this](std::string_view p) -> std::optional<std::vector<uint8_t>> {
                                  auto it = files.find(std::string(p));
                                  if (it == files.end()) return std::nullopt;
                                  return it->second;
                              }});
        store.SetReadCallbacks([this](const DataTableManager::ReadSuccess& s) { successes.push_back(s); },
                               [this](const DataTableManager::ReadFailure& f) { failures.push_back(f); });
    }
    // Stores text as raw bytes, replacing what was under that path. Binary files are assigned to
    // the map directly.
    void Put(const std::string& path, std::string_view text) {
        files[path] = std::vector<uint8_t>(text.begin(), text.end());
    }

    std::map<std::string, std::vector<uint8_t>> files;
    DataTableManager store;
    std::vector<DataTableManager::ReadSuccess> successes;
    std::vector<DataTableManager::ReadFailure> failures;
    testing_support::LogCapture log;
};

TEST_F(DataTableManagerTest, TablesAreKeyedByRowKindAndName) {
    DataTable<NoteRow>* unnamed = store.CreateDataTable<NoteRow>();
    DataTable<NoteRow>* extra = store.CreateDataTable<NoteRow>("Extra");
    ASSERT_NE(unnamed, nullptr);
    ASSERT_NE(extra, nullptr);
    EXPECT_NE(unnamed, extra);
    // A clash of row kind and name returns null and leaves the first table in place, as the lookup
    // below confirms.
    EXPECT_EQ(store.CreateDataTable<NoteRow>(), nullptr) << "a second unnamed table of one kind";
    EXPECT_NE(store.CreateDataTable<OtherRow>(), nullptr) << "another kind may use the same name";
    EXPECT_EQ(store.GetDataTable<NoteRow>(), unnamed);
    EXPECT_EQ(store.GetDataTable<NoteRow>("Extra"), extra);
    EXPECT_EQ(store.GetDataTable<NoteRow>("Missing"), nullptr);
    // The full name joins the row kind's kTypeName and the table name with an underscore.
    EXPECT_EQ(extra->FullName(), "NoteRow_Extra");
    EXPECT_TRUE(store.DestroyDataTable<NoteRow>("Extra"));
    EXPECT_FALSE(store.HasDataTable<NoteRow>("Extra"));
    // Three tables were created and one was destroyed. The refused second unnamed table does not
    // count.
    EXPECT_EQ(store.Count(), 2u);
}

TEST_F(DataTableManagerTest, ReadReportsOnceWithAssetNameAndUserData) {
    int requester = 0;
    Put("Assets/ZIVAvav/DataTable/Note.txt", "#\n\t1\t\ta\n");
    files["Assets/ZIVAvav/DataTable/Note.bytes"] = NoteRow::Records({{2, "b"}});
    DataTable<NoteRow>* text = store.CreateDataTable<NoteRow>();
    DataTable<NoteRow>* binary = store.CreateDataTable<NoteRow>("Bin");
    store.ReadData(*text, "Assets/ZIVAvav/DataTable/Note.txt", &requester);
    store.ReadData(*binary, "Assets/ZIVAvav/DataTable/Note.bytes", &requester);
    // The callbacks have already run when ReadData returns, so no frame step is needed here.
    ASSERT_EQ(successes.size(), 2u);
    EXPECT_TRUE(failures.empty());
    EXPECT_EQ(successes[0].DataTableAssetName, "Assets/ZIVAvav/DataTable/Note.txt");
    EXPECT_EQ(successes[0].UserData, &requester);
    EXPECT_EQ(text->GetDataRow(1)->Note(), "a");
    EXPECT_EQ(binary->GetDataRow(2)->Note(), "b") << "the .bytes name selects the binary reader";
}

TEST_F(DataTableManagerTest, MissingOrBadFilesReportFailureAndKeepTheTableEmpty) {
    int requester = 0;
    Put("Assets/ZIVAvav/DataTable/Bad.txt", "\t1\t\ta\n\tnot-a-number\t\tb\n");
    DataTable<NoteRow>* t = store.CreateDataTable<NoteRow>();
    // One table is used for both reads: a failed read does not prevent another attempt on it.
    store.ReadData(*t, "Assets/ZIVAvav/DataTable/Missing.txt", &requester);
    store.ReadData(*t, "Assets/ZIVAvav/DataTable/Bad.txt", &requester);
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_TRUE(successes.empty());
    EXPECT_EQ(failures[0].DataTableAssetName, "Assets/ZIVAvav/DataTable/Missing.txt");
    EXPECT_EQ(failures[1].UserData, &requester);
    EXPECT_NE(failures[1].ErrorMessage.find("Line 2"), std::string::npos) << failures[1].ErrorMessage;
    EXPECT_NE(failures[1].ErrorMessage.find("Bad.txt"), std::string::npos);
    EXPECT_EQ(log.Count("Bad.txt", engine::LogLevel::Warning), 1);
    EXPECT_EQ(t->Count(), 0);
}

} // namespace
