/*
 * Drives the login manager against a scripted account platform, whose queued answers stand for
 * what a player or the network would do. Each routine runs on a host object and hands its result
 * to an Answers recorder, while the tests also count platform calls, events and log lines.
 * Credentials are read from the settings when a manager is made, so they must be set before the
 * first call for it. Events are static, so a listener that refers to a test's locals has to be
 * removed before the test ends.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "LoginTestSupport.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "startup/login/TapTapLoginManager.h"

namespace {

using login_test::Answer;
using login_test::Answers;
using startup::TapTapLoginManager;

constexpr const char* kDefaultScopes[] = {"basic_info", "public_profile"};

class TapTapLoginManagerTest : public login_test::LoginTest {
protected:
    // The first call makes the manager and later calls return the same one, so a test that wants
    // other credentials must call UseCredentials before it.
    TapTapLoginManager* Manager() { return TapTapLoginManager::Instance(); }
    // Clears the log after initialising, so that later counts see only the lines of the step under
    // test.
    TapTapLoginManager* Ready() {
        TapTapLoginManager* m = Manager();
        EXPECT_TRUE(m->Initialize());
        log.Clear();
        return m;
    }
};

TEST_F(TapTapLoginManagerTest, ABlankClientIdStopsTheLoginBeforeThePlatformAndEveryRoutineAnswersNone) {
    // White space alone counts as blank, just as an empty text does.
    for (const char* blank : {"", "  \t"}) {
        SCOPED_TRACE(std::string("client id '") + blank + "'");
        UseCredentials(blank, login_test::kClientToken);
        log.ExpectError("[TapTapLogin] clientId 为空，初始化失败");
        // Added by hand rather than through Instance, so that each round gets a manager of its own
        // with the settings just put in place.
        TapTapLoginManager* m = engine::GameObject::Create("Manager")->AddComponent<TapTapLoginManager>();
        EXPECT_FALSE(m->Initialize());
        EXPECT_FALSE(m->IsInitialized());
        EXPECT_TRUE(platform->InitCalls().empty());

        Answers restore, login, autoLogin, current;
        Host()->StartRoutine(m->RestoreAccountCoroutine(restore.Callback()));
        Host()->StartRoutine(m->LoginCoroutine(std::nullopt, login.Callback()));
        Host()->StartRoutine(m->AutoLoginCoroutine(autoLogin.Callback()));
        // Unlike the other three routines, the plain account query gives no warning before
        // initialisation; comparing the line counts shows it.
        int before = static_cast<int>(log.Lines().size());
        Host()->StartRoutine(m->GetCurrentAccountCoroutine(current.Callback()));
        EXPECT_EQ(static_cast<int>(log.Lines().size()), before); // silent
        for (Answers* a : {&restore, &login, &autoLogin, &current}) {
            ASSERT_EQ(a->Count(), 1); // at once, without a frame
            EXPECT_FALSE(a->accounts[0].has_value());
        }
        EXPECT_EQ(log.Count("[TapTapLogin] RestoreAccountCoroutine 调用时 SDK 未初始化", engine::LogLevel::Warning), 1);
        EXPECT_EQ(log.Count("[TapTapLogin] LoginCoroutine 调用时 SDK 未初始化", engine::LogLevel::Warning), 1);
        EXPECT_EQ(log.Count("[TapTapLogin] AutoLoginCoroutine 调用时 SDK 未初始化，请先调用 Initialize",
                            engine::LogLevel::Warning),
                  1);
        EXPECT_TRUE(platform->LoginCalls().empty());
        // The routines must answer by themselves: neither a login nor an account query may reach a
        // platform that was never initialised.
        EXPECT_EQ(platform->CurrentAccountCalls(), 0);
        // Removed before the next round, where a manager still alive would make the new one a
        // surplus that removes itself.
        engine::GameObject::DestroyImmediate(m->GetGameObject());
        log.Clear();
    }
}

TEST_F(TapTapLoginManagerTest, ABlankTokenIsOnlyAWarningAndTheOptionsCarryTheSettings) {
    UseCredentials(login_test::kClientId, "", "MIIBIjANBgkq", kit::AccountRegion::Overseas);
    EXPECT_TRUE(Manager()->Initialize());
    EXPECT_EQ(log.Count("[TapTapLogin] 未配置 clientToken（移动端将继续初始化）", engine::LogLevel::Warning), 1);
    ASSERT_EQ(platform->InitCalls().size(), 1u);
    const kit::AccountOptions& o = platform->InitCalls()[0];
    EXPECT_EQ(o.clientId, login_test::kClientId);
    // The blank token is passed on as it is; only a blank client id stops the initialisation.
    EXPECT_EQ(o.clientToken, "");
    EXPECT_EQ(o.clientPublicKey, std::optional<std::string>("MIIBIjANBgkq"));
    EXPECT_EQ(o.region, kit::AccountRegion::Overseas);
    EXPECT_EQ(o.preferredLanguage, "auto");
    EXPECT_EQ(log.Count("[TapTapLogin] SDK 初始化完成"), 1);
}

TEST_F(TapTapLoginManagerTest, ABlankPublicKeyIsNoKey) {
    UseCredentials(login_test::kClientId, login_test::kClientToken, " \r\n");
    EXPECT_TRUE(Manager()->Initialize());
    // A key of nothing but white space reaches the platform as no value, not as a blank text it
    // might try to use.
    EXPECT_EQ(platform->InitCalls().at(0).clientPublicKey, std::nullopt);
}

TEST_F(TapTapLoginManagerTest, APlatformThatThrowsFailsTheCallAndALaterCallMaySucceed) {
    log.ExpectError("[TapTapLogin] SDK 初始化失败：bad key");
    // Only the first call is set to fail. Of the three calls below, the first reaches the platform
    // and throws, the second reaches it and succeeds, and the third is skipped: two platform calls
    // and one event.
    platform->FailInit(1, "bad key");
    int initialized = 0;
    int id = TapTapLoginManager::OnInitialized.AddListener([&] { ++initialized; });
    EXPECT_FALSE(Manager()->Initialize());
    EXPECT_FALSE(Manager()->IsInitialized());
    EXPECT_EQ(log.Count("[TapTapLogin] SDK 初始化失败：bad key", engine::LogLevel::Error), 1);
    EXPECT_TRUE(Manager()->Initialize());
    EXPECT_TRUE(Manager()->Initialize());
    TapTapLoginManager::OnInitialized.RemoveListener(id);
    EXPECT_EQ(platform->InitCalls().size(), 2u); // the third call did not reach the platform
    EXPECT_EQ(initialized, 1);
    EXPECT_EQ(log.Count("[TapTapLogin] SDK 已初始化，跳过重复初始化"), 1);
}

TEST_F(TapTapLoginManagerTest, CredentialsNeverReachTheLog) {
    log.ExpectError("[TapTapLogin] Task 异常");
    // A failing login takes the routine through its error line too, which carries the platform's
    // own text.
    platform->QueueLogin(Answer::Faulted("denied"));
    TapTapLoginManager* m = Ready();
    Answers a;
    Host()->StartRoutine(m->AutoLoginCoroutine(a.Callback()));
    // Two seconds cover the automatic login's waits, which come to 1.1 s when it has to go as far
    // as a login.
    RunFor(2);
    ASSERT_EQ(a.Count(), 1);
    ExpectNeverLogged(login_test::kClientId);
    ExpectNeverLogged(login_test::kClientToken);
}

// One check a frame, the first at once; each outcome calls back exactly once.
TEST_F(TapTapLoginManagerTest, APendingAnswerBecomesOneCallbackWithItsLine) {
    struct Case {
        const char* name;
        Answer answer;
        bool account;
        // Null means that this outcome must leave the log empty.
        const char* line;
        engine::LogLevel level;
    };
    const Case cases[] = {
        {"faulted", Answer::Faulted("network down", 3), false, "[TapTapLogin] Task 异常：network down",
         engine::LogLevel::Error},
        {"cancelled", Answer::Cancelled(3), false, "[TapTapLogin] Task 被取消", engine::LogLevel::Warning},
        {"no account", Answer::NoAccount(3), false, nullptr, engine::LogLevel::Info},
        {"an account", Answer::WithAccount("0123456789abcdef", 3), true, nullptr, engine::LogLevel::Info},
    };
    log.ExpectError("[TapTapLogin] Task 异常：network down");
    TapTapLoginManager* m = Ready();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        // Each answer stays pending for three checks: one inside StartRoutine and two in the
        // frames that follow. The third frame's check finds it finished.
        platform->QueueCurrentAccount(c.answer);
        Answers a;
        Host()->StartRoutine(m->GetCurrentAccountCoroutine(a.Callback()));
        Step(2);
        EXPECT_EQ(a.Count(), 0);
        Step(1);
        ASSERT_EQ(a.Count(), 1);
        EXPECT_EQ(a.accounts[0].has_value(), c.account);
        // Ten more frames would reveal a routine that went on checking and called back again.
        Step(10);
        EXPECT_EQ(a.Count(), 1);
        if (c.line)
            EXPECT_EQ(log.Count(c.line, c.level), 1);
        else
            EXPECT_TRUE(log.Lines().empty());
    }
}

TEST_F(TapTapLoginManagerTest, AnAccountStillHeldIsRestoredWithoutALoginAfterBothWaits) {
    platform->QueueCurrentAccount(Answer::WithAccount("restored0123456789"));
    TapTapLoginManager* m = Ready();
    int restoredEvents = 0;
    int id = TapTapLoginManager::OnAccountRestored.AddListener([&](const kit::Account& a) {
        ++restoredEvents;
        EXPECT_EQ(a.openId, "restored0123456789");
    });
    Answers a;
    const double start = E().Time().time;
    Host()->StartRoutine(m->AutoLoginCoroutine(a.Callback()));
    // The mark is set inside StartRoutine, before any frame has run, so a second caller in the
    // same frame already sees it.
    EXPECT_TRUE(m->IsAutoLoginInProgress());
    RunFor(2);
    TapTapLoginManager::OnAccountRestored.RemoveListener(id);
    ASSERT_EQ(a.Count(), 1);
    EXPECT_EQ(a.accounts[0]->openId, "restored0123456789");
    // Waits end on frame boundaries, so each of the two may run over by up to one frame of 1/60 s.
    EXPECT_NEAR(a.times[0] - start, 0.8, 2.0 / 60); // 0.5 s, then 0.3 s
    EXPECT_EQ(restoredEvents, 1);
    EXPECT_TRUE(platform->LoginCalls().empty());
    EXPECT_FALSE(m->IsAutoLoginInProgress());
    // The open id is logged masked only.
    EXPECT_EQ(log.Count("[TapTapLogin] 恢复账号成功，OpenId=res*************89"), 1);
    // The mask keeps the first three and last two characters: this 18-character id appears as res,
    // 13 stars and 89. The full id must not be in any line.
    ExpectNeverLogged("restored0123456789");
}

TEST_F(TapTapLoginManagerTest, ARestoredAccountWithoutOpenIdIsNoAccountAndALoginFollows) {
    // The platform does return an account here, but without an open id it cannot be used, so the
    // routine must go on to a login instead of reporting a restore.
    platform->QueueCurrentAccount(Answer::WithAccount(""));
    platform->QueueLogin(Answer::WithAccount("newplayer000000001"));
    TapTapLoginManager* m = Ready();
    int successes = 0;
    int id = TapTapLoginManager::OnLoginSuccess.AddListener([&](const kit::Account&) { ++successes; });
    Answers a;
    const double start = E().Time().time;
    Host()->StartRoutine(m->AutoLoginCoroutine(a.Callback()));
    RunFor(2);
    TapTapLoginManager::OnLoginSuccess.RemoveListener(id);
    ASSERT_EQ(platform->LoginCalls().size(), 1u);
    // With no scopes named by the caller the platform gets the defaults, and their order is
    // compared too.
    EXPECT_EQ(platform->LoginCalls()[0],
              std::vector<std::string>(std::begin(kDefaultScopes), std::end(kDefaultScopes)));
    ASSERT_EQ(a.Count(), 1);
    EXPECT_EQ(a.accounts[0]->openId, "newplayer000000001");
    EXPECT_NEAR(a.times[0] - start, 1.1, 2.0 / 60); // 0.5 s, 0.3 s, the query, 0.3 s
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(log.Count("恢复账号成功"), 0);
    EXPECT_EQ(log.Count("[TapTapLogin] 登录成功，OpenId=new*************01"), 1);
}

TEST_F(TapTapLoginManagerTest, ASecondAutoLoginWhileOneRunsOnlyAnswersTheCurrentAccount) {
    // As a fallback this answers any number of logins, so a second one would succeed unnoticed;
    // the count of login calls below is what rules it out.
    platform->SetLoginFallback(Answer::WithAccount("first0000000000001"));
    TapTapLoginManager* m = Ready();
    Answers first, second;
    Host()->StartRoutine(m->AutoLoginCoroutine(first.Callback()));
    // 0.2 s lies inside the first routine's opening wait of 0.5 s, so it has not yet asked the
    // platform for anything.
    RunFor(0.2);
    Host()->StartRoutine(m->AutoLoginCoroutine(second.Callback()));
    ASSERT_EQ(second.Count(), 1); // the current account, at once: nobody is signed in yet
    EXPECT_FALSE(second.accounts[0].has_value());
    EXPECT_TRUE(m->IsAutoLoginInProgress()); // the first one's mark is untouched
    RunFor(2);
    ASSERT_EQ(first.Count(), 1);
    EXPECT_EQ(first.accounts[0]->openId, "first0000000000001");
    EXPECT_EQ(platform->LoginCalls().size(), 1u);
    EXPECT_FALSE(m->IsAutoLoginInProgress());
}

TEST_F(TapTapLoginManagerTest, TheInProgressMarkClearsWhenTheRoutineIsStoppedMidway) {
    // The query stays open for good, so after 1 s the routine is past its 0.8 s of waits and stuck
    // in the middle of its work.
    platform->SetCurrentAccountFallback(Answer::Never());
    TapTapLoginManager* m = Ready();
    Answers a;
    Host()->StartRoutine(m->AutoLoginCoroutine(a.Callback()));
    RunFor(1);
    EXPECT_TRUE(m->IsAutoLoginInProgress());
    engine::GameObject::Destroy(Host()->GetGameObject()); // the host goes, and its routines with it
    Step();
    // The mark has to clear although the routine never reached its end. If it stayed set, every
    // later automatic login would be reduced to a query of the current account.
    EXPECT_FALSE(m->IsAutoLoginInProgress());
    EXPECT_EQ(a.Count(), 0); // a stopped routine never calls back
}

TEST_F(TapTapLoginManagerTest, ALoginUsesTheScopesGivenUnchanged) {
    platform->QueueLogin(Answer::WithAccount("scoped000000000001"));
    TapTapLoginManager* m = Ready();
    Answers a;
    Host()->StartRoutine(m->LoginCoroutine(std::vector<std::string>{"user_friends", "basic_info"}, a.Callback()));
    RunFor(0.5);
    ASSERT_EQ(platform->LoginCalls().size(), 1u);
    // The caller's list replaces the defaults rather than adding to them, and it keeps its order.
    EXPECT_EQ(platform->LoginCalls()[0], (std::vector<std::string>{"user_friends", "basic_info"}));
    ASSERT_EQ(a.Count(), 1);
    EXPECT_TRUE(a.accounts[0].has_value());
}

// An account with an empty open id counts as no login here too, as it does everywhere else.
TEST_F(TapTapLoginManagerTest, ALoginWithoutAnOpenIdOrCancelledIsAFailure) {
    log.ExpectError("[TapTapLogin] Task 异常");
    TapTapLoginManager* m = Ready();
    int successes = 0;
    std::vector<std::string> failures;
    int s = TapTapLoginManager::OnLoginSuccess.AddListener([&](const kit::Account&) { ++successes; });
    int f = TapTapLoginManager::OnLoginFailed.AddListener([&](const std::string& why) { failures.push_back(why); });
    // An account without an id, a cancelled login and a fault each end in one failure event and an
    // empty callback.
    for (Answer answer : {Answer::WithAccount(""), Answer::Cancelled(2), Answer::Faulted("boom")}) {
        platform->QueueLogin(answer);
        Answers a;
        Host()->StartRoutine(m->LoginCoroutine(std::nullopt, a.Callback()));
        RunFor(0.5);
        ASSERT_EQ(a.Count(), 1);
        EXPECT_FALSE(a.accounts[0].has_value());
    }
    TapTapLoginManager::OnLoginSuccess.RemoveListener(s);
    TapTapLoginManager::OnLoginFailed.RemoveListener(f);
    EXPECT_EQ(successes, 0);
    // Listeners get the same text for all three causes; what tells a fault from a cancelled login
    // is in the log.
    EXPECT_EQ(failures, std::vector<std::string>(3, TapTapLoginManager::kEmptyAccountText));
    EXPECT_EQ(log.Count("[TapTapLogin] TapTapLogin 返回空账号（可能取消登录或初始化失败）", engine::LogLevel::Warning),
              3);
}

TEST_F(TapTapLoginManagerTest, IsLoggedInAsksForAValidCurrentAccount) {
    // Answers are served in the order they were queued, so the first routine gets the usable
    // account and the second the one without an id.
    platform->QueueCurrentAccount(Answer::WithAccount("someone00000000001"));
    platform->QueueCurrentAccount(Answer::WithAccount(""));
    TapTapLoginManager* m = Ready();
    std::vector<bool> answers;
    Host()->StartRoutine(m->IsLoggedInCoroutine([&](bool in) { answers.push_back(in); }));
    Host()->StartRoutine(m->IsLoggedInCoroutine([&](bool in) { answers.push_back(in); }));
    // No frame is stepped before this: both routines finish inside StartRoutine, because the
    // queued answers are ready at once.
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
}

TEST_F(TapTapLoginManagerTest, LogoutAlwaysAnnouncesItselfAndAPlatformFaultIsAWarning) {
    int logouts = 0;
    int id = TapTapLoginManager::OnLogout.AddListener([&] { ++logouts; });
    Manager()->Logout(); // not initialised: the platform is not asked
    EXPECT_EQ(platform->LogoutCalls(), 0);
    platform->FailLogout("offline");
    // Ready initialises the same manager that was just logged out, so this second logout does
    // reach the platform and meets the fault.
    Ready()->Logout();
    TapTapLoginManager::OnLogout.RemoveListener(id);
    EXPECT_EQ(platform->LogoutCalls(), 1);
    // One event came from the logout before initialisation and one from the failed call, so
    // listeners can rely on it whatever the platform does.
    EXPECT_EQ(logouts, 2);
    EXPECT_EQ(log.Count("[TapTapLogin] Logout 异常：offline", engine::LogLevel::Warning), 1);
}

TEST_F(TapTapLoginManagerTest, OneManagerLivesAcrossSceneLoadsAndAnotherRemovesItself) {
    TapTapLoginManager* m = Manager();
    EXPECT_EQ(m->GetGameObject()->GetName(), "TapTapLoginManager");
    // Living in the persistent scene is what lets the manager outlast the scene load further down.
    EXPECT_EQ(m->GetGameObject()->GetScene(), &E().Scenes().PersistentScene());
    EXPECT_EQ(Manager(), m);

    engine::GameObject* extra = engine::GameObject::Create("PlacedInAScene");
    // A manager already exists, so this one takes its whole object away, not just itself; the step
    // gives the removal time to happen.
    extra->AddComponent<TapTapLoginManager>();
    Step();
    EXPECT_EQ(engine::GameObject::Find("PlacedInAScene"), nullptr);

    nlohmann::json empty = {{"objects", nlohmann::json::array()}};
    // Loading in Single mode replaces the current scene, so an object that belonged to it would be
    // gone after the step.
    E().Scenes().LoadSceneFromJson("Next", empty, engine::LoadSceneMode::Single);
    Step();
    engine::Ref<TapTapLoginManager> kept(m);
    EXPECT_TRUE(kept.Valid());
    // The same pointer again means that Instance found the old manager and did not make a new one.
    EXPECT_EQ(Manager(), m);
}

} // namespace
