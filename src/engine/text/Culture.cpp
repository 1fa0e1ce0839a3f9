/*
 * Holds the two built-in cultures, the pointer to the one in force, and the letter-case mapping.
 * Formatting code reads the culture through an atomic pointer, so switching swaps one address and
 * copies nothing. Case conversion walks UTF-8 text, maps one code point at a time through a small
 * range table plus some single exceptions, and doesn't depend on which culture is asked.
 */
#include "engine/text/Culture.h"

#include "engine/text/Utf8.h"

#include <atomic>

namespace engine::text {
namespace {

// Values follow the field order of Culture. The two cultures differ in their infinity symbols and
// in the space before the percent sign.
constexpr Culture kInvariant{"", ".", ",", 3, "-", "+", "%", "NaN", "Infinity", "-Infinity", 2, 2, "n %", "-n %"};
constexpr Culture kEnGB{"en-GB", ".", ",", 3, "-", "+", "%", "NaN", "\u221E", "-\u221E", 2, 2, "n%", "-n%"};

// Starts at a constant and is only ever set from a reference, so Current can dereference it
// without a null check.
std::atomic<const Culture*> g_Current{&kInvariant};

// Case pairs: the lower-case letters lowerFirst..lowerLast, every stride-th one, map to
// themselves minus delta.
struct CaseRange {
    // With {0x0101, 0x012F, 1, 2}, 0x0103 is two steps in and maps to 0x0102, while 0x0102 is one
    // step in, off the stride, and stays as it is.
    char32_t lowerFirst, lowerLast;
    char32_t delta;
    char32_t stride;
};
// clang-format off
constexpr CaseRange kCaseRanges[] = {
    {0x0061, 0x007A, 0x20, 1},   // a-z
    {0x00E0, 0x00F6, 0x20, 1},   // Latin-1 letters before the division sign
    {0x00F8, 0x00FE, 0x20, 1},   //   and after it
    {0x0101, 0x012F, 1, 2},      // Latin Extended-A pairs, upper case on the even code point
    {0x0133, 0x0137, 1, 2},
    {0x013A, 0x0148, 1, 2},      //   here the upper case is on the odd one
    {0x014B, 0x0177, 1, 2},
    {0x017A, 0x017E, 1, 2},
    {0x03AD, 0x03AF, 0x25, 1},   // Greek accented
    {0x03B1, 0x03C1, 0x20, 1},   // Greek
    {0x03C3, 0x03CB, 0x20, 1},
    {0x03CD, 0x03CE, 0x3F, 1},
    {0x0430, 0x044F, 0x20, 1},   // Cyrillic
    {0x0450, 0x045F, 0x50, 1},
    {0xFF41, 0xFF5A, 0x20, 1},   // full-width Latin
};
// clang-format on

char32_t UpperOf(char32_t cp) {
    // Letters whose distance to their capital fits no range. Dotless i, long s and final sigma go
    // one way only: their capitals come back from LowerOf as the ordinary i, s and sigma.
    if (cp == 0x00FF) return 0x0178;
    if (cp == 0x0131) return 'I';
    if (cp == 0x017F) return 'S';
    if (cp == 0x03C2) return 0x03A3;
    if (cp == 0x03AC) return 0x0386;
    if (cp == 0x03CC) return 0x038C;
    for (const CaseRange& r : kCaseRanges)
        if (cp >= r.lowerFirst && cp <= r.lowerLast && (cp - r.lowerFirst) % r.stride == 0) return cp - r.delta;
    return cp;
}

char32_t LowerOf(char32_t cp) {
    if (cp == 0x0178) return 0x00FF;
    if (cp == 0x0386) return 0x03AC;
    if (cp == 0x038C) return 0x03CC;
    for (const CaseRange& r : kCaseRanges) {
        // Shifting a range by delta gives its capitals: 0x0430-0x044F becomes 0x0410-0x042F, so
        // 0x0410 maps to 0x0430.
        const char32_t first = r.lowerFirst - r.delta, last = r.lowerLast - r.delta;
        if (cp >= first && cp <= last && (cp - first) % r.stride == 0) return cp + r.delta;
    }
    return cp;
}

template <class Map> std::string MapCase(std::string_view text, Map map) {
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[pos]);
        if (c < 0x80) {
            // The cast to one byte holds because both maps turn ASCII into ASCII; a map that
            // didn't would need the encoding path below.
            out.push_back(static_cast<char>(map(c)));
            ++pos;
            continue;
        }
        const size_t start = pos;
        const char32_t cp = DecodeUtf8(text, pos);
        const char32_t mapped = cp == kReplacementChar ? cp : map(cp);
        if (mapped == cp)
            out.append(text.substr(start, pos - start)); // keeps malformed bytes as they were
        else
            AppendUtf8(out, mapped);
    }
    return out;
}

} // namespace

const Culture& Culture::Invariant() {
    return kInvariant;
}
const Culture& Culture::EnGB() {
    return kEnGB;
}

// The comparison is exact, so "en-gb" is not found.
const Culture* Culture::Find(std::string_view name) {
    if (name == kEnGB.Name) return &kEnGB;
    if (name == kInvariant.Name) return &kInvariant;
    return nullptr;
}

const Culture& Culture::Current() {
    return *g_Current.load(std::memory_order_acquire);
}

void Culture::SetCurrent(const Culture& culture) {
    // Release here pairs with acquire in Current. Only the address is stored, so a temporary must
    // not be passed.
    g_Current.store(&culture, std::memory_order_release);
}

bool Culture::SetCurrent(std::string_view name) {
    const Culture* c = Find(name);
    if (!c) return false;
    SetCurrent(*c);
    return true;
}

std::string Culture::ToUpper(std::string_view text) const {
    return MapCase(text, UpperOf);
}
std::string Culture::ToLower(std::string_view text) const {
    return MapCase(text, LowerOf);
}

} // namespace engine::text
