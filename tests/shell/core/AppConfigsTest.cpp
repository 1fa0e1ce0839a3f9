/*
 * Checks how AppConfigs is loaded once, cached and shared, and which documents its parser refuses.
 * A test installs its own loader, so it decides when and with what a load is answered, and
 * GetInstanceSync hands the outcome to its callers through callbacks. The cached instance and the
 * loader are static, so the fixture clears them around each test. The last test parses the shipped
 * file and looks for the files it names.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

#include "engine/assets/AssetPaths.h"
#include "shell/config/AppConfigs.h"
#include "startup/utility/UtilityBuiltin.h"
#include "support/TestSupport.h"

using shell::AppConfigs;

namespace {

class AppConfigsTest : public ::testing::Test {
protected:
    AppConfigsTest() { AppConfigs::SetInstance(nullptr); }
    ~AppConfigsTest() override {
        AppConfigs::SetInstance(nullptr);
        // The loaders capture a test's local variables by reference, so none may stay installed
        // after the test has ended.
        AppConfigs::SetLoader(nullptr);
    }
    testing_support::LogCapture log;
};

TEST_F(AppConfigsTest, OneLoadServesEveryCallerAndLaterCallsCompleteAtOnce) {
    int loads = 0;
    // The loader stores its reply here without calling it, which keeps the load open while a
    // second caller arrives.
    AppConfigs::Reply pending;
    AppConfigs::SetLoader([&](const std::string& path, AppConfigs::Reply reply) {
        ++loads;
        EXPECT_EQ(path, "Assets/ZIVAvav/ScriptableAssets/Core/AppConfigs.asset");
        pending = std::move(reply);
    });
    const AppConfigs* first = nullptr;
    const AppConfigs* second = nullptr;
    AppConfigs::GetInstanceSync([&](const AppConfigs* c, const std::string&) { first = c; });
    // Joins the load that is already running: it gets its answer later, but the loader isn't
    // called again.
    AppConfigs::GetInstanceSync([&](const AppConfigs* c, const std::string&) { second = c; });
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(first, nullptr); // waits for the load
    ASSERT_TRUE(pending);
    // Both waiting callbacks run inside this call, in which the text is also parsed and cached.
    pending(R"({"DataTables": ["UITable"], "Procedures": ["PreloadProcedure"]})", {});
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);

    const AppConfigs* third = nullptr;
    AppConfigs::GetInstanceSync([&](const AppConfigs* c, const std::string&) { third = c; });
    EXPECT_EQ(third, first); // completed inside the call
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(AppConfigs::Cached(), first);
}

TEST_F(AppConfigsTest, AFailedLoadReportsItsCauseCachesNothingAndIsTriedAgain) {
    log.ExpectError("Load AppConfigs failed:");
    int loads = 0;
    AppConfigs::SetLoader([&](const std::string&, AppConfigs::Reply reply) {
        ++loads;
        // Only the first call fails. The second succeeds, which shows that a failure isn't
        // remembered.
        if (loads == 1)
            reply(std::nullopt, "Can not load asset 'x'.");
        else
            reply(R"({"DataTables": ["UITable"]})", {});
    });
    std::string error;
    // A marker that is not null and is not dereferenced. When it has turned to null, the callback
    // has run and has passed null.
    const AppConfigs* got = reinterpret_cast<const AppConfigs*>(1);
    AppConfigs::GetInstanceSync([&](const AppConfigs* c, const std::string& e) {
        got = c;
        error = e;
    });
    EXPECT_EQ(got, nullptr);
    EXPECT_EQ(error, "Can not load asset 'x'.");
    EXPECT_EQ(log.Count("Load AppConfigs failed: Can not load asset 'x'.", engine::LogLevel::Error), 1);
    EXPECT_EQ(AppConfigs::Cached(), nullptr);
    AppConfigs::GetInstanceSync([&](const AppConfigs* c, const std::string&) { got = c; });
    EXPECT_NE(got, nullptr);
    EXPECT_EQ(loads, 2);
}

TEST_F(AppConfigsTest, InvalidDocumentsAreRefusedWithTheirReason) {
    struct Case {
        const char* text;
        const char* reason;
    };
    // Each text breaks one rule, and the reason must match exactly. An empty table list and a
    // missing one give the same reason, so DataTables is the one list that must be there.
    const Case cases[] = {
        {"[1, 2]", "not a JSON object"},
        {"{", "not valid JSON"},
        {R"({"DataTables": ["UITable"], "LoadFromBytes": 1})", "LoadFromBytes is not true or false"},
        {R"({"DataTables": "UITable"})", "DataTables is not a list"},
        {R"({"DataTables": ["UITable"], "Procedures": ["PreloadProcedure", 5]})",
         "Procedures holds something that is not a text"},
        {R"({"DataTables": []})", "DataTables is empty, so the preload would never reach the language"},
        {R"({"Procedures": ["PreloadProcedure"]})",
         "DataTables is empty, so the preload would never reach the language"},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(AppConfigs::FromText(c.text, &why)) << c.text;
        EXPECT_EQ(why, c.reason) << c.text;
    }
    std::string why;
    // One byte over the limit, 1048577 spaces. The size is checked before the parser runs, or the
    // reason would be "not valid JSON".
    EXPECT_FALSE(AppConfigs::FromText(std::string(AppConfigs::kMaxBytes + 1, ' '), &why));
    EXPECT_EQ(why, "larger than 1048576 bytes");
}

// The shipped configuration names everything the game loads, and all of it is there.
TEST_F(AppConfigsTest, TheShippedConfigurationNamesFilesThatExist) {
    std::optional<std::string> text = engine::AssetPaths::ReadText(AppConfigs::AssetPath());
    ASSERT_TRUE(text);
    std::string why;
    std::optional<AppConfigs> c = AppConfigs::FromText(*text, &why);
    ASSERT_TRUE(c) << why;
    EXPECT_FALSE(c->LoadFromBytes());
    // The comparison covers the order too, so moving a procedure in the shipped file fails here.
    EXPECT_EQ(c->Procedures(), (std::vector<std::string>{"PreloadProcedure", "ChangeSceneProcedure", "MenuProcedure",
                                                         "GameProcedure", "GameOverProcedure"}));
    // A fixed count: adding or removing a table in the shipped file means changing this number as
    // well.
    EXPECT_EQ(c->DataTables().size(), 25u);
    using Paths = startup::UtilityBuiltin::AssetsPath;
    // Expectations and not assertions, so one run names every missing file instead of stopping at
    // the first.
    for (const std::string& t : c->DataTables())
        EXPECT_TRUE(engine::AssetPaths::Exists(Paths::GetDataTablePath(t, false))) << t;
    for (const std::string& name : c->Configs())
        EXPECT_TRUE(engine::AssetPaths::Exists(Paths::GetConfigPath(name, false))) << name;
    for (const std::string& language : c->Languages())
        EXPECT_TRUE(engine::AssetPaths::Exists(Paths::GetLanguagePath(language, false))) << language;
    EXPECT_EQ(c->Languages(), (std::vector<std::string>{"ChineseSimplified", "English"}));
}

} // namespace
