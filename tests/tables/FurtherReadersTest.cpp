/*
 * Checks how table and config text, and the matching binary data, turn into lists, vectors,
 * colours, dates, row types and enumeration values. Text goes straight into the parsers, while
 * binary cases are first written with a BinaryWriter and read back in the same order, since the
 * reader keeps its position between calls. Blank input usually gives a default or no list, and
 * malformed input throws DataReadError, or logs an error where a list element does not convert.
 * The config getters sit on top and turn such failures into the caller's fallback value.
 */
#include <gtest/gtest.h>

#include "data/tables/ConfigExtension.h"
#include "data/tables/DataTableExtension.h"
#include "data/tables/RowKindRegistry.h"
#include "engine/text/Culture.h"
#include "framework/config/ConfigManager.h"
#include "framework/datatable/DataReadError.h"
#include "support/TestSupport.h"

using namespace data;
using framework::BinaryReader;
using framework::BinaryWriter;
using framework::DataReadError;

namespace {

class FurtherReadersTest : public ::testing::Test {
protected:
    // The current culture is set through a static call and outlasts the test object, so TearDown
    // puts the invariant one back for whatever test runs next.
    void SetUp() override { engine::text::Culture::SetCurrent(engine::text::Culture::EnGB()); }
    void TearDown() override { engine::text::Culture::SetCurrent(engine::text::Culture::Invariant()); }
    testing_support::LogCapture log;
};

TEST_F(FurtherReadersTest, BracketedGroups) {
    EXPECT_EQ(DataTableExtension::ParseArrayElements("[1,2,3][4,5]"), (std::vector<std::string_view>{"1,2,3", "4,5"}));
    EXPECT_EQ(DataTableExtension::ParseArrayElements("x[a]y [b] z"), (std::vector<std::string_view>{"a", "b"}));
    // The second character is a closing bracket, but a group needs some content, so it counts as
    // content and the third character ends the group.
    EXPECT_EQ(DataTableExtension::ParseArrayElements("[]]"), (std::vector<std::string_view>{"]"}))
        << "the shortest match holds at least one character";
    // A line break inside the brackets stops the group from matching, so the result is empty.
    EXPECT_EQ(DataTableExtension::ParseArrayElements("[a\n]"), std::vector<std::string_view>{});
    EXPECT_TRUE(DataTableExtension::ParseArrayElements("1,2,3").empty());

    const auto lists = DataTableExtension::Parse2DArray<int32_t>("[1,2,3][4,5]");
    ASSERT_TRUE(lists);
    EXPECT_EQ(*lists, (std::vector<std::vector<int32_t>>{{1, 2, 3}, {4, 5}}));
    EXPECT_FALSE(DataTableExtension::Parse2DArray<int32_t>("1,2,3")) << "no brackets, no list";
    EXPECT_FALSE(DataTableExtension::Parse2DArray<int32_t>(" "));
    // The middle group holds just a space and is dropped instead of becoming an empty list, so
    // later groups move up: [2] ends at index 1, not 2.
    EXPECT_EQ(DataTableExtension::Parse2DArray<int32_t>("[1][ ][2]")->size(), 2u)
        << "a blank group gives no inner list";

    const auto points = DataTableExtension::ParseVector2Array("[1,2] [3.5,-4]");
    ASSERT_TRUE(points);
    EXPECT_EQ(*points, (std::vector<engine::Vector2>{{1, 2}, {3.5f, -4}}));
    // A group with two components is an error for three-component vectors; the missing one is not
    // filled with zero.
    EXPECT_THROW(DataTableExtension::ParseVector3Array("[1,2]"), DataReadError);
}

TEST_F(FurtherReadersTest, ListElementsThatDoNotConvertStayZeroWithAnError) {
    // The expected error is announced before the parse that logs it.
    log.ExpectError("解析失败数据失败! 格式有误:");
    const auto list = DataTableExtension::ParseArray<int32_t>("1,x,,3");
    ASSERT_TRUE(list);
    // Positions are kept: "x" and the empty piece both become 0, so 3 stays at index 3. Those two
    // pieces also account for the two errors counted below.
    EXPECT_EQ(*list, (std::vector<int32_t>{1, 0, 0, 3}));
    EXPECT_EQ(log.Count("解析失败数据失败", engine::LogLevel::Error), 2);
    EXPECT_FALSE(DataTableExtension::ParseArray<int32_t>(""));
    // For strings an empty piece is a valid value, so it stays in the list.
    EXPECT_EQ(*DataTableExtension::ParseArray<std::string>("a,,b"), (std::vector<std::string>{"a", "", "b"}));
    // Enumeration elements may be a member name or its number, mixed in one list; 4 is
    // MasterpiecePuzzlePiece.
    EXPECT_EQ(*DataTableExtension::ParseArray<PaintedEggsEnum>("Coin,4"),
              (std::vector<PaintedEggsEnum>{PaintedEggsEnum::Coin, PaintedEggsEnum::MasterpiecePuzzlePiece}));
}

TEST_F(FurtherReadersTest, BinaryListsRoundTripAndRefuseCountsTheDataCannotHold) {
    BinaryWriter w;
    w.Write7BitEncodedInt32(3);
    for (int v : {5, -1, 300}) w.Write7BitEncodedInt32(v);
    w.Write7BitEncodedInt32(2);
    w.WriteDouble(0.5);
    w.WriteDouble(-2);
    BinaryReader r(w.Bytes());
    // The two reads must follow the order of writing: the first list ends exactly where the count
    // of the doubles begins.
    EXPECT_EQ(DataTableExtension::ReadArray<int32_t>(r), (std::vector<int32_t>{5, -1, 300}));
    EXPECT_EQ(DataTableExtension::ReadArray<double>(r), (std::vector<double>{0.5, -2}));

    // Seven bits are taken from each of the first five bytes, which gives a count of 2147483647
    // with one byte left. The reader has to refuse it rather than allocate for it.
    const std::vector<uint8_t> hugeCount = {0xFF, 0xFF, 0xFF, 0xFF, 0x07, 0x00};
    BinaryReader h(hugeCount);
    EXPECT_THROW(DataTableExtension::ReadArray<int32_t>(h), DataReadError);
    // A count of 2 needs 16 bytes of doubles, but nine follow the count byte.
    const std::vector<uint8_t> twoDoublesInTen = {0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    BinaryReader d(twoDoublesInTen);
    EXPECT_THROW(DataTableExtension::ReadArray<double>(d), DataReadError);
    const std::vector<uint8_t> vectors = {0x02, 0, 0, 0, 0};
    BinaryReader v(vectors);
    EXPECT_THROW(DataTableExtension::ReadVector3Array(v), DataReadError);
}

TEST_F(FurtherReadersTest, VectorsColoursRotationsAndRectangles) {
    EXPECT_EQ(DataTableExtension::ParseVector2(""), engine::Vector2());
    // A surplus third component is ignored here, whereas Parseint4 below throws when a component
    // is missing.
    EXPECT_EQ(DataTableExtension::ParseVector2("1,2,9"), engine::Vector2(1, 2));
    EXPECT_EQ(DataTableExtension::ParseVector2Int("3,-4"), (engine::Vector2Int{3, -4}));
    EXPECT_THROW(DataTableExtension::ParseVector2Int("3.5,1"), DataReadError);
    EXPECT_EQ(DataTableExtension::ParseVector3Int("1,2,3"), (Vector3Int{1, 2, 3}));
    EXPECT_EQ(DataTableExtension::Parseint4("1,2,3,4"), (Int4{1, 2, 3, 4}));
    EXPECT_THROW(DataTableExtension::Parseint4("1,2,3"), DataReadError);
    EXPECT_EQ(DataTableExtension::ParseVector4(" "), engine::Vector4());
    // Blank text does not mean zero for every type: colours fall back to opaque white and
    // rotations to the identity.
    EXPECT_EQ(DataTableExtension::ParseColor(""), engine::Color::White());
    EXPECT_EQ(DataTableExtension::ParseColor("0.5,0,1,0.25"), engine::Color(0.5f, 0, 1, 0.25f));
    EXPECT_EQ(DataTableExtension::ParseColor32(""), (engine::Color32{255, 255, 255, 255}));
    EXPECT_EQ(DataTableExtension::ParseColor32("1,2,3,4"), (engine::Color32{1, 2, 3, 4}));
    // Channels of Color32 are bytes, so 256 is out of range and throws instead of wrapping to 0.
    EXPECT_THROW(DataTableExtension::ParseColor32("1,2,3,256"), DataReadError);
    EXPECT_EQ(DataTableExtension::ParseQuaternion(""), engine::Quaternion::Identity());
    EXPECT_EQ(DataTableExtension::ParseRect("1,2,30,40"), engine::Rect(1, 2, 30, 40));

    BinaryWriter w;
    for (float f : {1.f, 2.f, 3.f, 4.f}) w.WriteSingle(f);
    for (uint8_t b : {9, 8, 7, 6}) w.WriteByte(b);
    BinaryReader r(w.Bytes());
    EXPECT_EQ(DataTableExtension::ReadRect(r), engine::Rect(1, 2, 3, 4));
    EXPECT_EQ(DataTableExtension::ReadColor32(r), (engine::Color32{9, 8, 7, 6}));
}

TEST_F(FurtherReadersTest, DateTimesAreDayBeforeMonth) {
    const DateTime expected = *DateTime::FromParts(2024, 3, 5, 14, 7, 9);
    EXPECT_EQ(DataTableExtension::ParseDateTime("05/03/2024 14:07:09"), expected);
    EXPECT_EQ(DataTableExtension::ParseDateTime("5/3/2024 14:07:09"), expected);
    EXPECT_EQ(DataTableExtension::ParseDateTime("05/03/2024"), *DateTime::FromParts(2024, 3, 5));
    EXPECT_EQ(DataTableExtension::ParseDateTime(""), DateTime{});
    // Ticks count 100 ns steps from 1 January of year 1, so one day later is 24 * 3600 *
    // 10,000,000.
    EXPECT_EQ(DateTime::FromParts(1, 1, 2)->Ticks, 864'000'000'000);
    // In order: a day February lacks, a month 13, year-first order, an hour 25, and text left over
    // after a valid time.
    for (const char* bad : {"31/02/2024", "13/13/2024", "2024-03-05", "05/03/2024 25:00", "05/03/2024 10:00 x"})
        EXPECT_THROW(DataTableExtension::ParseDateTime(bad), DataReadError) << bad;
    EXPECT_EQ(DataTableExtension::ParseDateTime("29/02/2024"), *DateTime::FromParts(2024, 2, 29));

    BinaryWriter w;
    w.WriteInt64(expected.Ticks);
    // Ticks below zero lie before the first representable date, so the second read must throw.
    w.WriteInt64(-1);
    BinaryReader r(w.Bytes());
    EXPECT_EQ(DataTableExtension::ReadDateTime(r), expected);
    EXPECT_THROW(DataTableExtension::ReadDateTime(r), DataReadError);
}

TEST_F(FurtherReadersTest, TypesAndEnumerationsByName) {
    EXPECT_EQ(DataTableExtension::ParseType("UITable"), FindRowKind("UITable"));
    EXPECT_EQ(DataTableExtension::ParseType("std::string"), nullptr);
    const EnumInfo* type = nullptr;
    int32_t value = -1;
    EXPECT_TRUE(DataTableExtension::TryParseEnum("PlayerDataType.FishFood", type, value));
    // The enumeration is identified by the address of its one Info object, not by comparing names.
    EXPECT_EQ(type, &EnumTraits<PlayerDataType>::Info());
    EXPECT_EQ(value, 7);
    EXPECT_FALSE(DataTableExtension::TryParseEnum("PlayerDataType.Nothing", type, value));
    EXPECT_FALSE(DataTableExtension::TryParseEnum("data.PlayerDataType.Coins", type, value)) << "exactly one '.'";
    EXPECT_FALSE(DataTableExtension::TryParseEnum("Unknown.Coins", type));
}

TEST_F(FurtherReadersTest, ConfigGettersParseOrFallBack) {
    framework::ConfigManager cfg;
    cfg.AddConfig("Spawn", "1.5,2,3");
    cfg.AddConfig("Grid", "4,5");
    cfg.AddConfig("Path", "[1,2][3,4]");
    cfg.AddConfig("Levels", "1,2,3");
    // The first component converts and the second does not, so the getter must return the whole
    // fallback (7, 8), never a half-read (1, 0).
    cfg.AddConfig("Broken", "1,oops");
    EXPECT_EQ(ConfigExtension::GetVector3(cfg, "Spawn"), engine::Vector3(1.5f, 2, 3));
    EXPECT_EQ(ConfigExtension::GetVector2Int(cfg, "Grid"), (engine::Vector2Int{4, 5}));
    EXPECT_EQ(ConfigExtension::GetVector2(cfg, "Missing", {7, 8}), engine::Vector2(7, 8));
    EXPECT_EQ(ConfigExtension::GetVector2IntArray(cfg, "Path", {}), (std::vector<engine::Vector2Int>{{1, 2}, {3, 4}}));
    EXPECT_EQ(ConfigExtension::GetArray<int32_t>(cfg, "Levels", {}), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(ConfigExtension::GetArray<int32_t>(cfg, "Missing", {9}), std::vector<int32_t>{9});
    EXPECT_EQ(ConfigExtension::GetVector2(cfg, "Broken", {7, 8}), engine::Vector2(7, 8));
    // One warning tells an unreadable value apart from a missing one, though both return the
    // fallback.
    EXPECT_EQ(log.Count("Config 'Broken' is unreadable", engine::LogLevel::Warning), 1);
}

} // namespace
