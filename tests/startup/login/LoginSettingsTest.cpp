/*
 * Feeds JSON documents to AppSettings::FromJson and checks the fields the login uses. A good
 * document gives a settings object, with defaults for what it leaves out; a bad one gives none and
 * sets a message that names the field.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "startup/host/AppSettings.h"

namespace {

using startup::AppSettings;

TEST(LoginSettingsTest, TheAccountPlatformSettingsComeFromTheSettingsAsset) {
    auto doc = nlohmann::json::parse(R"({"TapTapClientId": "abcdefghij01234567",
        "TapTapClientToken": "SecretToken0123456789SecretToken01234567", "TapTapClientPublicKey": "MIIB",
        "TapTapRegion": "Overseas", "LocalAccountDelay": 1.5})");
    std::string error;
    auto s = AppSettings::FromJson(doc, &error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->TapTapClientId, "abcdefghij01234567");
    EXPECT_EQ(s->TapTapClientToken, "SecretToken0123456789SecretToken01234567");
    EXPECT_EQ(s->TapTapClientPublicKey, "MIIB");
    EXPECT_EQ(s->TapTapRegion, kit::AccountRegion::Overseas);
    EXPECT_FLOAT_EQ(s->LocalAccountDelay, 1.5f);

    // An empty object is a valid document, and the error argument may be left out.
    auto defaults = AppSettings::FromJson(nlohmann::json::object());
    ASSERT_TRUE(defaults);
    EXPECT_EQ(defaults->TapTapClientId, ""); // no login without credentials
    EXPECT_EQ(defaults->TapTapRegion, kit::AccountRegion::MainlandChina);
    EXPECT_FLOAT_EQ(defaults->LocalAccountDelay, 0.4f);
}

TEST(LoginSettingsTest, ABadValueNamesItsFieldButNeverShowsTheValue) {
    struct Case {
        const char* doc;
        const char* error;
    };
    // 60 is a number but above the limit of 10 seconds, and "soon" is no number at all; both get
    // the same message, which states the whole rule.
    const Case cases[] = {
        {R"({"TapTapClientId": 12345})", "TapTapClientId is not a text"},
        {R"({"TapTapClientToken": ["SecretToken"]})", "TapTapClientToken is not a text"},
        {R"({"TapTapClientPublicKey": {"key": "SecretKey"}})", "TapTapClientPublicKey is not a text"},
        {R"({"TapTapRegion": "Mars"})", "TapTapRegion is not \"MainlandChina\" or \"Overseas\""},
        {R"({"LocalAccountDelay": 60})", "LocalAccountDelay is not a number of seconds from 0 to 10"},
        {R"({"LocalAccountDelay": "soon"})", "LocalAccountDelay is not a number of seconds from 0 to 10"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(AppSettings::FromJson(nlohmann::json::parse(c.doc), &error)) << c.doc;
        EXPECT_EQ(error, c.error);
        // The bad token and public key rows carry "Secret" inside their values for this check: a
        // message that quoted the value would put a credential into the log.
        EXPECT_EQ(error.find("Secret"), std::string::npos);
    }
}

} // namespace
