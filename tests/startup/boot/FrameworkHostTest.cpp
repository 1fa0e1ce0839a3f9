/*
 * Checks the framework host and the application settings it reads. The host tests build a root,
 * look at what adding the host did at once (instance, resource mode), then step a frame and look
 * at what its start did (canvas fit, accessors). The settings tests point the asset search at a
 * temporary folder and write the asset there, so that the first Instance() call does a real read.
 * Both groups count log lines to show that something happened once or not at all.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "BootTestSupport.h"
#include "engine/assets/AssetPaths.h"
#include "startup/host/ConstBuiltin.h"

using framework::ResourceMode;
using startup::AppSettings;
using startup::GFBuiltin;

namespace {

constexpr const char* kModeLine = "------------Set ResourceMode:";

class FrameworkHostTest : public boot_test::BootTest {};

TEST_F(FrameworkHostTest, CanvasFitsTheScreenOnceWithTheMatchOfItsShape) {
    struct Row {
        int width, height;
        float match;
        const char* ratio;
    };
    // The match is 1 for screens wider than 16:9 and 0 otherwise. 2340 / 1080 is 2.1667, above
    // 1.7778, so the height is matched and the log shows 2.17; 1080 / 2340 is 0.4615 and shows
    // 0.46.
    const Row rows[] = {
        {2340, 1080, 1.f, "2.17"}, // wider than 16:9: match the height
        {1920, 1080, 0.f, "1.78"}, // exactly 16:9: match the width
        {2048, 1536, 0.f, "1.33"},
        {1080, 2340, 0.f, "0.46"}, // a phone held upright
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.width) + "x" + std::to_string(row.height));
        // Set before the host starts, since the fit reads the screen just that once.
        E().Screen().width = row.width;
        E().Screen().height = row.height;
        log.Clear();
        BuildRoot();
        Step(); // the host starts and fits the canvas
        EXPECT_EQ(GFBuiltin::RootCanvas(), canvas);
        EXPECT_EQ(scaler->GetUiScaleMode(), engine::ScaleMode::ScaleWithScreenSize);
        EXPECT_EQ(scaler->GetReferenceResolution().x, 1920.f);
        EXPECT_EQ(scaler->GetReferenceResolution().y, 1080.f);
        EXPECT_EQ(scaler->GetMatchWidthOrHeight(), row.match);
        EXPECT_EQ(GFBuiltin::CanvasMatchFor(row.width, row.height), row.match);
        std::string line = std::string("<color=#2BD988>----------UI适配: 设计分辨率=(1920, 1080), 屏幕比例=") +
                           row.ratio + ", Match=" + (row.match == 1.f ? "1" : "0") + "----------</color>";
        EXPECT_EQ(log.Count(line, engine::LogLevel::Info), 1);
        // Later screen changes are not followed.
        E().Screen().width = row.height;
        E().Screen().height = row.width;
        // Width and height are swapped now. A second fit would turn 1 into 0 for 2340x1080 and 0
        // into 1 for 1080x2340; the other two rows give 0 either way.
        Step();
        EXPECT_EQ(scaler->GetMatchWidthOrHeight(), row.match);
        engine::GameObject::DestroyImmediate(root);
    }
}

TEST_F(FrameworkHostTest, FirstHostWritesTheResourceModeBeforeTheResourceComponentStarts) {
    UseSettings(ResourceMode::Updatable, false);
    BuildRoot();
    // No frame has run yet, so these checks concern what adding the host does. The resource
    // component takes up the configured mode when it starts, in the Step below.
    EXPECT_EQ(GFBuiltin::Instance(), host);
    EXPECT_EQ(resource->ConfiguredResourceMode(), ResourceMode::Updatable);
    EXPECT_EQ(log.Count("<color=#2BD988>------------Set ResourceMode:Updatable------------</color>"), 1);
    Step();
    EXPECT_EQ(resource->GetResourceMode(), ResourceMode::Updatable);
}

TEST_F(FrameworkHostTest, SecondHostKeepsTheFirstInstanceAndWritesNoMode) {
    UseSettings(ResourceMode::Updatable, false);
    BuildRoot();
    Step();
    // A different mode, so that a write by the second host would show in the resource component
    // and as a second mode line.
    UseSettings(ResourceMode::UpdatableWhilePlaying, false);
    auto* second = engine::GameObject::Create("GFExtension", root->GetTransform())->AddComponent<GFBuiltin>();
    Step();
    EXPECT_EQ(GFBuiltin::Instance(), host);
    EXPECT_NE(GFBuiltin::Instance(), second);
    EXPECT_EQ(resource->ConfiguredResourceMode(), ResourceMode::Updatable);
    EXPECT_EQ(log.Count(kModeLine), 1);
    EXPECT_EQ(log.Count("UI适配"), 1); // the second host fits nothing again
}

TEST_F(FrameworkHostTest, AfterTheHostIsDestroyedANewOneTakesOver) {
    BuildRoot();
    Step();
    ASSERT_NE(GFBuiltin::Base(), nullptr);
    // Destroy is deferred, unlike DestroyImmediate, so a Step has to follow before the accessors
    // can be checked.
    engine::GameObject::Destroy(root); // a framework restart
    Step();
    EXPECT_EQ(GFBuiltin::Instance(), nullptr);
    EXPECT_EQ(GFBuiltin::Base(), nullptr); // no dangling accessor
    EXPECT_EQ(GFBuiltin::RootCanvas(), nullptr);

    UseSettings(ResourceMode::Updatable, false);
    BuildRoot();
    Step();
    EXPECT_EQ(GFBuiltin::Instance(), host);
    EXPECT_EQ(GFBuiltin::Base(), base);
    EXPECT_EQ(resource->ConfiguredResourceMode(), ResourceMode::Updatable);
    // One line from each of the two hosts: Package from the fixture's settings, then Updatable.
    EXPECT_EQ(log.Count(kModeLine), 2);
}

TEST_F(FrameworkHostTest, AccessorsHoldTheRootsComponentsAndNullForMissingOnes) {
    BuildRoot({.debugger = false});
    EXPECT_EQ(GFBuiltin::Base(), nullptr); // empty until the host has started
    Step();
    EXPECT_EQ(GFBuiltin::Base(), base);
    EXPECT_EQ(GFBuiltin::Debugger(), nullptr);
    EXPECT_EQ(GFBuiltin::Event(), events);
    EXPECT_EQ(GFBuiltin::Fsm(), fsm);
    EXPECT_EQ(GFBuiltin::Procedure(), procedure);
    EXPECT_EQ(GFBuiltin::Resource(), resource);
    EXPECT_EQ(GFBuiltin::Setting(), setting);
    EXPECT_EQ(GFBuiltin::Sound(), sound);
    EXPECT_EQ(GFBuiltin::UI(), ui);
    EXPECT_EQ(GFBuiltin::BuiltinView(), nullptr);
    EXPECT_EQ(GFBuiltin::RootCanvas(), canvas);
    EXPECT_EQ(GFBuiltin::UICamera(), camera);
    EXPECT_EQ(GFBuiltin::Download(), download);
    EXPECT_EQ(GFBuiltin::WebRequest(), webRequest);
}

TEST_F(FrameworkHostTest, WithoutAResourceComponentNothingIsWrittenOrLogged) {
    BuildRoot({.resource = false});
    Step();
    EXPECT_EQ(GFBuiltin::Instance(), host);
    // The mode line goes with the write, so without a component to write to there is none.
    EXPECT_EQ(log.Count(kModeLine), 0);
}

TEST_F(FrameworkHostTest, WithoutARootCanvasTheFitIsAnErrorNotACrash) {
    log.ExpectError("UI适配失败");
    // The canvas is built together with the UI component, so leaving that out removes both.
    BuildRoot({.ui = false});
    Step();
    EXPECT_EQ(GFBuiltin::RootCanvas(), nullptr);
    EXPECT_EQ(log.Count("UI适配失败", engine::LogLevel::Error), 1);
}

TEST_F(FrameworkHostTest, ColourTaggedLogsWrapTheMessageExactly) {
    log.ExpectError("<color=#F22E2E>");
    GFBuiltin::Log("x");
    GFBuiltin::LogWarning("y");
    GFBuiltin::LogError("z");
    // No root has been built, so the three calls work without a host and theirs are the sole lines
    // in the log.
    auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, "<color=#2BD988>x</color>");
    EXPECT_EQ(lines[0].level, engine::LogLevel::Info);
    EXPECT_EQ(lines[1].text, "<color=#F2A20C>y</color>");
    EXPECT_EQ(lines[1].level, engine::LogLevel::Warning);
    EXPECT_EQ(lines[2].text, "<color=#F22E2E>z</color>");
    EXPECT_EQ(lines[2].level, engine::LogLevel::Error);
}

TEST_F(FrameworkHostTest, ShutdownGoesThroughTheFramework) {
    BuildRoot();
    Step();
    GFBuiltin::Shutdown(framework::ShutdownType::Quit);
    Step();
    EXPECT_TRUE(E().QuitRequested());
    EXPECT_EQ(GFBuiltin::Base(), nullptr);
}

// ---------------------------------------------------------------------------------------
class AppSettingsTest : public boot_test::BootTest {
protected:
    AppSettingsTest() {
        std::string pattern = (std::filesystem::temp_directory_path() / "catgame-boot-XXXXXX").string();
        // mkdtemp replaces the six X's in place, which needs a writable buffer, and returns a
        // pointer to it; m_Dir keeps a copy of the finished path.
        m_Dir = mkdtemp(pattern.data());
        m_Roots = engine::AssetPaths::SearchRoots();
        engine::AssetPaths::SetSearchRoots({m_Dir}); // only this folder: the shipped asset is out of sight
        // The base constructor installed settings; clearing them makes the next Instance() call
        // read the asset.
        AppSettings::SetInstance(nullptr);
    }
    ~AppSettingsTest() override {
        engine::AssetPaths::SetSearchRoots(m_Roots);
        std::filesystem::remove_all(m_Dir);
    }
    // Replaces a previous asset. The stream is a temporary that closes at the end of its
    // statement, so the text is written out when the caller goes on.
    void WriteAsset(const std::string& text) {
        std::filesystem::create_directories(m_Dir + "/Resources");
        std::ofstream(m_Dir + "/Resources/AppSettings.asset", std::ios::trunc) << text;
    }

    std::string m_Dir;
    std::vector<std::string> m_Roots;
};

TEST_F(AppSettingsTest, ReadOnceFromTheBuiltInResourcesAndKept) {
    WriteAsset(R"({"DebugMode": true, "ResourceMode": "Updatable", "CheckVersionUrl": "http://a/b",
                   "DesignResolution": [750, 1334], "EncryptAOTDlls": ["Game.dll"],
                   "DesKey": "ABCDefgh", "AotDllsKey": "abcdefgh"})");
    const AppSettings* first = AppSettings::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->DebugMode);
    EXPECT_EQ(first->ResourceMode, ResourceMode::Updatable);
    EXPECT_EQ(first->CheckVersionUrl, "http://a/b");
    EXPECT_EQ(first->EncryptAOTDlls, std::vector<std::string>{"Game.dll"});
    EXPECT_EQ(startup::ConstBuiltin::DES_KEY(), "ABCDefgh");
    EXPECT_EQ(startup::ConstBuiltin::AOT_DLLS_KEY(), "abcdefgh");
    // The file changes while the object is kept: the same pointer and the old mode show that
    // Instance() does not go back to it.
    WriteAsset(R"({"ResourceMode": "Package"})");
    EXPECT_EQ(AppSettings::Instance(), first);
    EXPECT_EQ(AppSettings::Instance()->ResourceMode, ResourceMode::Updatable); // not read again
}

TEST_F(AppSettingsTest, MissingAssetIsOneFatalLineAndTheHostDoesNotCrash) {
    log.ExpectError("AppSettings can't be read");
    // Nothing has been written to the folder, so the read fails. The failure is remembered: two
    // calls here and the boot of a host still give one fatal line.
    EXPECT_EQ(AppSettings::Instance(), nullptr);
    EXPECT_EQ(AppSettings::Instance(), nullptr);
    BuildRoot();
    Step(2);
    EXPECT_EQ(log.Count("AppSettings can't be read", engine::LogLevel::Fatal), 1);
    EXPECT_EQ(log.Count(kModeLine), 0);
    EXPECT_EQ(resource->GetResourceMode(), ResourceMode::Package); // the scene's mode stays
    EXPECT_EQ(startup::ConstBuiltin::DES_KEY(), "");
}

TEST_F(AppSettingsTest, InvalidMembersMakeTheAssetInvalid) {
    // Each text is valid JSON, so the refusal comes from FromJson: wrong root, wrong member type,
    // unknown mode name, too few numbers, or a key it does not accept. Eight characters alone do
    // not make a key acceptable, as the last two cases show.
    const char* cases[] = {
        R"([1, 2])",
        R"({"DebugMode": "yes"})",
        R"({"ResourceMode": "Streaming"})",
        R"({"ResourceMode": 7})",
        R"({"CheckVersionUrl": 5})",
        R"({"DesignResolution": [750]})",
        R"({"EncryptAOTDlls": [1]})",
        R"({"DesKey": "short"})",
        R"({"DesKey": "12345678"})",
        R"({"AotDllsKey": "ABCDEFGH"})",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        std::string error;
        EXPECT_FALSE(AppSettings::FromJson(nlohmann::json::parse(text), &error).has_value());
        EXPECT_FALSE(error.empty());
    }
    // An empty object is valid: members may be absent and then take their defaults.
    auto defaults = AppSettings::FromJson(nlohmann::json::object());
    ASSERT_TRUE(defaults.has_value());
    EXPECT_EQ(defaults->ResourceMode, ResourceMode::Package);
    EXPECT_EQ(defaults->DesignResolution, (engine::Vector2Int{750, 1334}));
    EXPECT_FALSE(defaults->DebugMode);
}

TEST_F(AppSettingsTest, ShippedAssetIsValid) {
    std::ifstream in(std::string(CATGAME_ASSET_SOURCE_DIR) + "/Resources/AppSettings.asset");
    ASSERT_TRUE(in.good());
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    // The false stops nlohmann from throwing on a syntax error; a broken file then reaches
    // FromJson as a discarded value, and the result is checked below.
    auto settings = AppSettings::FromJson(nlohmann::json::parse(text.str(), nullptr, false), &error);
    ASSERT_TRUE(settings.has_value()) << error;
    EXPECT_EQ(settings->DesKey.size(), 8u);
    EXPECT_EQ(settings->AotDllsKey.size(), 8u);
}

} // namespace
