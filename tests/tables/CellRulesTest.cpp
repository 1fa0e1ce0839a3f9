/*
 * Pins down how single table cells are read, for each cell type in its text and its binary form.
 * Each test passes a list of cases to CheckText or CheckBinary: a case with a value must read as
 * exactly that value, and one without must throw DataReadError. The fixture sets the en-GB
 * culture, which the number rules depend on, and captures the log, so warnings can be counted and
 * an undeclared error line fails the test.
 */
#include <gtest/gtest.h>

#include "data/tables/DataTableExtension.h"
#include "engine/text/Culture.h"
#include "framework/datatable/DataReadError.h"
#include "support/TestSupport.h"

#include <optional>
#include <vector>

using data::DataTableExtension;
using data::PaintedEggsEnum;
using data::PlayerDataType;
using framework::BinaryReader;
using framework::DataReadError;

namespace {

class CellRulesTest : public ::testing::Test {
protected:
    void SetUp() override { engine::text::Culture::SetCurrent(engine::text::Culture::EnGB()); }
    // The culture setting outlives the fixture, so the invariant one is put back for the tests
    // that follow.
    void TearDown() override { engine::text::Culture::SetCurrent(engine::text::Culture::Invariant()); }
    testing_support::LogCapture log;
};

// In the case lists, {} as the second entry leaves the optional empty and so means failure. For
// text cells "" is a real expected value and not the same as {}.
template <class T> struct TextCase {
    const char* text;
    std::optional<T> expected; // nothing: the cell fails
};

template <class T> struct BinaryCase {
    std::vector<uint8_t> bytes;
    std::optional<T> expected;
};

// T is named at each call, because it can't be deduced from a braced case list.
template <class T, class Parse> void CheckText(Parse parse, const std::vector<TextCase<T>>& cases) {
    for (const auto& c : cases) {
        if (c.expected) {
            EXPECT_EQ(parse(c.text), *c.expected) << '"' << c.text << '"';
        } else {
            EXPECT_THROW(parse(c.text), DataReadError) << '"' << c.text << '"';
        }
    }
}

template <class T, class Read> void CheckBinary(Read read, const std::vector<BinaryCase<T>>& cases) {
    for (size_t i = 0; i < cases.size(); ++i) {
        // Each case gets its own reader, so a read that fails halfway can't shift the next case.
        BinaryReader r(cases[i].bytes);
        if (cases[i].expected) {
            EXPECT_EQ(read(r), *cases[i].expected) << "case " << i;
            // The read must use up exactly the cell's bytes; otherwise the next cell of a row
            // would start in the wrong place.
            EXPECT_TRUE(r.AtEnd()) << "case " << i << " leaves the reader after the cell";
        } else {
            EXPECT_THROW(read(r), DataReadError) << "case " << i;
        }
    }
}

TEST_F(CellRulesTest, Integer) {
    // Blanks around the number and a leading sign are accepted, but no group commas, decimals,
    // trailing letters or blank after the sign. 2147483648 is one more than an int32 can hold.
    CheckText<int32_t>(&DataTableExtension::ParseInt32, {{" 12 ", 12},
                                                         {"12", 12},
                                                         {"+7", 7},
                                                         {"-2147483648", INT32_MIN},
                                                         {"2147483647", INT32_MAX},
                                                         {"1.0", {}},
                                                         {"", {}},
                                                         {" ", {}},
                                                         {"1,000", {}},
                                                         {"2147483648", {}},
                                                         {"12a", {}},
                                                         {"- 1", {}}});
    // Each byte carries seven bits, lowest first, and its top bit says that another follows: 0xAC,
    // 0x02 is 44 + 2 * 128 = 300. Four 0xFF and 0x0F set all 32 bits, which is -1. The failing
    // cases end, or reach five bytes, with the top bit still asking for more.
    CheckBinary<int32_t>(&DataTableExtension::ReadInt32, {{{0xAC, 0x02}, 300},
                                                          {{0xFF, 0xFF, 0xFF, 0xFF, 0x0F}, -1},
                                                          {{0x80}, {}},
                                                          {{0x80, 0x80, 0x80, 0x80, 0x80}, {}}});
}

TEST_F(CellRulesTest, FloatFollowsEnGbNumbers) {
    // In en-GB the comma separates groups and is dropped wherever it stands, so "1,5" is 15 and
    // not one and a half. 1e39 fails because the largest float is about 3.4e38.
    CheckText<float>(&DataTableExtension::ParseFloat, {{"1,5", 15.f},
                                                       {"1,2.5", 12.5f},
                                                       {" 2.5 ", 2.5f},
                                                       {"-0.25", -0.25f},
                                                       {"1e3", 1000.f},
                                                       {"3", 3.f},
                                                       {"", {}},
                                                       {"NaN", {}},
                                                       {"Infinity", {}},
                                                       {"1e39", {}},
                                                       {"abc", {}},
                                                       {"1.2.3", {}}});
    // Four bytes, lowest first: 00 00 C0 3F is 0x3FC00000, which is 1.5. NaN and infinity are
    // refused here as in text, and three bytes are too few.
    CheckBinary<float>(&DataTableExtension::ReadFloat, {{{0x00, 0x00, 0xC0, 0x3F}, 1.5f},
                                                        {{0x00, 0x00, 0x80, 0xBF}, -1.f},
                                                        {{0x00, 0x00, 0xC0, 0x7F}, {}}, // NaN
                                                        {{0x00, 0x00, 0x80, 0x7F}, {}}, // infinity
                                                        {{0x00, 0x00, 0xC0}, {}}});
}

TEST_F(CellRulesTest, Boolean) {
    // Text takes only the words, in any of the letter cases tried and with blanks around them; "1"
    // and "0" fail.
    CheckText<bool>(&DataTableExtension::ParseBool,
                    {{"TRUE", true}, {"true", true}, {" False ", false}, {"1", {}}, {"0", {}}, {"", {}}, {"yes", {}}});
    // The binary form is looser: 0x7F reads as true just as 0x01 does. Only a missing byte fails.
    CheckBinary<bool>(&DataTableExtension::ReadBool, {{{0x00}, false}, {{0x01}, true}, {{0x7F}, true}, {{}, {}}});
}

TEST_F(CellRulesTest, Text) {
    // Text is kept as it stands, with its outer blanks and quotes, and an empty cell is a valid
    // empty string.
    CheckText<std::string>(&DataTableExtension::ParseString, {{"", ""}, {" 鱼 ", " 鱼 "}, {"a\"b", "a\"b"}});
    // The byte 0xFF can't occur in UTF-8; it is replaced by U+FFFD, whose three bytes are EF BF
    // BD, and the text after it survives.
    EXPECT_EQ(DataTableExtension::ParseString("\xFF"
                                              "ok"),
              "\xEF\xBF\xBD"
              "ok")
        << "malformed UTF-8 is cleaned";
    // A length comes before the bytes: 0x02 is followed by two characters. A length of 5 with one
    // byte left fails, and so does the five-byte prefix, which reads as -1.
    CheckBinary<std::string>(
        &DataTableExtension::ReadString,
        {{{0x00}, ""}, {{0x02, 'h', 'i'}, "hi"}, {{0x05, 'a'}, {}}, {{0xFF, 0xFF, 0xFF, 0xFF, 0x0F}, {}}});
}

TEST_F(CellRulesTest, Vector3) {
    using V = engine::Vector3;
    // Here commas separate the parts. A blank cell is the zero vector and a fourth part is
    // ignored, but two parts or an empty part fail.
    CheckText<V>(&DataTableExtension::ParseVector3, {{"", V{}},
                                                     {"   ", V{}},
                                                     {"1,2,3", V{1, 2, 3}},
                                                     {"1,2,3,4", V{1, 2, 3}},
                                                     {"1.5, -2 ,3e1", V{1.5f, -2, 30}},
                                                     {"1,2", {}},
                                                     {"1,,3", {}},
                                                     {"a,b,c", {}}});
    // Three floats of four bytes each: 0x3F800000 is 1, 0x40000000 is 2 and 0x40400000 is 3. Eight
    // bytes leave z without data.
    CheckBinary<V>(&DataTableExtension::ReadVector3, {{{0, 0, 0x80, 0x3F, 0, 0, 0, 0x40, 0, 0, 0x40, 0x40}, V{1, 2, 3}},
                                                      {{0, 0, 0x80, 0x3F, 0, 0, 0, 0x40}, {}}});
}

TEST_F(CellRulesTest, EnumerationSinglePart) {
    // The part after the first dot decides. What stands before it isn't compared with the enum's
    // name, so "Anything.Diamond" reads, and a further ".Extra" is ignored. A number works if a
    // member has that value: 5 is ShovelCount, 42 and -1 fail. An empty cell reads as Coins, while
    // a lone blank or a name without a dot fails.
    CheckText<PlayerDataType>(&DataTableExtension::ParseEnum<PlayerDataType>,
                              {{"", PlayerDataType::Coins},
                               {"PlayerDataType.Coins", PlayerDataType::Coins},
                               {"PlayerDataType.ShovelCount", PlayerDataType::ShovelCount},
                               {"PlayerDataType. FishFood ", PlayerDataType::FishFood},
                               {"PlayerDataType.Coins.Extra", PlayerDataType::Coins},
                               {"Anything.Diamond", PlayerDataType::Diamond},
                               {"PlayerDataType.5", PlayerDataType::ShovelCount},
                               {"Coins", {}},
                               {" ", {}},
                               {"PlayerDataType.42", {}},
                               {"PlayerDataType.-1", {}}});
    // Count starts at Debug level, so this covers every line: the cases above either read silently
    // or throw, without the unknown-name warning.
    EXPECT_EQ(log.Count("names no member"), 0);
}

TEST_F(CellRulesTest, EnumerationNamesThatMatchNothingReadZeroWithAWarning) {
    // An unknown name is treated more mildly than an unknown number: it gives a default member and
    // a warning instead of throwing. LogCapture fails a test only from Error level up, so the
    // warnings need no ExpectError.
    EXPECT_EQ(DataTableExtension::ParseEnum<PlayerDataType>("PlayerDataType.Nothing"), PlayerDataType::Coins);
    EXPECT_EQ(DataTableExtension::ParseEnum<PaintedEggsEnum>("PaintedEggsEnum.coin"), PaintedEggsEnum::None)
        << "a single part is matched with exact letter case";
    // One warning for each of the two parses above.
    EXPECT_EQ(log.Count("names no member", engine::LogLevel::Warning), 2);
}

TEST_F(CellRulesTest, EnumerationSeveralPartsAreOredIgnoringCase) {
    // The parts' values are combined bit by bit: coin 1 | shovel 2 = 3, which is accepted. Empty
    // parts add nothing, so "|" alone is None, and an unknown name is left out. A part without a
    // dot, or with an undefined number such as 9, fails the whole cell.
    CheckText<PaintedEggsEnum>(&DataTableExtension::ParseEnum<PaintedEggsEnum>,
                               {{"PaintedEggsEnum.coin | PaintedEggsEnum.shovel", static_cast<PaintedEggsEnum>(3)},
                                {"PaintedEggsEnum.Coin||", PaintedEggsEnum::Coin},
                                {"PaintedEggsEnum.COIN|PaintedEggsEnum.Nope", PaintedEggsEnum::Coin},
                                {"|", PaintedEggsEnum::None},
                                {"PaintedEggsEnum.Coin|Shovel", {}},
                                {"PaintedEggsEnum.Coin|PaintedEggsEnum.9", {}},
                                // 1|4 and 2|4 name no member, which the binary form can't hold
                                {"PaintedEggsEnum.Coin|PaintedEggsEnum.MasterpiecePuzzlePiece", {}},
                                {"PaintedEggsEnum.Shovel|PaintedEggsEnum.MasterpiecePuzzlePiece", {}}});
    // Only the "Nope" part logs this; the empty parts of "Coin||" are passed over silently.
    EXPECT_EQ(log.Count("is skipped", engine::LogLevel::Warning), 1);
    // EXPECT_THROW checks just the type, so the message needs a catch, and FAIL() reports a parse
    // that returns normally.
    try {
        DataTableExtension::ParseEnum<PaintedEggsEnum>("PaintedEggsEnum.Coin|PaintedEggsEnum.MasterpiecePuzzlePiece");
        FAIL() << "5 is no PaintedEggsEnum";
    } catch (const DataReadError& e) {
        EXPECT_STREQ(e.what(), "Value 5 is not defined in enum PaintedEggsEnum.");
    }
}

TEST_F(CellRulesTest, EnumerationBinaryMustNameAMember) {
    // 0x09 is still a member and 0x0A, the next value, is not. The five-byte case is the encoding
    // that ReadInt32 reads as -1. Unlike an empty text cell, an empty binary cell fails.
    CheckBinary<PlayerDataType>(&DataTableExtension::ReadEnum<PlayerDataType>,
                                {{{0x05}, PlayerDataType::ShovelCount},
                                 {{0x09}, PlayerDataType::MasterpiecePuzzlePieceCount},
                                 {{0x0A}, {}},
                                 {{0xFF, 0xFF, 0xFF, 0xFF, 0x0F}, {}},
                                 {{}, {}}});
    const std::vector<uint8_t> ten = {0x0A};
    BinaryReader r(ten);
    try {
        DataTableExtension::ReadEnum<PlayerDataType>(r);
        FAIL() << "10 is no PlayerDataType";
    } catch (const DataReadError& e) {
        EXPECT_STREQ(e.what(), "Value 10 is not defined in enum PlayerDataType.");
    }
    // Both forms must word the error alike, so a bad value reads the same whichever form the table
    // came in.
    try {
        DataTableExtension::ParseEnum<PlayerDataType>("PlayerDataType.10");
        FAIL() << "the text form rejects the same value";
    } catch (const DataReadError& e) {
        EXPECT_STREQ(e.what(), "Value 10 is not defined in enum PlayerDataType.");
    }
}

} // namespace
