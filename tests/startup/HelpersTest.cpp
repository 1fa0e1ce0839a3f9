/*
 * Checks that helpers are made by exact name, and that the text, JSON and localization utilities
 * give the expected text with and without one plugged in. The fixture sets the EnGB culture before
 * a test; afterwards it removes the text helper and goes back to the invariant culture, because
 * both are set through static calls and would outlive the test. Tests that plug in a helper pass a
 * raw pointer to a local object, so the pointer has to be cleared before later tests run.
 */
#include <gtest/gtest.h>

#include "engine/text/Culture.h"
#include "framework/core/FrameworkError.h"
#include "framework/helpers/ITextHelper.h"
#include "framework/localization/LocalizationManager.h"
#include "startup/helpers/CustomJsonHelper.h"
#include "startup/helpers/CustomTextHelper.h"
#include "startup/helpers/HelperRegistry.h"
#include "startup/utility/LocalizationExtension.h"
#include "support/TestSupport.h"

#include <map>
#include <string>

using startup::HelperRegistry;

namespace {

enum class SoundGroup { Music, Sound, Vibrate, Joystick };
// The enumerator's value is the index into the array, so the names must stay in the enum's order:
// Joystick is 3 and takes the last one.
std::string_view EnumMemberName(SoundGroup g) {
    constexpr std::string_view names[] = {"Music", "Sound", "Vibrate", "Joystick"};
    return names[static_cast<int>(g)];
}

class HelpersTest : public ::testing::Test {
protected:
    void SetUp() override { engine::text::Culture::SetCurrent(engine::text::Culture::EnGB()); }
    void TearDown() override {
        framework::TextUtility::SetTextHelper(nullptr);
        engine::text::Culture::SetCurrent(engine::text::Culture::Invariant());
    }
    testing_support::LogCapture log;
};

TEST_F(HelpersTest, RegistryCreatesOnlyListedNames) {
    EXPECT_NE(HelperRegistry::CreateJsonHelper("CustomJsonHelper"), nullptr);
    EXPECT_NE(HelperRegistry::CreateLocalizationHelper("JsonLocalizationHelper"), nullptr);
    EXPECT_NE(HelperRegistry::CreateTextHelper("CustomTextHelper"), nullptr);
    EXPECT_TRUE(HelperRegistry::IsRegistered("CustomTextHelper"));

    // Unknown names, names of another interface and near misses are refused.
    EXPECT_THROW(HelperRegistry::CreateJsonHelper("JsonLocalizationHelper"), framework::FrameworkError);
    EXPECT_THROW(HelperRegistry::CreateTextHelper("customtexthelper"), framework::FrameworkError);
    // The full name with its namespace is no match either; the bare class name is the key.
    EXPECT_THROW(HelperRegistry::CreateLocalizationHelper("startup.JsonLocalizationHelper"), framework::FrameworkError);
    EXPECT_THROW(HelperRegistry::CreateJsonHelper(""), framework::FrameworkError);
    // The class exists in the framework, yet existing is not enough: a name has to be listed.
    EXPECT_FALSE(HelperRegistry::IsRegistered("DefaultLocalizationHelper"));
    // A try block instead of EXPECT_THROW, so that the message can be compared too.
    try {
        HelperRegistry::CreateTextHelper("Nope");
        FAIL() << "an unlisted name made a helper";
    } catch (const framework::FrameworkError& e) {
        EXPECT_STREQ(e.what(), "Can not find text helper type 'Nope'.");
    }
}

TEST_F(HelpersTest, TextHelperIsThePlainFormatter) {
    auto helper = HelperRegistry::CreateTextHelper("CustomTextHelper");
    framework::TextUtility::SetTextHelper(helper.get());
    EXPECT_EQ(framework::TextUtility::Format("Sound.{0}.Mute", SoundGroup::Music), "Sound.Music.Mute");
    // N0 means grouped thousands and no decimals; the comma comes from the culture set in SetUp.
    EXPECT_EQ(framework::TextUtility::Format("{0:N0}%", 1234), "1,234%");
    // Indexes of two digits must be read whole: {10} is the eleventh argument, not {1} followed by
    // a 0.
    EXPECT_EQ(framework::TextUtility::Format("{0} {1} {2} {3} {4} {5} {6} {7} {8} {9} {10} {11} {12} {13} {14} {15}", 0,
                                             1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15),
              "0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15");
    // With one argument the only valid index is 0, so {1} is an error and is not left in the text.
    EXPECT_THROW(framework::TextUtility::Format("{1}", 0), engine::text::FormatError);
}

TEST_F(HelpersTest, JsonHelperRoundTripKeepsOrder) {
    startup::CustomJsonHelper json;
    nlohmann::ordered_json model;
    model["m_PlayerDataDic"] = {{"Coins", 100}, {"Diamond", 5}};
    model["m_IsPlatesUnlocked"] = true;
    model["m_Text"] = nullptr;
    const std::string text = json.ToJson(model);
    // Members come out in the order they were added; sorted by name, m_IsPlatesUnlocked would
    // stand first.
    EXPECT_EQ(text, R"({"m_PlayerDataDic":{"Coins":100,"Diamond":5},"m_IsPlatesUnlocked":true,"m_Text":null})");
    EXPECT_EQ(json.ToObject(text), model);
    EXPECT_TRUE(json.ToObject("").is_null());
    EXPECT_TRUE(json.ToObject("  null ").is_null());
    using Counts = std::map<std::string, int>;
    // The typed form tells JSON null apart from an empty map by returning no value.
    EXPECT_FALSE(json.ToObject<Counts>("null").has_value());
    EXPECT_EQ(json.ToObject<Counts>(R"({"a":1})")->at("a"), 1);
    EXPECT_THROW(json.ToObject("{\"a\":"), nlohmann::json::exception);
}

TEST_F(HelpersTest, JsonUtilityGoesThroughTheHelperWhenOneIsSet) {
    // A helper that marks what it writes, to see which path ran.
    struct Marking : startup::CustomJsonHelper {
        std::string ToJson(const nlohmann::ordered_json& value) const override { return "#" + value.dump(); }
    } marking;
    const nlohmann::ordered_json value = {{"b", 1}, {"a", 2}};
    EXPECT_EQ(framework::JsonUtility::ToJson(value), R"({"b":1,"a":2})");
    // From here the call must go to the helper, and the leading # proves that it did.
    framework::JsonUtility::SetJsonHelper(&marking);
    EXPECT_EQ(framework::JsonUtility::ToJson(value), R"(#{"b":1,"a":2})");
    EXPECT_TRUE(framework::JsonUtility::ToObject(" ").is_null());
    // The helper is a local and TearDown clears only the text helper, so it has to be taken out
    // here.
    framework::JsonUtility::SetJsonHelper(nullptr);
    EXPECT_TRUE(framework::JsonUtility::ToObject("null").is_null());
    EXPECT_THROW(framework::JsonUtility::ToObject("[1,"), nlohmann::json::exception);
}

TEST_F(HelpersTest, GetTextFallsBackToTheKeyOnlyInItsPlainForm) {
    framework::LocalizationManager com;
    com.AddRawString("ok", "Ok");
    com.AddRawString("coins", "{0:N0} coins");
    using startup::LocalizationExtension;
    EXPECT_EQ(LocalizationExtension::GetText(com, "ok"), "Ok");
    EXPECT_EQ(LocalizationExtension::GetText(com, "absent"), "absent");
    EXPECT_EQ(LocalizationExtension::GetText(com, "coins", 12345), "12,345 coins");
    // Once arguments or a case flag are passed, a missing key is marked with <NoKey> instead of
    // coming back bare.
    EXPECT_EQ(LocalizationExtension::GetText(com, "absent", 1), "<NoKey>absent");
    EXPECT_EQ(LocalizationExtension::GetText(com, "absent", true), "<NoKey>absent");
}

TEST_F(HelpersTest, GetTextChangesCaseOnlyInEnglish) {
    framework::LocalizationManager com;
    com.AddRawString("ok", "Ok");
    com.AddRawString("n", "Got {0}x");
    using startup::LocalizationExtension;
    com.SetLanguage(framework::Language::English);
    EXPECT_EQ(LocalizationExtension::GetText(com, "ok", true), "OK");
    EXPECT_EQ(LocalizationExtension::GetText(com, "ok", false), "ok");
    // The bool picks the case and does not count as argument {0}; the x next to the filled-in 3
    // changes as well.
    EXPECT_EQ(LocalizationExtension::GetText(com, "n", true, 3), "GOT 3X");
    com.SetLanguage(framework::Language::ChineseSimplified);
    EXPECT_EQ(LocalizationExtension::GetText(com, "ok", true), "Ok");
    EXPECT_EQ(LocalizationExtension::GetText(com, "n", false, 3), "Got 3x");
}

} // namespace
