/*
 * Checks which texts the integer and floating-point parsers accept and what value they give. Each
 * parser returns whether it succeeded and writes the number to an out parameter, so the tables
 * pair a text with an optional value, where nullopt means the text must be refused. The range
 * tests then probe the limits of the target types.
 */
#include <gtest/gtest.h>

#include "engine/text/Culture.h"
#include "engine/text/NumberParse.h"

#include <cstdint>
#include <optional>

using namespace engine::text;

namespace {

class NumberParseTest : public ::testing::Test {
protected:
    void SetUp() override { Culture::SetCurrent(Culture::EnGB()); }
    void TearDown() override { Culture::SetCurrent(Culture::Invariant()); }
};

struct IntCase {
    const char* text;
    // nullopt marks a text that must be refused.
    std::optional<int32_t> expected;
};

TEST_F(NumberParseTest, Int32Rule) {
    const IntCase cases[] = {
        {"42", 42},
        {"  -17 ", -17},
        {"+8", 8},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"1.0", std::nullopt},
        {"1,000", std::nullopt},
        {"", std::nullopt},
        {" ", std::nullopt},
        {"-", std::nullopt},
        {"12a", std::nullopt},
        {"- 1", std::nullopt},
        {"0x10", std::nullopt},
    };
    for (const IntCase& c : cases) {
        // A value no row expects: a refused text must leave the out parameter as it was.
        int32_t out = 12345;
        const bool ok = TryParseInt32(c.text, out);
        EXPECT_EQ(ok, c.expected.has_value()) << '"' << c.text << '"';
        EXPECT_EQ(out, c.expected.value_or(12345)) << '"' << c.text << '"';
    }
}

TEST_F(NumberParseTest, Int64Range) {
    int64_t v = 0;
    EXPECT_TRUE(TryParseInt64("-9223372036854775808", v));
    EXPECT_EQ(v, INT64_MIN);
    // One above the largest int64_t, so the range check must be exact.
    EXPECT_FALSE(TryParseInt64("9223372036854775808", v));
    EXPECT_FALSE(TryParseInt64("99999999999999999999999", v));
}

struct FloatCase {
    const char* text;
    std::optional<double> expected;
};

TEST_F(NumberParseTest, FloatingPointRule) {
    // Commas are skipped between integer digits whatever their spacing, so "1,5" is 15, but one
    // before the first digit or after the point is refused. Too small a number becomes 0, while
    // too large a one fails.
    const FloatCase cases[] = {
        {"1.5", 1.5},
        {" -0.25 ", -0.25},
        {"1,5", 15.0},
        {"1,2.5", 12.5},
        {"1,000,000.5", 1000000.5},
        {".5", 0.5},
        {"5.", 5.0},
        {"1e3", 1000.0},
        {"2.5E-2", 0.025},
        {"+3", 3.0},
        {"1e-400", 0.0},
        {",5", std::nullopt},
        {"1.2,5", std::nullopt},
        {".", std::nullopt},
        {"1e", std::nullopt},
        {"1e+", std::nullopt},
        {"NaN", std::nullopt},
        {"Infinity", std::nullopt},
        {"inf", std::nullopt},
        {"1e400", std::nullopt},
        {"1.5.2", std::nullopt},
        {"", std::nullopt},
        {"0x1p3", std::nullopt},
    };
    for (const FloatCase& c : cases) {
        double out = -99;
        const bool ok = TryParseDouble(c.text, out);
        EXPECT_EQ(ok, c.expected.has_value()) << '"' << c.text << '"';
        EXPECT_EQ(out, c.expected.value_or(-99)) << '"' << c.text << '"';
    }
}

TEST_F(NumberParseTest, FloatRangeIsTheFloatsOwn) {
    float f = 0;
    EXPECT_TRUE(TryParseFloat("0.1", f));
    EXPECT_EQ(f, 0.1f); // rounded once, straight to float
    EXPECT_TRUE(TryParseFloat("3.4e38", f));
    // The largest float is about 3.4028e38, so this fits a double but not a float.
    EXPECT_FALSE(TryParseFloat("3.5e38", f));
    EXPECT_FALSE(TryParseFloat("-1e39", f));
}

} // namespace
