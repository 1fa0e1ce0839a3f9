/*
 * Boots the shipped launch scene headlessly and checks the hand-over to the game's preload
 * procedure, the ways start-up can stop, and what a quit or a minimised window writes to storage.
 * A test may install a configuration text with UseConfiguration, which has to happen before Boot;
 * Boot then runs frames until the log shows success or a stop, and the checks read the log, the
 * current procedure and the tips dialog. The configuration, its loader, the settings and the
 * culture are process-wide, so the fixture clears them for the tests that follow.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/render/Texture2D.h"
#include "engine/text/Culture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "framework/fsm/FsmComponent.h"
#include "framework/procedure/ProcedureComponent.h"
#include "game/GameModule.h"
#include "game/GameProcedures.h"
#include "game/HotfixEntry.h"
#include "game/procedures/PreloadProcedure.h"
#include "shell/config/AppConfigs.h"
#include "shell/datamodel/DataModelComponent.h"
#include "shell/host/GF.h"
#include "startup/entry/EntryPoints.h"
#include "startup/host/AppSettings.h"
#include "startup/host/GFBuiltin.h"
#include "support/HeadlessScreen.h"
#include "support/ShellTestSupport.h"

using shell::AppConfigs;
using startup::GFBuiltin;

namespace {

constexpr const char* kMissingEntry = "未找到HotfixEntry";

// The shipped launch scene with the game module registered, as the app runs it.
class EntryTest : public testing_support::HeadlessScreenTest {
protected:
    EntryTest() {
        game::RegisterGameTypes();
        startup::AppSettings::SetInstance(nullptr);
        AppConfigs::SetInstance(nullptr);
    }
    // The loader goes as well as the instance: a text installed by one test would otherwise answer
    // the next test's boot.
    ~EntryTest() override {
        AppConfigs::SetInstance(nullptr);
        AppConfigs::SetLoader(nullptr);
        startup::AppSettings::SetInstance(nullptr);
        engine::text::Culture::SetCurrent(engine::text::Culture::Invariant());
    }
    // The configuration as the resources would hold it.
    void UseConfiguration(std::string text) {
        // The loader outlives this call, so it holds its own copy of the text. It replies before
        // returning, whatever path it is asked for.
        AppConfigs::SetLoader([text](const std::string&, AppConfigs::Reply reply) { reply(text, {}); });
    }
    // Loads the launch scene and runs frames until the game module has taken over (its
    // extension object made) or stopped; false when the scene didn't load.
    bool Boot() {
        if (!LoadScene("Launch", 2)) return false;
        // The log is looked at before each frame, so a boot that already ended costs none. Running
        // out of frames records a failure but still returns true: false is kept for a scene that
        // did not load.
        for (int i = 0; i < 120; ++i) {
            if (log.Contains("GF框架扩展成功!") || log.Contains("游戏启动失败")) return true;
            Frames(1);
        }
        ADD_FAILURE() << "the boot never reached the game module";
        return true;
    }
    // Null without a procedure component and also when no procedure runs; ExpectStopped relies on
    // the second.
    framework::ProcedureBase* Current() {
        framework::ProcedureComponent* p = GFBuiltin::Procedure();
        return p ? p->CurrentProcedure() : nullptr;
    }
    engine::GameObject* Find(const char* path) {
        engine::Transform* t = GFBuiltin::RootCanvas()->GetTransform()->Find(path);
        return t ? t->GetGameObject() : nullptr;
    }
    // Start-up stopped: the cause is logged, nothing runs, and the player is told.
    void ExpectStopped(const std::string& cause) {
        // The cause may be just the start of the message, as in the cases that end in a colon. One
        // fatal entry is expected, so a test that stops several boots clears the log between them.
        EXPECT_EQ(log.Count("游戏启动失败: " + cause, engine::LogLevel::Fatal), 1) << cause;
        EXPECT_EQ(Current(), nullptr);
        EXPECT_EQ(log.Count("Procedure enter: PreloadProcedure"), 0);
        engine::GameObject* dialog = Find("BuiltinView/TipsDialog");
        // A failure here leaves only this helper; the calling test goes on.
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->ActiveSelf());
        auto* title = Find("BuiltinView/TipsDialog/Panel/Ribbon/Title")->GetComponent<engine::Text>();
        EXPECT_EQ(title->GetText(), "启动失败");
    }

    // Lives from before the constructor body until after the destructor body. The quit tests read
    // through OnDisk to see what reached storage.
    shell_test::TempPrefs prefs;
};

TEST_F(EntryTest, TheBootHandsOverToTheEntryWhichStartsThePreload) {
    ASSERT_TRUE(started);
    EXPECT_NE(startup::EntryPoints::Find("HotfixEntry", "StartHotfixLogic"), nullptr);
    ASSERT_TRUE(Boot());
    EXPECT_EQ(log.Count("Hotfix Enable:False"), 1);
    EXPECT_EQ(log.Count(kMissingEntry), 0);
    EXPECT_NE(dynamic_cast<game::PreloadProcedure*>(Current()), nullptr);
    EXPECT_EQ(log.Count("Procedure enter: PreloadProcedure"), 1);
    EXPECT_EQ(log.Count("<color=#2BD988>GF框架扩展成功!</color>"), 1);
    // Every procedure of the shipped list is in the machine.
    for (std::string_view name : game::GameProcedures::Names())
        EXPECT_TRUE(GFBuiltin::Procedure()->ProcedureFsm()->HasState(name)) << name;
    auto* preload = static_cast<game::PreloadProcedure*>(Current());
    // 28 steps in all, one of them already counted when Boot returns; adding a step to the preload
    // changes this sum.
    EXPECT_EQ(preload->TotalProgress(), 25 + 1 + 2);
    EXPECT_EQ(preload->LoadedProgress(), 1);

    Frames(1); // the extension object has started: GF publishes the game's components
    EXPECT_NE(shell::GF::DataModel(), nullptr);
    EXPECT_NE(shell::GF::VariablePool(), nullptr);
    EXPECT_NE(shell::GF::StaticUI(), nullptr);
}

TEST_F(EntryTest, AListThatStartsWithAnotherProcedureStillStartsThePreload) {
    ASSERT_TRUE(started);
    // GameProcedure comes first here, yet it must not be entered: the start is tied to
    // PreloadProcedure, not to the order of the list.
    UseConfiguration(R"({"DataTables": ["UITable"], "Procedures": ["GameProcedure", "MenuProcedure",
                         "PreloadProcedure", "ChangeSceneProcedure", "GameOverProcedure"]})");
    ASSERT_TRUE(Boot());
    EXPECT_NE(dynamic_cast<game::PreloadProcedure*>(Current()), nullptr);
    EXPECT_EQ(log.Count("Procedure enter: GameProcedure"), 0);
}

TEST_F(EntryTest, ANameThatIsNoGameProcedureStopsStartUp) {
    ASSERT_TRUE(started);
    struct Case {
        const char* list;
        std::string cause;
    };
    // A name outside the game is reported by that name, and a list of valid names without the
    // preload by its absence. The duplicate and the empty list share one message, of which only
    // the fixed beginning is compared.
    const Case cases[] = {
        {R"(["PreloadProcedure", "HackProcedure"])",
         "'HackProcedure' in the procedure list is not a procedure of the game"},
        // A boot procedure is a procedure, but not one of the game's.
        {R"(["LaunchProcedure", "PreloadProcedure"])",
         "'LaunchProcedure' in the procedure list is not a procedure of the game"},
        {R"(["MenuProcedure", "GameProcedure"])", "the procedure list has no PreloadProcedure"},
        {R"(["PreloadProcedure", "PreloadProcedure"])", "the procedures can't be started:"},
        {R"([])", "the procedures can't be started:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        log.ExpectError("游戏启动失败");
        UseConfiguration(std::string(R"({"DataTables": ["UITable"], "Procedures": )") + c.list + "}");
        // Drops the configuration of the round before, so that this boot asks the loader for the
        // new text.
        AppConfigs::SetInstance(nullptr);
        ASSERT_TRUE(Boot());
        ExpectStopped(c.cause);
        log.Clear();
    }
}

TEST_F(EntryTest, AConfigurationThatCantBeReadStopsStartUpAndThePlayerSeesWhy) {
    ASSERT_TRUE(started);
    log.ExpectError("游戏启动失败");
    log.ExpectError("Load AppConfigs failed");
    // Well-formed JSON with an empty table list: the content is rejected, not the syntax, and the
    // cause names both the asset and the reason.
    UseConfiguration(R"({"DataTables": []})");
    ASSERT_TRUE(Boot());
    ExpectStopped("the application configuration can't be read: "
                  "'Assets/ZIVAvav/ScriptableAssets/Core/AppConfigs.asset' is invalid: DataTables is empty");
    Frames(2); // the dialog has laid out
    auto frame = platform.CaptureFrame();
    ASSERT_TRUE(frame);
    // Kept in the build tree for a person to look at, wherever the test runs from.
    frame->SavePng(
        (std::filesystem::path(CATGAME_ASSET_BAKED_DIR).parent_path() / "tests" / "entry_stopped.png").string());
    Frames(10); // nothing retries
    EXPECT_EQ(log.Count("游戏启动失败", engine::LogLevel::Fatal), 1);
}

TEST_F(EntryTest, QuittingTheBootedGameRunsTheExitSequence) {
    ASSERT_TRUE(started);
    ASSERT_TRUE(Boot());
    // The extension object starts in this frame, so the quit meets a game whose components are
    // published.
    Frames(1);
    E().SendApplicationQuit();
    EXPECT_EQ(log.Count("Application Quit:"), 1);
    EXPECT_FALSE(prefs.OnDisk().GetString("Setting.QuitAppTime").empty());
}

TEST_F(EntryTest, MinimisingTheWindowSavesLikeThePhonesPause) {
    ASSERT_TRUE(started);
    ASSERT_TRUE(Boot());
    Frames(1);
    SDL_Event ev{};
    // The event goes through SDL's queue, so nothing happens until the next frame pumps it.
    ev.type = SDL_WINDOWEVENT;
    ev.window.event = SDL_WINDOWEVENT_MINIMIZED;
    SDL_PushEvent(&ev);
    Frames(1);
    EXPECT_EQ(log.Count("Application Quit:"), 1);
    EXPECT_FALSE(prefs.OnDisk().GetString("Setting.QuitAppTime").empty());
    ev.window.event = SDL_WINDOWEVENT_RESTORED; // a resume writes nothing
    SDL_PushEvent(&ev);
    Frames(1);
    EXPECT_EQ(log.Count("Application Quit:"), 1);
}

} // namespace
