#pragma once
// ASCII-only character helpers for the parts of files that are ASCII by definition: keys, enum
// names, "true"/"false", hex digits. They never look at the locale (std::isspace and std::tolower
// do), and bytes of 0x80 and above, UTF-8 included, are left as they are.
#include <string>
#include <string_view>

namespace engine::text {

// Space, tab, line feed, vertical tab, form feed, carriage return.
constexpr bool IsAsciiSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
constexpr bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}
constexpr char ToAsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
constexpr char ToAsciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Without the ASCII spaces at both ends; a view into the same text.
constexpr std::string_view TrimAscii(std::string_view s) {
    while (!s.empty() && IsAsciiSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsAsciiSpace(s.back())) s.remove_suffix(1);
    return s;
}

// Equal when only the letter case of A-Z differs.
constexpr bool EqualsIgnoreAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (ToAsciiLower(a[i]) != ToAsciiLower(b[i])) return false;
    return true;
}

inline std::string ToAsciiLower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = ToAsciiLower(c);
    return out;
}

// 0-15 for 0-9, a-f and A-F; -1 for anything else.
constexpr int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
// The digit of a value 0-15.
constexpr char HexDigit(int value, bool upper = true) {
    return (upper ? "0123456789ABCDEF" : "0123456789abcdef")[value & 0xF];
}

} // namespace engine::text
