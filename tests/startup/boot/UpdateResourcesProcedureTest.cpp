/*
 * Steps the update procedure through its branches without a network. FakeUpdater records the calls
 * it gets and keeps their callbacks, while the fake transport holds requests until a test answers
 * them. Start installs both and enters the procedure, Answer feeds it a version file, and the
 * tests then invoke stored callbacks or fire update events by hand, with Step letting the boot
 * advance. Results are read from the call list, the log, the view's texts and the current
 * procedure. Start makes new fakes and a new view, so a test that loops destroys the old root or
 * lets a shutdown run before it calls Start again.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "BootTestSupport.h"
#include "engine/assets/Serialization.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/resource/IResourceUpdater.h"
#include "framework/resource/ResourceEvents.h"
#include "framework/webrequest/WebRequestEvents.h"
#include "startup/entry/EntryPoints.h"
#include "startup/host/StartupTypes.h"
#include "startup/procedures/LoadHotfixDllProcedure.h"
#include "startup/procedures/UpdateResourcesProcedure.h"
#include "startup/view/BuiltinViewComponent.h"
#include "support/FakeHttpTransport.h"

using framework::CheckVersionListResult;
using framework::ResourceMode;
using startup::UpdateResourcesProcedure;

namespace {

// The default check address of Start with the platform folder and file name the procedure appends.
// Plain http is accepted for this loopback address, while the test with cdn.example.com shows it
// refused elsewhere.
constexpr const char* kVersionUri = "http://127.0.0.1:8000/catgame/Android/version.json";
// Has to be https, since a version file with an http prefix is rejected as invalid.
constexpr const char* kPrefix = "https://cdn.example.com/catgame/Android/7";

// Records what the procedure asks of the resource update and lets the test answer.
class FakeUpdater final : public framework::IResourceUpdater {
public:
    const std::string& UpdatePrefixUri() const override { return prefix; }
    // Records the call and keeps the value, so tests can check both the order of the call and the
    // prefix left at the end.
    void SetUpdatePrefixUri(std::string uri) override {
        calls.push_back("SetUpdatePrefixUri " + uri);
        prefix = std::move(uri);
    }
    int InternalResourceVersion() const override { return 0; }
    // Answers from versionList, which a test can change between Start and Answer.
    CheckVersionListResult CheckVersionList(int version) override {
        calls.push_back("CheckVersionList " + std::to_string(version));
        return versionList;
    }
    void UpdateVersionList(int length, int hash, int zlength, int zhash,
                           framework::UpdateVersionListCallbacks callbacks) override {
        // The four numbers go into the record in parameter order, so two swapped arguments change
        // the string.
        calls.push_back("UpdateVersionList " + std::to_string(length) + " " + std::to_string(hash) + " " +
                        std::to_string(zlength) + " " + std::to_string(zhash));
        list = std::move(callbacks);
    }
    void VerifyResources(framework::VerifyResourcesCompleteCallback callback) override {
        calls.push_back("VerifyResources");
        // Stored and not invoked, which leaves the moment and the result of the verification to
        // the test. The check and update callbacks work the same way.
        verify = std::move(callback);
    }
    void CheckResources(framework::CheckResourcesCompleteCallback callback) override {
        calls.push_back("CheckResources");
        check = std::move(callback);
    }
    void UpdateResources(framework::UpdateResourcesCompleteCallback callback) override {
        calls.push_back("UpdateResources");
        update = std::move(callback);
    }
    bool IsBusy() const override { return false; }
    // Does nothing, so the fake update moves on only when a test invokes a stored callback.
    void Update() override {}

    // Compares the whole record including its arguments: "CheckVersionList 7" does not match a
    // call made with 0.
    bool Called(const std::string& call) const { return std::find(calls.begin(), calls.end(), call) != calls.end(); }

    // Kept in call order, so back() is the latest request.
    std::vector<std::string> calls;
    // Differs from kPrefix, so a test can tell whether the procedure replaced it.
    std::string prefix = "https://old.example.com/catgame";
    CheckVersionListResult versionList = CheckVersionListResult::NeedUpdate;
    // These callbacks are filled in by the matching request above, so a test has to bring the
    // procedure to that request before it invokes one.
    framework::UpdateVersionListCallbacks list;
    framework::VerifyResourcesCompleteCallback verify;
    framework::CheckResourcesCompleteCallback check;
    framework::UpdateResourcesCompleteCallback update;
};

// Builds a valid version file. With the default arguments both versions equal the fixture's 0.1.0,
// so the resources apply and no newer app is offered. The numbers are all different, so a mix-up
// of fields shows in the recorded calls.
nlohmann::json Version(std::string applicable = "0.1.0", std::string last = "0.1.0") {
    // Braced pairs that each start with a string make the JSON library build an object, not an
    // array.
    return {{"InternalResourceVersion", 7},
            {"VersionListLength", 10},
            {"VersionListHashCode", 11},
            {"VersionListCompressedLength", 12},
            {"VersionListCompressedHashCode", 13},
            {"ApplicableGameVersion", applicable},
            {"UpdatePrefixUri", kPrefix},
            {"LastAppVersion", last},
            {"ForceUpdateApp", false},
            {"AppUpdateUrl", "https://store.example.com/catgame"},
            {"AppUpdateDesc", "发现新版本"}};
}

// The boot from the resource step on, with a fake resource update and a fake network.
class UpdateResourcesProcedureTest : public boot_test::BootTest {
protected:
    UpdateResourcesProcedureTest() {
        startup::RegisterStartupTypes();
        // A fixed version keeps the comparisons independent of the version being built; the
        // destructor restores that one.
        engine::Application::SetVersion("0.1.0");
        startup::EntryPoints::Register("HotfixEntry", "StartHotfixLogic", [this](bool hot) {
            entered = true;
            // The hand-over in these tests is expected to pass false.
            EXPECT_FALSE(hot);
        });
    }
    ~UpdateResourcesProcedureTest() override {
        // The registered lambda captures this fixture, so it must not outlive it.
        startup::EntryPoints::Unregister("HotfixEntry", "StartHotfixLogic");
        engine::Application::SetVersion(CATGAME_VERSION);
    }

    // Builds a fresh boot for the given mode and enters the update procedure. Settings come first
    // and the fakes go in before the procedure starts, because entering it can already send the
    // version request.
    void Start(ResourceMode mode, std::string checkVersionUrl = "http://127.0.0.1:8000/catgame") {
        auto s = std::make_unique<startup::AppSettings>();
        s->ResourceMode = mode;
        s->CheckVersionUrl = std::move(checkVersionUrl);
        startup::AppSettings::SetInstance(std::move(s));
        BuildRoot();
        engine::GameObject* viewObject =
            engine::PrefabLoader::Instantiate(nlohmann::json::parse(boot_test::kViewDocument), root->GetTransform());
        viewRoot = viewObject->GetTransform();
        view = viewObject->GetComponent<startup::BuiltinViewComponent>();
        auto fakeNet = std::make_unique<framework_test::FakeHttpTransport>();
        // The raw pointer is taken before ownership moves to the web request component.
        net = fakeNet.get();
        // Requests stay pending until a test calls AnswerNext.
        net->serve = false;
        webRequest->SetTransport(std::move(fakeNet));
        // Package mode gets no fake updater, so updater must not be used after such a start.
        if (mode != ResourceMode::Package) {
            auto fake = std::make_unique<FakeUpdater>();
            updater = fake.get();
            resource->SetResourceUpdater(std::move(fake));
        }
        Step();
        std::vector<std::unique_ptr<framework::ProcedureBase>> list;
        list.push_back(std::make_unique<UpdateResourcesProcedure>());
        // The hand-over is the last procedure in these boots; reaching it is how InHandOver
        // recognises a completed update step.
        list.push_back(std::make_unique<startup::LoadHotfixDllProcedure>());
        procedure->Initialize(std::move(list));
        // In the updatable mode the request is made within this call, so net->requested can be
        // checked right after Start.
        procedure->StartProcedure<UpdateResourcesProcedure>();
    }
    // Answers the version request with this text.
    void Answer(const std::string& text) {
        // Guards against answering when the procedure never asked.
        ASSERT_FALSE(net->Pending().empty()) << "no version request";
        net->AnswerNext(true, std::vector<uint8_t>(text.begin(), text.end()));
        // Gives the response the frames it needs to reach the procedure.
        Step(2);
    }
    // A plain string literal would convert to either overload and be ambiguous, so callers with
    // raw text wrap it in std::string.
    void Answer(const nlohmann::json& doc) { Answer(doc.dump()); }

    // Takes an event from the pool, lets fill set its fields and dispatches it within the call, so
    // the bar and the log can be checked on the next line.
    template <class T, class Fill> void Fire(Fill fill) {
        T* e = framework::ReferencePool::Acquire<T>();
        fill(*e);
        events->FireNow(nullptr, e);
    }
    std::string TextOf(const char* path) {
        return viewRoot->Find(path)->GetGameObject()->GetComponent<engine::Text>()->GetText();
    }
    // Also false when a parent is inactive, whereas Shown looks just at the object's own flag.
    bool DialogShown() { return viewRoot->Find("Tips")->GetGameObject()->ActiveInHierarchy(); }
    bool Shown(const char* path) { return viewRoot->Find(path)->GetGameObject()->ActiveSelf(); }
    void Press(const char* button) {
        viewRoot->Find(button)->GetGameObject()->GetComponent<engine::Button>()->OnClick().Invoke();
    }
    std::string Bar() { return TextOf("Loading/Label"); }
    bool InHandOver() {
        // The cast gives null for another procedure and also when there is no current one, so both
        // read as false.
        return dynamic_cast<startup::LoadHotfixDllProcedure*>(procedure->CurrentProcedure()) != nullptr;
    }

    // These pointers do not own what they point to, and the view ones end with the root a test
    // destroys.
    engine::Transform* viewRoot = nullptr;
    startup::BuiltinViewComponent* view = nullptr;
    framework_test::FakeHttpTransport* net = nullptr;
    FakeUpdater* updater = nullptr;
    bool entered = false;
    // Only its address matters: it serves as user data that cannot belong to the procedure's own
    // request.
    const int someoneElse = 0;
};

TEST_F(UpdateResourcesProcedureTest, PackageModeInitialisesTheShippedResourcesWithoutNetworkOrDialog) {
    Start(ResourceMode::Package);
    EXPECT_FALSE(InHandOver());
    // The hand-over takes a few frames, and the entry point is called one step after it is
    // reached.
    Step(3);
    EXPECT_TRUE(InHandOver());
    Step();
    EXPECT_TRUE(entered);
    EXPECT_TRUE(net->requested.empty());
    EXPECT_FALSE(DialogShown());
    EXPECT_EQ(log.Count("<color=#2BD988>All Resource Completed!</color>"), 1);
    EXPECT_EQ(log.Count("当前为热更新模式"), 0);
}

TEST_F(UpdateResourcesProcedureTest, TheVersionFileIsAskedForWithTheBarAtZero) {
    Start(ResourceMode::Updatable);
    // Comparing the whole list also proves that just one request went out.
    EXPECT_EQ(net->requested, std::vector<std::string>{kVersionUri});
    EXPECT_EQ(log.Count("当前为热更新模式, Web请求最新版本号..."), 1);
    EXPECT_EQ(log.Count(std::string("请求版本信息地址:") + kVersionUri), 1);
    EXPECT_TRUE(Shown("Loading"));
    EXPECT_EQ(Bar(), "加载中...0%");
}

TEST_F(UpdateResourcesProcedureTest, ANewerAppVersionOffersTheUpdateWithTheKeysAsTexts) {
    // Versions compare part by part as numbers: 1.10 is newer than 1.9 although it sorts lower as
    // text. A missing part counts as lower than 0, so 1.2.0 is newer than 1.2. A version that
    // cannot be read, such as 1.2.x, or an empty one offers nothing.
    struct Row {
        const char* app;
        const char* last;
        bool offered;
    } rows[] = {{"1.9", "1.10", true},   {"1.2", "1.2.0", true},  {"1.2.3", "1.2.3", false},
                {"2.0", "1.9.9", false}, {"1.2", "1.2.x", false}, {"1.2", "", false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.app) + " vs " + r.last);
        Start(ResourceMode::Updatable);
        // Set after Start has run and before the answer, since the comparison happens when the
        // version file arrives.
        engine::Application::SetVersion(r.app);
        // The app version is also passed as the applicable one, so the resources apply and
        // CheckVersionList shows that the boot went on.
        Answer(Version(r.app, r.last));
        EXPECT_EQ(DialogShown(), r.offered);
        if (r.offered) {
            EXPECT_EQ(TextOf("Tips/Title"), "NEW VERSION!");
            // The content is the AppUpdateDesc of the version file.
            EXPECT_EQ(TextOf("Tips/Content"), "发现新版本");
            EXPECT_EQ(TextOf("Tips/Yes/Text"), "UPDATE");
            EXPECT_EQ(TextOf("Tips/No/Text"), "LATER");
            // While the offer is open the boot waits and the updater is not asked.
            EXPECT_FALSE(updater->Called("CheckVersionList 7"));
        } else {
            EXPECT_TRUE(updater->Called("CheckVersionList 7"));
        }
        // Clears this row's boot before the next Start builds another root.
        engine::GameObject::DestroyImmediate(root);
    }
    EXPECT_EQ(log.Count("版本号无法比较: 最新版本'1.2.x', 当前版本'1.2'; 按无新版本处理.", engine::LogLevel::Warning),
              1);
}

TEST_F(UpdateResourcesProcedureTest, LaterGoesOnUnlessTheUpdateIsForcedAndUpdateOpensOnlyWebAddresses) {
    Start(ResourceMode::Updatable);
    Answer(Version("0.1.0", "0.2"));
    // Declining an optional update continues with the resource check.
    Press("Tips/No");
    EXPECT_TRUE(updater->Called("CheckVersionList 7"));
    EXPECT_FALSE(framework::GameEntry::IsShuttingDown());
    engine::GameObject::DestroyImmediate(root);

    Start(ResourceMode::Updatable);
    nlohmann::json forced = Version("0.1.0", "0.2");
    forced["ForceUpdateApp"] = true;
    Answer(forced);
    // With ForceUpdateApp set, the same button ends the game instead of going on.
    Press("Tips/No");
    EXPECT_FALSE(updater->Called("CheckVersionList 7"));
    EXPECT_TRUE(framework::GameEntry::IsShuttingDown());
    // Lets the requested shutdown run before the next Start, in place of the DestroyImmediate used
    // above.
    Step();

    Start(ResourceMode::Updatable);
    Answer(Version("0.1.0", "0.2"));
    Press("Tips/Yes");
    EXPECT_EQ(log.Count("OpenURL (not opened in tests): https://store.example.com/catgame"), 1);
    EXPECT_TRUE(framework::GameEntry::IsShuttingDown());
    Step();

    Start(ResourceMode::Updatable);
    nlohmann::json sly = Version("0.1.0", "0.2");
    sly["AppUpdateUrl"] = "file:///home/player/.bashrc";
    Answer(sly);
    Press("Tips/Yes");
    // Still the one line from the previous run, so this address was not opened.
    EXPECT_EQ(log.Count("OpenURL"), 1);
    EXPECT_EQ(log.Count("AppUpdateUrl 'file:///home/player/.bashrc' is not an http or https address; it is not opened.",
                        engine::LogLevel::Warning),
              1);
    // The shutdown follows the button even when the address is refused.
    EXPECT_TRUE(framework::GameEntry::IsShuttingDown());
}

TEST_F(UpdateResourcesProcedureTest, ResourcesThatApplyCheckTheListThoseThatDontGoStraightToVerification) {
    Start(ResourceMode::Updatable);
    engine::Application::SetVersion("1.0.1");
    // The applicable versions are separated by a bar and trimmed, so " 1.0.1 " matches app version
    // 1.0.1. The last app version equals it too, which keeps the offer dialog away.
    Answer(Version("1.0.0| 1.0.1 ", "1.0.1"));
    // The prefix is set before the list is checked, and 10 to 13 arrive as length, hash,
    // compressed length and compressed hash.
    EXPECT_EQ(updater->calls, (std::vector<std::string>{std::string("SetUpdatePrefixUri ") + kPrefix,
                                                        "CheckVersionList 7", "UpdateVersionList 10 11 12 13"}));
    EXPECT_EQ(log.Count(std::string("资源服务器地址:") + kPrefix), 1);
    EXPECT_EQ(log.Count("是否存需要更新资源:NeedUpdate"), 1);
    EXPECT_EQ(log.Count("更新资源列表文件..."), 1);
    updater->list.UpdateVersionListSuccess("rw/VersionList.txt", "uri");
    EXPECT_EQ(updater->calls.back(), "CheckResources"); // no verification after a fresh list
    EXPECT_FALSE(updater->Called("VerifyResources"));
    engine::GameObject::DestroyImmediate(root);

    Start(ResourceMode::Updatable);
    // 1.0.2 is not in the applicable list. It is newer than the last app version 1.0.1, so no
    // dialog gets in the way and the procedure goes straight to verification.
    engine::Application::SetVersion("1.0.2");
    Answer(Version("1.0.0| 1.0.1 ", "1.0.1"));
    EXPECT_FALSE(updater->Called("CheckVersionList 7"));
    EXPECT_EQ(log.Count("资源不适用当前客户端版本, 已跳过更新"), 1);
    ASSERT_EQ(updater->calls.back(), "VerifyResources");
    updater->verify(true);
    EXPECT_EQ(log.Count("资源验证完成, 验证结果:True"), 1);
    EXPECT_EQ(updater->calls.back(), "CheckResources");
}

TEST_F(UpdateResourcesProcedureTest, AnUpToDateListIsVerifiedAndNothingToUpdateLeavesTheBarAlone) {
    Start(ResourceMode::Updatable);
    // Has to follow Start, which creates the updater, and precede Answer, which triggers the
    // check.
    updater->versionList = CheckVersionListResult::UpToDate;
    Answer(Version());
    EXPECT_EQ(log.Count("是否存需要更新资源:UpToDate"), 1);
    ASSERT_EQ(updater->calls.back(), "VerifyResources");
    // A value no step would set by itself, so a reset or a jump to 100% would be noticed.
    view->SetLoadingProgress(0.37f);
    // A failed verification is logged but still leads on to the resource check.
    updater->verify(false);
    EXPECT_EQ(log.Count("资源验证完成, 验证结果:False"), 1);
    ASSERT_EQ(updater->calls.back(), "CheckResources");
    // The third argument is the number of files to update; at 0 the update request is skipped.
    updater->check(0, 0, 0, 0, 0);
    EXPECT_EQ(log.Count("资源已是最新,无需更新."), 1);
    EXPECT_EQ(Bar(), "加载中...37%");
    EXPECT_FALSE(updater->Called("UpdateResources"));
    Step(2);
    EXPECT_TRUE(InHandOver());
}

TEST_F(UpdateResourcesProcedureTest, TheBarShowsTheShareOfCompressedBytesReceived) {
    using namespace framework;
    Start(ResourceMode::Updatable);
    updater->versionList = CheckVersionListResult::UpToDate;
    Answer(Version());
    updater->verify(true);
    // Two files with 400 compressed bytes in total. The bar divides by this last argument, not by
    // the 900 before it.
    updater->check(0, 0, 2, 900, 400);
    EXPECT_EQ(log.Count(std::string("需要更新资源个数:2,资源大小:400,下载地址:") + kPrefix), 1);
    ASSERT_EQ(updater->calls.back(), "UpdateResources");
    auto start = [&](const char* name) {
        Fire<ResourceUpdateStartEventArgs>([&](auto& e) {
            e.Name = name;
            // Splits the total of 400 into 100 for a and 300 for b.
            e.CompressedLength = name[0] == 'a' ? 100 : 300;
        });
    };
    auto changed = [&](const char* name, int length) {
        Fire<ResourceUpdateChangedEventArgs>([&](auto& e) {
            e.Name = name;
            e.CurrentLength = length;
        });
    };
    auto failure = [&](const char* name, int retry) {
        Fire<ResourceUpdateFailureEventArgs>([&](auto& e) {
            e.Name = name;
            e.DownloadUri = "https://cdn/b";
            e.RetryCount = retry;
            // The retry limit the failure line is judged by: retry 0 of 3 is logged as a warning,
            // retry 3 of 3 as an error.
            e.TotalRetryCount = 3;
            e.ErrorMessage = "HTTP 503";
        });
    };
    start("a");
    start("b");
    Fire<ResourceUpdateSuccessEventArgs>([](auto& e) {
        e.Name = "a";
        e.CompressedLength = 100;
    });
    EXPECT_EQ(log.Count("Download 'a' success."), 1);
    // File a is complete: 100 of 400.
    EXPECT_EQ(Bar(), "加载中...25%");
    changed("b", 100);
    // 100 from a and 100 so far from b make 200 of 400.
    EXPECT_EQ(Bar(), "加载中...50%");
    failure("b", 0); // retries left: its share drops out
    EXPECT_EQ(log.Count("Download 'b' failure from 'https://cdn/b' with error message 'HTTP 503', retry count '0'.",
                        engine::LogLevel::Warning),
              1);
    EXPECT_EQ(Bar(), "加载中...25%");
    start("b"); // the retry starts again at 0
    changed("b", 200);
    // 100 from a and 200 from b make 300 of 400. Had the 100 bytes of the failed attempt stayed
    // in, the bar would read 100%.
    EXPECT_EQ(Bar(), "加载中...75%");
    log.ExpectError("Download 'b' failure");
    failure("b", 3); // the last one only logs
    EXPECT_EQ(Bar(), "加载中...75%");
    EXPECT_EQ(log.Count("retry count '3'.", engine::LogLevel::Error), 1);
    // A file that was never started must not add to the sum; counting its 50 bytes would move the
    // bar beyond 75%.
    changed("nobody", 50);
    EXPECT_EQ(Bar(), "加载中...75%");

    log.ExpectError("Update resources complete with errors.");
    // The overall result is false, so the procedure reports the error and does not hand over.
    updater->update("", false);
    Step(3);
    EXPECT_FALSE(InHandOver()); // the boot stops there
}

TEST_F(UpdateResourcesProcedureTest, ASuccessfulUpdateHandsOverAndAnEmptyTotalNeverDivides) {
    using namespace framework;
    Start(ResourceMode::Updatable);
    updater->versionList = CheckVersionListResult::UpToDate;
    Answer(Version());
    updater->verify(true);
    // One file to update but a compressed total of 0, so a share would be 0 divided by 0. The bar
    // is expected to keep the 20% set below.
    updater->check(0, 0, 1, 0, 0); // one empty file
    view->SetLoadingProgress(0.2f);
    Fire<ResourceUpdateStartEventArgs>([](auto& e) { e.Name = "empty.txt"; });
    Fire<ResourceUpdateSuccessEventArgs>([](auto& e) { e.Name = "empty.txt"; });
    EXPECT_EQ(Bar(), "加载中...20%");
    updater->update("", true);
    EXPECT_EQ(log.Count("Update resources complete!"), 1);
    Step(3);
    EXPECT_TRUE(InHandOver());
}

TEST_F(UpdateResourcesProcedureTest, AFailedRequestOffersRetryAndEnterAndIgnoresOtherRequests) {
    Start(ResourceMode::Updatable);
    // Both foreign events carry the procedure's own address, so only the user data tells them
    // apart from its request.
    Fire<framework::WebRequestFailureEventArgs>([&](auto& e) {
        e.WebRequestUri = kVersionUri;
        e.ErrorMessage = "not mine";
        e.UserData = &someoneElse;
    });
    Fire<framework::WebRequestSuccessEventArgs>([&](auto& e) {
        e.WebRequestUri = kVersionUri;
        // A JSON object, so a procedure that took this response for its own would act on it.
        e.SetWebResponseBytes({'{', '}'});
        e.UserData = &someoneElse;
    });
    EXPECT_FALSE(DialogShown());
    EXPECT_TRUE(updater->calls.empty());

    log.ExpectError("请求资源版本失败!");
    net->AnswerNext(false, {}, "Failed to connect to 127.0.0.1 port 8000");
    Step(2);
    EXPECT_EQ(log.Count(std::string("<color=#F22E2E>请求资源版本失败! uri:") + kVersionUri +
                            ", error:Failed to connect to 127.0.0.1 port 8000</color>",
                        engine::LogLevel::Error),
              1);
    ASSERT_TRUE(DialogShown());
    EXPECT_EQ(TextOf("Tips/Title"), "OOPS!");
    EXPECT_EQ(TextOf("Tips/Content"), "Server unreachable or network unstable.");
    EXPECT_EQ(TextOf("Tips/Yes/Text"), "Retry");
    EXPECT_EQ(TextOf("Tips/No/Text"), "Enter");

    // Moves the bar off zero, so the check after Retry proves that the procedure resets it.
    view->SetLoadingProgress(0.5f);
    Press("Tips/Yes");
    // The list keeps the first request, so 2 means that Retry sent one more.
    EXPECT_EQ(net->requested.size(), 2u);
    EXPECT_EQ(Bar(), "加载中...0%");

    net->AnswerNext(false, {}, "timeout");
    Step(2);
    // Enter goes on without a version file: the version list is not checked and the local
    // resources are verified directly.
    Press("Tips/No");
    EXPECT_EQ(updater->calls, std::vector<std::string>{"VerifyResources"}); // the prefix stays
    EXPECT_EQ(updater->prefix, "https://old.example.com/catgame");
    updater->verify(true);
    updater->check(0, 0, 0, 0, 0);
    Step(3);
    EXPECT_TRUE(InHandOver());
}

TEST_F(UpdateResourcesProcedureTest, ABadVersionFileIsAFailedRequestNeverACrash) {
    // In turn: text that is not JSON, JSON that is no object, a number given as a string, a number
    // beyond 32 bits, a flag given as a string, and two prefixes that are not https.
    const char* texts[] = {
        "<html>502 Bad Gateway</html>",         "[1,2,3]",
        R"({"InternalResourceVersion":"7"})",   R"({"InternalResourceVersion":4294967296})",
        R"({"ForceUpdateApp":"yes"})",          R"({"UpdatePrefixUri":"http://cdn.example.com/catgame"})",
        R"({"UpdatePrefixUri":"file:///etc"})",
    };
    log.ExpectError("请求资源版本失败!");
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        Start(ResourceMode::Updatable);
        Answer(std::string(text));
        EXPECT_TRUE(DialogShown());
        EXPECT_EQ(TextOf("Tips/Title"), "OOPS!");
        // 0 is what a version would become if a bad field fell back to a default, or if
        // 4294967296, which is 2 to the 32nd, were cut to 32 bits.
        EXPECT_FALSE(updater->Called("CheckVersionList 0"));
        engine::GameObject::DestroyImmediate(root);
    }
    // Two of the texts fail on the prefix, one with http and one with file.
    EXPECT_EQ(
        log.Count("error:version.json is not valid: UpdatePrefixUri is not an https address", engine::LogLevel::Error),
        2);
    EXPECT_EQ(log.Count("error:version.json is not valid: InternalResourceVersion is out of the 32-bit range",
                        engine::LogLevel::Error),
              1);
}

TEST_F(UpdateResourcesProcedureTest, ATextWithNoObjectStopsTheBootWithTheErrorLine) {
    log.ExpectError("热更失败: 解析version.json信息失败!");
    Start(ResourceMode::Updatable);
    // Surrounding spaces and null are valid JSON but hold no object. Unlike the array in the test
    // above, this stops the boot without a dialog, so there is no retry.
    Answer(std::string("  null "));
    EXPECT_EQ(log.Count("<color=#F22E2E>热更失败: 解析version.json信息失败!</color>", engine::LogLevel::Error), 1);
    EXPECT_FALSE(DialogShown());
    EXPECT_TRUE(updater->calls.empty());
    // More frames show that the boot stays stopped and is not merely slow.
    Step(3);
    EXPECT_FALSE(InHandOver());
}

TEST_F(UpdateResourcesProcedureTest, AnAddressThatIsNotHttpsIsNeverAskedAndOffersTheDialog) {
    log.ExpectError("请求资源版本失败!");
    // Plain http to a host that is not the loopback address. The check is made on entering the
    // procedure, so the dialog is up without a step or an answer.
    Start(ResourceMode::Updatable, "http://cdn.example.com/catgame");
    EXPECT_TRUE(net->requested.empty());
    EXPECT_EQ(log.Count("请求资源版本失败! uri:http://cdn.example.com/catgame/Android/version.json, error:the version "
                        "check address is not https",
                        engine::LogLevel::Error),
              1);
    EXPECT_TRUE(DialogShown());
}

TEST_F(UpdateResourcesProcedureTest, AFailedVersionListStopsTheBootWithTheFatalLine) {
    log.ExpectError("UpdateVersionListFailed");
    Start(ResourceMode::Updatable);
    // The fake reports NeedUpdate by default, so this answer leads to UpdateVersionList and fills
    // the list callbacks used next.
    Answer(Version());
    updater->list.UpdateVersionListFailure("https://cdn/VersionList.dat", "HTTP 404");
    EXPECT_EQ(log.Count("UpdateVersionListFailed, downloadUri:https://cdn/VersionList.dat, errorMessage:HTTP 404",
                        engine::LogLevel::Fatal),
              1);
    // Without a fresh list there is nothing to check the resources against, so the procedure must
    // not go on to that call.
    EXPECT_FALSE(updater->Called("CheckResources"));
    Step(3);
    EXPECT_FALSE(InHandOver());
}

} // namespace
