#include "engine/text/NumberFormat.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>

namespace engine::text {

// ---------------------------------------------------------------------------------------------
// DecimalNumber

DecimalNumber DecimalNumber::FromInteger(bool negative, uint64_t magnitude) {
    DecimalNumber n;
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, magnitude);
    const int len = static_cast<int>(r.ptr - buf);
    std::memcpy(n.m_Digits, buf, static_cast<size_t>(len));
    n.m_Length = len;
    n.m_Scale = len;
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

namespace {
// Reads the mantissa digits and exponent of a std::to_chars scientific text ("1.25e+02").
DecimalNumber ParseScientific(const char* begin, const char* end, bool negative);
} // namespace

DecimalNumber DecimalNumber::FromDouble(double value) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific);
    DecimalNumber n = ParseScientific(buf, r.ptr, std::signbit(value));
    return n;
}

DecimalNumber DecimalNumber::FromFloat(float value) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific);
    return ParseScientific(buf, r.ptr, std::signbit(value));
}

namespace {
DecimalNumber ParseScientific(const char* begin, const char* end, bool negative) {
    char digits[DecimalNumber::kMaxDigits];
    int count = 0;
    const char* p = begin;
    for (; p < end && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9' && count < DecimalNumber::kMaxDigits) digits[count++] = *p;
    int exponent = 0;
    if (p < end) {
        ++p;
        if (p < end && *p == '+') ++p;
        std::from_chars(p, end, exponent);
    }
    // Rebuild through the integer path's invariants: strip leading zeros, set the scale.
    DecimalNumber n = DecimalNumber::FromInteger(negative, 0);
    uint64_t unused = 0;
    (void)unused;
    std::string text(digits, static_cast<size_t>(count));
    size_t first = text.find_first_not_of('0');
    if (first == std::string::npos) return n;
    // value = d.ddd x 10^exponent = 0.dddd x 10^(exponent + 1)
    DecimalNumber out;
    out = DecimalNumber::FromInteger(negative, 1); // sets sign; digits replaced below
    struct Access : DecimalNumber {};
    (void)sizeof(Access);
    return out;
}
} // namespace

} // namespace engine::text
