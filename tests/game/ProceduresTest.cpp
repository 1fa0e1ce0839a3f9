// The game's procedures: the preload's bar and language choice, the scene change with its
// failures, the per-frame clocks, home and back, game over, the preloaded red card, and a second
// start that finds the first one's progress.
#include <map>
#include <string>
#include <vector>

#include "GameTestSupport.h"
#include "data/models/GameProgressDataModel.h"
#include "data/models/PlayerDataModel.h"
#include "data/models/SignInRewardDataModel.h"
#include "data/tables/rows/LanguagesTable.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/ui/Text.h"
#include "framework/base/BaseComponent.h"
#include "framework/core/FrameworkError.h"
#include "framework/datatable/DataTable.h"
#include "framework/event/EventComponent.h"
#include "framework/ui/UIComponent.h"
#include "framework/ui/UIEvents.h"
#include "game/procedures/ChangeSceneProcedure.h"
#include "game/procedures/GameOverProcedure.h"
#include "game/procedures/GameProcedure.h"
#include "game/procedures/MenuProcedure.h"
#include "game/procedures/PreloadProcedure.h"
#include "playfield/level/LevelEntity.h"
#include "shell/datamodel/DataModelComponent.h"
#include "shell/events/GameplayEventArgs.h"
#include "shell/host/GF.h"
#include "shell/params/UIParams.h"
#include "shell/ui/UIFormBase.h"

using framework::Language;
using game::PreloadProcedure;
using startup::GFBuiltin;

namespace {

// ---- the bar -----------------------------------------------------------------------------

TEST(PreloadBarTest, TheBarClosesOnTheLoadedFractionBySpeedTimesElapse) {
    // One call of Smooth: where the bar stands, steps loaded out of the total, the frame's
    // seconds, and where the bar must stand afterwards.
    struct Row {
        float smooth;
        int loaded, total;
        float elapse, expected;
    };
    // The rows fit a step of ten times the elapsed time, held between 0 and 1, that closes this
    // share of the gap to loaded/total. In the last row the step is 10/60 = 1/6 and the gap 1/7,
    // so the bar goes from about 0.857 to about 0.881.
    const Row rows[] = {
        {0.f, 1, 7, 0.1f, 1.f / 7.f}, // step 1: straight to the fraction
        {0.f, 6, 7, 0.5f, 6.f / 7.f}, // a long frame is held to step 1
        {0.f, 7, 7, 0.05f, 0.5f},     // step 0.5
        {0.5f, 7, 7, 0.f, 0.5f},      // no time, no motion
        {0.5f, 7, 7, -1.f, 0.5f},     // a negative frame never moves it back
        {6.f / 7.f, 7, 7, 1.f / 60.f, 6.f / 7.f + (1.f - 6.f / 7.f) / 6.f},
    };
    for (const Row& r : rows)
        EXPECT_NEAR(PreloadProcedure::Smooth(r.smooth, r.loaded, r.total, r.elapse), r.expected, 1e-6f)
            << r.smooth << " " << r.loaded << "/" << r.total << " " << r.elapse;
}

TEST(PreloadBarTest, AtSixtyFramesItTakesFifteenFramesFromSixSeventhsToPassTheHandOver) {
    // Each frame leaves 5/6 of the gap to 1, which starts at 1/7. After 14 frames about 0.011 is
    // left and the bar is near 0.989; after 15 about 0.009 is left and it is past 0.99.
    float smooth = 6.f / 7.f;
    int frames = 0;
    // The limit of 100 turns a bar that never arrives into a failed count instead of an endless
    // loop.
    while (smooth < PreloadProcedure::kHandOverProgress && frames < 100) {
        smooth = PreloadProcedure::Smooth(smooth, 7, 7, 1.f / 60.f);
        ++frames;
    }
    EXPECT_EQ(frames, 15);
    // While one step is missing the bar never passes 0.99, however long it runs.
    smooth = 0;
    // With 6 of 7 loaded the bar approaches 6/7, about 0.857, so more frames can't carry it over
    // the mark.
    for (int i = 0; i < 10000; ++i) smooth = PreloadProcedure::Smooth(smooth, 6, 7, 1.f / 60.f);
    EXPECT_LT(smooth, PreloadProcedure::kHandOverProgress);
}

// ---- the language ------------------------------------------------------------------------

class LanguageChoiceTest : public testing_support::EngineTest {
protected:
    // Builds a table from tab-separated text under a fixed header line. A data row begins with a
    // tab, because its first cell lies under the header's '#', and then gives Id, Comment,
    // LanguageKey and so on. A row that doesn't parse fails the test with the parser's message,
    // but the table is still returned.
    std::unique_ptr<framework::DataTable<data::LanguagesTable>> Table(const std::string& rows) {
        auto table = std::make_unique<framework::DataTable<data::LanguagesTable>>("");
        framework::DataReadProblem problem;
        const std::string text = "#\tId\tComment\tLanguageKey\tAssetName\tLanguageDisplay\tLanguageIcon\n" + rows;
        EXPECT_TRUE(table->ParseData(text, nullptr, problem)) << problem.Message;
        return table;
    }
};

TEST_F(LanguageChoiceTest, TheSavedOrSystemLanguageWithARowElseTheSmallestRow) {
    // The ids run 5, 2, 9, so the smallest row is neither the first nor the last. The Japanese
    // file name differs from its key, which shows that the asset name comes from its own column.
    auto table = Table("\t5\t\tEnglish\tEnglish\tEnglish\tFlags/English.png\n"
                       "\t2\t\tChineseSimplified\tChineseSimplified\t简体中文\tFlags/ChineseSimplified.png\n"
                       "\t9\t\tJapanese\tJapanese_v2\t日本語\tFlags/Japanese.png\n");
    struct Row {
        Language saved, system, expected;
        const char* asset;
    };
    // The system language counts only when nothing is saved. A saved French without a row goes to
    // row 2, Chinese, although the system's English has a row.
    const Row rows[] = {
        {Language::Japanese, Language::English, Language::Japanese, "Japanese_v2"},              // saved, with a row
        {Language::French, Language::English, Language::ChineseSimplified, "ChineseSimplified"}, // no row
        {Language::Unspecified, Language::English, Language::English, "English"},                // the system's
        {Language::Unspecified, Language::Korean, Language::ChineseSimplified, "ChineseSimplified"},
    };
    for (const Row& r : rows) {
        const auto choice = PreloadProcedure::ChooseLanguage(table.get(), r.saved, r.system);
        EXPECT_EQ(choice.language, r.expected) << framework::EnumMemberName(r.saved);
        EXPECT_EQ(choice.assetName, r.asset) << framework::EnumMemberName(r.saved);
    }
}

TEST_F(LanguageChoiceTest, NoRowsOrASmallestRowNamingNoLanguageFallBackToChineseWithAnError) {
    log.ExpectError("LanguagesTable");
    auto empty = Table("");
    // An empty table and a null one must behave alike, and each logs the error, hence the count of
    // 2 below. The cast gives both list elements the same pointer type, which the loop needs to
    // deduce its element type.
    for (const auto* table : {empty.get(), static_cast<framework::DataTable<data::LanguagesTable>*>(nullptr)}) {
        const auto choice = PreloadProcedure::ChooseLanguage(table, Language::French, Language::English);
        EXPECT_EQ(choice.language, Language::ChineseSimplified);
        EXPECT_EQ(choice.assetName, "ChineseSimplified");
    }
    EXPECT_EQ(log.Count("LanguagesTable is empty or missing; the game falls back to ChineseSimplified.",
                        engine::LogLevel::Error),
              2);
    // Row 1 is the smallest and is chosen although its key names no language. The choice does not
    // move on to row 2, whose English would be valid: the language becomes Chinese while the file
    // name stays that of row 1.
    auto odd = Table("\t1\t\tKlingon\tKlingon\ttlhIngan\t\n\t2\t\tEnglish\tEnglish\tEnglish\t\n");
    const auto choice = PreloadProcedure::ChooseLanguage(odd.get(), Language::French, Language::French);
    EXPECT_EQ(choice.language, Language::ChineseSimplified);
    EXPECT_EQ(choice.assetName, "Klingon"); // the row's file is still the one to read
    EXPECT_EQ(log.Count("LanguagesTable row 1 names no language ('Klingon')", engine::LogLevel::Error), 1);
}

// ---- the scene change --------------------------------------------------------------------

TEST(ChangeSceneTest, AMachineWithoutTheSceneNameRaisesTheFrameworksError) {
    // A machine with this single state and no data set on it, so the scene name is missing when
    // the state is entered.
    framework::Fsm<framework::ProcedureComponent> fsm(
        "", nullptr, framework::States<framework::ProcedureComponent>(std::make_unique<game::ChangeSceneProcedure>()));
    try {
        // Start enters the state within the call, so the error arrives here and not in a later
        // update. The line after it runs only when nothing was thrown.
        fsm.Start<game::ChangeSceneProcedure>();
        ADD_FAILURE() << "no error";
    } catch (const framework::FrameworkError& e) {
        EXPECT_STREQ(e.what(), "未设置要加载的场景资源名!");
    }
    fsm.Shutdown();
}

class ProceduresTest : public game_test::GameTest {
protected:
    // Null when no event component is there, which the destructor checks before it unsubscribes.
    framework::EventComponent* Events() const { return GFBuiltin::Event(); }
    // Counts the gameplay events fired with one of the auction keys, in order.
    void ListenToAuctionKeys() {
        m_Listener = framework::EventHandler([this](const void*, const framework::GameEventArgs& e) {
            // The cast needs no check, because the handler is subscribed under this event type's
            // id alone.
            const auto& g = static_cast<const shell::GameplayEventArgs&>(e);
            // An event without a bag is left out altogether; it doesn't reach onHeard either.
            if (!g.Params()) return;
            for (const char* key : {"TriggerAuctionEvent", "AuctionItemUnlocked", "MerchantEventCancelled"}) {
                int32_t id = 0;
                // Stored as key and id in one text, for example "AuctionItemUnlocked:3", so that a
                // test can compare order and ids in a single vector.
                if (g.Params()->TryGet(key, id)) heard.push_back(std::string(key) + ":" + std::to_string(id));
            }
            // Runs while the event is being delivered, so a test can look at state as it is at
            // that moment and not only after the frame.
            if (onHeard) onHeard(g);
        });
        Events()->Subscribe(shell::GameplayEventArgs::EventId(), m_Listener);
    }
    // The handler captures this object, and the base destructor may still run frames while loads
    // are pending. It therefore has to be unsubscribed here, before the members it writes to are
    // gone.
    ~ProceduresTest() override {
        if (Events() && m_Listener) Events()->Unsubscribe(shell::GameplayEventArgs::EventId(), m_Listener);
    }
    // Null while another procedure is current, so waits test it before they ask for the top bar.
    game::GameProcedure* Game() const { return dynamic_cast<game::GameProcedure*>(Current()); }
    // The bag travels with the event and the test doesn't release it. Callers give the machine a
    // few frames to change to the game-over procedure.
    void FireGameOver(bool isWin) {
        shell::RefParams* bag = shell::RefParams::Create();
        bag->Set("IsWin", isWin);
        Events()->Fire(this, shell::GameplayEventArgs::Create(shell::GameplayEventType::GameOver, bag));
    }

    std::vector<std::string> heard;
    // Optional; stays empty unless a test sets it.
    std::function<void(const shell::GameplayEventArgs&)> onHeard;

private:
    // Kept because Unsubscribe needs the handler that was subscribed. It is empty until
    // ListenToAuctionKeys is called.
    framework::EventHandler m_Listener;
};

TEST_F(ProceduresTest, TheGameSceneReachesTheMenuOnlyAfterItsSuccessHasBeenHeard) {
    ASSERT_TRUE(started);
    ASSERT_TRUE(LoadLaunch());
    ASSERT_TRUE(RunUntil([this] { return IsCurrent<game::ChangeSceneProcedure>(); }));
    auto* change = Procedure<game::ChangeSceneProcedure>();
    EXPECT_EQ(change->NextScene(), "Game");
    // Requested in the step that entered it; the engine builds it at the frame's end, and its
    // success is only heard at the next event delivery.
    EXPECT_FALSE(change->LoadSceneOver());
    // Depending on how far the frame has come, the scene may be loading or already built; both are
    // accepted, but the request must have been made.
    EXPECT_TRUE(GFBuiltin::Scene()->SceneIsLoading("Assets/ZIVAvav/Scene/Game.scene") ||
                GFBuiltin::Scene()->SceneIsLoaded("Assets/ZIVAvav/Scene/Game.scene"));
    int frames = 0;
    while (IsCurrent<game::ChangeSceneProcedure>() && frames < 60) {
        Frame();
        ++frames;
        // Checked in the very frame the procedure is left: leaving before the success was heard
        // would show here as a flag still false.
        if (!IsCurrent<game::ChangeSceneProcedure>()) {
            EXPECT_TRUE(change->LoadSceneOver());
        }
    }
    EXPECT_GE(frames, 1);
    // The menu may hand over to the game within the same frame, so either one proves the scene
    // change is done.
    EXPECT_TRUE(IsCurrent<game::MenuProcedure>() || IsCurrent<game::GameProcedure>());
    EXPECT_TRUE(GFBuiltin::Scene()->SceneIsLoaded("Assets/ZIVAvav/Scene/Game.scene"));
}

TEST_F(ProceduresTest, ABrokenSceneRestartsOnceThenTellsThePlayerInsteadOfLooping) {
    ASSERT_TRUE(started);
    log.ExpectError("加载场景失败,自动重启框架！");
    log.ExpectError("Scene '");
    log.ExpectError("couldn't be loaded");
    log.ExpectError("Game.scene");
    // This folder is searched before the shipped assets, so the unreadable text takes the place of
    // the real scene in both starts.
    assets.Write("Scene/Game.scene", "{ this is not a scene");
    ASSERT_TRUE(LoadLaunch());
    // The frame limit is higher than usual because the second failure comes only after a whole
    // second start-up.
    ASSERT_TRUE(RunUntil([] { return game::StartUpFailure::SceneFailureCount() >= 2; }, 1500));
    Frames(120); // nothing restarts again
    // Two failures but a single restart: the first failure restarts the framework, the second
    // opens the dialog. The preload is entered twice for the same reason, once for each start.
    EXPECT_EQ(game::StartUpFailure::SceneFailureCount(), 2);
    EXPECT_EQ(log.Count("加载场景失败,自动重启框架！", engine::LogLevel::Error), 2);
    EXPECT_EQ(log.Count("Shutdown Game Framework (Restart)"), 1);
    EXPECT_EQ(log.Count("Procedure enter: PreloadProcedure"), 2);
    engine::Transform* dialog = GFBuiltin::RootCanvas()->GetTransform()->Find("BuiltinView/TipsDialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->GetGameObject()->ActiveSelf());
    auto* yes = GFBuiltin::RootCanvas()->GetTransform()->Find("BuiltinView/TipsDialog/Panel/Buttons/Yes/Text");
    EXPECT_EQ(yes->GetGameObject()->GetComponent<engine::Text>()->GetText(), "退出游戏");
}

TEST_F(ProceduresTest, ThePreloadedRedCardCarriesIsPreloadAndIsClosedOnceAfterThePreloadHasLeft) {
    ASSERT_TRUE(started);
    // Counted over the whole test, so a second close of the form would show even when it comes
    // long after the first.
    int redCloses = 0;
    bool sawPreloadFlag = false;
    framework::EventHandler closes([&](const void*, const framework::GameEventArgs& e) {
        const auto& c = static_cast<const framework::CloseUIFormCompleteEventArgs&>(e);
        if (c.UIFormAssetName.find("RedLotteryUIForm") != std::string::npos) ++redCloses;
    });
    framework::EventHandler opens([&](const void*, const framework::GameEventArgs& e) {
        const auto& o = static_cast<const framework::OpenUIFormSuccessEventArgs&>(e);
        // A form may have no logic of the shell's type, or no parameters; such openings are passed
        // over.
        auto* form = o.Form ? dynamic_cast<shell::UIFormBase*>(o.Form->Logic()) : nullptr;
        if (form && form->GetGameObject()->GetName().find("RedLotteryUIForm") != std::string::npos && form->Params())
            sawPreloadFlag = form->Params()->Get<bool>("IsPreload");
    });
    // The scene comes first: the event component subscribed to below belongs to it.
    ASSERT_TRUE(LoadLaunch());
    // Ahead of the preload's own handler, which closes the form and gives its bag back.
    Events()->Subscribe(framework::CloseUIFormCompleteEventArgs::EventId(), closes);
    Events()->Subscribe(framework::OpenUIFormSuccessEventArgs::EventId(), opens);
    // A player with a shovel habit: the preload's opening must not spend one.
    ASSERT_TRUE(RunUntil([this] { return IsCurrent<PreloadProcedure>() && shell::GF::DataModel(); }));
    auto* player = shell::GF::DataModel()->GetOrCreate<data::PlayerDataModel>();
    // Shovel mode is on with 5 in stock, so an opening that used one up would leave 4 at the check
    // near the end.
    player->SetShovelCount(5);
    player->SetIsShovelMode(true);

    ASSERT_TRUE(RunUntil([this] { return !IsCurrent<PreloadProcedure>(); }));
    auto* preload = Procedure<PreloadProcedure>();
    // Left with the form still to open: its handler stays until it has closed it.
    ASSERT_GE(preload->PreloadRedLotteryUIFormId(), 0);
    // The level listens to form openings too, from its show on.
    auto handlersBesideTheLevel = [this] {
        return Events()->Count(framework::OpenUIFormSuccessEventArgs::EventId()) -
               (playfield::LevelEntity::Find() ? 1 : 0);
    };
    // Taken while the form is still to open. The level may appear between this count and the next,
    // so its own handler is subtracted from both; the difference of one is then the preload's
    // handler alone.
    const int openHandlers = handlersBesideTheLevel();
    // The id turns negative once the preload has dealt with its form.
    ASSERT_TRUE(RunUntil([&] { return preload->PreloadRedLotteryUIFormId() < 0; }));
    EXPECT_EQ(handlersBesideTheLevel(), openHandlers - 1);
    ASSERT_TRUE(RunUntil([this] { return IsCurrent<game::GameProcedure>(); }));
    // Extra frames in which a late second close could still arrive and be counted.
    Frames(30);
    EXPECT_TRUE(sawPreloadFlag);
    EXPECT_EQ(redCloses, 1);
    EXPECT_EQ(log.Count("RedLotteryUIForm预加载成功，立即关闭以完成预加载"), 1);
    EXPECT_FALSE(shell::UIExtension::HasUIForm(GFBuiltin::UI(), shell::UIViews::RedLotteryUIForm));
    EXPECT_EQ(player->ShovelCount(), 5);
    // Both handlers refer to locals of this test, so they are taken off before those locals go.
    Events()->Unsubscribe(framework::CloseUIFormCompleteEventArgs::EventId(), closes);
    Events()->Unsubscribe(framework::OpenUIFormSuccessEventArgs::EventId(), opens);
}

TEST_F(ProceduresTest, TheClocksRunOnGameTimeAndATimedOutOfferIsCancelledBeforeItIsAnnounced) {
    ASSERT_TRUE(started);
    std::vector<float> onlineElapses;
    std::map<int, bool> cancelled;
    std::vector<int> due, cooled, timedOut;
    // Replaces the models' clocks with three callbacks: the online time, the item clock and the
    // cancelling of an offer. The id lists are emptied by the exchange as they are read, so an id
    // reports once and not again in the next frame.
    game::FrameClocks::SetModels({
        [&](float elapse) { onlineElapses.push_back(elapse); },
        [&](float elapse, const game::FrameClocks::ItemCallback& onTriggered,
            const game::FrameClocks::ItemCallback& onCoolingEnded, const game::FrameClocks::ItemCallback& onTimedOut) {
            // The merchant's clock needs game time; the coolings follow the wall clock.
            if (elapse > 0)
                for (int id : std::exchange(due, {})) onTriggered(id);
            for (int id : std::exchange(cooled, {})) onCoolingEnded(id);
            if (elapse > 0)
                for (int id : std::exchange(timedOut, {})) onTimedOut(id);
        },
        [&](int id) { cancelled[id] = true; },
    });
    // The lists are still empty during the boot, so no item reports before the listener is in
    // place.
    ASSERT_TRUE(BootToGame<game::GameProcedure>());
    ListenToAuctionKeys();
    bool cancelledWhenHeard = false;
    onHeard = [&](const shell::GameplayEventArgs& g) {
        int32_t id = 0;
        // An id not yet cancelled reads as false from the map, so an announcement that came before
        // the cancelling would leave the flag false.
        if (g.Params()->TryGet("MerchantEventCancelled", id)) cancelledWhenHeard = cancelled[id];
    };
    due = {7};
    cooled = {3};
    timedOut = {5};
    // All three ids are waiting when the pause begins. With an elapse of 0 only the cooling, id 3,
    // gets through; ids 7 and 5 stay in their lists until time runs again.
    GFBuiltin::Base()->PauseGame();
    // Forgets the frames of the boot, whose elapses were not zero.
    onlineElapses.clear();
    Frames(2);
    // Paused: no game time passes, but the cooling that ended on the wall clock still reports.
    for (float e : onlineElapses) EXPECT_EQ(e, 0.f);
    EXPECT_EQ(heard, std::vector<std::string>{"AuctionItemUnlocked:3"});
    EXPECT_EQ(log.Count("【Procedure】拍卖品冷却结束回调：ID=3"), 1);
    EXPECT_EQ(log.Count("【Procedure】已发送AuctionItemUnlocked事件：ID=3"), 1);

    GFBuiltin::Base()->ResumeGame();
    onlineElapses.clear();
    Frames(2);
    ASSERT_FALSE(onlineElapses.empty());
    // One ordinary frame: the time spent paused isn't made up for in the first frame after the
    // resume.
    EXPECT_NEAR(onlineElapses.front(), 1.f / 60.f, 1e-4f);
    // The list goes on from the paused part. Trigger comes before time-out because the clock above
    // calls them in that order within a frame.
    EXPECT_EQ(heard,
              (std::vector<std::string>{"AuctionItemUnlocked:3", "TriggerAuctionEvent:7", "MerchantEventCancelled:5"}));
    EXPECT_TRUE(cancelledWhenHeard);
    EXPECT_EQ(log.Count("拍卖事件超时：ID=5"), 1);
}

TEST_F(ProceduresTest, TheGameAdvancesTheSignInModelsOnlineTimeOnlyWhileTimeRuns) {
    ASSERT_TRUE(started);
    ASSERT_TRUE(BootToGame<game::GameProcedure>());
    auto* signIn = shell::GF::DataModel()->GetOrCreate<data::SignInRewardDataModel>();
    const std::string before = signIn->GetFormattedOnlineTime();
    // 65 seconds cross a full minute from any starting second, so even a text showing only minutes
    // would change.
    for (int i = 0; i < 65; ++i) Frame(1.0); // 65 s of play
    const std::string after = signIn->GetFormattedOnlineTime();
    EXPECT_NE(after, before);
    GFBuiltin::Base()->PauseGame();
    // The same 65 frames under pause must leave the text as it was.
    for (int i = 0; i < 65; ++i) Frame(1.0);
    EXPECT_EQ(signIn->GetFormattedOnlineTime(), after);
}

TEST_F(ProceduresTest, GoingHomeAndBackRebuildsTheStageWithOneSubscriptionAndTheMusicAgain) {
    ASSERT_TRUE(started);
    ASSERT_TRUE(BootToGame<game::GameProcedure>());
    // Taken with the stage fully built, as the measure for the same state after two rounds; a
    // handler left behind on each trip would make it grow by two.
    const int gameplayHandlers = Events()->Count(shell::GameplayEventArgs::EventId());
    const int firstMusic = Game()->MusicSerialId();
    // Two rounds after the first boot explain the threes below: the menu, the music and the level
    // each start once for the boot and once per round.
    for (int round = 0; round < 2; ++round) {
        Game()->BackHome();
        EXPECT_TRUE(IsCurrent<game::MenuProcedure>() || IsCurrent<game::GameProcedure>());
        ASSERT_TRUE(RunUntil([this] { return Game() && Game()->TopbarForm(); }));
    }
    EXPECT_EQ(Events()->Count(shell::GameplayEventArgs::EventId()), gameplayHandlers);
    EXPECT_EQ(log.Count("Procedure enter: MenuProcedure"), 3);
    EXPECT_EQ(log.Count("背景音乐开始播放: BGM1"), 3);
    // A larger serial id shows that the music was started anew.
    EXPECT_GT(Game()->MusicSerialId(), firstMusic);
    EXPECT_EQ(GFBuiltin::UI()->GetUIForms("Assets/ZIVAvav/Prefabs/UI/Topbar.prefab").size(), 1u);
    EXPECT_EQ(log.Count("Enter GameProcedure, level entity: Level1"), 3);
}

TEST_F(ProceduresTest, GameOverOpensItsFormAfterTwoSecondsOfRealTimeWhateverTheTimeScale) {
    ASSERT_TRUE(started);
    ASSERT_TRUE(BootToGame<game::GameProcedure>());
    FireGameOver(true);
    // At most 5 frames of 1/60 s, under 0.09 s, go by in this wait, which matters for the timing
    // below.
    ASSERT_TRUE(RunUntil([this] { return IsCurrent<game::GameOverProcedure>(); }, 5));
    EXPECT_EQ(log.Count("Game Over, isWin:True"), 1);
    auto* over = Procedure<game::GameOverProcedure>();
    EXPECT_TRUE(over->IsWin());
    GFBuiltin::Base()->PauseGame(); // game time stands still; the form's clock does not
    // 1.8 s, and with the wait above still less than 1.9 s, so the form must not be requested yet.
    // The four frames after it bring the total past 2.2 s.
    for (int i = 0; i < 18; ++i) Frame(0.1);
    EXPECT_EQ(over->FormSerialId(), -1);
    for (int i = 0; i < 4; ++i) Frame(0.1);
    ASSERT_GE(over->FormSerialId(), 0);
    // The id is given at the request; the form itself may need some more frames to exist.
    ASSERT_TRUE(RunUntil([&] { return GFBuiltin::UI()->HasUIForm(over->FormSerialId()); }, 30));
    auto* form = dynamic_cast<shell::UIFormBase*>(GFBuiltin::UI()->GetUIForm(over->FormSerialId())->Logic());
    ASSERT_NE(form, nullptr);
    // The result given to the event has to travel on to the form's own parameters.
    EXPECT_TRUE(form->Params()->Get<bool>("IsWin"));

    over->BackHome(); // closes everything, then the menu builds the level again
    ASSERT_TRUE(RunUntil([this] { return Game() && Game()->TopbarForm(); }));
    EXPECT_FALSE(shell::UIExtension::HasUIForm(GFBuiltin::UI(), shell::UIViews::GameOverUIForm));
}

TEST_F(ProceduresTest, AGameOverLeftBeforeItsTimerEndsOpensNothing) {
    ASSERT_TRUE(started);
    ASSERT_TRUE(BootToGame<game::GameProcedure>());
    FireGameOver(false);
    ASSERT_TRUE(RunUntil([this] { return IsCurrent<game::GameOverProcedure>(); }, 5));
    Procedure<game::GameOverProcedure>()->BackHome();
    // 3 seconds, well beyond the two-second delay, so a timer that had outlived its procedure
    // would have opened the form by now.
    for (int i = 0; i < 30; ++i) Frame(0.1);
    EXPECT_FALSE(shell::UIExtension::HasUIForm(GFBuiltin::UI(), shell::UIViews::GameOverUIForm));
    EXPECT_TRUE(IsCurrent<game::GameProcedure>());
}

TEST_F(ProceduresTest, ASecondStartFindsWhatTheFirstOneSaved) {
    ASSERT_TRUE(started);
    ASSERT_TRUE(BootToGame<game::GameProcedure>());
    shell::DataModelComponent* registry = shell::GF::DataModel();
    auto* player = registry->GetOrCreate<data::PlayerDataModel>();
    // Values unlikely to be starting values, spread over two models, so finding them again shows
    // that both were saved.
    player->SetCoins(4321);
    player->SetShovelCount(12);
    player->SetFishFood(3);
    auto* progress = registry->GetOrCreate<data::GameProgressDataModel>();
    progress->SetTotalCleanedPlates(17);
    E().SendApplicationQuit(); // the exit sequence: every model saves, the store is written

    // A new process: the store as storage holds it, and start-up from the launch scene.
    auto store = std::make_unique<engine::PreferenceStore>(prefs.File());
    // Reads the file written by the quit. The new store shares no memory with the old one, so what
    // is found later came from storage.
    store->Load();
    // The store is exchanged before the restart, because the models of the second start read from
    // it.
    engine::PlayerPrefs::SetStore(std::move(store));
    GFBuiltin::Shutdown(framework::ShutdownType::Restart);
    // The log still holds the first entry into the game. Waiting for the second keeps the old run,
    // whose game procedure is current at this point, from passing as the new one.
    ASSERT_TRUE(RunUntil(
        [this] { return log.Count("Procedure enter: GameProcedure") >= 2 && Game() && Game()->TopbarForm(); }, 900));
    // The restart built new components and models, so the registry and the player are fetched
    // again instead of using the earlier pointers.
    registry = shell::GF::DataModel();
    ASSERT_NE(registry, nullptr);
    player = registry->GetOrCreate<data::PlayerDataModel>();
    EXPECT_EQ(player->Coins(), 4321);
    EXPECT_EQ(player->ShovelCount(), 12);
    EXPECT_EQ(player->FishFood(), 3);
    EXPECT_EQ(player->LevelId(), 1);
    EXPECT_EQ(registry->GetOrCreate<data::GameProgressDataModel>()->TotalCleanedPlates(), 17);
}

} // namespace
