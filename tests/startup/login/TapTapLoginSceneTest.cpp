/*
 * Plays the login scene through its controller against a scripted platform and checks when, how
 * often and why the launch scene is entered. Each test first scripts the platform's answers, then
 * calls Load, which builds the scene from JSON and steps the frame in which the flow starts, and
 * then moves time on with RunFor. The launch scene is a small file in a temporary directory, and
 * its marker component records the time of each load in a static list. Tests compare those times
 * with the moment Load finished, and read the log to tell which path led there.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "LoginTestSupport.h"
#include "engine/assets/AssetPaths.h"
#include "engine/assets/Serialization.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "startup/host/StartupTypes.h"
#include "startup/login/TapTapLoginSceneController.h"

namespace {

namespace fs = std::filesystem;
using login_test::Answer;
using startup::TapTapLoginManager;
using startup::TapTapLoginSceneController;

// Stands in for the launch scene: counts how often it was loaded, and when.
struct LaunchMarker final : engine::Behaviour {
    // Static, so the times can still be read whichever scene is loaded. The list also outlasts a
    // test, which is why the fixture's constructor clears it.
    static inline std::vector<double> loads;
    void Awake() override { loads.push_back(engine::Time::ElapsedTime()); }
};

// Presses skip twice at the end of the frame in which the flow asked for its switch.
struct LatePresser final : engine::Behaviour {
    // A Ref rather than a raw pointer, because the controller is destroyed with its scene and the
    // Ref then yields null.
    engine::Ref<TapTapLoginSceneController> controller;
    static inline bool pressed = false; // the presser goes with the login scene
    void LateUpdate() override {
        TapTapLoginSceneController* c = controller.Get();
        // Waiting for IsSwitching puts both presses after the flow's request but before the scene
        // changes. The pressed flag limits this to a single frame.
        if (pressed || !c || !c->IsSwitching()) return;
        pressed = true;
        c->OnSkipLoginButtonClick();
        c->OnSkipLoginButtonClick();
    }
};

// Construction prepares only the types, the directory and the search roots. The scene waits for
// Load, so that a test can script the platform and announce expected errors first.
class TapTapLoginSceneTest : public login_test::LoginTest {
protected:
    TapTapLoginSceneTest() {
        startup::RegisterStartupTypes();
        // The scene file names its component by this string, so it must be registered before any
        // launch scene is loaded.
        engine::ComponentRegistry::Register<LaunchMarker>("LaunchMarker");
        LaunchMarker::loads.clear();
        std::string pattern = (fs::temp_directory_path() / "catgame-login-XXXXXX").string();
        // mkdtemp writes the chosen name over the X's in place, so it needs a mutable buffer.
        // Assigning the result copies the path before the local pattern goes away.
        m_Dir = mkdtemp(pattern.data());
        fs::create_directories(m_Dir + "/Scene");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before any test can load it.
        std::ofstream(m_Dir + "/Scene/Launch.scene")
            << R"({"objects": [{"name": "Launch", "components": [{"type": "LaunchMarker"}]}]})";
        // The search roots are shared by the whole process, so the old list is kept here for the
        // destructor to put back.
        m_Roots = engine::AssetPaths::SearchRoots();
        auto roots = m_Roots;
        // The directory goes in front of the normal roots. The broken-scene test also relies on
        // this, since it finds the directory with SearchRoots().front().
        roots.insert(roots.begin(), m_Dir);
        engine::AssetPaths::SetSearchRoots(roots);
    }
    ~TapTapLoginSceneTest() override {
        // The old roots come back before the directory is deleted, so the shared list isn't left
        // pointing at a path that is gone.
        engine::AssetPaths::SetSearchRoots(m_Roots);
        fs::remove_all(m_Dir);
    }

    // A login scene with the two buttons and a status line; the flow starts at the first frame.
    TapTapLoginSceneController* Load(nlohmann::json settings = nlohmann::json::object(), bool eventSystem = true) {
        nlohmann::json controller = {{"type", "TapTapLoginSceneController"},
                                     {"loginButton", {{"ref", "Canvas/Login"}, {"component", "Button"}}},
                                     {"skipButton", {{"ref", "Canvas/Skip"}, {"component", "Button"}}},
                                     {"statusText", {{"ref", "Canvas/Status"}, {"component", "Text"}}}};
        // Keys in settings replace those of the same name and add the rest, so {"loginTimeout",
        // 2.0} becomes a field of the controller. settings has to be a JSON object, hence the
        // object() default instead of a null value.
        controller.update(settings);
        auto button = [](const char* name) {
            return nlohmann::json{
                {"name", name}, {"rect", true}, {"components", {{{"type", "Image"}}, {{"type", "Button"}}}}};
        };
        nlohmann::json root = {{"name", "TapTapLogin"},
                               {"components", {controller}},
                               {"children",
                                {{{"name", "Canvas"},
                                  {"rect", true},
                                  {"components", {{{"type", "Canvas"}}}},
                                  {"children",
                                   {button("Login"),
                                    button("Skip"),
                                    {{"name", "Status"}, {"rect", true}, {"components", {{{"type", "Text"}}}}}}}}}}};
        nlohmann::json doc = {{"objects", {root}}};
        if (eventSystem)
            doc["objects"].push_back({{"name", "EventSystem"}, {"components", {{{"type", "EventSystem"}}}}});
        E().Scenes().LoadSceneFromJson("Login", doc, engine::LoadSceneMode::Single);
        auto* c = engine::GameObject::Find("TapTapLogin")->GetComponent<TapTapLoginSceneController>();
        // The Refs are filled before the first frame runs, so tests can look at the widgets
        // however far the flow gets in that frame.
        m_Controller = c;
        m_LoginButton = engine::GameObject::Find("Login")->GetComponent<engine::Button>();
        m_SkipButton = engine::GameObject::Find("Skip")->GetComponent<engine::Button>();
        m_Status = engine::GameObject::Find("Status")->GetComponent<engine::Text>();
        // This frame starts the flow, including its first attempt to initialise the SDK. The clock
        // is read afterwards, so LoadedAfter counts from the end of the flow's first frame.
        Step();
        start = E().Time().time;
        return c;
    }
    // The flow still runs while the controller is alive.
    TapTapLoginSceneController* Controller() { return m_Controller.Get(); }
    static int Loads() { return static_cast<int>(LaunchMarker::loads.size()); }
    // at(0) throws when nothing was loaded, so callers assert Loads() == 1 first.
    double LoadedAfter() const { return LaunchMarker::loads.at(0) - start; }

    engine::Ref<engine::Button> m_LoginButton, m_SkipButton;
    engine::Ref<engine::Text> m_Status;
    double start = 0;

private:
    engine::Ref<TapTapLoginSceneController> m_Controller;
    std::string m_Dir;
    std::vector<std::string> m_Roots;
};

TEST_F(TapTapLoginSceneTest, ABlankClientIdGoesOnToLaunchAfterHalfASecondWithoutALogin) {
    // The id must be blank before Load, because initialisation is tried in the first frame.
    UseCredentials("", login_test::kClientToken);
    log.ExpectError("[TapTapLogin] clientId 为空，初始化失败");
    Load();
    RunFor(3);
    ASSERT_EQ(Loads(), 1);
    // The tolerance is 0.025 s, so a load between 0.475 s and 0.525 s passes.
    EXPECT_NEAR(LoadedAfter(), 0.5, 1.5 / 60);
    // A blank id is caught before the platform is asked for anything, so initialisation, login and
    // account query all stay at zero calls.
    EXPECT_TRUE(platform->InitCalls().empty());
    EXPECT_TRUE(platform->LoginCalls().empty());
    EXPECT_EQ(platform->CurrentAccountCalls(), 0);
    EXPECT_EQ(log.Count("[TapTapLoginScene] SDK 初始化失败，将尝试继续登录流程...", engine::LogLevel::Warning), 1);
    EXPECT_EQ(log.Count("[TapTapLoginScene] SDK 初始化失败，跳过登录直接进入游戏", engine::LogLevel::Warning), 1);
    EXPECT_EQ(log.Count("[TapTapLoginScene] 切换到 Launch 场景（未登录状态）"), 1);
    EXPECT_EQ(log.Count("[TapTapLoginScene] 切换到场景：Launch"), 1);
    EXPECT_EQ(log.Count("[TapTapLoginScene] 场景切换完成"), 1);
    EXPECT_EQ(Controller(), nullptr); // the login scene is gone
}

TEST_F(TapTapLoginSceneTest, AnAccountStillHeldIsRestoredAndTheGameGoesOnWithinHalfASecond) {
    platform->SetCurrentAccountFallback(Answer::WithAccount("keeper000000000001"));
    Load();
    RunFor(3);
    ASSERT_EQ(Loads(), 1);
    // The flow's 0.5 s, then the attempt's 0.5 s and 0.3 s; the flow sees it at its next look.
    EXPECT_GE(LoadedAfter(), 1.3);
    // The upper bound allows one further wait between looks: 1.3 + 0.5 + 0.025 = 1.825 s.
    EXPECT_LE(LoadedAfter(), 1.3 + 0.5 + 1.5 / 60);
    EXPECT_TRUE(platform->LoginCalls().empty());
    // The logged id keeps its first three and last two characters. The full id must not turn up in
    // the log, which the next line checks.
    EXPECT_EQ(log.Count("[TapTapLoginScene] 登录成功，OpenId=kee*************01，切换到 Launch 场景"), 1);
    ExpectNeverLogged("keeper000000000001");
}

TEST_F(TapTapLoginSceneTest, ThreeCancelledLoginsRetryASecondApartThenTheGameGoesOn) {
    platform->SetLoginFallback(Answer::Cancelled());
    std::vector<double> failedAt;
    // The event is static and outlives this test, while the listener holds a reference to the
    // local failedAt.
    int id = TapTapLoginManager::OnLoginFailed.AddListener(
        [&](const std::string&) { failedAt.push_back(engine::Time::ElapsedTime()); });
    Load();
    // The failures fall at about 1.6, 3.7 and 5.8 s and the switch at most about half a second
    // later, so 10 s covers the whole run.
    RunFor(10);
    // Removed before the first ASSERT, because a failing ASSERT returns from the test and would
    // leave the listener with a dangling reference.
    TapTapLoginManager::OnLoginFailed.RemoveListener(id);
    EXPECT_EQ(platform->LoginCalls().size(), 3u);
    ASSERT_EQ(failedAt.size(), 3u);
    // Each attempt waits 0.5 + 0.3 + 0.3 s; between attempts the scene waits 1 s.
    EXPECT_NEAR(failedAt[1] - failedAt[0], 2.1, 1.5 / 60);
    EXPECT_NEAR(failedAt[2] - failedAt[1], 2.1, 1.5 / 60);
    EXPECT_EQ(log.Count("[TapTapLoginScene] 登录失败，1秒后重试 (1/3)..."), 1);
    EXPECT_EQ(log.Count("[TapTapLoginScene] 登录失败，1秒后重试 (2/3)..."), 1);
    // The limit of three counts attempts, not extra retries. After the third failure no retry is
    // announced and the game goes on.
    EXPECT_EQ(log.Count("(3/3)"), 0);
    EXPECT_EQ(log.Count("[TapTapLoginScene] 登录失败，将进入游戏", engine::LogLevel::Warning), 1);
    ASSERT_EQ(Loads(), 1);
    EXPECT_NEAR(LaunchMarker::loads[0], failedAt[2], 0.5 + 1.5 / 60); // seen at the next look
}

TEST_F(TapTapLoginSceneTest, APlatformThatNeverAnswersTimesOutAtThirtySeconds) {
    // With the account query unanswered the attempt can't finish, so only the time limit can end
    // the flow.
    platform->SetCurrentAccountFallback(Answer::Never());
    Load();
    // Stops just short of the limit to show that nothing is loaded early. The next 2 s carry the
    // clock past 30 s.
    RunFor(29.9);
    EXPECT_EQ(Loads(), 0);
    RunFor(2);
    ASSERT_EQ(Loads(), 1);
    EXPECT_GE(LoadedAfter(), 30.0);
    EXPECT_LE(LoadedAfter(), 30.0 + 1.5 / 60);
    EXPECT_EQ(log.Count("[TapTapLoginScene] 登录超时（30秒），将进入游戏", engine::LogLevel::Warning), 1);
    EXPECT_EQ(log.Count("[TapTapLoginScene] 切换到 Launch 场景（未登录状态）"), 1);
}

TEST_F(TapTapLoginSceneTest, TheTimeLimitAndAttemptsComeFromTheScene) {
    platform->SetCurrentAccountFallback(Answer::Never());
    Load({{"loginTimeout", 2.0}, {"maxRetryCount", 1}});
    RunFor(3);
    ASSERT_EQ(Loads(), 1);
    EXPECT_NEAR(LoadedAfter(), 2.0, 1.5 / 60);
    // The number of seconds in the message follows the scene's setting: 2 here, 30 by default.
    EXPECT_EQ(log.Count("[TapTapLoginScene] 登录超时（2秒），将进入游戏"), 1);
}

TEST_F(TapTapLoginSceneTest, SkipIsOneSwitchHoweverOftenItIsPressed) {
    platform->SetCurrentAccountFallback(Answer::Never());
    Load();
    RunFor(0.2);
    ASSERT_TRUE(m_SkipButton->IsInteractable());
    // Invoke reaches the handler even when the button no longer takes taps. The second press and
    // the direct login call therefore test the controller's own switching guard, and each leaves
    // one "ignored" line in the log.
    m_SkipButton->OnClick().Invoke();
    m_SkipButton->OnClick().Invoke();
    Controller()->OnLoginButtonClick();
    EXPECT_TRUE(Controller()->IsSwitching());
    EXPECT_FALSE(m_SkipButton->IsInteractable()); // the buttons stop taking taps
    EXPECT_FALSE(m_LoginButton->IsInteractable());
    EXPECT_EQ(m_Status->GetText(), "正在进入游戏…");
    RunFor(3);
    EXPECT_EQ(Loads(), 1);
    EXPECT_EQ(log.Count("[TapTapLoginScene] 用户选择跳过登录，直接进入游戏"), 1);
    EXPECT_EQ(log.Count("[TapTapLoginScene] 正在切换场景，忽略跳过按钮"), 1);
    EXPECT_EQ(log.Count("[TapTapLoginScene] 正在切换场景，忽略登录按钮"), 1);
    EXPECT_TRUE(platform->LoginCalls().empty());
}

TEST_F(TapTapLoginSceneTest, TheFlowFinishingAndSkipsInTheSameFrameLoadLaunchOnce) {
    platform->SetCurrentAccountFallback(Answer::WithAccount("sameframe000000001"));
    auto* c = Load();
    // The flag is static and is cleared in case an earlier run in the same process left it set.
    LatePresser::pressed = false;
    // Created after Load, so the presser lives beside the login scene that is already running.
    engine::GameObject::Create("Presser")->AddComponent<LatePresser>()->controller = c;
    RunFor(3);
    EXPECT_TRUE(LatePresser::pressed);
    EXPECT_EQ(Loads(), 1);
    EXPECT_EQ(log.Count("[TapTapLoginScene] 切换到场景：Launch"), 1);
    // Both presses find the switch under way. Had either come first, it would have started a
    // switch of its own and fewer presses would be ignored.
    EXPECT_EQ(log.Count("[TapTapLoginScene] 正在切换场景，忽略跳过按钮"), 2);
}

TEST_F(TapTapLoginSceneTest, SkipDisabledOnlyWarns) {
    platform->SetCurrentAccountFallback(Answer::Never());
    Load({{"allowSkipLogin", false}});
    // The handler still runs when skipping is disabled. It only warns, and the flow carries on
    // waiting for the platform.
    m_SkipButton->OnClick().Invoke();
    RunFor(1);
    EXPECT_EQ(Loads(), 0);
    EXPECT_FALSE(Controller()->IsSwitching());
    EXPECT_EQ(log.Count("[TapTapLoginScene] 跳过登录功能已禁用", engine::LogLevel::Warning), 1);
    EXPECT_EQ(log.Count("用户选择跳过登录"), 0);
}

TEST_F(TapTapLoginSceneTest, AManualLoginInitialisesWhenNeededAndGoesOn) {
    log.ExpectError("[TapTapLogin] SDK 初始化失败：not yet");
    // The single failure is used up by the flow during Load, so the initialisation started by the
    // click succeeds.
    platform->FailInit(1, "not yet"); // the flow's own initialisation fails
    platform->QueueLogin(Answer::WithAccount("manual000000000001"));
    Load();
    EXPECT_FALSE(TapTapLoginManager::Instance()->IsInitialized());
    // The click initialises the SDK and sets the status text before it returns, so both are
    // checked without stepping a frame.
    m_LoginButton->OnClick().Invoke();
    EXPECT_TRUE(TapTapLoginManager::Instance()->IsInitialized());
    EXPECT_EQ(m_Status->GetText(), "正在登录 TapTap…");
    RunFor(2);
    ASSERT_EQ(Loads(), 1);
    // The click comes right after start is taken, so the 0.3 s is the manual login's own delay.
    // Loads() == 1 after 2 s shows that the flow's later switch adds no second load.
    EXPECT_NEAR(LoadedAfter(), 0.3, 1.5 / 60); // before the flow's own switch at 0.5 s
    EXPECT_EQ(platform->InitCalls().size(), 2u);
    ASSERT_EQ(platform->LoginCalls().size(), 1u);
    // Comparing whole vectors checks the order of the permissions as well as their names.
    EXPECT_EQ(platform->LoginCalls()[0], (std::vector<std::string>{"basic_info", "public_profile"}));
    EXPECT_EQ(log.Count("[TapTapLoginScene] 手动登录成功，OpenId=man*************01，切换到 Launch 场景"), 1);
    ExpectNeverLogged("manual000000000001");
}

TEST_F(TapTapLoginSceneTest, AFailedManualLoginStillGoesOn) {
    // The unanswered account query holds the flow back for the whole second, so the one load can
    // only come from the manual login. That path goes on after a single failure, without the
    // flow's retries.
    platform->SetCurrentAccountFallback(Answer::Never());
    platform->QueueLogin(Answer::Cancelled());
    Load();
    m_LoginButton->OnClick().Invoke();
    RunFor(1);
    EXPECT_EQ(Loads(), 1);
    EXPECT_EQ(log.Count("[TapTapLoginScene] 手动登录失败，将进入游戏", engine::LogLevel::Warning), 1);
}

TEST_F(TapTapLoginSceneTest, TheFlowRunsOncePerSceneLoad) {
    platform->SetCurrentAccountFallback(Answer::Never());
    Load();
    // Start has already run during Load. Calling it again must neither begin a second flow nor
    // initialise the SDK twice.
    Controller()->Start(); // a second start-up notice
    RunFor(1);
    EXPECT_EQ(log.Count("[TapTapLoginScene] 开始登录流程..."), 1);
    EXPECT_EQ(platform->InitCalls().size(), 1u);
}

TEST_F(TapTapLoginSceneTest, AnEventSystemIsMadeOnlyWhenTheSceneHasNone) {
    platform->SetCurrentAccountFallback(Answer::Never());
    Load(nlohmann::json::object(), true); // listed after the controller
    EXPECT_EQ(log.Count("[TapTapLoginScene] 场景中没有 EventSystem，已自动创建"), 0);
    Load(nlohmann::json::object(), false);
    // The log adds up over both loads, so the count of 1 belongs to the second scene alone.
    EXPECT_EQ(log.Count("[TapTapLoginScene] 场景中没有 EventSystem，已自动创建"), 1);
    EXPECT_NE(engine::EventSystem::Current(), nullptr);
}

TEST_F(TapTapLoginSceneTest, AMissingLaunchSceneKeepsThePlayerHereWithWorkingButtons) {
    const char* missing = "[TapTapLoginScene] 场景 'NoSuchScene' 不存在或加载失败";
    log.ExpectError(missing);
    platform->SetCurrentAccountFallback(Answer::Never());
    Load({{"launchSceneName", "NoSuchScene"}});
    m_SkipButton->OnClick().Invoke();
    // No frame is stepped after the click: a scene that doesn't exist is refused within the call,
    // and the switching state is already undone on the next line.
    EXPECT_EQ(log.Count(missing, engine::LogLevel::Error), 1);
    EXPECT_FALSE(Controller()->IsSwitching());
    EXPECT_TRUE(m_SkipButton->IsInteractable());
    m_SkipButton->OnClick().Invoke(); // and the player may try again
    EXPECT_EQ(log.Count(missing, engine::LogLevel::Error), 2);
    RunFor(0.5);
    EXPECT_NE(Controller(), nullptr);
}

TEST_F(TapTapLoginSceneTest, ALaunchSceneThatFailsToLoadReopensTheButtons) {
    const char* failed = "[TapTapLoginScene] 场景 'Broken' 不存在或加载失败";
    log.ExpectError(failed);
    log.ExpectError("Scene 'Broken' couldn't be loaded");
    // This file exists but can't be parsed, so the switch does begin and fails only when the scene
    // is loaded. The fixture's destructor deletes the file with its directory.
    std::ofstream(engine::AssetPaths::SearchRoots().front() + "/Scene/Broken.scene") << "{ not json";
    platform->SetCurrentAccountFallback(Answer::Never());
    Load({{"launchSceneName", "Broken"}});
    m_SkipButton->OnClick().Invoke();
    // Unlike with a missing scene, the controller is switching after the click. The failure
    // arrives in the next frame and must clear that state, or the buttons would stay closed.
    EXPECT_TRUE(Controller()->IsSwitching());
    Step();
    EXPECT_EQ(log.Count(failed, engine::LogLevel::Error), 1);
    ASSERT_NE(Controller(), nullptr);
    EXPECT_FALSE(Controller()->IsSwitching());
    EXPECT_TRUE(m_LoginButton->IsInteractable());
}

} // namespace
