/*
 * Pins down the exact text that number formatting gives for integers, floats, doubles and exact
 * decimals. Tables of value, format and expected text are fed either to FormatNumber, which
 * returns a string and takes no culture, or to AppendNumber, which writes into the caller's string
 * with the culture it is handed. The fixture sets the current culture around each test, and
 * FormatNumber's results rely on it. The closing tests cover formats that must be refused with
 * FormatError.
 */
#include <gtest/gtest.h>

#include "engine/text/Culture.h"
#include "engine/text/NumberFormat.h"

#include <cstdint>
#include <limits>
#include <string>

using namespace engine::text;

namespace {

class NumberFormatTest : public ::testing::Test {
protected:
    // FormatNumber has no culture argument, so the current one decides its output: "P" gives
    // "12.35%" here but would give "12.35 %" under the invariant culture.
    void SetUp() override { Culture::SetCurrent(Culture::EnGB()); }
    // The current culture outlives the fixture object, so it is put back for whichever test runs
    // next.
    void TearDown() override { Culture::SetCurrent(Culture::Invariant()); }
};

struct IntCase {
    int64_t value;
    const char* format;
    const char* expected;
};

TEST_F(NumberFormatTest, IntegersByStandardFormats) {
    // The digits after the letter mean different things: a minimum width for D and X (5 with "D2"
    // is "05", while 123 keeps its three digits), decimals for N and F (two if left out),
    // significant digits for G. With "G3", 123456 has more than three digits before the point and
    // turns into 1.23E+05. The smallest int64_t is listed because its magnitude doesn't fit in an
    // int64_t.
    const IntCase cases[] = {
        {1234, "N0", "1,234"},
        {1234567, "N0", "1,234,567"},
        {-1234567, "N2", "-1,234,567.00"},
        {999, "N0", "999"},
        {0, "N0", "0"},
        {5, "D2", "05"},
        {123, "D2", "123"},
        {-5, "D3", "-005"},
        {0, "D", "0"},
        {42, "F2", "42.00"},
        {42, "F", "42.00"},
        {42, "N", "42.00"},
        {42, "", "42"},
        {-42, "G", "-42"},
        {123456, "G3", "1.23E+05"},
        {1200, "G3", "1.2E+03"},
        {255, "X", "FF"},
        {255, "x4", "00ff"},
        {-1, "X", "FFFFFFFFFFFFFFFF"},
        {12345, "E2", "1.23E+004"},
        {std::numeric_limits<int64_t>::min(), "N0", "-9,223,372,036,854,775,808"},
    };
    for (const IntCase& c : cases) {
        // AppendNumber adds to what the string already holds, so each case starts with an empty
        // one.
        std::string out;
        AppendNumber(out, c.value, c.format, Culture::Current());
        EXPECT_EQ(out, c.expected) << c.value << " with " << c.format;
    }
}

TEST_F(NumberFormatTest, UnsignedExtremesStayExact) {
    std::string out;
    // This value is 2^64 - 1: too large for int64_t and not exactly representable as a double, so
    // a detour through either type would change its digits.
    AppendNumber(out, std::numeric_limits<uint64_t>::max(), "N0", Culture::Current());
    EXPECT_EQ(out, "18,446,744,073,709,551,615");
}

struct DoubleCase {
    double value;
    const char* format;
    const char* expected;
};

TEST_F(NumberFormatTest, DoublesByStandardFormats) {
    // The sign depends on the rounded result, not the input. -0.004 with "F2" leaves only zeros
    // and loses its minus, -0.5 with "F0" becomes -1 and keeps it, and -0.00001 with "E0" keeps it
    // too because the exponent form still has a non-zero digit.
    const DoubleCase cases[] = {
        {1234.5, "N2", "1,234.50"},
        {2.1666, "F2", "2.17"},
        {0.45 * 100, "N0", "45"},
        {-0.5, "F0", "-1"},
        {0.004, "F2", "0.00"},
        {-0.004, "F2", "0.00"}, // rounds to zero: no minus sign
        {1e21, "N0", "1,000,000,000,000,000,000,000"},
        {0.000123, "F6", "0.000123"},
        {3.0, "F1", "3.0"},
        {12.3456, "E3", "1.235E+001"},
        {0.0, "E2", "0.00E+000"},
        {-0.00001, "E0", "-1E-005"},
    };
    for (const DoubleCase& c : cases)
        EXPECT_EQ(FormatNumber(c.value, c.format), c.expected) << c.value << " with " << c.format;
}

// Ties go away from zero, judged on the shortest decimal text of the double, not the binary
// value beside it.
TEST_F(NumberFormatTest, HalvesRoundAwayFromZero) {
    // For example, the double nearest 1.005 lies slightly below it, yet "F2" gives 1.01 because
    // the decimal text 1.005 is a tie. Rounding may carry into a new digit, and grouping comes
    // after that: 999.5 becomes 1000 and then "1,000".
    const DoubleCase cases[] = {
        {0.5, "N0", "1"},        {1.5, "N0", "2"},       {2.5, "N0", "3"},       {-2.5, "N0", "-3"},
        {1.005, "F2", "1.01"},   {2.675, "F2", "2.68"},  {1.125, "N2", "1.13"},  {-1.125, "N2", "-1.13"},
        {0.125, "0.##", "0.13"}, {9.995, "F2", "10.00"}, {999.5, "N0", "1,000"}, {0.05, "F1", "0.1"},
    };
    for (const DoubleCase& c : cases)
        EXPECT_EQ(FormatNumber(c.value, c.format), c.expected) << c.value << " with " << c.format;
}

TEST_F(NumberFormatTest, GeneralFormOfDoublesAndFloats) {
    // Plain notation covers 0.0001 up to just below 1E+15 here; 0.00001 and 1e15 fall outside and
    // switch to an exponent of at least two digits. Trailing zeros are dropped, and negative zero
    // prints as "0".
    const DoubleCase cases[] = {
        {0.1, "", "0.1"},        {1.0 / 3.0, "", "0.333333333333333"},
        {100.0, "", "100"},      {1e14, "", "100000000000000"},
        {1e15, "", "1E+15"},     {123456789012345680.0, "", "1.23456789012346E+17"},
        {0.0001, "", "0.0001"},  {0.00001, "", "1E-05"},
        {-2.5, "G", "-2.5"},     {-0.0, "", "0"},
        {3.14159, "G3", "3.14"}, {0.1 + 0.2, "R", "0.30000000000000004"},
    };
    for (const DoubleCase& c : cases)
        EXPECT_EQ(FormatNumber(c.value, c.format), c.expected) << c.value << " with " << c.format;

    std::string out;
    AppendNumber(out, 0.1f, "", Culture::Current());
    EXPECT_EQ(out, "0.1"); // the float's own digits, not the double's 0.10000000149...
    // Without this the second result would be appended to the first.
    out.clear();
    // 10,000,000 has eight digits before the point, one more than a float's seven, so it takes the
    // exponent form although the same value as a double would stay plain.
    AppendNumber(out, 1e7f, "", Culture::Current());
    EXPECT_EQ(out, "1E+07");
}

struct FloatCase {
    float value;
    const char* format;
    const char* expected;
};

// A float shows 7 significant digits and a double 15, rounded from the exact binary value, so
// the noise of a computation never reaches the player; "R" still writes every digit needed to
// read the value back.
TEST_F(NumberFormatTest, FloatsShowSevenDigitsAndDoublesFifteen) {
    // The cut to seven digits comes before the format's own rounding. 1.005f is stored just below
    // 1.005, the cut gives 1.005000, and "0.##" then sees a tie and rounds it to 1.01. 12345.675f
    // is cut to 12345.67, so "N2" has nothing left to round up.
    const FloatCase floats[] = {
        {1.1f * 3, "", "3.3"},
        {1.1f * 3, "R", "3.3000002"},
        {1.1f * 3, "0.#######", "3.3"},
        {12345.675f, "N2", "12,345.67"}, // stored as 12345.6748046875
        {std::numeric_limits<float>::max(), "E", "3.402823E+038"},
        {std::numeric_limits<float>::max(), "", "3.402823E+38"},
        {std::numeric_limits<float>::max(), "R", "3.4028235E+38"},
        {std::numeric_limits<float>::denorm_min(), "", "1.401298E-45"},
        {16777216.0f, "", "1.677722E+07"}, // eight digits: past a float's usual precision
        {16777216.0f, "R", "16777216"},
        {1048576.5f, "", "1048577"}, // an exact half at the cut goes away from zero
        {-1048576.5f, "", "-1048577"},
        {0.1f, "F10", "0.1000000000"},
        {0.1f, "G9", "0.100000001"}, // more digits than 7 asked for: the value's own
        {1.005f, "0.##K", "1.01K"},
        {-1.005f, "0.##", "-1.01"},
        {2.5f, "", "2.5"},
        {-0.0f, "", "0"},
    };
    for (const FloatCase& c : floats) {
        std::string out;
        AppendNumber(out, c.value, c.format, Culture::Current());
        EXPECT_EQ(out, c.expected) << c.value << " with " << c.format;
    }

    // Asking for more decimals doesn't bring the noise back: 0.1 + 0.2 is cut to 0.3 and "F20"
    // pads it with zeros. A G precision above 15 does show more of the value, but stops at 17
    // digits, so "G20" prints the same as "G17".
    const DoubleCase doubles[] = {
        {0.1 + 0.2, "", "0.3"},
        {0.1 + 0.2, "F20", "0.30000000000000000000"},
        {0.1 + 0.2, "E16", "3.0000000000000000E-001"},
        {1.596255246938475, "", "1.59625524693847"}, // the exact value lies below the half
        {123456789012345.5, "", "123456789012346"},  // an exact half at the cut
        {-123456789012345.5, "", "-123456789012346"},
        {999999999999999.9, "", "1E+15"}, // the cut carries into a new digit
        {0.1, "G17", "0.10000000000000001"},
        {0.1, "G20", "0.10000000000000001"},
        {0.1, "G15", "0.1"},
        {std::numeric_limits<double>::max(), "", "1.79769313486232E+308"},
        {std::numeric_limits<double>::max(), "R", "1.7976931348623157E+308"},
        {std::numeric_limits<double>::denorm_min(), "", "4.94065645841247E-324"},
        {1.005, "0.##K", "1.01K"},
        {2.675, "F2", "2.68"},
    };
    for (const DoubleCase& c : doubles)
        EXPECT_EQ(FormatNumber(c.value, c.format), c.expected) << c.value << " with " << c.format;
}

// One value and format with the text expected in each of the two cultures.
struct PercentCase {
    double value;
    const char* format;
    const char* enGB;
    const char* invariant;
};

TEST_F(NumberFormatTest, PercentFormatInBothCultures) {
    // The value is multiplied by 100 before rounding: 0.12345 becomes 12.345, a tie at two
    // decimals that gives 12.35, while "P1" gives 12.3. Without a digit count, P shows two
    // decimals. In these rows the cultures differ just in the space before the percent sign.
    const PercentCase cases[] = {
        {0.12345, "P", "12.35%", "12.35 %"},
        {-0.12345, "P", "-12.35%", "-12.35 %"},
        {0.12345, "p", "12.35%", "12.35 %"},
        {0.12345, "P1", "12.3%", "12.3 %"},
        {0.12345, "P4", "12.3450%", "12.3450 %"},
        {0.5, "P0", "50%", "50 %"},
        {0.125, "P0", "13%", "13 %"}, // halves away from zero
        {-0.125, "P0", "-13%", "-13 %"},
        {0.0, "P", "0.00%", "0.00 %"},
        {-0.0, "P", "0.00%", "0.00 %"},
        {-0.00001, "P", "0.00%", "0.00 %"}, // rounds to zero: no minus sign
        {1.0, "P1", "100.0%", "100.0 %"},
        {12.345, "P0", "1,235%", "1,235 %"},
        {-12345.6789, "P2", "-1,234,567.89%", "-1,234,567.89 %"},
        {0.001234, "P3", "0.123%", "0.123 %"},
    };
    for (const PercentCase& c : cases) {
        std::string gb, inv;
        // The cultures are passed explicitly, so the one set by the fixture plays no part in this
        // loop.
        AppendNumber(gb, c.value, c.format, Culture::EnGB());
        AppendNumber(inv, c.value, c.format, Culture::Invariant());
        EXPECT_EQ(gb, c.enGB) << c.value << " with " << c.format;
        EXPECT_EQ(inv, c.invariant) << c.value << " with " << c.format;
    }

    // Floats are cut to their 7 digits first, integers are exact.
    EXPECT_EQ(FormatNumber(0.12345f, "P"), "12.35%");
    EXPECT_EQ(FormatNumber(1.1f * 3, "P0"), "330%");
    EXPECT_EQ(FormatNumber(3, "P0"), "300%");
    EXPECT_EQ(FormatNumber(int64_t{-1}, "P"), "-100.00%");
    EXPECT_EQ(FormatNumber(uint64_t{0}, "P1"), "0.0%");
    // 25 shifted two places is exactly 0.25, which shows that P also accepts a DecimalNumber.
    DecimalNumber quarter = DecimalNumber::FromInt64(25);
    quarter.ShiftDecimal(-2);
    EXPECT_EQ(FormatNumber(quarter, "P0"), "25%");
    // The symbol stands alone, with no percent sign after it.
    EXPECT_EQ(FormatNumber(std::numeric_limits<double>::quiet_NaN(), "P"), "NaN");
}

TEST_F(NumberFormatTest, NonFiniteValuesUseTheCultureSymbols) {
    // The format's digits and placeholders are ignored for these values; just the sign of an
    // infinity survives.
    EXPECT_EQ(FormatNumber(std::numeric_limits<double>::quiet_NaN(), "N2"), "NaN");
    EXPECT_EQ(FormatNumber(std::numeric_limits<double>::infinity(), "0.##"), "\u221E");
    EXPECT_EQ(FormatNumber(-std::numeric_limits<double>::infinity(), ""), "-\u221E");
}

TEST_F(NumberFormatTest, CustomPatterns) {
    // A 0 prints a digit even when there is none to show, while # prints nothing: 0 gives "0" with
    // "#,0" but an empty text with "#". A comma between digit places groups thousands, and each
    // comma after the last one divides by 1,000, so "0,," turns 1234567 into 1.234567 and prints
    // 1. Semicolons separate the positive, negative and zero patterns. Letters such as K are plain
    // text and don't scale. In "00.0E+00" the two integer places make 12345 read 12.3E+03.
    const DoubleCase cases[] = {
        {1.5, "0.##K", "1.5K"},
        {1.0, "0.##K", "1K"},
        {99.999, "0.##K", "100K"},
        {12.345678, "0.##M", "12.35M"},
        {123.456789, "0.#M", "123.5M"},
        {999.999, "0K", "1000K"},
        {1500, "#,0", "1,500"},
        {-1500, "#,0", "-1,500"},
        {0, "#,0", "0"},
        {0, "#", ""},
        {0.5, "#.##", ".5"},
        {1.5, ".##", "1.5"},
        {5, "00", "05"},
        {1234567, "#,##0.00", "1,234,567.00"},
        {1234567, "0,,", "1"},
        {1234567, "#,##0,K", "1,235K"},
        {0.256, "0%", "26%"},
        {3, "0 'pcs'", "3 pcs"},
        {3, "\"#\"0", "#3"},
        {3, "\\#0", "#3"},
        {-3, "0;(0)", "(3)"},
        {0, "0;(0);zero", "zero"},
        {0.001, "0.0;(0.0);zero", "zero"}, // rounds to zero: the zero pattern
        {-0.001, "0.0;-0.0", "0.0"},       // negative rounding to zero: the first pattern, no sign
        {-3, "0;;zero", "-3"},             // empty negative pattern: the first one with a sign
        {12345, "0.0E+0", "1.2E+4"},
        {0.00012, "0.00e0", "1.20e-4"},
        {12345, "00.0E+00", "12.3E+03"},
        {42, "abc", "abc"},
    };
    for (const DoubleCase& c : cases)
        EXPECT_EQ(FormatNumber(c.value, c.format), c.expected) << c.value << " with " << c.format;
}

TEST_F(NumberFormatTest, ExactDecimalsRoundWithoutBinaryError) {
    // 1,005 / 1,000 exactly: the tie goes up.
    DecimalNumber n = DecimalNumber::FromInt64(1005);
    // Shifting by -3 moves the decimal point three places left, so the value is exactly 1.005 and
    // never passes through a double.
    n.ShiftDecimal(-3);
    EXPECT_EQ(FormatNumber(n, "0.##K"), "1.01K");
    DecimalNumber m = DecimalNumber::FromInt64(-1005);
    m.ShiftDecimal(-3);
    EXPECT_EQ(FormatNumber(m, "0.##"), "-1.01");
}

TEST_F(NumberFormatTest, ConvenienceFormKeepsTheValuesWidth) {
    // An int has 32 bits and gives eight hex digits; the same -1 as an int64_t gives sixteen.
    EXPECT_EQ(FormatNumber(-1, "X"), "FFFFFFFF");
    EXPECT_EQ(FormatNumber(int64_t{-1}, "X"), "FFFFFFFFFFFFFFFF");
    EXPECT_EQ(FormatNumber(uint16_t{65535}, "N0"), "65,535");
    EXPECT_EQ(FormatNumber(0.1f, ""), "0.1");
    EXPECT_EQ(FormatNumber(0.1f, "R"), "0.1");
    // Widening keeps the float's stored value, which isn't the double nearest 0.1, so the
    // round-trip text needs these extra digits.
    EXPECT_EQ(FormatNumber(static_cast<double>(0.1f), "R"), "0.10000000149011612");
}

TEST_F(NumberFormatTest, MalformedFormatsThrow) {
    // A letter alone or followed by digits is read as a standard format, so an unknown one is an
    // error, whereas "abc" in the table above passes as a custom pattern. The N entries fail on
    // their precision.
    const char* formats[] = {"K", "Q2", "N100", "N1234"};
    for (const char* f : formats) EXPECT_THROW(FormatNumber(int64_t{5}, f), FormatError) << f;
    EXPECT_THROW(FormatNumber(2.5, "D2"), FormatError);
    EXPECT_THROW(FormatNumber(2.5, "X"), FormatError);
}

// "R" is for floating point only, like "D" and "X" are for integers only.
TEST_F(NumberFormatTest, RoundTripFormatOfAnIntegerThrows) {
    // The auto parameter keeps the argument's type, so int, int64_t, uint64_t and uint8_t are each
    // formatted as themselves.
    const auto messageOf = [](auto value, const char* format) {
        try {
            (void)FormatNumber(value, format);
        } catch (const FormatError& e) {
            return std::string(e.what());
        }
        // Reached when nothing was thrown, so a wrongly accepted format shows up as a readable
        // mismatch.
        return std::string("no error");
    };
    // Neither lower case nor a digit count makes the specifier acceptable for an integer.
    const char* formats[] = {"R", "r", "R2"};
    for (const char* f : formats) {
        EXPECT_EQ(messageOf(5, f), "Format specifier was invalid.") << f;
        EXPECT_EQ(messageOf(int64_t{-5}, f), "Format specifier was invalid.") << f;
        EXPECT_EQ(messageOf(uint64_t{5}, f), "Format specifier was invalid.") << f;
        EXPECT_EQ(messageOf(uint8_t{5}, f), "Format specifier was invalid.") << f;
    }
    EXPECT_EQ(FormatNumber(2.5, "R"), "2.5");
    EXPECT_EQ(FormatNumber(2.5f, "r"), "2.5");
}

} // namespace
