/*
 * Tests the UTF-8 helpers for encoding a code point, checking and repairing text, and counting
 * code points. What can't be encoded or decoded turns into U+FFFD.
 */
#include <gtest/gtest.h>

#include "engine/text/Utf8.h"

#include <string>

using namespace engine::text;

namespace {

TEST(Utf8Test, EncodesEachLength) {
    struct Case {
        char32_t cp;
        const char* bytes;
    } cases[] = {
        {0x41, "A"},
        {0xFF, "\xC3\xBF"},
        {0x4E2D, "\xE4\xB8\xAD"},      // 中
        {0x1F431, "\xF0\x9F\x90\xB1"}, // cat face
        {0xD800, "\xEF\xBF\xBD"},      // a surrogate is no code point
        {0x110000, "\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) {
        std::string out;
        AppendUtf8(out, c.cp);
        EXPECT_EQ(out, c.bytes) << std::hex << static_cast<uint32_t>(c.cp);
    }
}

// A cut-off but so far valid sequence counts as one run. In "\xED\xA0\x80" the second byte can't
// follow the first, so the three bytes are replaced one by one.
TEST(Utf8Test, ReplacesEachMalformedRunOnce) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"ok", "ok"},
        {"中文", "中文"},
        {"a\xFF"
         "b",
         "a\uFFFD"
         "b"},
        {"\xE4\xB8", "\uFFFD"},                 // truncated three-byte sequence: one replacement
        {"\xC0\xAF", "\uFFFD\uFFFD"},           // overlong form: neither byte starts anything valid
        {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"}, // encoded surrogate
        {"\xF4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},
        {std::string("a\0b", 3), std::string("a\0b", 3)},
        {"\uFFFD", "\uFFFD"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SanitizeUtf8(c.in), c.out);
        // Text is valid exactly when repairing it changes nothing, which includes text that
        // already holds U+FFFD.
        EXPECT_EQ(IsValidUtf8(c.in), c.in == c.out);
    }
}

TEST(Utf8Test, CountsCodePoints) {
    EXPECT_EQ(CountCodePoints(""), 0u);
    // Eight bytes in all: one, three and four for the three characters.
    EXPECT_EQ(CountCodePoints("a中\xF0\x9F\x90\xB1"), 3u);
    EXPECT_EQ(CountCodePoints("\xFF\xFF"), 2u);
}

} // namespace
