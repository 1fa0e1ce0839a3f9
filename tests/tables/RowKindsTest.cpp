/*
 * Checks that rows read from tab-separated text and from length-prefixed binary records come out
 * the same. The first tests pin down single rules on a few row classes: quotes, cell positions,
 * enumeration cells and empty vectors. The parity test then walks the registry, builds a line from
 * sample cells for each kind and takes it through text, binary and text again, comparing rows with
 * the kind's own SameRows. The last test shows that this comparison does notice a difference,
 * since the parity result depends on it.
 */
#include <gtest/gtest.h>

#include "data/tables/RowKindRegistry.h"
#include "data/tables/rows/AuctionDataTable.h"
#include "data/tables/rows/CameraViewTable.h"
#include "data/tables/rows/PaintedEggsDataTable.h"
#include "data/tables/rows/SignInDataTable.h"
#include "data/tables/rows/UIGroupTable.h"
#include "engine/text/Culture.h"
#include "support/TestSupport.h"

#include <set>
#include <string>
#include <vector>

using namespace data;
using framework::BinaryWriter;
using framework::DataReadProblem;
using framework::DataTable;

namespace {

class RowKindsTest : public ::testing::Test {
protected:
    // Sets the culture for number parsing in these tests; TearDown restores the invariant one
    // because the setting outlives the fixture.
    void SetUp() override { engine::text::Culture::SetCurrent(engine::text::Culture::EnGB()); }
    void TearDown() override { engine::text::Culture::SetCurrent(engine::text::Culture::Invariant()); }
    testing_support::LogCapture log;
};

// Puts the row's byte length in front, as the table parser expects. WriteBinary leaves this prefix
// out, so a nine-byte row becomes a ten-byte record.
std::vector<uint8_t> Framed(const std::vector<uint8_t>& row) {
    BinaryWriter w;
    w.Write7BitEncodedInt32(static_cast<int32_t>(row.size()));
    w.WriteBytes(row);
    return w.TakeBytes();
}

// Needs an empty table, since exactly one row must be present afterwards. The returned reference
// points to a row owned by the table, so the table has to outlive it. EXPECT is used because
// ASSERT cannot be used in a function that returns a value.
template <class T> const T& ParseOne(DataTable<T>& table, std::string_view text) {
    DataReadProblem p;
    EXPECT_TRUE(table.ParseData(text, nullptr, p)) << p.Message;
    EXPECT_EQ(table.Count(), 1);
    return *table.GetAllDataRows().at(0);
}

TEST_F(RowKindsTest, TheWorkedUIGroupRecordInBothForms) {
    const std::vector<uint8_t> record = {0x09, 0x01, 0x06, 0x55, 0x49, 0x46, 0x6F, 0x72, 0x6D, 0x64};
    DataTable<UIGroupTable> fromText(""), fromBytes("");
    const UIGroupTable& a = ParseOne(fromText, "\t1\tany note\tUIForm\t100");
    DataReadProblem p;
    ASSERT_TRUE(fromBytes.ParseData(std::span<const uint8_t>(record), nullptr, p)) << p.Message;
    const UIGroupTable& b = *fromBytes.GetDataRow(1);
    for (const UIGroupTable* row : {&a, &b}) {
        EXPECT_EQ(row->Id(), 1);
        EXPECT_EQ(row->Name(), "UIForm");
        EXPECT_EQ(row->Depth(), 100);
    }
    BinaryWriter w;
    a.WriteBinary(w);
    // Writing the text row must reproduce the record byte for byte. The note "any note" has no
    // place in it, as binary rows carry just the id and the columns.
    EXPECT_EQ(Framed(w.Bytes()), record);
}

TEST_F(RowKindsTest, QuotesAroundACellVanishBlanksStay) {
    DataTable<UIGroupTable> t("");
    // Surrounding quotes go even when doubled, so the last cell still reads as 12.
    const UIGroupTable& row = ParseOne(t, "\t\"7\"\ta note\t\"Hello\"\t\"\"12\"\"");
    EXPECT_EQ(row.Id(), 7);
    EXPECT_EQ(row.Name(), "Hello");
    EXPECT_EQ(row.Depth(), 12);
    DataTable<UIGroupTable> blanks("");
    // Here blanks stand outside the quotes, so the quotes are not at the ends of the cell and both
    // stay. The padded number " 3 " still parses.
    EXPECT_EQ(ParseOne(blanks, "\t8\t\t \"Hi\" \t 3 ").Name(), " \"Hi\" ");
}

TEST_F(RowKindsTest, ColumnsStartAtCellThreeAndAMissingCellFails) {
    // AuctionDataTable's last column, Weight, lives in cell 12.
    const std::string cells0to11 = "\t5\tnote\t小鱼干\t100\t500\t60\t120\t5\t10\t20\t美味的小鱼干";
    DataTable<AuctionDataTable> shortTable(""), exact(""), longer("");
    DataReadProblem p;
    // Twelve cells end at index 11, one short of Weight, so the row must be refused rather than
    // given a default.
    EXPECT_FALSE(shortTable.ParseData(std::string_view(cells0to11), nullptr, p));
    EXPECT_NE(p.Message.find("cells"), std::string::npos) << p.Message;
    const AuctionDataTable& row = ParseOne(exact, cells0to11 + "\t3");
    EXPECT_EQ(row.Id(), 5);
    EXPECT_EQ(row.Name(), "小鱼干");
    EXPECT_EQ(row.InitialPrice(), 100);
    EXPECT_EQ(row.UnlockCoin(), 500);
    EXPECT_EQ(row.Duration(), 60.f);
    EXPECT_EQ(row.CoolingTime(), 120.f);
    EXPECT_EQ(row.ChangePriceTime(), 5.f);
    EXPECT_EQ(row.PercentageLowerPrice(), 10.f);
    EXPECT_EQ(row.PriceCapPercentage(), 20.f);
    EXPECT_EQ(row.Description(), "美味的小鱼干");
    EXPECT_EQ(row.Weight(), 3);
    // Cells past the last column are ignored.
    EXPECT_EQ(ParseOne(longer, cells0to11 + "\t3\tignored\tcells").Weight(), 3);
}

TEST_F(RowKindsTest, EnumerationColumns) {
    DataTable<SignInDataTable> text("");
    EXPECT_EQ(ParseOne(text, "\t3\t\t铲子\t10\tPlayerDataType.ShovelCount").PlayerDataType(),
              PlayerDataType::ShovelCount);

    // Builds a binary sign-in row by hand in column order, with the enumeration as a single byte,
    // so that a value no member has can be written.
    const auto signInRecord = [](uint8_t counter) {
        BinaryWriter row;
        row.Write7BitEncodedInt32(3);
        row.WriteString("铲子");
        row.Write7BitEncodedInt32(10);
        row.WriteByte(counter);
        return Framed(row.Bytes());
    };
    DataTable<SignInDataTable> five(""), ten("");
    DataReadProblem p;
    // The spans passed below do not own their bytes, so the records are kept in named variables.
    const auto bytes5 = signInRecord(5), bytes10 = signInRecord(10);
    ASSERT_TRUE(five.ParseData(std::span<const uint8_t>(bytes5), nullptr, p)) << p.Message;
    EXPECT_EQ(five.GetDataRow(3)->PlayerDataType(), PlayerDataType::ShovelCount);
    // An undefined number fails the whole read and is named in the message; it is not stored as an
    // unnamed enumeration value.
    EXPECT_FALSE(ten.ParseData(std::span<const uint8_t>(bytes10), nullptr, p));
    EXPECT_NE(p.Message.find("Value 10 is not defined in enum PlayerDataType."), std::string::npos) << p.Message;

    DataTable<PaintedEggsDataTable> eggs("");
    // The empty cell between 5 and 1 is the enumeration, and it falls back to None.
    EXPECT_EQ(ParseOne(eggs, "\t4\t\t神秘礼物\t5\t\t1\tEggs/Gift.png").PaintedEggsEnum(), PaintedEggsEnum::None);
}

TEST_F(RowKindsTest, EmptyVectorCellsAreZero) {
    DataTable<CameraViewTable> t("");
    const CameraViewTable& row = ParseOne(t, "\t1\t\t\t0,2.5,-10");
    EXPECT_EQ(row.FollowOffset(), engine::Vector3());
    EXPECT_EQ(row.AimOffset(), engine::Vector3(0, 2.5f, -10));
}

// A sample text for every column of every kind, varied by position so that no two columns of
// a row hold the same value: negative numbers, non-ASCII text, empty enumeration and vector cells.
std::string SampleCell(CellKind kind, size_t i) {
    switch (kind) {
    case CellKind::Int:
        // Even positions sit close to the 32-bit maximum: 2 gives 2147480002. Odd ones are large
        // and negative: 3 gives -3000009.
        return i % 2 ? std::to_string(-static_cast<int>(i) * 1000003) : std::to_string(2147480000 + i);
    case CellKind::Float:
        // Position 3 gives "-1.25e3" and position 4 gives "4.0625", covering exponent and plain
        // notation.
        return i % 2 ? "-1.25e" + std::to_string(i % 5) : std::to_string(i) + ".0625";
    case CellKind::Bool:
        // The differing letter case also checks that booleans are read without regard to it.
        return i % 2 ? "TRUE" : "false";
    case CellKind::Text:
        return i % 2 ? "" : "黑猫·Black \"cat\" " + std::to_string(i);
    case CellKind::Vector3:
        return i % 2 ? "" : "1.5,-" + std::to_string(i) + ",3e2";
    case CellKind::Enum:
        return i % 2 ? "" : "Any.MasterpiecePuzzlePiece"; // a name in neither, or the last egg member
    }
    return {};
}

TEST_F(RowKindsTest, TextAndBinaryGiveTheSameRowsForEveryKind) {
    const auto kinds = AllRowKinds();
    // The count is fixed on purpose: registering or removing a kind means changing it here and in
    // the check on names below, which catches duplicate class names.
    ASSERT_EQ(kinds.size(), 25u);
    std::set<std::string_view> names;
    for (const RowKind& kind : kinds) {
        SCOPED_TRACE(std::string(kind.ClassName));
        names.insert(kind.ClassName);
        // Comparing addresses requires the lookup to return the registry's own entry, not a copy.
        EXPECT_EQ(FindRowKind(kind.ClassName), &kind);
        // Fills cells 0 to 2, so that column i lands in cell i + 3.
        std::string line = "\t-42\tnote";
        for (size_t i = 0; i < kind.ColumnKinds.size(); ++i) {
            std::string cell = SampleCell(kind.ColumnKinds[i], i);
            // PlayerDataType has no MasterpiecePuzzlePiece member; give it its last member.
            if (kind.ColumnKinds[i] == CellKind::Enum && !cell.empty() && kind.ColumnNames[i] == "PlayerDataType")
                cell = "PlayerDataType.MasterpiecePuzzlePieceCount";
            line += "\t" + cell;
        }
        auto fromText = kind.MakeTable("");
        DataReadProblem p;
        ASSERT_TRUE(fromText->ParseData(std::string_view(line), nullptr, p)) << p.Message;
        ASSERT_EQ(fromText->Count(), 1);
        const framework::DataRowBase& a = fromText->RowAt(0);
        EXPECT_EQ(a.Id(), -42);

        BinaryWriter w;
        kind.WriteBinary(a, w);
        // The record is built from the row parsed from text, so a column written and read
        // differently shows up in the comparison that follows.
        const std::vector<uint8_t> record = Framed(w.Bytes());
        auto fromBytes = kind.MakeTable("");
        ASSERT_TRUE(fromBytes->ParseData(std::span<const uint8_t>(record), nullptr, p)) << p.Message;
        EXPECT_TRUE(kind.SameRows(a, fromBytes->RowAt(0)));

        // Third pass: the row is turned back into a line and parsed again. Comparing the lines as
        // well as the rows shows that the text form is stable after one round.
        auto again = kind.MakeTable("");
        ASSERT_TRUE(again->ParseData(std::string_view(kind.ToTextLine(a)), nullptr, p)) << p.Message;
        EXPECT_TRUE(kind.SameRows(a, again->RowAt(0))) << kind.ToTextLine(a);
        EXPECT_EQ(kind.ToTextLine(again->RowAt(0)), kind.ToTextLine(a));
    }
    EXPECT_EQ(names.size(), 25u);
    // Lookup is by exact spelling, so a lower-case name finds nothing.
    EXPECT_EQ(FindRowKind("uitable"), nullptr);
    EXPECT_EQ(FindRowKind("DataRow"), nullptr);
}

TEST_F(RowKindsTest, ParityCatchesADifferenceInAnyColumn) {
    // The comparison the parity test relies on must see a change in the last column too.
    const RowKind& kind = *FindRowKind("OnlineRewardsTable");
    // The two rows differ solely in the last cell, 30 against 31. If SameRows stopped before that
    // column, the parity test could pass with it misread.
    auto a = kind.MakeTable(""), b = kind.MakeTable("");
    DataReadProblem p;
    ASSERT_TRUE(a->ParseData(std::string_view("\t1\t\t金币\t100\tPlayerDataType.Coins\t30"), nullptr, p));
    ASSERT_TRUE(b->ParseData(std::string_view("\t1\t\t金币\t100\tPlayerDataType.Coins\t31"), nullptr, p));
    EXPECT_FALSE(kind.SameRows(a->RowAt(0), b->RowAt(0)));
}

} // namespace
