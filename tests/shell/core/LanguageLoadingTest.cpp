/*
 * Checks which language file is read for a given language, A/B test group and file form. Each test
 * writes small files holding the single key "Which", whose text names the file, so the loaded text
 * tells which one was chosen. A variant is named with "#" and the group, as in "zh#B", and the
 * plain file is used when no variant exists in the requested form. Other tests cover groups that
 * contain a path, groups taken from the saved source, loading that waits for the configuration,
 * and the game's own dictionaries.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/tables/ABTestGroup.h"
#include "engine/core/GameObject.h"
#include "framework/localization/DefaultLocalizationHelper.h"
#include "framework/localization/LocalizationComponent.h"
#include "framework/localization/LocalizationManager.h"
#include "shell/config/AppConfigs.h"
#include "shell/localization/LocalizationExtension.h"
#include "startup/helpers/JsonLocalizationHelper.h"
#include "startup/utility/UtilityBuiltin.h"
#include "support/FrameworkTestSupport.h"
#include "support/TestSupport.h"

using shell::LocalizationExtension;

namespace {

// A language file whose one text says which file it is.
std::string Dictionary(const std::string& which) {
    // The text is put between the quotes without escaping, so it must not contain quotes or
    // backslashes.
    return "{\"Which\": \"" + which + "\"}";
}
std::string BinaryDictionary(const std::string& which) {
    std::vector<uint8_t> out;
    for (const std::string& s : {std::string("Which"), which}) {
        // Each string is stored as its length followed by its bytes, key first and then text, with
        // no count in front and no end mark. For the text "ja" that is 5, the letters of "Which",
        // 2, then "ja". Lengths below 128 take one byte.
        framework::DefaultLocalizationHelper::Write7BitLength(out, static_cast<uint32_t>(s.size()));
        out.insert(out.end(), s.begin(), s.end());
    }
    return std::string(out.begin(), out.end());
}

class LanguageLoadingTest : public testing_support::EngineTest {
protected:
    LanguageLoadingTest() {
        dictionary.SetLocalizationHelper(&helper);
        // The callbacks keep the asset names in order, so a test can see which file was read and
        // also that nothing else was tried.
        dictionary.SetReadCallbacks(
            [this](const framework::LocalizationManager::ReadSuccess& s) { read.push_back(s.AssetName); },
            [this](const framework::LocalizationManager::ReadFailure& f) { failed.push_back(f.AssetName); });
        // The configuration instance is global; clearing it keeps one left by another test from
        // deciding the file form here.
        shell::AppConfigs::SetInstance(nullptr);
    }
    ~LanguageLoadingTest() override {
        // The group source and the loader are global too. A test's loader refers to local
        // variables of that test, so it must not stay installed after the test ends.
        data::SetABTestGroupSource(nullptr);
        shell::AppConfigs::SetInstance(nullptr);
        shell::AppConfigs::SetLoader(nullptr);
    }
    void Write(const std::string& file, const std::string& text) { assets.Write("Language/" + file, text); }
    std::string Which() const { return dictionary.GetString("Which"); }

    framework_test::TempAssetRoot assets;
    startup::JsonLocalizationHelper helper;
    framework::LocalizationManager dictionary;
    std::vector<std::string> read, failed;
};

// Part of the asset root's path vocabulary, so the tests name files as the game does.
std::string PathOf(const std::string& file, bool useBytes) {
    return startup::UtilityBuiltin::AssetsPath::GetLanguagePath(file, useBytes);
}

TEST_F(LanguageLoadingTest, TheABVariantIsReadWhenTheGroupIsSetAndTheVariantExistsInTheSameForm) {
    // The variants are uneven on purpose: zh has a B variant only as text and ja only as bytes, so
    // a lookup that ignored the form would pick a file that does not exist.
    Write("zh.json", Dictionary("plain text"));
    Write("zh#B.json", Dictionary("B text"));
    Write("zh.bytes", BinaryDictionary("plain bytes"));
    Write("ja.json", Dictionary("ja plain"));
    Write("ja.bytes", BinaryDictionary("ja plain bytes"));
    Write("ja#B.bytes", BinaryDictionary("ja B bytes"));
    struct Case {
        const char* name;
        const char* group;
        bool useBytes;
        // The file name expected to be read, without its extension; the text after it is what that
        // file says about itself.
        const char* file;
        const char* text;
    };
    const Case cases[] = {
        {"zh", "", false, "zh", "plain text"},
        {"zh", "   ", false, "zh", "plain text"},
        {"zh", "B", false, "zh#B", "B text"},
        {"zh", "C", false, "zh", "plain text"}, // no such variant: the plain file, silently
        {"zh", "B", true, "zh", "plain bytes"}, // the variant exists only as text
        {"ja", "B", true, "ja#B", "ja B bytes"},
        {"ja", "B", false, "ja", "ja plain"}, // the variant exists only as bytes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " group '" + c.group + "'" + (c.useBytes ? " bytes" : " text"));
        // Each case loads the same key "Which", so the text of the previous case has to go first
        // or it could be mistaken for the new result.
        dictionary.RemoveAllRawStrings();
        read.clear();
        const std::string path = LocalizationExtension::LoadLanguage(dictionary, c.name, c.group, c.useBytes, this);
        // The returned path and the one path reported as read must agree, so the caller learns
        // which file was really used.
        EXPECT_EQ(path, PathOf(c.file, c.useBytes));
        EXPECT_EQ(read, std::vector<std::string>{PathOf(c.file, c.useBytes)});
        EXPECT_EQ(Which(), c.text);
    }
    // Falling back to the plain file is not a failed read: the variant's absence is found out
    // before anything is loaded, and no warning is logged either.
    EXPECT_TRUE(failed.empty());
    EXPECT_EQ(log.Count("A/B test group", engine::LogLevel::Warning), 0);
}

TEST_F(LanguageLoadingTest, AGroupThatCouldLeaveTheLanguageFolderIsIgnored) {
    Write("zh.json", Dictionary("plain text"));
    // Where a naive join of "Language/zh#/../Secret.json" would land.
    assets.Write("Language/zh#/keep", "");
    Write("Secret.json", Dictionary("outside"));
    // Joined as it stands, this group would give "zh#/../Secret.json". The folder and the file
    // were created above so that such a path could resolve, and the plain text proves it was not
    // followed.
    LocalizationExtension::LoadLanguage(dictionary, "zh", "/../Secret", false, this);
    EXPECT_EQ(Which(), "plain text");
    EXPECT_EQ(log.Count("A/B test group '/../Secret' is ignored", engine::LogLevel::Warning), 1);
}

TEST_F(LanguageLoadingTest, AMissingFileIsReportedAsAFailedRead) {
    LocalizationExtension::LoadLanguage(dictionary, "xx", "", false, this);
    // With neither a variant nor a plain file, the failure names the plain path, and no other
    // language is read instead.
    EXPECT_EQ(failed, std::vector<std::string>{PathOf("xx", false)});
    EXPECT_TRUE(read.empty());
}

TEST_F(LanguageLoadingTest, TheFourArgumentFormTakesTheSavedGroup) {
    Write("zh.json", Dictionary("plain text"));
    Write("zh#B.json", Dictionary("B text"));
    // The call below passes no group, so "B text" can only come from asking this source.
    data::SetABTestGroupSource([] { return std::string("B"); });
    LocalizationExtension::LoadLanguage(dictionary, "zh", false, this);
    EXPECT_EQ(Which(), "B text");
}

TEST_F(LanguageLoadingTest, TheAsyncFormTakesTheGroupAtTheCallAndTheFormFromTheConfiguration) {
    Write("zh.bytes", BinaryDictionary("plain bytes"));
    Write("zh#B.bytes", BinaryDictionary("B bytes"));
    auto* loc = engine::GameObject::Create("Localization")->AddComponent<framework::LocalizationComponent>();
    loc->SetHelper(std::make_unique<startup::JsonLocalizationHelper>());
    shell::AppConfigs::Reply pending;
    // Keeps the reply instead of answering, which lets the test decide when the configuration
    // arrives and change the group in between.
    shell::AppConfigs::SetLoader(
        [&](const std::string&, shell::AppConfigs::Reply reply) { pending = std::move(reply); });

    data::SetABTestGroupSource([] { return std::string("B"); });
    LocalizationExtension::LoadLanguage(*loc, "zh", this);
    EXPECT_FALSE(loc->HasRawString("Which")); // waits for the configuration
    // The group is emptied while the load is still waiting. Getting "B bytes" in the end shows
    // that the group was taken when LoadLanguage was called and not when the reply came.
    data::SetABTestGroupSource([] { return std::string(); });
    ASSERT_TRUE(pending);
    // LoadFromBytes selects the binary form. Only .bytes files were written, so choosing the text
    // form would find no file.
    pending(R"({"LoadFromBytes": true, "DataTables": ["LanguagesTable"]})", {});
    EXPECT_EQ(loc->GetString("Which"), "B bytes");
}

// The shipped dictionaries hold every key the game reads, in both languages.
TEST_F(LanguageLoadingTest, TheShippedDictionariesHoldEveryKeyTheGameReads) {
    const char* keys[] = {"New Version!",
                          "UPDATE",
                          "LATER",
                          "ON",
                          "OFF",
                          "Nothing",
                          "RatingDialog.HighRatingTips",
                          "RatingDialog.LowRatingTips",
                          "Victory",
                          "Failed"};
    for (const char* language : {"ChineseSimplified", "English"}) {
        SCOPED_TRACE(language);
        // A fresh manager for each language keeps the entries of the first out of the count and
        // the key checks of the second.
        framework::LocalizationManager shipped;
        shipped.SetLocalizationHelper(&helper);
        bool ok = false;
        shipped.SetReadCallbacks([&](const auto&) { ok = true; },
                                 [&](const auto& f) { ADD_FAILURE() << f.ErrorMessage; });
        LocalizationExtension::LoadLanguage(shipped, language, "", false, nullptr);
        // Checked straight after the call because this form of the load reports its result before
        // it returns.
        ASSERT_TRUE(ok);
        // Comparing the count as well as the keys makes the match exact: a key added to a
        // dictionary but not to this list fails the test, just as a missing one does.
        EXPECT_EQ(shipped.DictionaryCount(), std::size(keys));
        for (const char* key : keys) {
            ASSERT_TRUE(shipped.HasRawString(key)) << key;
            EXPECT_FALSE(shipped.GetRawString(key)->empty()) << key;
        }
    }
}

} // namespace
