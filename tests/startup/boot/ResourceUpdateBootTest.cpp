/*
 * Runs the resource update end to end, from publishing through download to loading. The
 * constructor lays out an update folder, Publish turns it into the site the local server hands
 * out, Boot loads the launch scene, and RunUntil pumps frames until a condition holds. The tests
 * judge the outcome from log counts, files below the data folder, the bar texts collected in bars
 * and the text that finally loads. Publish has to come before Boot when the boot is meant to find
 * an update. Reaching the game module shows up as a rise in the entered counter.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "engine/assets/AssetPaths.h"
#include "engine/render/Texture2D.h"
#include "engine/text/Culture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "framework/event/EventComponent.h"
#include "framework/resource/ResourceComponent.h"
#include "framework/resource/ResourceEvents.h"
#include "startup/entry/EntryPoints.h"
#include "startup/host/AppSettings.h"
#include "startup/host/GFBuiltin.h"
#include "startup/host/StartupTypes.h"
#include "support/HeadlessScreen.h"
#include "support/LocalHttpServer.h"
#include "support/TempFolder.h"

using startup::GFBuiltin;
namespace fs = std::filesystem;

namespace {

// The shipped launch scene in the updatable mode against a real HTTP server on 127.0.0.1 that
// serves what the update maker wrote.
class ResourceUpdateBootTest : public testing_support::HeadlessScreenTest {
protected:
    ResourceUpdateBootTest() {
        startup::RegisterStartupTypes();
        // Points the persistent data at a temporary folder, where Local later looks for the
        // installed files.
        engine::Application::SetPersistentDataPath(data.Path());
        // Stands in for the game module. It counts rather than sets a flag, so a second arrival
        // after a restart can be told from the first.
        startup::EntryPoints::Register("HotfixEntry", "StartHotfixLogic", [this](bool) { ++entered; });
        shippedConfig = *engine::AssetPaths::ReadText("Assets/ZIVAvav/Config/GameConfig.txt");
        // The next resource version: one file changed, one new, the rest as shipped.
        update.Write("Config/GameConfig.txt", shippedConfig + "\tCatNap\t\t30\n");
        update.Write("Prefabs/Core/Extra.prefab", R"({"name":"Extra"})");
        // Written with the shipped content, so the update should find nothing to fetch for it; the
        // first test checks that no local copy appears.
        update.Write("DataTable/ColorTable.txt",
                     *engine::AssetPaths::ReadText("Assets/ZIVAvav/DataTable/ColorTable.txt"));
        auto coin = engine::AssetPaths::ReadBytes("Assets/ZIVAvav/Sprites/Test/金币.png");
        if (coin) update.Write("Sprites/Test/金币.png", std::string(coin->begin(), coin->end()));
        server = std::make_unique<testing_support::LocalHttpServer>(site.Path());
    }
    // Puts back the process-wide state the fixture changed. The entry point has to go because its
    // lambda captures this fixture.
    ~ResourceUpdateBootTest() override {
        startup::EntryPoints::Unregister("HotfixEntry", "StartHotfixLogic");
        startup::AppSettings::SetInstance(nullptr);
        engine::Application::SetPersistentDataPath({});
        engine::AssetPaths::SetOverrideRoot({});
        engine::text::Culture::SetCurrent(engine::text::Culture::Invariant());
    }

    // Runs the update maker over the update folder for the running server.
    void Publish() {
        // The output goes to site/catgame because Boot asks for /catgame below the server's base
        // address. Internal version 2 is the number the first test expects to read back after the
        // update. The quotes keep paths with spaces in one piece for the shell.
        std::string command = std::string("'") + CATGAME_MAKEUPDATE + "' --assets '" + update.Path() + "' --out '" +
                              (site / "catgame") + "' --base-uri " + server->BaseUri() +
                              "/catgame --internal-version 2 >/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    void Boot() {
        // The settings are installed before the scene loads, so the boot already starts in the
        // updatable mode and with this server's address.
        auto s = std::make_unique<startup::AppSettings>();
        s->ResourceMode = framework::ResourceMode::Updatable;
        s->CheckVersionUrl = server->BaseUri() + "/catgame";
        startup::AppSettings::SetInstance(std::move(s));
        ASSERT_TRUE(started);
        ASSERT_TRUE(LoadScene("Launch", 2));
        framework::EventComponent* events = framework::GameEntry::GetComponent<framework::EventComponent>();
        ASSERT_NE(events, nullptr);
        // Subscribed after the procedure, so this sees the bar as the procedure just set it.
        events->Subscribe(framework::ResourceUpdateSuccessEventArgs::EventId(),
                          framework::EventHandler([this](const void*, const framework::GameEventArgs&) {
                              // Adds one entry per success event, so the size of bars also tells
                              // how many files were reported as done.
                              if (GFBuiltin::BuiltinView()) bars.push_back(Bar());
                          }));
    }
    // Frames until done() or 20 s.
    bool RunUntil(const std::function<bool()>& done) {
        // A steady clock keeps the limit independent of changes to the system time.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done() && std::chrono::steady_clock::now() < until) {
            Frames(1);
            // The short sleep leaves time for the server and the transfers instead of spinning
            // through frames.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // Asks once more, so a condition met in the very last frame still counts. The predicate
        // therefore has to be repeatable.
        return done();
    }
    // The path is relative to BuiltinView and must exist, since the callers use the result without
    // a check.
    engine::Transform* View(const char* path) {
        return GFBuiltin::RootCanvas()->GetTransform()->Find(std::string("BuiltinView/") + path);
    }
    std::string Bar() {
        return View("LoadingProgress/Label")->GetGameObject()->GetComponent<engine::Text>()->GetText();
    }
    bool DialogShown() { return View("TipsDialog")->GetGameObject()->ActiveInHierarchy(); }
    std::string Local(const std::string& name) { return data / ("UpdatedResources/Assets/" + name); }
    // Makes the callback load synchronous by running frames until either callback sets done. A
    // failed load ends the wait too and returns an empty text, so a comparison with the expected
    // content fails.
    std::string LoadText(const char* name) {
        std::string text;
        bool done = false;
        GFBuiltin::Resource()->LoadAsset<framework::TextAsset>(
            name, framework::LoadAssetCallbacks(
                      [&](const std::string&, const framework::Asset& a, float, const void*) {
                          text = std::string(a.As<framework::TextAsset>()->Text());
                          done = true;
                      },
                      [&](const std::string&, framework::LoadResourceStatus, const std::string&, const void*) {
                          done = true;
                      }));
        RunUntil([&] { return done; });
        return text;
    }
    // Counts successes and failures alike, over the whole test and across restarts.
    int Downloads() { return log.Count("Download '"); }

    framework_test::TempFolder data{"data"};
    framework_test::TempFolder update{"update"};
    framework_test::TempFolder site{"site"};
    // Declared after the folders, so it is destroyed before the site it serves.
    std::unique_ptr<testing_support::LocalHttpServer> server;
    std::string shippedConfig;
    std::vector<std::string> bars;
    int entered = 0;
};

TEST_F(ResourceUpdateBootTest, TheBootBringsTheChangedFilesDownThenFindsThemUpToDate) {
    ASSERT_TRUE(server->Running()) << server->Error();
    Publish();
    Boot();
    ASSERT_TRUE(RunUntil([&] { return entered > 0; })) << "the game module was never reached";
    EXPECT_EQ(log.Count("是否存需要更新资源:NeedUpdate"), 1);
    EXPECT_EQ(log.Count("更新资源列表文件..."), 1);
    // Two files: the changed config and the new prefab. The colour table and the sprite equal
    // their shipped copies.
    EXPECT_EQ(log.Count("需要更新资源个数:2,"), 1);
    EXPECT_EQ(log.Count("Download 'Config/GameConfig.txt' success."), 1);
    EXPECT_EQ(log.Count("Download 'Prefabs/Core/Extra.prefab' success."), 1);
    EXPECT_EQ(Downloads(), 2);
    EXPECT_EQ(log.Count("Update resources complete!"), 1);
    EXPECT_EQ(log.Count("All Resource Completed!"), 1);
    // Fatal, because the next lines index both entries.
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_NE(bars[0], "加载中...0%"); // the bar moved with the first file
    EXPECT_EQ(bars[1], "加载中...100%");
    EXPECT_TRUE(fs::exists(Local("Prefabs/Core/Extra.prefab")));
    EXPECT_FALSE(fs::exists(Local("DataTable/ColorTable.txt"))); // the shipped copy matches
    // The same asset name as the shipped file now yields the downloaded content.
    EXPECT_EQ(LoadText("Assets/ZIVAvav/Config/GameConfig.txt"), shippedConfig + "\tCatNap\t\t30\n");
    EXPECT_EQ(GFBuiltin::Resource()->InternalResourceVersion(), 2);

    // The next start finds everything in place and downloads nothing.
    framework::GameEntry::Shutdown(framework::ShutdownType::Restart);
    // The counter stands at 1 from the first boot, so only a second arrival satisfies this.
    ASSERT_TRUE(RunUntil([&] { return entered > 1; }));
    EXPECT_EQ(log.Count("是否存需要更新资源:UpToDate"), 1);
    EXPECT_EQ(log.Count("资源验证完成, 验证结果:True"), 1);
    EXPECT_EQ(log.Count("资源已是最新,无需更新."), 1);
    // Still the two from the first boot, since the log count carries over the restart.
    EXPECT_EQ(Downloads(), 2);
}

TEST_F(ResourceUpdateBootTest, ACorruptedFileOnTheServerIsRetriedReportedAndNeverInstalled) {
    ASSERT_TRUE(server->Running()) << server->Error();
    Publish();
    for (const auto& entry : fs::recursive_directory_iterator(site.Path())) {
        std::string name = entry.path().filename().string();
        // A starts-with test: published names carry something after the source file name, so an
        // exact comparison would miss them.
        if (name.rfind("GameConfig.txt.", 0) != 0) continue;
        std::string bytes = framework_test::TempFolder::Read(entry.path().string());
        // XOR with a non-zero constant changes each byte but keeps the length, so it is the hash
        // comparison that has to refuse the file.
        for (char& c : bytes) c = static_cast<char>(c ^ 0x21);
        // The temporary stream closes at the end of the statement, so the altered bytes are
        // written before the boot asks for them.
        std::ofstream(entry.path(), std::ios::binary | std::ios::trunc) << bytes;
    }
    log.ExpectError("Download 'Config/GameConfig.txt' failure");
    log.ExpectError("Update resources complete with errors.");
    Boot();
    ASSERT_TRUE(RunUntil([&] { return log.Count("Update resources complete with errors.") > 0; }));
    EXPECT_EQ(log.Count("Download 'Config/GameConfig.txt' failure", engine::LogLevel::Warning), 4);
    EXPECT_EQ(log.Count("Download 'Config/GameConfig.txt' failure", engine::LogLevel::Error), 1);
    // Four refusals: the first attempt and three retries, after which the error line carries retry
    // count 3.
    EXPECT_EQ(log.Count("The download is refused: its compressed hash code"), 4);
    EXPECT_EQ(log.Count("retry count '3'.", engine::LogLevel::Error), 1);
    EXPECT_FALSE(fs::exists(Local("Config/GameConfig.txt")));
    // One failing file does not keep the others from being installed.
    EXPECT_TRUE(fs::exists(Local("Prefabs/Core/Extra.prefab")));
    // With no updated copy in place, the name still resolves to the shipped text.
    EXPECT_EQ(LoadText("Assets/ZIVAvav/Config/GameConfig.txt"), shippedConfig);
    // Extra frames give a boot that wrongly went on the chance to show itself.
    Frames(5);
    EXPECT_EQ(entered, 0); // the boot stops on its error
}

TEST_F(ResourceUpdateBootTest, WithTheServerDownEnterGoesOnWithTheLocalResources) {
    ASSERT_TRUE(server->Running()) << server->Error();
    // Stopped only after the fixture has its address, so the boot asks a real address where
    // nothing answers.
    server->Stop();
    log.ExpectError("请求资源版本失败!");
    Boot();
    ASSERT_TRUE(RunUntil([&] { return DialogShown(); }));
    Frames(2);                                // the button row lays out at the end of a frame
    if (auto frame = platform.CaptureFrame()) // kept in the build tree for a person to look at
        frame->SavePng((fs::current_path() / "update_offline_dialog.png").string());
    EXPECT_EQ(View("TipsDialog/Panel/Ribbon/Title")->GetGameObject()->GetComponent<engine::Text>()->GetText(), "OOPS!");
    // The expected text ends at the error label, because what follows depends on the platform's
    // network message.
    EXPECT_EQ(log.Count("请求资源版本失败! uri:" + server->BaseUri() + "/catgame/Android/version.json, error:",
                        engine::LogLevel::Error),
              1);
    // Invokes the click handler directly, without simulating pointer input.
    View("TipsDialog/Panel/Buttons/No")->GetGameObject()->GetComponent<engine::Button>()->OnClick().Invoke();
    ASSERT_TRUE(RunUntil([&] { return entered > 0; }));
    EXPECT_EQ(log.Count("资源已是最新,无需更新."), 1);
    EXPECT_EQ(Downloads(), 0);
    EXPECT_EQ(LoadText("Assets/ZIVAvav/Config/GameConfig.txt"), shippedConfig);
}

} // namespace
