/*
 * Turns text in the current culture into numbers. The public functions are thin typed wrappers
 * around two templates. Integers go through a scan that yields a sign and an unsigned 64-bit
 * magnitude, which is then range-checked for the target type. Floating-point text is first
 * rewritten into a plain, culture-free string that std::from_chars converts. Both paths take the
 * sign off themselves and assign the output only after the last check.
 */
#include "engine/text/NumberParse.h"

#include "engine/text/Culture.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace engine::text {
namespace {

bool IsWhite(char c) {
    // The range from \t to \r covers tab, line feed, vertical tab, form feed and carriage return.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

std::string_view TrimWhite(std::string_view t) {
    while (!t.empty() && IsWhite(t.front())) t.remove_prefix(1);
    while (!t.empty() && IsWhite(t.back())) t.remove_suffix(1);
    return t;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Sign and digits; magnitude fits in 64 bits or the parse fails.
bool ParseIntegerText(std::string_view text, bool& negative, uint64_t& magnitude) {
    const Culture& c = Culture::Current();
    std::string_view t = TrimWhite(text);
    negative = false;
    if (t.starts_with(c.NegativeSign)) {
        negative = true;
        t.remove_prefix(c.NegativeSign.size());
    } else if (t.starts_with(c.PositiveSign)) {
        t.remove_prefix(c.PositiveSign.size());
    }
    if (t.empty()) return false;
    // A second sign or a separator fails here, so from_chars is left with only overflow to report.
    for (char ch : t)
        if (!IsDigit(ch)) return false;
    auto r = std::from_chars(t.data(), t.data() + t.size(), magnitude);
    return r.ec == std::errc() && r.ptr == t.data() + t.size();
}

template <class I> bool ParseSigned(std::string_view text, I& out) {
    bool negative;
    uint64_t magnitude;
    if (!ParseIntegerText(text, negative, magnitude)) return false;
    const uint64_t maxPositive = static_cast<uint64_t>(std::numeric_limits<I>::max());
    if (negative) {
        // There is one more negative value than positive: for int32_t, 2147483648 is accepted
        // after a minus sign and 2147483649 is not.
        if (magnitude > maxPositive + 1) return false;
        out = magnitude == maxPositive + 1 ? std::numeric_limits<I>::min() : -static_cast<I>(magnitude);
    } else {
        if (magnitude > maxPositive) return false;
        out = static_cast<I>(magnitude);
    }
    return true;
}

template <class F> bool ParseFloating(std::string_view text, F& out) {
    const Culture& c = Culture::Current();
    std::string_view t = TrimWhite(text);
    std::string clean;
    clean.reserve(t.size());
    bool negative = false;
    if (t.starts_with(c.NegativeSign)) {
        negative = true;
        t.remove_prefix(c.NegativeSign.size());
    } else if (t.starts_with(c.PositiveSign)) {
        t.remove_prefix(c.PositiveSign.size());
    }
    bool anyDigit = false, point = false;
    // Decimal position of the first non-zero digit, to tell overflow from underflow later.
    long long leadingPosition = 0;
    bool nonZeroSeen = false;
    long long intDigits = 0, zerosAfterPoint = 0;
    size_t i = 0;
    while (i < t.size()) {
        const char ch = t[i];
        if (IsDigit(ch)) {
            anyDigit = true;
            if (ch != '0' && !nonZeroSeen) {
                nonZeroSeen = true;
                // For 0.001 two zeros follow the point before the 1, so this is -2.
                leadingPosition = point ? -zerosAfterPoint : 0;
            }
            // Leading zeros are not counted: 007 has one integer digit.
            if (!point && nonZeroSeen) ++intDigits;
            if (point && !nonZeroSeen) ++zerosAfterPoint;
            clean.push_back(ch);
            ++i;
        } else if (!point && anyDigit && t.substr(i).starts_with(c.GroupSeparator)) {
            i += c.GroupSeparator.size();
        } else if (!point && t.substr(i).starts_with(c.DecimalSeparator)) {
            point = true;
            clean.push_back('.');
            i += c.DecimalSeparator.size();
        } else {
            break;
        }
    }
    if (!anyDigit) return false;
    long long exponent = 0;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        size_t j = i + 1;
        bool expNegative = false;
        if (j < t.size() && (t[j] == '+' || t[j] == '-')) {
            expNegative = t[j] == '-';
            ++j;
        }
        if (j >= t.size() || !IsDigit(t[j])) return false;
        clean.push_back('e');
        if (expNegative) clean.push_back('-');
        for (; j < t.size() && IsDigit(t[j]); ++j) {
            clean.push_back(t[j]);
            // The cap keeps a long run of exponent digits from overflowing; clean still receives
            // all of them.
            if (exponent < 100000000) exponent = exponent * 10 + (t[j] - '0');
        }
        if (expNegative) exponent = -exponent;
        i = j;
    }
    // Leftover text, such as a second decimal separator, fails the parse.
    if (i != t.size()) return false;

    F value{};
    auto r = std::from_chars(clean.data(), clean.data() + clean.size(), value);
    if (r.ptr != clean.data() + clean.size()) return false;
    if (r.ec == std::errc::result_out_of_range) {
        // from_chars reports too large and too small with the same error, so the power of ten
        // decides: 1e400 gives 1 + 400 = 401 and fails, 1e-400 gives 1 - 400 = -399 and reads as
        // zero.
        const long long magnitude = (intDigits > 0 ? intDigits : leadingPosition) + exponent;
        if (nonZeroSeen && magnitude > 0) return false; // too large for the type
        value = 0;
    } else if (r.ec != std::errc()) {
        return false;
    }
    if (!std::isfinite(value)) return false;
    // The sign is applied last, so "-0" gives negative zero.
    out = negative ? -value : value;
    return true;
}

} // namespace

bool TryParseInt32(std::string_view text, int32_t& out) {
    return ParseSigned(text, out);
}
bool TryParseInt64(std::string_view text, int64_t& out) {
    return ParseSigned(text, out);
}
bool TryParseFloat(std::string_view text, float& out) {
    return ParseFloating(text, out);
}
bool TryParseDouble(std::string_view text, double& out) {
    return ParseFloating(text, out);
}

} // namespace engine::text
