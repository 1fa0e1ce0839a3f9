/*
 * Checks the text that numbered placeholders give for different kinds of argument, that malformed
 * formats throw FormatError, and how letters change case. The formatting tests share a fixture
 * that sets the current culture, a global, to en-GB and back to the invariant one afterwards, so
 * their separators do not depend on the test run before. The culture tests at the end have no
 * fixture and name or restore the culture themselves.
 */
#include <gtest/gtest.h>

#include "engine/text/Culture.h"
#include "engine/text/Format.h"

#include <cstdint>
#include <string>

using namespace engine::text;

namespace {

enum class SoundGroup { Music, Sound };
// Format is not told of this function and finds it by argument-dependent lookup, so it has to stay
// in the namespace of the enum.
std::string_view EnumMemberName(SoundGroup g) {
    return g == SoundGroup::Music ? "Music" : "Sound";
}

class FormatTest : public ::testing::Test {
protected:
    void SetUp() override { Culture::SetCurrent(Culture::EnGB()); }
    void TearDown() override { Culture::SetCurrent(Culture::Invariant()); }
};

TEST_F(FormatTest, PlaceholderTable) {
    EXPECT_EQ(Format("Sound.{0}.Mute", SoundGroup::Music), "Sound.Music.Mute");
    EXPECT_EQ(Format("{0:N0}%", 1234), "1,234%");
    EXPECT_EQ(Format("{1:F2}", "x", 2.1666), "2.17");
    EXPECT_EQ(Format("{0,5}", 42), "   42");
    EXPECT_EQ(Format("{0,-5}|", 42), "42   |");
    EXPECT_EQ(Format("{{{0}}}", 7), "{7}");
    EXPECT_EQ(Format("{0}", true), "True");
    EXPECT_EQ(Format("{0}", false), "False");
    EXPECT_EQ(Format("{0:N2}", 1234.5), "1,234.50");
    EXPECT_EQ(Format("{0:N0}", 0.5), "1");
    // Halves round away from zero, so 2.5 gives 3 and not the even 2.
    EXPECT_EQ(Format("{0:N0}", 2.5), "3");
    EXPECT_EQ(Format("{0}:{1:D2}", 1, 5), "1:05");
    EXPECT_EQ(Format("加载中...{0:N0}%", 0.45f * 100), "加载中...45%");
}

TEST_F(FormatTest, ArgumentsRepeatAndComeInAnyOrder) {
    EXPECT_EQ(Format("{1}{0}{1}", "a", "b"), "bab");
    EXPECT_EQ(Format("no placeholders"), "no placeholders");
}

TEST_F(FormatTest, AlignmentCountsCharactersNotBytes) {
    // Two characters but six bytes in UTF-8: two spaces bring them to the width of 4.
    EXPECT_EQ(Format("[{0,4}]", "中文"), "[  中文]");
    EXPECT_EQ(Format("[{0,-3}]", "猫"), "[猫  ]");
    EXPECT_EQ(Format("[{0,2}]", "toolong"), "[toolong]");
    EXPECT_EQ(Format("[{0 , -6:F1}]", 2.25), "[2.3   ]");
}

TEST_F(FormatTest, EveryIntegerWidthAndKind) {
    // An 8-bit argument prints as a number, not as a character.
    EXPECT_EQ(Format("{0} {1} {2} {3}", int8_t{-8}, int16_t{-16}, uint16_t{16}, uint8_t{200}), "-8 -16 16 200");
    EXPECT_EQ(Format("{0:X}", -1), "FFFFFFFF"); // 32-bit argument, 32 bits of hex
    EXPECT_EQ(Format("{0:X}", int64_t{-1}), "FFFFFFFFFFFFFFFF");
    EXPECT_EQ(Format("{0}", uint64_t{18446744073709551615ull}), "18446744073709551615");
    EXPECT_EQ(Format("{0}", 2.5f), "2.5");
}

TEST_F(FormatTest, EnumerationsByNameOrNumber) {
    EXPECT_EQ(Format("{0}", EnumValue{"GreenLottery", 3}), "GreenLottery");
    EXPECT_EQ(Format("{0:D}", EnumValue{"GreenLottery", 3}), "3");
    EXPECT_EQ(Format("{0:X}", EnumValue{"GreenLottery", 3}), "00000003");
    EXPECT_EQ(Format("{0}", EnumValue{"", 99}), "99"); // no member of that value
    EXPECT_EQ(Format("{0:D}", SoundGroup::Sound), "1");
    EXPECT_THROW(Format("{0:N2}", SoundGroup::Sound), FormatError);
}

TEST_F(FormatTest, TextsIgnoreTheirFormat) {
    const std::string s = "abc";
    EXPECT_EQ(Format("{0:N2}{1}{2}", s, std::string_view("d"), static_cast<const char*>(nullptr)), "abcd");
}

TEST_F(FormatTest, PercentAndFloatDigitsThroughPlaceholders) {
    EXPECT_EQ(Format("{0:P0}", 0.5), "50%");
    // P alone gives two decimals: -12.345 rounds away from zero to -12.35.
    EXPECT_EQ(Format("{0:P}", -0.12345), "-12.35%");
    EXPECT_EQ(Format("[{0,8:P1}]", 0.125f), "[   12.5%]");
    // The product is about 3.3000002 as a float, which seven significant digits show as 3.3.
    EXPECT_EQ(Format("{0}", 1.1f * 3), "3.3");
    EXPECT_EQ(Format("{0}", 0.1 + 0.2), "0.3");
    EXPECT_EQ(Format("{0:R}", 0.1 + 0.2), "0.30000000000000004");
    // The nearest float to 12345.675 lies just below it, at about 12345.6748, so the result ends
    // in .67.
    EXPECT_EQ(Format("{0:N2}", 12345.675f), "12,345.67");
    try {
        (void)Format("{0:R}", 7);
        ADD_FAILURE() << "R of an integer formatted";
    } catch (const FormatError& e) {
        EXPECT_STREQ(e.what(), "Format specifier was invalid.");
    }
}

TEST_F(FormatTest, MalformedFormatsThrow) {
    // {1} is well formed, but the call passes one argument, so index 1 does not exist.
    const char* formats[] = {"{",      "}",   "{0",   "{a}",         "{-1}",      "{0,}", "{0,x}",
                             "{0:{}}", "{1}", "{ 0}", "{0,1000000}", "{1000000}", "a}b"};
    for (const char* f : formats) EXPECT_THROW(Format(f, 1), FormatError) << f;
}

TEST_F(FormatTest, AppendFormatKeepsWhatIsThere) {
    std::string out = "x=";
    AppendFormat(out, "{0:F1}", 0.25);
    EXPECT_EQ(out, "x=0.3");
}

TEST(CultureTest, EnglishCaseMappingLeavesOtherScriptsAlone) {
    const Culture& c = Culture::EnGB();
    EXPECT_EQ(c.ToUpper("Ok"), "OK");
    EXPECT_EQ(c.ToUpper("确定 ok"), "确定 OK");
    EXPECT_EQ(c.ToUpper("éàÿ straße"), "ÉÀŸ STRAßE");
    // The last sigma becomes the plain σ, not the form used at the end of a word.
    EXPECT_EQ(c.ToLower("ÉÀŸ ΣΑΣ ДОМ"), "éàÿ σασ дом");
    EXPECT_EQ(c.ToUpper("\xFFok"), "\xFFOK"); // malformed bytes stay as they were
}

TEST(CultureTest, CurrentCultureIsSetByName) {
    EXPECT_TRUE(Culture::SetCurrent("en-GB"));
    EXPECT_EQ(Culture::Current().Name, "en-GB");
    EXPECT_FALSE(Culture::SetCurrent("xx-YY"));
    EXPECT_EQ(Culture::Current().Name, "en-GB");
    Culture::SetCurrent(Culture::Invariant());
}

} // namespace
