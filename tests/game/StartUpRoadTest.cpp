// The start-up road on the shipped content: launch, resources, hand-over, preload, scene
// change, menu and game, with the bar, the groups, the language and the music.
#include <filesystem>
#include <string>
#include <vector>

#include "GameTestSupport.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/entity/EntityComponent.h"
#include "framework/localization/LocalizationComponent.h"
#include "framework/scene/SceneComponent.h"
#include "framework/setting/SettingComponent.h"
#include "framework/sound/SoundComponent.h"
#include "framework/sound/SoundGroup.h"
#include "framework/ui/UIComponent.h"
#include "game/procedures/ChangeSceneProcedure.h"
#include "game/procedures/GameProcedure.h"
#include "game/procedures/MenuProcedure.h"
#include "game/procedures/PreloadProcedure.h"
#include "shell/host/GF.h"
#include "shell/ui/UIFormBase.h"

using game::PreloadProcedure;
using startup::GFBuiltin;

namespace {

// Boots the shipped game in a scripted host and checks the start-up from launch to play through
// three traces: the log lines, the state of the live components and the pixels of captured frames.
// Where a test needs other tables or saved preferences, it puts them in place before the launch,
// because the preload and the group set-up read them on the way. After that it advances frame by
// frame until the procedure it wants is current, and then asserts. The fixture's helpers look up
// log positions, objects under the root canvas and paths for the saved pictures.
class StartUpRoadTest : public game_test::GameTest {
protected:
    // Index of the first log line holding the fragment; -1 when none does.
    int LineOf(const std::string& fragment) const {
        // The match is by substring, so a caller can pass just the steady start of a line, such as
        // the settings line up to the system language, which depends on the machine.
        const auto lines = log.Lines();
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].text.find(fragment) != std::string::npos) return static_cast<int>(i);
        return -1;
    }
    // The path is relative to the root canvas and uses slashes between child names. Inactive
    // objects must be found too, as the hidden loading screen is looked up this way. A wrong path
    // gives null, which the tests mostly dereference at once.
    engine::GameObject* FindUI(const char* path) {
        engine::Transform* t = GFBuiltin::RootCanvas()->GetTransform()->Find(path);
        return t ? t->GetGameObject() : nullptr;
    }
    // The pictures go to a "tests" folder beside the baked asset folder: with assets in
    // build/baked, the result is build/tests/name.
    std::string SavePath(const char* name) const {
        return (std::filesystem::path(CATGAME_ASSET_BAKED_DIR).parent_path() / "tests" / name).string();
    }
};

// Runs the unchanged content once from launch to play and checks the order of the log, the
// preload's final counts, the loaded scene, the stage and two areas of the picture.
TEST_F(StartUpRoadTest, TheShippedGameStartsUpToPlayWithEveryStepInOrder) {
    ASSERT_TRUE(started);
    ASSERT_TRUE(BootToGame<game::GameProcedure>());

    // Each procedure's lines, in the order of the road.
    const char* road[] = {"Procedure enter: LaunchProcedure",
                          "Procedure enter: UpdateResourcesProcedure",
                          "Procedure enter: LoadHotfixDllProcedure",
                          "Hotfix Enable:False",
                          "Procedure enter: PreloadProcedure",
                          "进入热更新流程, 开始预加载游戏数据...",
                          "GF框架扩展成功!",
                          "Load Config Success:Assets/ZIVAvav/Config/GameConfig.txt",
                          "Load DataTable Success:Assets/ZIVAvav/DataTable/CombatUnitTable.txt",
                          "初始化游戏设置. 游戏语言:ChineseSimplified,系统语言:",
                          "Load Language Success:Assets/ZIVAvav/Language/ChineseSimplified.json",
                          "开始预加载RedLotteryUIForm...",
                          "预加载完成, 进入游戏场景.",
                          "Procedure enter: ChangeSceneProcedure",
                          "Procedure enter: MenuProcedure",
                          "Procedure enter: GameProcedure",
                          "Enter GameProcedure, level entity: Level1",
                          "背景音乐开始播放: BGM1"};
    // Starting at -1 makes a missing first line fail as well: LineOf gives -1 for it, and -1 is
    // not greater than -1.
    int previous = -1;
    for (const char* line : road) {
        const int at = LineOf(line);
        EXPECT_GT(at, previous) << line;
        // Keeping the maximum stops one bad line from lowering the bar for the rest. With
        // positions 4, -1, 9 only the missing line fails: the bar stays at 4, and 9 still passes.
        previous = std::max(previous, at);
    }
    // All 25 tables, then the language: the last table line comes before the language line.
    EXPECT_EQ(log.Count("Load DataTable Success:"), 25);
    // A missing table line would give -1 and pass here; the loop above is what proves that both
    // lines exist.
    EXPECT_LT(LineOf("Load DataTable Success:Assets/ZIVAvav/DataTable/CombatUnitTable.txt"), LineOf("初始化游戏设置."));
    EXPECT_EQ(log.Count("RedLotteryUIForm预加载成功，立即关闭以完成预加载"), 1);

    auto* preload = Procedure<PreloadProcedure>();
    // The sum is 28: the 25 matches the table lines counted above, and the other three are the
    // remaining preload steps. A new table changes both numbers.
    EXPECT_EQ(preload->TotalProgress(), 25 + 1 + 2);
    EXPECT_EQ(preload->LoadedProgress(), preload->TotalProgress());
    // The shown progress need not reach exactly 1; 0.99 is the limit at which the preload hands
    // over.
    EXPECT_GE(preload->SmoothProgress(), 0.99f);
    // The form opened during the preload has been closed again, so no id is held any more.
    EXPECT_EQ(preload->PreloadRedLotteryUIFormId(), -1);

    // Every accessor of the host reads its component, the scene component included.
    EXPECT_NE(GFBuiltin::Scene(), nullptr);
    EXPECT_NE(GFBuiltin::Entity(), nullptr);
    EXPECT_NE(GFBuiltin::UI(), nullptr);
    EXPECT_NE(GFBuiltin::ObjectPool(), nullptr);
    EXPECT_NE(shell::GF::DataModel(), nullptr);
    // Comparing the whole list also proves that no second scene stayed loaded.
    EXPECT_EQ(GFBuiltin::Scene()->GetLoadedSceneAssetNames(),
              std::vector<std::string>{"Assets/ZIVAvav/Scene/Game.scene"});

    // The stage: the level in its group, the loading screen gone, the top bar open, the music on.
    auto* game = static_cast<game::GameProcedure*>(Current());
    ASSERT_NE(game->Level(), nullptr);
    EXPECT_EQ(game->Level()->GetEntity()->GetEntityGroup()->Name(), "Level");
    // Checked through the hierarchy, so it does not matter whether the object itself or a parent
    // was switched off.
    EXPECT_FALSE(FindUI("BuiltinView/LoadingProgress")->ActiveInHierarchy());
    EXPECT_EQ(game->TopbarForm()->GetGameObject()->GetName(), "Topbar");
    EXPECT_GT(game->MusicSerialId(), 0);
    // Waits for the first two sounds to finish loading, since a failure logged later would escape
    // the count below. Running out of frames does not fail the test here, as the result is not
    // checked.
    RunUntil([] { return !GFBuiltin::Sound()->IsLoadingSound(1) && !GFBuiltin::Sound()->IsLoadingSound(2); }, 30);
    EXPECT_EQ(log.Count("PlaySoundFailure"), 0);

    Frame();
    auto frame = platform.CaptureFrame();
    ASSERT_TRUE(frame);
    frame->SavePng(SavePath("game_first_frame.png"));
    // The top bar's cream band across the top and the level's wooden table below it, standing
    // in front of the cream wall (frame rows count from the bottom).
    auto cream = [](engine::Color32 c) { return c.r > 240 && c.g > 215 && c.b > 170 && c.b < 235; };
    // The area is 1500 by 80, or 120000 pixels, so more than half must be cream. The rest leaves
    // room for the icons and texts on the bar.
    EXPECT_GT(CountPixels(*frame, {200, 960, 1500, 80}, cream), 60000);
    // The lead of more than 40 of red over green keeps greys out, and the cap on red keeps the
    // wall out: a cream pixel has red above 240 and fails c.r < 235.
    auto wood = [](engine::Color32 c) {
        return c.r > 170 && c.r < 235 && c.g > 110 && c.g < 170 && c.b > 55 && c.b < 115 && c.r > c.g + 40;
    };
    // Here 60000 of 400 by 250, that is 60 percent of the area, must be wood.
    EXPECT_GT(CountPixels(*frame, {300, 600, 400, 250}, wood), 60000);
}

// Stops in the middle of the preload, which BootToGame would run past, and looks at the label.
TEST_F(StartUpRoadTest, TheLoadingScreenShowsTheBarMovingWhileThePreloadRuns) {
    ASSERT_TRUE(started);
    ASSERT_TRUE(LoadLaunch());
    // The cast gives null while an earlier procedure is current, so the wait simply goes on until
    // the preload is running and its bar has passed 0.4.
    ASSERT_TRUE(RunUntil([this] {
        auto* p = dynamic_cast<PreloadProcedure*>(Current());
        return p && p->SmoothProgress() > 0.4f;
    }));
    auto frame = platform.CaptureFrame();
    ASSERT_TRUE(frame);
    frame->SavePng(SavePath("preload_loading.png"));
    auto* label = FindUI("BuiltinView/LoadingProgress/Label")->GetComponent<engine::Text>();
    // rfind with start position 0 can match only at the beginning, so a result of 0 means "starts
    // with". The percentage after it is left open, except that the next check rules out 0%.
    EXPECT_EQ(label->GetText().rfind("加载中...", 0), 0u);
    EXPECT_NE(label->GetText(), "加载中...0%");
}

// Measures two frame numbers, the one where all loads are in and the one where the preload is
// left, and compares them for a long and a short frame time.
TEST_F(StartUpRoadTest, TheHandOverComesInTheFrameBothConditionsHoldAndNeverBeforeEverythingLoaded) {
    ASSERT_TRUE(started);
    for (double dt : {0.1, 1.0 / 60.0}) {
        SCOPED_TRACE(dt);
        ASSERT_TRUE(LoadLaunch());
        ASSERT_TRUE(RunUntil([this] { return IsCurrent<PreloadProcedure>(); }));
        // The pointer is still read after the preload has been left, so the test relies on the
        // procedure object outliving its turn as the current one.
        auto* preload = Procedure<PreloadProcedure>();
        int fullAt = -1, handOverAt = -1;
        float lastShown = 0;
        for (int frame = 0; frame < 600 && handOverAt < 0; ++frame) {
            Frame(dt);
            // The total is 0 until the preload has counted its work, and 0 >= 0 would then pass
            // for fully loaded; the last condition prevents that.
            if (fullAt < 0 && preload->LoadedProgress() >= preload->TotalProgress() && preload->TotalProgress() > 0)
                fullAt = frame;
            // While the preload is current, its bar value is kept, so that after the change
            // lastShown holds the value from one frame earlier.
            if (IsCurrent<PreloadProcedure>()) {
                lastShown = preload->SmoothProgress();
                continue;
            }
            handOverAt = frame;
            // fullAt is set earlier in the same pass, so a hand-over in the very frame the last
            // load arrives is accepted.
            ASSERT_GE(fullAt, 0) << "the preload left before everything had loaded";
            EXPECT_TRUE(preload->PreloadAllCompleted());
            EXPECT_GE(preload->SmoothProgress(), 0.99f);
            EXPECT_LT(lastShown, 0.99f); // the frame before, the bar was not there yet
        }
        ASSERT_GE(handOverAt, 0);
        if (dt >= 0.1) {
            // A step of 1 jumps straight to the loaded fraction: the very frame everything is in.
            EXPECT_EQ(handOverAt, fullAt);
        } else {
            // With the shorter frame the bar moves only part of the way each time, so it still has
            // to catch up after the last load.
            EXPECT_GT(handOverAt, fullAt);
        }
        // The first pass is played through to the game before the next launch, and the log is
        // emptied so that the second pass starts with its own lines.
        RunUntil([this] { return IsCurrent<game::GameProcedure>(); });
        log.Clear();
    }
}

// Replaces three group tables with values unlike each other, so that a swapped column or row shows
// up in the checks.
TEST_F(StartUpRoadTest, TheGroupsComeFromTheirTablesAndTheSavedSoundSettingsWin) {
    ASSERT_TRUE(started);
    // Two Music rows: the first one's values are the defaults. Vibrate is saved muted.
    assets.Write("DataTable/SoundGroupTable.txt",
                 "#\tId\tComment\tName\tSoundAgentCount\tAvoidBeingReplacedBySamePriority\tMute\tVolume\n"
                 "\t1\t\tMusic\t1\tfalse\ttrue\t0.25\n"
                 "\t2\t\tSound\t4\ttrue\tfalse\t0.5\n"
                 "\t3\t\tMusic\t2\tfalse\tfalse\t0.9\n"
                 "\t4\t\tVibrate\t1\tfalse\tfalse\t1\n"
                 "\t5\t\tJoystick\t1\tfalse\tfalse\t1\n");
    // The Level row reads 61, 3, 301, 2 for interval, capacity, expiry and priority; four
    // different numbers tell the columns apart.
    assets.Write("DataTable/EntityGroupTable.txt",
                 "#\tId\tComment\tName\tReleaseInterval\tCapacity\tExpireTime\tPriority\n"
                 "\t1\t\tLevel\t61\t3\t301\t2\n"
                 "\t2\t\tEffect\t31\t33\t32\t1\n");
    assets.Write("DataTable/UIGroupTable.txt",
                 "#\tId\tComment\tName\tDepth\n\t1\t\tUIForm\t150\n\t2\t\tDialog\t200\n\t3\t\tTips\t300\n"
                 "\t4\t\tGuide\t400\n");
    // Must be stored before the launch, because the sound groups take their saved settings when
    // they are set up. The table's row for Vibrate says unmuted.
    engine::PlayerPrefs::SetBool("Sound.Vibrate.Mute", true);
    ASSERT_TRUE(LoadLaunch());
    ASSERT_TRUE(RunUntil([this] { return IsCurrent<game::GameProcedure>(); }));

    framework::SoundComponent* sound = GFBuiltin::Sound();
    ASSERT_NE(sound->GetSoundGroup("Music"), nullptr);
    // True and 0.25 come from row 1; had row 3 won, the group would be unmuted at 0.9.
    EXPECT_TRUE(sound->GetSoundGroup("Music")->Mute());
    EXPECT_FLOAT_EQ(sound->GetSoundGroup("Music")->Volume(), 0.25f);
    EXPECT_FLOAT_EQ(sound->GetSoundGroup("Sound")->Volume(), 0.5f);
    EXPECT_TRUE(sound->GetSoundGroup("Sound")->AvoidBeingReplacedBySamePriority());
    EXPECT_TRUE(sound->GetSoundGroup("Vibrate")->Mute()); // the saved value over the row's
    framework::SettingComponent* setting = GFBuiltin::Setting();
    // Written back to the store, the row's defaults included.
    EXPECT_TRUE(setting->HasSetting("Sound.Music.Mute"));
    EXPECT_TRUE(setting->GetBool("Sound.Music.Mute"));
    // The default passed in is true, so false can only come from a value really stored.
    EXPECT_FALSE(setting->GetBool("Sound.Sound.Mute", true));
    EXPECT_TRUE(setting->GetBool("Sound.Vibrate.Mute"));
    EXPECT_FALSE(setting->GetBool("Sound.Joystick.Mute", true));
    EXPECT_FLOAT_EQ(setting->GetFloat("Sound.Music.Volume"), 0.25f);
    EXPECT_FLOAT_EQ(setting->GetFloat("Sound.Sound.Volume"), 0.5f);

    framework::EntityComponent* entity = GFBuiltin::Entity();
    framework::EntityGroup* level = entity->GetEntityGroup("Level");
    ASSERT_NE(level, nullptr);
    EXPECT_FLOAT_EQ(level->InstanceAutoReleaseInterval(), 61.f);
    EXPECT_EQ(level->InstanceCapacity(), 3);
    EXPECT_FLOAT_EQ(level->InstanceExpireTime(), 301.f);
    EXPECT_EQ(level->InstancePriority(), 2);
    EXPECT_EQ(entity->GetEntityGroup("Effect")->InstanceCapacity(), 33);

    EXPECT_EQ(GFBuiltin::UI()->GetUIGroup("UIForm")->Depth(), 150);
    ASSERT_NE(GFBuiltin::UI()->GetUIGroup("Guide"), nullptr); // a group the scene lacked is added
    EXPECT_EQ(GFBuiltin::UI()->GetUIGroup("Guide")->Depth(), 400);
}

// Leaves the Joystick row out of the table and checks that the game still starts, with one error
// and no such group.
TEST_F(StartUpRoadTest, ASoundGroupTableWithoutAGroupFallsBackAndSaysSo) {
    ASSERT_TRUE(started);
    log.ExpectError("SoundGroupTable has no row 'Joystick'");
    assets.Write("DataTable/SoundGroupTable.txt",
                 "#\tId\tComment\tName\tSoundAgentCount\tAvoidBeingReplacedBySamePriority\tMute\tVolume\n"
                 "\t1\t\tMusic\t1\tfalse\tfalse\t0.6\n"
                 "\t2\t\tSound\t4\tfalse\tfalse\t1\n"
                 "\t3\t\tVibrate\t1\tfalse\tfalse\t1\n");
    ASSERT_TRUE(BootToGame<game::GameProcedure>());
    // The full sentence is matched at error level, and exactly one such line may appear.
    EXPECT_EQ(
        log.Count("SoundGroupTable has no row 'Joystick'; it plays unmuted at volume 1.", engine::LogLevel::Error), 1);
    EXPECT_EQ(GFBuiltin::Sound()->GetSoundGroup("Joystick"), nullptr);
    EXPECT_FALSE(GFBuiltin::Setting()->HasSetting("Sound.Joystick.Mute")); // no group, nothing stored
}

// Saves a language that the table does not offer and follows the fallback into the setting, the
// component and the loaded file.
TEST_F(StartUpRoadTest, ASavedLanguageWithoutARowGivesTheSmallestRowsLanguage) {
    ASSERT_TRUE(started);
    engine::PlayerPrefs::SetString("Setting.Language", "French");
    // Id 7 stands before id 3 on purpose: taking the first line would give Chinese, taking the
    // smallest id gives English.
    assets.Write("DataTable/LanguagesTable.txt",
                 "#\tId\tComment\tLanguageKey\tAssetName\tLanguageDisplay\tLanguageIcon\n"
                 "\t7\t\tChineseSimplified\tChineseSimplified\t简体中文\tFlags/ChineseSimplified.png\n"
                 "\t3\t\tEnglish\tEnglish\tEnglish\tFlags/English.png\n");
    ASSERT_TRUE(BootToGame<game::GameProcedure>());
    // The fallback is also written back, replacing the saved "French".
    EXPECT_EQ(GFBuiltin::Setting()->GetString("Setting.Language"), "English");
    EXPECT_EQ(GFBuiltin::Localization()->GetLanguage(), framework::Language::English);
    EXPECT_EQ(log.Count("Load Language Success:Assets/ZIVAvav/Language/English.json"), 1);
    EXPECT_EQ(log.Count("初始化游戏设置. 游戏语言:English,"), 1);
}

// Breaks one table, checks that the preload stops with a dialog, then mends the table and retries
// through the dialog's button.
TEST_F(StartUpRoadTest, ATableThatFailsToLoadTellsThePlayerAndOffersARetry) {
    ASSERT_TRUE(started);
    log.ExpectError("Load DataTable Failed:");
    log.ExpectError("LevelTable");
    // The id "one" is not a number, so this row cannot be parsed and the table fails to load.
    assets.Write("DataTable/LevelTable.txt", "#\tId\tComment\tLvPfbName\tInitMoney\tMoneyColorId\tLvDisplayName\n"
                                             "\tone\t\tLevel1\t0\t1\t猫咪小餐馆\n");
    // Only the launch is awaited, since the game procedure can't be reached before the retry.
    ASSERT_TRUE(LoadLaunch());
    ASSERT_TRUE(RunUntil([this] { return log.Contains("Load DataTable Failed:"); }));
    // Thirty more frames give a wrong hand-over the time to show itself.
    Frames(30);
    EXPECT_TRUE(IsCurrent<PreloadProcedure>()); // it can't go on without the table
    engine::GameObject* dialog = FindUI("BuiltinView/TipsDialog");
    ASSERT_TRUE(dialog->ActiveSelf());
    EXPECT_EQ(FindUI("BuiltinView/TipsDialog/Panel/Ribbon/Title")->GetComponent<engine::Text>()->GetText(), "加载失败");
    EXPECT_NE(
        FindUI("BuiltinView/TipsDialog/Panel/Content")->GetComponent<engine::Text>()->GetText().find("LevelTable"),
        std::string::npos);
    EXPECT_EQ(FindUI("BuiltinView/TipsDialog/Panel/Buttons/Yes/Text")->GetComponent<engine::Text>()->GetText(), "重试");
    auto frame = platform.CaptureFrame();
    ASSERT_TRUE(frame);
    frame->SavePng(SavePath("preload_failed.png"));

    // The retry starts up again; with the table mended, the game comes up.
    assets.Remove("DataTable/LevelTable.txt");
    // Calls the button's handlers directly, without a pointer event. The replaced table has to be
    // removed first, or the retry would read the broken one again.
    FindUI("BuiltinView/TipsDialog/Panel/Buttons/Yes")->GetComponent<engine::Button>()->OnClick().Invoke();
    ASSERT_TRUE(RunUntil([this] { return IsCurrent<game::GameProcedure>(); }, 900));
    // A second entry into the preload shows that the retry went through start-up again.
    EXPECT_GE(log.Count("Procedure enter: PreloadProcedure"), 2);
}

} // namespace
