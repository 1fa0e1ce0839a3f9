/*
 * Checks how language files in text (JSON) and binary form are read into the dictionary, and what
 * stays in it when a file is faulty. The fixture's parse functions clear the error, run the helper
 * on the shared dictionary and return its verdict, after which a test looks at the texts and the
 * message. Entries are stored one by one, so those before a fault remain. The forms differ on keys
 * already held: the text form skips them and succeeds, the binary form fails. Tests that reuse a
 * key therefore empty the dictionary first.
 */
#include <gtest/gtest.h>

#include "framework/localization/LocalizationManager.h"
#include "startup/helpers/JsonLocalizationHelper.h"
#include "support/TestSupport.h"

#include <optional>
#include <string>
#include <vector>

using framework::LocalizationManager;
using startup::JsonLocalizationHelper;

namespace {

class LanguageFileTest : public ::testing::Test {
protected:
    // Parses file content as a text-form language file into the dictionary.
    bool ParseText(const std::string& content) {
        // Cleared first, so that a message seen afterwards belongs to this parse.
        m_Error.clear();
        return m_Helper.ParseData(m_Dict, std::string_view(content), m_Error);
    }
    bool ParseBytes(const std::vector<uint8_t>& bytes) {
        m_Error.clear();
        return m_Helper.ParseData(m_Dict, std::span<const uint8_t>(bytes), m_Error);
    }
    // Returns a copy, or nothing for an absent key, so a test can tell a missing entry from an
    // empty text.
    std::optional<std::string> Text(std::string_view key) const {
        const std::string* t = m_Dict.GetRawString(key);
        return t ? std::optional<std::string>(*t) : std::nullopt;
    }

    // The length counts UTF-8 bytes, not characters: 甲 is one character but is written as 03 and
    // three bytes.
    static void AddString(std::vector<uint8_t>& out, std::string_view s) {
        framework::DefaultLocalizationHelper::Write7BitLength(out, static_cast<uint32_t>(s.size()));
        out.insert(out.end(), s.begin(), s.end());
    }
    // Builds a binary file: key, text, key, text and so on, with no header or record count, so the
    // end of the data is the end of the file.
    static std::vector<uint8_t> Records(std::initializer_list<std::pair<std::string_view, std::string_view>> rs) {
        std::vector<uint8_t> out;
        for (auto [k, v] : rs) {
            AddString(out, k);
            AddString(out, v);
        }
        return out;
    }

    testing_support::LogCapture log;
    JsonLocalizationHelper m_Helper;
    LocalizationManager m_Dict;
    std::string m_Error;
};

// One row per rule of the unescaping, written as the file holds it.
TEST_F(LanguageFileTest, UnescapeTable) {
    // Two layers of escapes apply. JSON decoding turns \\n into \n, which the helper then turns
    // into a line break; a single \n in the file is already a line break after JSON. Octal values
    // keep their low eight bits: 777 is 511, which becomes 255. A control letter gives its
    // upper-case code minus 64, so \ca is 1 and \c_ is 31.
    struct Case {
        const char* fileValue;           // the JSON string literal in the file
        // An unknown escape of a letter, digit or underscore fails the file, while punctuation or
        // a space stands for itself. A lone backslash at the end is dropped, and half a surrogate
        // pair becomes U+FFFD.
        std::optional<std::string> text; // nothing: the file fails
    } cases[] = {
        {R"("a\\nb")", "a\nb"},
        {R"("a\nb")", "a\nb"},
        {R"("\\101")", "A"},
        {R"("\\0")", std::string(1, '\0')},
        {R"("\\1012")", "A2"}, // at most three octal digits
        {R"("\\777")", "\u00FF"},
        {R"("\\a\\b\\e\\f\\r\\t\\v")", "\a\b\x1B\f\r\t\v"},
        {R"("\\x41")", "A"},
        {R"("\\x41B")", "AB"},
        {R"("\\x4")", std::nullopt},
        {R"("\\x4g")", std::nullopt},
        {R"("\\u4e2d")", "中"},
        {R"("\\u4e2")", std::nullopt},
        {R"("\\ud83d\\udc31")", "\U0001F431"}, // a surrogate pair is one character
        {R"("\\ud83d")", "\uFFFD"},
        {R"("\\ca")", "\x01"},
        {R"("\\cZ")", "\x1A"},
        {R"("\\c@")", std::string(1, '\0')},
        {R"("\\c_")", "\x1F"},
        {R"("\\c[")", "\x1B"},
        {R"("\\c1")", std::nullopt},
        {R"("\\c")", std::nullopt},
        {R"("\\8")", std::nullopt},
        {R"("\\9")", std::nullopt},
        {R"("\\q")", std::nullopt},
        {R"("\\_")", std::nullopt},
        {R"("\\中")", std::nullopt},
        {R"("\\é")", std::nullopt},
        {R"("\\.")", "."},
        {R"("\\ ")", " "},
        {R"("\\\"")", "\""},
        {R"("\\{")", "{"},
        {R"("\\，")", "，"}, // full-width punctuation is no word character
        {R"("end\\")", "end"},
        {R"("\\\\\\\\")", "\\\\"},
        {R"("plain 文本")", "plain 文本"},
    };
    for (const Case& c : cases) {
        // Every case uses the key k, and a text already held would win over the new one.
        m_Dict.RemoveAllRawStrings();
        const bool ok = ParseText(std::string("{\"k\":") + c.fileValue + "}");
        EXPECT_EQ(ok, c.text.has_value()) << c.fileValue << " " << m_Error;
        if (c.text) {
            EXPECT_EQ(Text("k"), c.text) << c.fileValue;
        } else {
            EXPECT_FALSE(m_Error.empty()) << c.fileValue;
            EXPECT_FALSE(m_Dict.HasRawString("k")) << c.fileValue;
        }
    }
}

TEST_F(LanguageFileTest, FailureAtTheThirdEntryKeepsTheFirstTwo) {
    // After JSON decoding the third text holds \q, which is no known escape. Reading stops there
    // without undoing earlier entries, and "four" is not reached.
    EXPECT_FALSE(ParseText(R"({"one":"1","two":"2","three":"bad \\q","four":"4"})"));
    EXPECT_EQ(Text("one"), "1");
    EXPECT_EQ(Text("two"), "2");
    EXPECT_FALSE(m_Dict.HasRawString("three"));
    EXPECT_FALSE(m_Dict.HasRawString("four"));
    EXPECT_NE(m_Error.find("three"), std::string::npos);
}

TEST_F(LanguageFileTest, SameFileTwiceSucceedsAndChangesNothing) {
    const std::string file = R"({"a":"甲","b":"乙"})";
    ASSERT_TRUE(ParseText(file));
    // The text is swapped for another one, so that the second parse would show if it overwrote it.
    m_Dict.RemoveRawString("b");
    m_Dict.AddRawString("b", "changed");
    EXPECT_TRUE(ParseText(file));
    EXPECT_EQ(Text("a"), "甲");
    EXPECT_EQ(Text("b"), "changed"); // the text already held stays
    EXPECT_EQ(m_Dict.DictionaryCount(), 2u);
}

TEST_F(LanguageFileTest, WithinOneFileTheFirstOfTwoEqualKeysWins) {
    // A repeated key is skipped without failing the file, just as when the file is read twice.
    EXPECT_TRUE(ParseText(R"({"k":"first","k":"second"})"));
    EXPECT_EQ(Text("k"), "first");
}

TEST_F(LanguageFileTest, FilesThatAreNotOneObjectOfTextsFail) {
    const char* files[] = {"",
                           "   \n",
                           "null",
                           "[]",
                           R"("text")",
                           "{",
                           R"({"a":1})",
                           R"({"a":{"b":"c"}})",
                           R"({"a":["x"]})",
                           R"({"a":null})",
                           R"({"a":"x"} trailing)",
                           R"({"a":"x",})"};
    // The dictionary is not emptied between files, so the count after the loop covers all of them.
    // The last two hold a complete entry before the syntax error, which shows that nothing is
    // stored until the whole text has parsed.
    for (const char* f : files) {
        EXPECT_FALSE(ParseText(f)) << f;
        EXPECT_FALSE(m_Error.empty()) << f;
    }
    EXPECT_EQ(m_Dict.DictionaryCount(), 0u); // a file that is not valid JSON adds nothing
}

TEST_F(LanguageFileTest, EmptyKeyFailsWithKeyIsInvalid) {
    // The empty key stops the file at its place: "a" was stored before it, "b" comes too late.
    EXPECT_FALSE(ParseText(R"({"a":"1","":"x","b":"2"})"));
    EXPECT_EQ(m_Error, "Key is invalid.");
    EXPECT_EQ(Text("a"), "1");
    EXPECT_FALSE(m_Dict.HasRawString("b"));
}

// A length is written in groups of seven bits, lowest first, and a set high bit says that another
// byte follows. 300 has the low group 44, written as 2C with the high bit, so AC; the rest is 300
// >> 7 = 2, so 02.
TEST_F(LanguageFileTest, SevenBitLengths) {
    struct Case {
        uint32_t value;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {0, {0x00}},
        {127, {0x7F}},
        {128, {0x80, 0x01}},
        {300, {0xAC, 0x02}},
        {16384, {0x80, 0x80, 0x01}},
        {0x7FFFFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0x07}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> out;
        framework::DefaultLocalizationHelper::Write7BitLength(out, c.value);
        EXPECT_EQ(out, c.bytes) << c.value;
        // The position is moved by the read and must end just behind the last byte of the length.
        size_t pos = 0;
        uint32_t back = 0;
        ASSERT_TRUE(framework::DefaultLocalizationHelper::Read7BitLength(c.bytes, pos, back)) << c.value;
        EXPECT_EQ(back, c.value);
        EXPECT_EQ(pos, c.bytes.size());
    }
    // In the third case the fifth byte adds four bits, which makes 32 in all; the largest length
    // allowed needs 31, so its fifth byte is 07.
    const std::vector<uint8_t> bad[] = {
        {},                                   // nothing to read
        {0x80},                               // ends inside the length
        {0xFF, 0xFF, 0xFF, 0xFF, 0x0F},       // above 2^31 - 1
        {0x80, 0x80, 0x80, 0x80, 0x80, 0x01}, // six bytes
    };
    for (const auto& b : bad) {
        size_t pos = 0;
        uint32_t v = 0;
        EXPECT_FALSE(framework::DefaultLocalizationHelper::Read7BitLength(b, pos, v));
        // Even a failed read may not move the position beyond the data.
        EXPECT_LE(pos, b.size());
    }
}

TEST_F(LanguageFileTest, BinaryRecordsParseInOrderWithoutUnescaping) {
    // 300 bytes is more than 127, so this record needs a length of two bytes.
    const std::string longText(300, 'x');
    const std::vector<uint8_t> file = Records({{"a", "甲"}, {"b", "a\\nb"}, {"long", longText}});
    // The long text's length is written as AC 02.
    const std::vector<uint8_t> lengthOfLong = {0xAC, 0x02};
    EXPECT_NE(std::search(file.begin(), file.end(), lengthOfLong.begin(), lengthOfLong.end()), file.end());
    ASSERT_TRUE(ParseBytes(file)) << m_Error;
    EXPECT_EQ(Text("a"), "甲");
    // The backslash and the n stay two characters here; the text form would make them a line
    // break.
    EXPECT_EQ(Text("b"), "a\\nb");
    EXPECT_EQ(Text("long"), longText);
}

TEST_F(LanguageFileTest, MalformedBinaryFilesFailWithoutReadingPastTheEnd) {
    // One intact record goes before each faulty tail, to show that it is still stored.
    std::vector<uint8_t> good = Records({{"k1", "v1"}});
    struct Case {
        const char* what;
        // The first tail promises five bytes of text and holds one. In the third, FF 01 is 127 +
        // 128 = 255, with a single byte behind it.
        std::vector<uint8_t> tail;
    } cases[] = {
        {"truncated text", {0x02, 'k', '2', 0x05, 'v'}}, {"key without text", {0x02, 'k', '2'}},
        {"length past the end", {0xFF, 0x01, 'k'}},      {"six length bytes", {0x80, 0x80, 0x80, 0x80, 0x80, 0x01}},
        {"length ends with the data", {0x80}},
    };
    for (const Case& c : cases) {
        log.ExpectError("Language data");
        // Without this the second case would already fail on k1 as a duplicate and never reach its
        // own fault.
        m_Dict.RemoveAllRawStrings();
        std::vector<uint8_t> file = good;
        file.insert(file.end(), c.tail.begin(), c.tail.end());
        // A copy with no spare capacity, so a read past the end is caught by the sanitizers.
        const std::vector<uint8_t> exact(file.begin(), file.end());
        EXPECT_FALSE(ParseBytes(exact)) << c.what;
        EXPECT_FALSE(m_Error.empty()) << c.what;
        EXPECT_EQ(Text("k1"), "v1") << c.what; // records before the fault stay
        EXPECT_FALSE(m_Dict.HasRawString("k2")) << c.what;
    }
}

TEST_F(LanguageFileTest, BinaryFormReadTwiceFailsOnItsFirstRecord) {
    const std::vector<uint8_t> file = Records({{"a", "1"}, {"b", "2"}});
    ASSERT_TRUE(ParseBytes(file));
    // The binary form treats a key already held as an error, where the text form passes over it.
    EXPECT_FALSE(ParseBytes(file));
    EXPECT_EQ(m_Error, "Can not add raw string with dictionary key 'a' which may be invalid or duplicate.");
    // One warning, and it names "a": reading stopped there, so "b" was not tried.
    EXPECT_EQ(log.Count("Can not add raw string with dictionary key 'a'", engine::LogLevel::Warning), 1);
}

TEST_F(LanguageFileTest, BinaryInvalidUtf8BecomesReplacementCharacters) {
    // The literal is split because a hex escape takes every hex digit that follows, and b is one.
    // The stray byte FF counts in the record's length and becomes one replacement character.
    ASSERT_TRUE(ParseBytes(Records({{"k", "a\xFF"
                                          "b"}})));
    EXPECT_EQ(Text("k"), "a\uFFFD"
                         "b");
}

TEST_F(LanguageFileTest, ReadDataPicksTheFormByAssetName) {
    const std::string json = R"({"k":"from text"})";
    const std::vector<uint8_t> jsonBytes(json.begin(), json.end());
    // The two forms hold different texts for the same key, so the result tells which reader ran.
    const std::vector<uint8_t> binary = Records({{"k", "from bytes"}});
    ASSERT_TRUE(m_Helper.ReadData(m_Dict, "Assets/ZIVAvav/Language/zh.bytes", &binary, m_Error));
    EXPECT_EQ(Text("k"), "from bytes");
    // Needed because the text form keeps a text already held, and "from bytes" would stay.
    m_Dict.RemoveAllRawStrings();
    ASSERT_TRUE(m_Helper.ReadData(m_Dict, "Assets/ZIVAvav/Language/zh.json", &jsonBytes, m_Error));
    EXPECT_EQ(Text("k"), "from text");
    // Missing content is reported as a failure that names the asset.
    EXPECT_FALSE(m_Helper.ReadData(m_Dict, "Assets/ZIVAvav/Language/zh.json", nullptr, m_Error));
    EXPECT_EQ(m_Error, "Dictionary asset 'Assets/ZIVAvav/Language/zh.json' is invalid.");
}

} // namespace
