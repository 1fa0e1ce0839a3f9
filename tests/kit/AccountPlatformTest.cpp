/*
 * Checks sign-in platforms that answer through pending results rather than by return value. A call
 * such as Login hands back a result, the test steps engine frames until it has completed, and then
 * reads its status and an optional account. The tests start with the pending result itself, go on
 * to a platform that keeps its account in a file in a data folder, and end with one that plays
 * back queued answers. Init has to come before a local login, and the local tests work in a
 * temporary folder made afresh for the test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "kit/account/LocalAccountPlatform.h"
#include "kit/account/ScriptedAccountPlatform.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using kit::AccountResult;
using kit::LocalAccountPlatform;
using kit::PendingStatus;
using testing_support::EngineTest;

// The copy is taken before the outcome is set and still sees it, so results share their source's
// state. The first setter wins: after SetResult(7), the error and the cancellation change nothing.
TEST(PendingResultTest, EndsOnceAndKeepsItsFirstOutcome) {
    kit::PendingSource<int> source;
    kit::PendingResult<int> result = source.Result();
    kit::PendingResult<int> copy = result;
    EXPECT_FALSE(result.IsCompleted());
    source.SetResult(7);
    source.SetError("late");
    source.SetCancelled();
    EXPECT_EQ(copy.Status(), PendingStatus::Succeeded);
    EXPECT_EQ(copy.Value(), 7);
    EXPECT_EQ(copy.Error(), "");
}

// A default-constructed result has no source that could ever end it, so it counts as completed and
// faulted; a loop waiting on IsCompleted would otherwise spin forever.
TEST(PendingResultTest, AnEmptyResultReadsAsAFaultInsteadOfHangingAWait) {
    kit::PendingResult<int> none;
    EXPECT_TRUE(none.IsCompleted());
    EXPECT_TRUE(none.IsFaulted());
    EXPECT_EQ(none.Error(), "no result");
}

TEST(PendingResultTest, APollEndsTheResultWhenItsTimeHasCome) {
    int polls = 0;
    kit::PendingSource<std::string> source;
    // The poll runs when the result is queried, not on a timer. The two IsCompleted calls raise
    // the count to 1 and 2, and IsFaulted makes the third poll, which sets the error before the
    // answer is given.
    source.SetPoll([&polls](kit::PendingSource<std::string>& s) {
        if (++polls == 3) s.SetError("gone");
    });
    auto result = source.Result();
    EXPECT_FALSE(result.IsCompleted());
    EXPECT_FALSE(result.IsCompleted());
    EXPECT_TRUE(result.IsFaulted());
    EXPECT_EQ(result.Error(), "gone");
    result.IsCompleted();
    EXPECT_EQ(polls, 3); // not polled once ended
}

// A local account platform on a fresh data folder, on the fixture's manual clock.
class LocalAccountTest : public EngineTest {
protected:
    LocalAccountTest() {
        // mkdtemp replaces the six X characters in place, so the pattern has to be a writable
        // buffer and not a literal.
        std::string pattern = (fs::temp_directory_path() / "catgame-account-XXXXXX").string();
        dir = mkdtemp(pattern.data());
    }
    // remove_all also deletes a plain file, which matters for the test that puts a file where the
    // folder was.
    ~LocalAccountTest() override { fs::remove_all(dir); }

    kit::AccountOptions Options() {
        kit::AccountOptions o;
        // The log test searches for this id and for the start of the token below, so a change here
        // must be made there too.
        o.clientId = "abcdefghij01234567";
        o.clientToken = "SecretToken0123456789SecretToken01234567";
        // Logging has to be on, or the log test would have no platform lines to search.
        o.enableLog = true;
        return o;
    }
    // Steps frames until the answer comes (at most 2 s); the seconds it took.
    double Await(const AccountResult& r) {
        double start = E().Time().realtimeSinceStartup;
        // 120 frames of 1/60 s make up the 2 s limit. Running out of frames is not reported here,
        // so callers check the result's status or the time taken.
        for (int i = 0; i < 120 && !r.IsCompleted(); ++i) Step(1, 1.0 / 60);
        return E().Time().realtimeSinceStartup - start;
    }

    std::string dir;
};

TEST_F(LocalAccountTest, FirstLoginMakesOneAccountThatLaterRunsFindAgain) {
    Step();
    LocalAccountPlatform platform(dir, 0.4f);
    platform.Init(Options());

    AccountResult none = platform.CurrentAccount();
    Await(none);
    // Nobody being signed in is a success with an empty value, not a fault.
    ASSERT_EQ(none.Status(), PendingStatus::Succeeded);
    EXPECT_FALSE(none.Value().has_value());

    AccountResult login = platform.Login({"basic_info"});
    EXPECT_FALSE(login.IsCompleted());
    double took = Await(login);
    // A 0.4 s delay is 24 frames of 1/60 s. The upper bound of 0.45 s leaves about three frames
    // for rounding, and the small tolerance covers floating-point error.
    EXPECT_GE(took, 0.4 - 1e-6);
    EXPECT_LT(took, 0.45);
    ASSERT_TRUE(login.Value().has_value());
    const std::string id = login.Value()->openId;
    EXPECT_EQ(id.size(), 32u);
    // Finding no character outside this set means that the id is made of lowercase hex digits
    // alone.
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);

    // Another run on the same folder: the account is still signed in.
    LocalAccountPlatform again(dir, 0.f);
    again.Init(Options());
    AccountResult current = again.CurrentAccount();
    ASSERT_TRUE(current.IsCompleted()); // no delay: answered at once
    ASSERT_TRUE(current.Value().has_value());
    EXPECT_EQ(current.Value()->openId, id);

    // Logging out ends the session but keeps the account in the folder: the current account turns
    // empty, yet the next login returns the same id.
    again.Logout();
    EXPECT_FALSE(again.CurrentAccount().Value().has_value());
    AccountResult back = again.Login({});
    ASSERT_TRUE(back.Value().has_value());
    EXPECT_EQ(back.Value()->openId, id); // the same local account signs in again
}

TEST_F(LocalAccountTest, CredentialsNeverReachTheLog) {
    LocalAccountPlatform platform(dir, 0.f);
    platform.Init(Options());
    platform.Login({});
    platform.Logout();
    for (const auto& line : log.Lines()) {
        EXPECT_EQ(line.text.find("SecretToken"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("abcdefghij01234567"), std::string::npos) << line.text;
    }
    // Without this check the test would also pass on an empty log, because the loop above would
    // have nothing to look at.
    EXPECT_GT(log.Count("[LocalAccount]"), 0); // the platform's own lines were asked for
}

TEST_F(LocalAccountTest, BeforeInitAndWithoutAFolderNothingIsAnswered) {
    LocalAccountPlatform platform(dir, 0.f);
    // Login before Init doesn't throw; it returns a result that has already ended as a fault.
    AccountResult early = platform.Login({});
    EXPECT_TRUE(early.IsFaulted());
    EXPECT_EQ(early.Error(), "the local account platform is not initialised");

    LocalAccountPlatform nowhere("", 0.f);
    // The explicit try block lets the message be compared, which EXPECT_THROW can't do.
    try {
        nowhere.Init(Options());
        FAIL() << "Init without a folder succeeded";
    } catch (const kit::AccountPlatformError& e) {
        EXPECT_STREQ(e.what(), "the local account platform has no data folder");
    }
    // A path that isn't there makes Init throw, just as an empty one does.
    LocalAccountPlatform missing(dir + "/no/such", 0.f);
    EXPECT_THROW(missing.Init(Options()), kit::AccountPlatformError);
}

TEST_F(LocalAccountTest, ABadAccountFileIsNoAccountAndIsNeverSilentlyOverwritten) {
    struct Case {
        const char* name;
        const char* text;
    };
    const Case cases[] = {
        {"not JSON", "{{{ not json"},
        {"an open id that climbs folders", R"({"format":1,"values":{"OpenId":{"string":"../../etc"},
                                              "SignedIn":{"bool":true}}})"},
        {"an open id that is too short", R"({"format":1,"values":{"OpenId":{"string":"abc"},
                                            "SignedIn":{"bool":true}}})"},
    };
    for (const auto& c : cases) {
        // The cases share the same checks, so the trace tells which one failed.
        SCOPED_TRACE(c.name);
        // Starting from an empty folder keeps the account saved by the previous case's login out
        // of this one.
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The unnamed stream closes at the end of this statement, so the text is on disk before
        // the platform reads it.
        std::ofstream(fs::path(dir) / LocalAccountPlatform::kFileName) << c.text;
        LocalAccountPlatform platform(dir, 0.f);
        platform.Init(Options());
        AccountResult current = platform.CurrentAccount();
        ASSERT_EQ(current.Status(), PendingStatus::Succeeded);
        EXPECT_FALSE(current.Value().has_value());
        AccountResult login = platform.Login({});
        ASSERT_TRUE(login.Value().has_value());
        EXPECT_EQ(login.Value()->openId.size(), 32u); // a fresh account
    }
}

TEST_F(LocalAccountTest, AnUnreadableFileLiesAsideAfterTheFirstRead) {
    std::ofstream(fs::path(dir) / LocalAccountPlatform::kFileName) << "{{{ not json";
    LocalAccountPlatform platform(dir, 0.f);
    platform.Init(Options());
    // This read is what moves the broken file aside under a name containing ".corrupt-", so it has
    // to come before the folder is listed.
    EXPECT_FALSE(platform.CurrentAccount().Value().has_value());
    int aside = 0;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().find(".corrupt-") != std::string::npos) ++aside;
    EXPECT_EQ(aside, 1);
}

TEST_F(LocalAccountTest, ALoginThatCanNotBeSavedIsAFault) {
    // The failed save is logged as well as returned, so both messages are announced before the
    // login that causes them.
    log.ExpectError("Preferences file");
    log.ExpectError("Preferences not saved");
    LocalAccountPlatform platform(dir, 0.f);
    platform.Init(Options());
    // By the time the answer is written, a file stands where the data folder was.
    fs::remove_all(dir);
    // Nothing can be created beneath a path that is itself a file, which makes the save fail.
    std::ofstream(dir) << "in the way";
    AccountResult login = platform.Login({});
    EXPECT_TRUE(login.IsFaulted());
    EXPECT_EQ(login.Error(), "the local account file couldn't be written");
}

TEST_F(LocalAccountTest, AnAnswerDueLaterOutlivesItsPlatform) {
    Step();
    AccountResult login;
    {
        LocalAccountPlatform platform(dir, 0.2f);
        platform.Init(Options());
        // The platform is destroyed at the end of this block, well before the 0.2 s are over, so
        // the pending answer can't depend on the platform object still being there.
        login = platform.Login({});
    }
    Await(login);
    ASSERT_TRUE(login.IsCompleted());
    EXPECT_TRUE(login.Value().has_value());
}

// ---------------------------------------------------------------------------------------
class ScriptedAccountTest : public EngineTest {};

TEST_F(ScriptedAccountTest, AnswersInScriptOrderAfterTheirFramesAndRecordsEveryCall) {
    kit::ScriptedAccountPlatform p;
    p.QueueLogin(kit::ScriptedAccountPlatform::Answer::WithAccount("player-1", 3));
    p.QueueLogin(kit::ScriptedAccountPlatform::Answer::Cancelled());
    p.SetLoginFallback(kit::ScriptedAccountPlatform::Answer::Never());
    Step();
    AccountResult first = p.Login({"a", "b"});
    // The answer is due after 3 frames: it is checked after 0 and 1 steps, the loop ends after 2,
    // and the step that follows brings it.
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(first.IsCompleted()) << "frame " << i;
        Step();
    }
    Step();
    ASSERT_TRUE(first.IsCompleted());
    EXPECT_EQ(first.Value()->openId, "player-1");
    EXPECT_TRUE(p.Login({}).IsCancelled());
    // The two queued answers are used up, so this third login gets the fallback and is still
    // pending 100 frames later.
    AccountResult never = p.Login({});
    Step(100);
    EXPECT_FALSE(never.IsCompleted());
    // Calls are recorded whatever their answer, including the cancelled one and the one still
    // pending.
    ASSERT_EQ(p.LoginCalls().size(), 3u);
    EXPECT_EQ(p.LoginCalls()[0], (std::vector<std::string>{"a", "b"}));

    // Current-account answers have a queue and a fallback of their own, apart from those for
    // logins.
    p.QueueCurrentAccount(kit::ScriptedAccountPlatform::Answer::Faulted("network down"));
    AccountResult faulted = p.CurrentAccount();
    EXPECT_EQ(faulted.Error(), "network down");
    EXPECT_FALSE(p.CurrentAccount().Value().has_value()); // the fallback: no account
    EXPECT_EQ(p.CurrentAccountCalls(), 2);
}

TEST_F(ScriptedAccountTest, InitAndLogoutFailWhenTold) {
    kit::ScriptedAccountPlatform p;
    // The count of 1 makes the first Init throw and lets the second pass; both are recorded.
    p.FailInit(1, "bad key");
    EXPECT_THROW(p.Init({}), kit::AccountPlatformError);
    EXPECT_NO_THROW(p.Init({}));
    EXPECT_EQ(p.InitCalls().size(), 2u);
    p.FailLogout("offline");
    EXPECT_THROW(p.Logout(), kit::AccountPlatformError);
    EXPECT_EQ(p.LogoutCalls(), 1);
}

} // namespace
