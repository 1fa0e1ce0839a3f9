#include <gtest/gtest.h>

#include <string>

#include "engine/text/Ascii.h"

using namespace engine::text;

TEST(AsciiTest, TrimTakesOnlyAsciiSpacesFromTheEnds) {
    EXPECT_EQ(TrimAscii(" \t\r\n\v\f key \t"), "key");
    EXPECT_EQ(TrimAscii("a b"), "a b");
    EXPECT_EQ(TrimAscii(" \t "), "");
    EXPECT_EQ(TrimAscii(""), "");
    // U+3000, the ideographic space, is text here, not a space.
    EXPECT_EQ(TrimAscii("\xE3\x80\x80猫\xE3\x80\x80"), "\xE3\x80\x80猫\xE3\x80\x80");
}

TEST(AsciiTest, CaseIgnoredOnlyForLatinLetters) {
    EXPECT_TRUE(EqualsIgnoreAsciiCase("True", "tRUE"));
    EXPECT_TRUE(EqualsIgnoreAsciiCase("", ""));
    EXPECT_FALSE(EqualsIgnoreAsciiCase("true", "true "));
    EXPECT_FALSE(EqualsIgnoreAsciiCase("[", "{"));               // 0x5B and 0x7B differ by the case bit
    EXPECT_FALSE(EqualsIgnoreAsciiCase("\xC3\xA9", "\xC3\x89")); // é and É: not ASCII
    EXPECT_EQ(ToAsciiLower(std::string_view("PaintedEggs.COIN 猫")), "paintedeggs.coin 猫");
    EXPECT_EQ(ToAsciiUpper('z'), 'Z');
    EXPECT_EQ(ToAsciiUpper('@'), '@');
}

TEST(AsciiTest, HexDigitsBothWays) {
    for (int v = 0; v < 16; ++v) {
        EXPECT_EQ(HexDigitValue(HexDigit(v)), v);
        EXPECT_EQ(HexDigitValue(HexDigit(v, false)), v);
    }
    EXPECT_EQ(HexDigit(10), 'A');
    EXPECT_EQ(HexDigit(10, false), 'a');
    EXPECT_EQ(HexDigit(0x1F), 'F'); // only the low four bits
    for (char c : {'g', 'G', '/', ':', '@', '`', ' ', '\0'}) EXPECT_EQ(HexDigitValue(c), -1) << int(c);
}
