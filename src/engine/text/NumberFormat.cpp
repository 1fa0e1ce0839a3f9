#include "engine/text/NumberFormat.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>

namespace engine::text {

// ---------------------------------------------------------------------------------------------
// DecimalNumber

DecimalNumber DecimalNumber::FromInteger(bool negative, uint64_t magnitude) {
    DecimalNumber n;
    char buf[24] = {};
    auto r = std::to_chars(buf, buf + sizeof buf, magnitude);
    const int len = static_cast<int>(r.ptr - buf);
    if (magnitude != 0) {
        std::memcpy(n.m_Digits, buf, static_cast<size_t>(len));
        n.m_Length = len;
        n.m_Scale = len;
    }
    n.m_Negative = negative;
    n.Trim();
    return n;
}

DecimalNumber DecimalNumber::FromInt64(int64_t value) {
    const bool negative = value < 0;
    // Negate in unsigned arithmetic so that INT64_MIN stays exact.
    const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    return FromInteger(negative, magnitude);
}

DecimalNumber DecimalNumber::FromScientificText(const char* begin, const char* end, bool negative) {
    DecimalNumber n;
    n.m_Negative = negative;
    const char* p = begin;
    for (; p < end && *p != 'e'; ++p) {
        if (*p < '0' || *p > '9') continue;
        if (n.m_Length == 0 && *p == '0') continue; // only zero has a leading zero
        if (n.m_Length < kMaxDigits) n.m_Digits[n.m_Length++] = *p;
    }
    int exponent = 0;
    if (p < end) {
        ++p;
        if (p < end && *p == '+') ++p;
        std::from_chars(p, end, exponent);
    }
    n.m_Scale = exponent + 1; // d.ddd x 10^e == 0.dddd x 10^(e + 1)
    n.Trim();
    return n;
}

DecimalNumber DecimalNumber::FromDouble(double value) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific);
    return FromScientificText(buf, r.ptr, std::signbit(value));
}

DecimalNumber DecimalNumber::FromFloat(float value) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific);
    return FromScientificText(buf, r.ptr, std::signbit(value));
}

DecimalNumber DecimalNumber::FromDoubleRounded(double value, int significant) {
    DecimalNumber n;
    n.m_Negative = std::signbit(value);
    const double magnitude = std::fabs(value);
    if (magnitude == 0) return n;
    // magnitude = mantissa x 2^exponent with an odd mantissa, so the decimal expansion ends
    // -exponent places after the point: fixed notation with that many decimals is exact (at most
    // 1,074 of them, for the smallest subnormal; a whole number has at most 309 digits).
    int binaryExponent = 0;
    const double fraction = std::frexp(magnitude, &binaryExponent);
    const auto mantissa = static_cast<uint64_t>(std::ldexp(fraction, 53));
    const int exponent = binaryExponent - 53 + std::countr_zero(mantissa);
    char buf[1100];
    const auto r = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::fixed, std::max(-exponent, 0));
    if (r.ec != std::errc()) return FromDouble(value); // cannot happen: the buffer fits the longest
    // The leading digits, cut (not rounded) at kMaxDigits: RoundAt() then sees the true next digit.
    int integerDigits = 0, leadingZeros = 0;
    bool fractionPart = false;
    for (const char* p = buf; p < r.ptr; ++p) {
        if (*p == '.') {
            fractionPart = true;
            continue;
        }
        if (n.m_Length == 0 && *p == '0') {
            if (fractionPart) ++leadingZeros;
            continue;
        }
        if (!fractionPart) ++integerDigits;
        if (n.m_Length < kMaxDigits) n.m_Digits[n.m_Length++] = *p;
    }
    n.m_Scale = integerDigits > 0 ? integerDigits : -leadingZeros;
    n.Trim();
    n.RoundToSignificant(std::min(significant, kMaxDigits - 1));
    return n;
}

void DecimalNumber::Trim() {
    while (m_Length > 0 && m_Digits[m_Length - 1] == '0') --m_Length;
    if (m_Length == 0) m_Scale = 0;
}

void DecimalNumber::RoundAt(int keep) {
    if (keep >= m_Length) return;
    if (keep < 0) {
        m_Length = 0;
        m_Scale = 0;
        return;
    }
    // The digits are the exact decimal value, so a 5 at the cut is a half or more: away from zero.
    const bool up = m_Digits[keep] >= '5';
    m_Length = keep;
    if (up) {
        int i = keep - 1;
        while (i >= 0 && m_Digits[i] == '9') --i;
        if (i < 0) {
            m_Digits[0] = '1';
            m_Length = 1;
            ++m_Scale;
        } else {
            ++m_Digits[i];
            m_Length = i + 1;
        }
    }
    Trim();
}

void DecimalNumber::RoundToDecimals(int decimals) {
    if (!IsZero()) RoundAt(m_Scale + decimals);
}

void DecimalNumber::RoundToSignificant(int count) {
    RoundAt(std::max(count, 1));
}

// ---------------------------------------------------------------------------------------------
// Formatting

namespace {

[[noreturn]] void ThrowBadFormat() {
    throw FormatError("Format specifier was invalid.");
}

constexpr int kMaxPrecision = 99;

bool IsIntegerKind(NumberKind k) {
    return k == NumberKind::Int32 || k == NumberKind::Int64 || k == NumberKind::UInt32 || k == NumberKind::UInt64;
}

bool ShowsMinus(const DecimalNumber& n) {
    return n.IsNegative() && !n.IsZero();
}

// The integer digits of n, at least minDigits of them (zero-padded), grouped when asked.
void AppendIntegerPart(std::string& out, const DecimalNumber& n, int minDigits, bool group, const Culture& c) {
    const int count = std::max(n.Scale(), 0);
    const int total = std::max(count, minDigits);
    for (int i = 0; i < total; ++i) {
        const int remaining = total - i;
        if (group && i > 0 && remaining % c.GroupSize == 0) out.append(c.GroupSeparator);
        const int digitIndex = i - (total - count);
        out.push_back(digitIndex >= 0 ? n.Digit(digitIndex) : '0');
    }
}

void AppendExponent(std::string& out, int exponent, char letter, bool alwaysSign, int minDigits, const Culture& c) {
    out.push_back(letter);
    if (exponent < 0)
        out.append(c.NegativeSign);
    else if (alwaysSign)
        out.append(c.PositiveSign);
    char buf[16];
    auto r = std::to_chars(buf, buf + sizeof buf, exponent < 0 ? -exponent : exponent);
    const int len = static_cast<int>(r.ptr - buf);
    for (int i = len; i < minDigits; ++i) out.push_back('0');
    out.append(buf, static_cast<size_t>(len));
}

// Fixed point: "F" and "N".
void AppendFixed(std::string& out, DecimalNumber n, int decimals, bool group, const Culture& c) {
    n.RoundToDecimals(decimals);
    if (ShowsMinus(n)) out.append(c.NegativeSign);
    AppendIntegerPart(out, n, 1, group, c);
    if (decimals > 0) {
        out.append(c.DecimalSeparator);
        for (int j = 0; j < decimals; ++j) out.push_back(n.Digit(n.Scale() + j));
    }
}

// The value times 100, grouped, laid out by the culture's percent patterns: "P".
void AppendPercent(std::string& out, DecimalNumber n, int decimals, const Culture& c) {
    n.ShiftDecimal(2);
    n.RoundToDecimals(decimals);
    const std::string_view pattern = ShowsMinus(n) ? c.PercentNegativePattern : c.PercentPositivePattern;
    n.SetNegative(false);
    for (const char ch : pattern) {
        if (ch == 'n')
            AppendFixed(out, n, decimals, true, c);
        else if (ch == '-')
            out.append(c.NegativeSign);
        else if (ch == '%')
            out.append(c.PercentSymbol);
        else
            out.push_back(ch);
    }
}

// Scientific with a fixed count of decimals: "E".
void AppendScientific(std::string& out, DecimalNumber n, int decimals, char letter, const Culture& c) {
    n.RoundToSignificant(decimals + 1);
    if (ShowsMinus(n)) out.append(c.NegativeSign);
    out.push_back(n.Digit(0));
    if (decimals > 0) {
        out.append(c.DecimalSeparator);
        for (int j = 1; j <= decimals; ++j) out.push_back(n.Digit(j));
    }
    AppendExponent(out, n.IsZero() ? 0 : n.Scale() - 1, letter, true, 3, c);
}

// The general form: significant digits only, scientific when the point would fall outside them
// by too much.
void AppendGeneral(std::string& out, DecimalNumber n, int precision, bool scientificAllowed, char letter,
                   const Culture& c) {
    if (precision > 0) n.RoundToSignificant(precision);
    if (ShowsMinus(n)) out.append(c.NegativeSign);
    if (n.IsZero()) {
        out.push_back('0');
        return;
    }
    const int limit = precision > 0 ? precision : INT_MAX;
    const int scale = n.Scale();
    if (scientificAllowed && (scale > limit || scale < -3)) {
        out.push_back(n.Digit(0));
        if (n.DigitCount() > 1) {
            out.append(c.DecimalSeparator);
            for (int j = 1; j < n.DigitCount(); ++j) out.push_back(n.Digit(j));
        }
        AppendExponent(out, scale - 1, letter, true, 2, c);
        return;
    }
    AppendIntegerPart(out, n, 1, false, c);
    if (n.DigitCount() > scale) {
        out.append(c.DecimalSeparator);
        // Digit() is '0' before the first digit, which writes the zeros of 0.00ddd.
        for (int j = scale; j < n.DigitCount(); ++j) out.push_back(n.Digit(j));
    }
}

void AppendHex(std::string& out, uint64_t bits, NumberKind kind, int minDigits, bool upper) {
    if (kind == NumberKind::Int32 || kind == NumberKind::UInt32) bits &= 0xFFFFFFFFull;
    char buf[17];
    int len = 0;
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    do {
        buf[len++] = digits[bits & 0xF];
        bits >>= 4;
    } while (bits != 0);
    for (int i = len; i < minDigits; ++i) out.push_back('0');
    while (len > 0) out.push_back(buf[--len]);
}

// A standard format is one ASCII letter and nothing but digits after it.
bool ParseStandard(std::string_view format, char& letter, int& precision) {
    if (format.empty()) {
        letter = 'G';
        precision = -1;
        return true;
    }
    const char f = format[0];
    if (!((f >= 'A' && f <= 'Z') || (f >= 'a' && f <= 'z'))) return false;
    for (size_t i = 1; i < format.size(); ++i)
        if (format[i] < '0' || format[i] > '9') return false;
    letter = f;
    precision = -1;
    if (format.size() > 1) {
        if (format.size() > 3) ThrowBadFormat(); // more than two digits of precision
        precision = 0;
        for (size_t i = 1; i < format.size(); ++i) precision = precision * 10 + (format[i] - '0');
        if (precision > kMaxPrecision) ThrowBadFormat();
    }
    return true;
}

void AppendStandard(std::string& out, const DecimalNumber& n, NumberKind kind, uint64_t bits, char letter,
                    int precision, const Culture& c) {
    const bool integer = IsIntegerKind(kind);
    switch (letter) {
    case 'D':
    case 'd':
        if (!integer) ThrowBadFormat();
        if (ShowsMinus(n)) out.append(c.NegativeSign);
        AppendIntegerPart(out, n, std::max(precision, 1), false, c);
        return;
    case 'X':
    case 'x':
        if (!integer) ThrowBadFormat();
        AppendHex(out, bits, kind, precision, letter == 'X');
        return;
    case 'F':
    case 'f':
        AppendFixed(out, n, precision >= 0 ? precision : c.NumberDecimalDigits, false, c);
        return;
    case 'N':
    case 'n':
        AppendFixed(out, n, precision >= 0 ? precision : c.NumberDecimalDigits, true, c);
        return;
    case 'P':
    case 'p':
        AppendPercent(out, n, precision >= 0 ? precision : c.PercentDecimalDigits, c);
        return;
    case 'E':
    case 'e':
        AppendScientific(out, n, precision >= 0 ? precision : 6, letter, c);
        return;
    case 'R':
    case 'r':
        if (integer) ThrowBadFormat();
        precision = -1;
        [[fallthrough]];
    case 'G':
    case 'g': {
        const char e = letter == 'g' ? 'e' : 'E';
        if (precision > 0) {
            AppendGeneral(out, n, precision, true, e, c);
        } else if (kind == NumberKind::Float || kind == NumberKind::Double) {
            // The cut digits (or the shortest ones for R); scientific only past the type's usual
            // precision (15 digits for a double, 7 for a float, more when R needs them) or below
            // 0.0001.
            const int usual = kind == NumberKind::Float ? 7 : 15;
            DecimalNumber copy = n;
            const int limit = std::max(copy.DigitCount(), usual);
            if (ShowsMinus(copy)) out.append(c.NegativeSign);
            copy.SetNegative(false);
            if (!copy.IsZero() && (copy.Scale() > limit || copy.Scale() < -3))
                AppendGeneral(out, copy, limit, true, e, c);
            else
                AppendGeneral(out, copy, 0, false, e, c);
        } else {
            AppendGeneral(out, n, 0, false, e, c);
        }
        return;
    }
    default:
        ThrowBadFormat();
    }
}

// ---- custom patterns -------------------------------------------------------------------------

struct Pattern {
    std::string_view text;
    int intPlaces = 0;     // 0 and # before the point
    int firstIntZero = -1; // index among the integer places of the first 0
    int decPlaces = 0;     // 0 and # after the point
    int lastDecZero = 0;   // places after the point up to and including the last 0
    bool hasPoint = false;
    bool grouping = false;
    int scaling = 0; // commas that divide by 1,000
    int percent = 0;
    bool scientific = false;
};

// Length of the exponent marker at text[i] ("E0", "e+00", ...), 0 when there is none.
size_t ExponentLength(std::string_view text, size_t i, bool& alwaysSign, int& zeros) {
    if (text[i] != 'E' && text[i] != 'e') return 0;
    size_t j = i + 1;
    alwaysSign = false;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
        alwaysSign = text[j] == '+';
        ++j;
    }
    zeros = 0;
    while (j < text.size() && text[j] == '0') {
        ++zeros;
        ++j;
    }
    return zeros > 0 ? j - i : 0;
}

// Skips a quoted literal or an escape starting at text[i]; returns the index after it.
size_t SkipLiteral(std::string_view text, size_t i) {
    const char q = text[i];
    if (q == '\\') return std::min(i + 2, text.size());
    size_t j = i + 1;
    while (j < text.size() && text[j] != q) ++j;
    return std::min(j + 1, text.size());
}

Pattern Analyse(std::string_view text) {
    Pattern p;
    p.text = text;
    int pendingCommas = 0;
    bool exponentSeen = false;
    for (size_t i = 0; i < text.size();) {
        const char ch = text[i];
        if (ch == '0' || ch == '#') {
            if (!p.hasPoint) {
                if (pendingCommas > 0 && p.intPlaces > 0) p.grouping = true;
                pendingCommas = 0;
                if (ch == '0' && p.firstIntZero < 0) p.firstIntZero = p.intPlaces;
                ++p.intPlaces;
            } else {
                ++p.decPlaces;
                if (ch == '0') p.lastDecZero = p.decPlaces;
            }
            ++i;
        } else if (ch == '.') {
            if (!p.hasPoint && !exponentSeen) {
                p.hasPoint = true;
                p.scaling += pendingCommas;
                pendingCommas = 0;
            }
            ++i;
        } else if (ch == ',') {
            if (!p.hasPoint && p.intPlaces > 0) ++pendingCommas;
            ++i;
        } else if (ch == '%') {
            ++p.percent;
            ++i;
        } else if (ch == '\\' || ch == '"' || ch == '\'') {
            i = SkipLiteral(text, i);
        } else {
            bool sign;
            int zeros;
            const size_t len = exponentSeen ? 0 : ExponentLength(text, i, sign, zeros);
            if (len > 0) {
                exponentSeen = true;
                p.scientific = true;
                p.scaling += p.hasPoint ? 0 : pendingCommas;
                pendingCommas = 0;
                i += len;
            } else {
                ++i;
            }
        }
    }
    if (!p.hasPoint) p.scaling += pendingCommas;
    return p;
}

// Splits a custom format into at most three sections at unquoted semicolons; anything after a
// third semicolon is ignored.
int SplitSections(std::string_view format, std::string_view sections[3]) {
    int count = 0;
    size_t start = 0;
    for (size_t i = 0; i < format.size();) {
        const char ch = format[i];
        if (ch == '\\' || ch == '"' || ch == '\'') {
            i = SkipLiteral(format, i);
        } else if (ch == ';') {
            sections[count++] = format.substr(start, i - start);
            start = ++i;
            if (count == 3) return count;
        } else {
            ++i;
        }
    }
    sections[count++] = format.substr(start);
    return count;
}

// Rounds n as pattern p says; returns the exponent for scientific patterns.
int Prepare(DecimalNumber& n, const Pattern& p) {
    n.ShiftDecimal(2 * p.percent - 3 * p.scaling);
    if (!p.scientific) {
        n.RoundToDecimals(p.decPlaces);
        return 0;
    }
    n.RoundToSignificant(std::max(p.intPlaces + p.decPlaces, 1));
    if (n.IsZero()) return 0;
    const int exponent = n.Scale() - p.intPlaces;
    n.ShiftDecimal(-exponent);
    return exponent;
}

void Emit(std::string& out, const Pattern& p, const DecimalNumber& n, int exponent, bool minus, const Culture& c) {
    if (minus) out.append(c.NegativeSign);
    // The integer digits to place: all of the value's, padded with zeros up to the forced places.
    const int valueIntDigits = std::max(n.Scale(), 0);
    const int forced = p.firstIntZero >= 0 ? p.intPlaces - p.firstIntZero : 0;
    const int intDigits = std::max(valueIntDigits, forced);
    const auto intDigit = [&](int i) { // i-th of the intDigits, from the left
        const int digitIndex = i - (intDigits - valueIntDigits);
        return digitIndex >= 0 ? n.Digit(digitIndex) : '0';
    };
    // Fraction digits to show: the value's, padded up to the last forced 0 place.
    int fracDigits = std::max(n.DigitCount() - n.Scale(), 0);
    fracDigits = std::min(std::max(fracDigits, p.lastDecZero), p.decPlaces);
    const auto fracDigit = [&](int j) { return n.Digit(n.Scale() + j); };

    int placed = 0; // integer digits written so far
    const auto putIntDigit = [&]() {
        const int remaining = intDigits - placed;
        if (p.grouping && placed > 0 && remaining % c.GroupSize == 0) out.append(c.GroupSeparator);
        out.push_back(intDigit(placed++));
    };
    int intPlace = 0, decPlace = 0;
    bool inFraction = false, exponentDone = false;
    const std::string_view t = p.text;
    for (size_t i = 0; i < t.size();) {
        const char ch = t[i];
        if ((ch == '0' || ch == '#') && !inFraction) {
            // The first place takes every digit that has no place of its own.
            const int slotFromRight = p.intPlaces - 1 - intPlace;
            if (intPlace == 0)
                while (intDigits - placed > p.intPlaces) putIntDigit();
            if (intDigits - placed > slotFromRight) putIntDigit();
            ++intPlace;
            ++i;
        } else if (ch == '0' || ch == '#') {
            if (decPlace < fracDigits) out.push_back(fracDigit(decPlace));
            ++decPlace;
            ++i;
        } else if (ch == '.' && !inFraction && !exponentDone) {
            while (placed < intDigits) putIntDigit(); // a pattern with no integer places
            inFraction = true;
            if (fracDigits > 0) out.append(c.DecimalSeparator);
            ++i;
        } else if (ch == '.' || ch == ',') {
            ++i;
        } else if (ch == '%') {
            out.append(c.PercentSymbol);
            ++i;
        } else if (ch == '\\') {
            if (i + 1 < t.size()) out.push_back(t[i + 1]);
            i += 2;
        } else if (ch == '"' || ch == '\'') {
            const size_t end = SkipLiteral(t, i);
            const size_t stop = (end > i + 1 && end <= t.size() && t[end - 1] == ch) ? end - 1 : end;
            out.append(t.substr(i + 1, stop - (i + 1)));
            i = end;
        } else {
            bool alwaysSign;
            int zeros;
            const size_t len = exponentDone ? 0 : ExponentLength(t, i, alwaysSign, zeros);
            if (len > 0 && p.scientific) {
                while (placed < intDigits) putIntDigit();
                inFraction = true;
                exponentDone = true;
                AppendExponent(out, exponent, ch, alwaysSign, zeros, c);
                i += len;
            } else {
                out.push_back(ch);
                ++i;
            }
        }
    }
}

void AppendCustom(std::string& out, const DecimalNumber& value, std::string_view format, const Culture& c) {
    std::string_view sections[3];
    const int count = SplitSections(format, sections);
    const bool negative = ShowsMinus(value);
    const bool zero = value.IsZero();

    int index = 0;
    if (negative && count >= 2 && !sections[1].empty()) index = 1;
    if (zero && count >= 3) index = 2;

    Pattern p = Analyse(sections[index]);
    DecimalNumber n = value;
    int exponent = Prepare(n, p);
    if (n.IsZero() && !zero) {
        // Rounded to zero: the zero section, or the first one for a negative value.
        const int zeroIndex = count >= 3 ? 2 : 0;
        if (zeroIndex != index) {
            index = zeroIndex;
            p = Analyse(sections[index]);
            n = value;
            exponent = Prepare(n, p);
        }
    }
    // The sign comes from the pattern, unless the first pattern stands in for a negative value.
    const bool minus = index == 0 && ShowsMinus(n);
    Emit(out, p, n, exponent, minus, c);
}

} // namespace

void AppendNumber(std::string& out, const DecimalNumber& value, NumberKind kind, uint64_t bits, std::string_view format,
                  const Culture& culture) {
    char letter;
    int precision;
    if (ParseStandard(format, letter, precision))
        AppendStandard(out, value, kind, bits, letter, precision, culture);
    else
        AppendCustom(out, value, format, culture);
}

void AppendNumber(std::string& out, int64_t value, std::string_view format, const Culture& culture) {
    AppendNumber(out, DecimalNumber::FromInt64(value), NumberKind::Int64, static_cast<uint64_t>(value), format,
                 culture);
}

void AppendNumber(std::string& out, uint64_t value, std::string_view format, const Culture& culture) {
    AppendNumber(out, DecimalNumber::FromUInt64(value), NumberKind::UInt64, value, format, culture);
}

namespace {
bool AppendNonFinite(std::string& out, double value, const Culture& c) {
    if (std::isnan(value)) {
        out.append(c.NaNSymbol);
        return true;
    }
    if (std::isinf(value)) {
        out.append(value < 0 ? c.NegativeInfinitySymbol : c.PositiveInfinitySymbol);
        return true;
    }
    return false;
}

// A float or double to digits as the format wants them: the shortest round-trip text for "R",
// otherwise the exact value cut to the type's usual digits (7 or 15), or to the more a G asks for.
void AppendFloating(std::string& out, double value, NumberKind kind, std::string_view format, const Culture& c) {
    if (AppendNonFinite(out, value, c)) return;
    const bool isFloat = kind == NumberKind::Float;
    char letter;
    int precision;
    const bool standard = ParseStandard(format, letter, precision);
    DecimalNumber n;
    if (standard && (letter == 'R' || letter == 'r')) {
        n = isFloat ? DecimalNumber::FromFloat(static_cast<float>(value)) : DecimalNumber::FromDouble(value);
    } else {
        const int usual = isFloat ? 7 : 15;
        int digits = usual;
        if (standard && (letter == 'G' || letter == 'g') && precision > usual)
            digits = std::min(precision, isFloat ? 9 : 17);
        n = DecimalNumber::FromDoubleRounded(value, digits);
    }
    if (standard)
        AppendStandard(out, n, kind, 0, letter, precision, c);
    else
        AppendCustom(out, n, format, c);
}
} // namespace

void AppendNumber(std::string& out, double value, std::string_view format, const Culture& culture) {
    AppendFloating(out, value, NumberKind::Double, format, culture);
}

void AppendNumber(std::string& out, float value, std::string_view format, const Culture& culture) {
    AppendFloating(out, static_cast<double>(value), NumberKind::Float, format, culture);
}

std::string FormatNumber(const DecimalNumber& value, std::string_view format) {
    std::string out;
    AppendNumber(out, value, NumberKind::Decimal, 0, format, Culture::Current());
    return out;
}

} // namespace engine::text
