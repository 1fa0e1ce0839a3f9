#pragma once
// Number texts by format string, in a culture.
//
// Standard formats are one letter and an optional precision of up to two digits:
//   D  integers only: the digits, padded with zeros to the precision ("{0:D2}" of 5 is 05).
//   F  fixed point with precision decimals (default 2).
//   N  like F, with the culture's thousands groups ("N0" of 1234 is 1,234).
//   P  the value times 100 as N does it, with the percent sign where the culture puts it
//      ("P" of 0.12345 is 12.35% in en-GB); the culture's percent decimals (2) by default.
//   G  the general form: the significant digits without trailing zeros; scientific ("1E+15")
//      only for very large or very small values. Also the form of an empty format.
//   E  scientific with precision decimals (default 6) and a three-digit exponent.
//   R  floating point only: the shortest text that reads back the same value (precision ignored).
//   X  integers only: hexadecimal of the value's bits (x for lower case), padded to the precision.
// Every other format is a custom pattern: 0 (a digit, always shown), # (a digit when there is
// one), . (the first one is the decimal point), , (between digit places: thousands groups; just
// before the point or at the end of the integer places: divide by 1,000), % (times 100, then the
// percent sign), E0 / E+0 / E-0 (exponent), "..." and '...' (literal text), \x (the literal x),
// ; (separates the positive; negative; zero patterns). Any other character stands for itself,
// as the K in "0.##K".
//
// Rounding is half away from zero on the decimal value. Integers and DecimalNumber are exact. A
// float is first cut to 7 significant digits and a double to 15, rounding its exact binary value,
// so computing noise does not show: "{0}" of 1.1f * 3 is 3.3, "F2" of 2.675 gives 2.68 and "N0" of
// 0.5 gives 1. Every format but R and a G asking for more digits than that starts from the cut
// digits; G with more takes up to 17 digits for a double, 9 for a float, enough to read back the
// value. A value that rounds to zero never shows a minus sign. NaN and the infinities give the
// culture's symbols whatever the format.
//
// A malformed format (unknown standard letter, D or X of a non-integer, R of an integer, a
// precision above 99) throws FormatError.
#include "engine/text/Culture.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine::text {

class FormatError : public std::runtime_error {
public:
    explicit FormatError(const std::string& what) : std::runtime_error(what) {}
};

// A finite decimal number: value = 0.d1d2d3... x 10^Scale, with Digits holding d1d2d3... without
// leading or trailing zeros (empty for zero). Room for 40 significant digits: integers have at
// most 20, shortest doubles 17.
class DecimalNumber {
public:
    static constexpr int kMaxDigits = 40;

    DecimalNumber() = default;
    static DecimalNumber FromInteger(bool negative, uint64_t magnitude);
    static DecimalNumber FromInt64(int64_t value);
    static DecimalNumber FromUInt64(uint64_t value) { return FromInteger(false, value); }
    // Shortest round-trip decimal of a finite value (callers check NaN and infinity first).
    static DecimalNumber FromDouble(double value);
    static DecimalNumber FromFloat(float value);
    // The exact binary value of a finite double (a float converts to one exactly) rounded to
    // significant digits, 1 to kMaxDigits - 1 of them, halves away from zero.
    static DecimalNumber FromDoubleRounded(double value, int significant);

    bool IsZero() const { return m_Length == 0; }
    bool IsNegative() const { return m_Negative; }
    int Scale() const { return m_Scale; }
    int DigitCount() const { return m_Length; }
    // The i-th significant digit as '0'..'9'; '0' past the last one.
    char Digit(int i) const { return i >= 0 && i < m_Length ? m_Digits[i] : '0'; }

    void SetNegative(bool negative) { m_Negative = negative; }
    // Multiplies by 10^n (n may be negative); exact.
    void ShiftDecimal(int n) {
        if (!IsZero()) m_Scale += n;
    }
    // Keeps decimals digits after the point, halves away from zero.
    void RoundToDecimals(int decimals);
    // Keeps count significant digits (count >= 1), halves away from zero.
    void RoundToSignificant(int count);

private:
    // Reads the digits and exponent of a std::to_chars scientific text such as "1.25e+02".
    static DecimalNumber FromScientificText(const char* begin, const char* end, bool negative);
    void RoundAt(int keep);
    void Trim();

    char m_Digits[kMaxDigits] = {};
    int m_Length = 0;
    int m_Scale = 0;
    bool m_Negative = false;
};

// What a value was before it became digits; decides which standard formats apply.
enum class NumberKind { Int32, Int64, UInt32, UInt64, Float, Double, Decimal };

// Appends value formatted by format. bits are the value's two's-complement bits (only "X" of
// the integer kinds reads them). Throws FormatError on a malformed format.
void AppendNumber(std::string& out, const DecimalNumber& value, NumberKind kind, uint64_t bits, std::string_view format,
                  const Culture& culture);

void AppendNumber(std::string& out, int64_t value, std::string_view format, const Culture& culture);
void AppendNumber(std::string& out, uint64_t value, std::string_view format, const Culture& culture);
void AppendNumber(std::string& out, double value, std::string_view format, const Culture& culture);
void AppendNumber(std::string& out, float value, std::string_view format, const Culture& culture);

// Convenience forms in the current culture. An exact decimal formats like a double, except that
// its general form is never scientific.
std::string FormatNumber(const DecimalNumber& value, std::string_view format);

template <class T>
requires std::is_arithmetic_v<T> &&(!std::is_same_v<T, bool>)std::string
    FormatNumber(T value, std::string_view format) {
    std::string out;
    const Culture& c = Culture::Current();
    if constexpr (std::is_floating_point_v<T>) {
        if constexpr (sizeof(T) <= sizeof(float))
            AppendNumber(out, static_cast<float>(value), format, c);
        else
            AppendNumber(out, static_cast<double>(value), format, c);
    } else if constexpr (sizeof(T) <= 4) {
        // 32-bit values keep their width for "X".
        const NumberKind kind = std::is_signed_v<T> ? NumberKind::Int32 : NumberKind::UInt32;
        const DecimalNumber n = std::is_signed_v<T> ? DecimalNumber::FromInt64(static_cast<int64_t>(value))
                                                    : DecimalNumber::FromUInt64(static_cast<uint64_t>(value));
        AppendNumber(out, n, kind, static_cast<uint64_t>(static_cast<int64_t>(value)), format, c);
    } else if constexpr (std::is_signed_v<T>) {
        AppendNumber(out, static_cast<int64_t>(value), format, c);
    } else {
        AppendNumber(out, static_cast<uint64_t>(value), format, c);
    }
    return out;
}

} // namespace engine::text
