/*
 * Drives LocalizationManager directly, without components or frames, and checks the conversion
 * between Language values and text. Files live in a map that the asset loader reads, LineHelper
 * parses the text ones, and the read callbacks collect the outcomes. Since the callbacks run
 * inside ReadData, a test can look at the results right after the call.
 */
#include <gtest/gtest.h>

#include "engine/text/Culture.h"
#include "framework/core/FrameworkError.h"
#include "framework/localization/DefaultLocalizationHelper.h"
#include "framework/localization/Language.h"
#include "framework/localization/LocalizationManager.h"
#include "support/TestSupport.h"

#include <map>
#include <string>
#include <vector>

using framework::Language;
using framework::LocalizationManager;

namespace {

// Reads "k=v" lines as its text form, so the manager can be driven without the boot layer.
class LineHelper : public framework::DefaultLocalizationHelper {
public:
    using DefaultLocalizationHelper::ParseData;
    // Adds each line as soon as it is split, so entries before a bad line stay in the dictionary.
    // The first '=' splits, and later ones belong to the text. A line without '=', an empty key or
    // a key already present ends the parse with an error.
    bool ParseData(LocalizationManager& dictionary, std::string_view text, std::string& error) override {
        // Lets a test see what the manager does with a reader that throws instead of returning
        // false.
        if (text == "throw") throw std::runtime_error("reader blew up");
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string_view::npos) end = text.size();
            const std::string_view line = text.substr(start, end - start);
            const size_t eq = line.find('=');
            if (eq == std::string_view::npos || !dictionary.AddRawString(line.substr(0, eq), line.substr(eq + 1))) {
                error = "bad line";
                return false;
            }
            // Steps over the line break. In "hello=Hello\nbye=Bye" the first line ends at 11 and
            // the next starts at 12. After a last line without a break, start passes the size and
            // the loop ends.
            start = end + 1;
        }
        return true;
    }
};

class LocalizationManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The current culture is global and decides how numbers are grouped, so it is fixed here
        // and put back in TearDown for later tests.
        engine::text::Culture::SetCurrent(engine::text::Culture::EnGB());
        m_Manager.SetLocalizationHelper(&m_Helper);
        m_Manager.SetAssetLoader([this](std::string_view path) -> std::optional<std::vector<uint8_t>> {
            auto it = m_Files.find(std::string(path));
            if (it == m_Files.end()) return std::nullopt;
            return std::vector<uint8_t>(it->second.begin(), it->second.end());
        });
        m_Manager.SetReadCallbacks([this](const LocalizationManager::ReadSuccess& s) { m_Successes.push_back(s); },
                                   [this](const LocalizationManager::ReadFailure& f) { m_Failures.push_back(f); });
    }
    void TearDown() override { engine::text::Culture::SetCurrent(engine::text::Culture::Invariant()); }

    testing_support::LogCapture log;
    // The manager is given this helper by address. Declared before the manager, it is destroyed
    // after it.
    LineHelper m_Helper;
    LocalizationManager m_Manager;
    std::map<std::string, std::string> m_Files;
    std::vector<LocalizationManager::ReadSuccess> m_Successes;
    std::vector<LocalizationManager::ReadFailure> m_Failures;
};

TEST_F(LocalizationManagerTest, RawStringsRefuseEmptyKeysAndDuplicates) {
    EXPECT_TRUE(m_Manager.AddRawString("a", "1"));
    EXPECT_FALSE(m_Manager.AddRawString("a", "2"));
    EXPECT_FALSE(m_Manager.AddRawString("", "x"));
    // An empty text is a valid entry, unlike an empty key, so HasRawString must tell it from a
    // missing one.
    EXPECT_TRUE(m_Manager.AddRawString("empty text", ""));
    EXPECT_EQ(*m_Manager.GetRawString("a"), "1");
    EXPECT_TRUE(m_Manager.HasRawString("empty text"));
    EXPECT_FALSE(m_Manager.HasRawString(""));
    EXPECT_EQ(m_Manager.GetRawString("b"), nullptr);
    EXPECT_EQ(m_Manager.DictionaryCount(), 2u);
    EXPECT_TRUE(m_Manager.RemoveRawString("a"));
    EXPECT_FALSE(m_Manager.RemoveRawString("a"));
    m_Manager.RemoveAllRawStrings();
    EXPECT_EQ(m_Manager.DictionaryCount(), 0u);
}

TEST_F(LocalizationManagerTest, GetStringFormatsAndNamesMissingKeys) {
    m_Manager.AddRawString("price", "{0:N0} 金币");
    m_Manager.AddRawString("braces", "{{raw}}");
    EXPECT_EQ(m_Manager.GetString("price", 12000), "12,000 金币");
    EXPECT_EQ(m_Manager.GetString("braces"), "{{raw}}"); // without arguments the text stands as it is
    // With an argument the text goes through the formatter, which turns doubled braces into single
    // ones.
    EXPECT_EQ(m_Manager.GetString("braces", 1), "{raw}");
    // A missing key shows up in the returned text, whether or not arguments are given.
    EXPECT_EQ(m_Manager.GetString("nope"), "<NoKey>nope");
    EXPECT_EQ(m_Manager.GetString("nope", 1, 2), "<NoKey>nope");
}

TEST_F(LocalizationManagerTest, TextThatDoesNotFormatIsReturnedAsItStands) {
    // Wrong in two ways: index 1 has no argument when one is passed, and the last brace is never
    // closed. The caller still gets the text, and a warning is logged.
    m_Manager.AddRawString("bad", "{1} of {0");
    EXPECT_EQ(m_Manager.GetString("bad", 5), "{1} of {0");
    EXPECT_EQ(log.Count("Can not format string", engine::LogLevel::Warning), 1);
}

TEST_F(LocalizationManagerTest, ReadDataReportsSuccessWithTheUserData) {
    m_Files["Assets/ZIVAvav/Language/en.txt"] = "hello=Hello\nbye=Bye";
    const int requester = 0;
    m_Manager.ReadData("Assets/ZIVAvav/Language/en.txt", &requester);
    ASSERT_EQ(m_Successes.size(), 1u);
    EXPECT_TRUE(m_Failures.empty());
    EXPECT_EQ(m_Successes[0].AssetName, "Assets/ZIVAvav/Language/en.txt");
    EXPECT_EQ(m_Successes[0].UserData, &requester);
    EXPECT_EQ(m_Manager.GetString("bye"), "Bye");
}

TEST_F(LocalizationManagerTest, ReadDataFailuresKeepEarlierEntriesAndReachTheCallback) {
    log.ExpectError("Language data");
    // "one" is added, "broken" has no '=' and stops the parse, so "three" is never reached.
    m_Files["bad.txt"] = "one=1\nbroken\nthree=3";
    m_Files["throws.txt"] = "throw";
    // The text announces 5 bytes and has 1. The key was readable, yet "k" must not end up in the
    // dictionary without its text.
    m_Files["bad.bytes"] = std::string("\x01k\x05v", 4); // truncated text
    const int requester = 0;
    m_Manager.ReadData("bad.txt", &requester);
    m_Manager.ReadData("throws.txt", &requester);
    m_Manager.ReadData("missing.txt", &requester);
    m_Manager.ReadData("bad.bytes", &requester);
    EXPECT_TRUE(m_Successes.empty());
    ASSERT_EQ(m_Failures.size(), 4u);
    EXPECT_EQ(m_Failures[0].ErrorMessage, "bad line");
    // The exception does not leave ReadData; its message becomes the failure's message.
    EXPECT_EQ(m_Failures[1].ErrorMessage, "reader blew up");
    EXPECT_EQ(m_Failures[2].ErrorMessage, "Can not load dictionary asset 'missing.txt'.");
    EXPECT_NE(m_Failures[3].ErrorMessage.find("truncated"), std::string::npos);
    for (const auto& f : m_Failures) EXPECT_EQ(f.UserData, &requester);
    EXPECT_EQ(m_Manager.GetString("one"), "1");
    EXPECT_FALSE(m_Manager.HasRawString("three"));
    EXPECT_FALSE(m_Manager.HasRawString("k"));
}

TEST_F(LocalizationManagerTest, ReadDataWithoutAHelperFails) {
    m_Files["a.txt"] = "a=1";
    m_Manager.SetLocalizationHelper(nullptr);
    // A missing helper is a setup mistake of the caller, so it throws and does not reach the
    // failure callback. The file exists, which leaves the helper as the one thing missing.
    EXPECT_THROW(m_Manager.ReadData("a.txt"), framework::FrameworkError);
    EXPECT_TRUE(m_Failures.empty());
    EXPECT_EQ(m_Manager.DictionaryCount(), 0u);
}

TEST(LanguageTest, NamesAndNumbersFollowTheMemberOrder) {
    // The members run from 0 to 50, so 51 is the first number without a name, and its name is
    // empty.
    EXPECT_EQ(framework::kLanguageCount, 51);
    EXPECT_EQ(static_cast<int>(Language::Unspecified), 0);
    EXPECT_EQ(static_cast<int>(Language::ChineseSimplified), 8);
    EXPECT_EQ(static_cast<int>(Language::English), 14);
    EXPECT_EQ(static_cast<int>(Language::Vietnamese), 50);
    EXPECT_EQ(framework::EnumMemberName(Language::PortugueseBrazil), "PortugueseBrazil");
    EXPECT_EQ(framework::EnumMemberName(static_cast<Language>(51)), "");
    for (int i = 0; i < framework::kLanguageCount; ++i) {
        Language parsed = Language::Unspecified;
        // Every member's name must parse back to the same number, so names and values can not
        // drift apart unnoticed.
        ASSERT_TRUE(framework::TryParseLanguage(framework::EnumMemberName(static_cast<Language>(i)), parsed));
        EXPECT_EQ(static_cast<int>(parsed), i);
    }
}

// Names match with exact case and no spaces around them. Numbers from 0 to 255 pass even where no
// member has that value, as 255 shows, while 256 and -1 are refused. After a refusal the result is
// still Unspecified, which is 0.
TEST(LanguageTest, ParseTakesExactNamesAndSmallNumbers) {
    struct Case {
        const char* text;
        bool ok;
        int value;
    } cases[] = {
        {"ChineseSimplified", true, 8},
        {"chinesesimplified", false, 0},
        {"", false, 0},
        {"14", true, 14},
        {"255", true, 255},
        {"256", false, 0},
        {"-1", false, 0},
        {"English ", false, 0},
    };
    for (const Case& c : cases) {
        Language l = Language::Unspecified;
        EXPECT_EQ(framework::TryParseLanguage(c.text, l), c.ok) << c.text;
        EXPECT_EQ(static_cast<int>(l), c.value) << c.text;
    }
}

} // namespace
