/*
 * Drives a UIComponent through opening, covering, pausing, closing, pooling, failure and shutdown
 * in a small scene built by the fixture. Two prefabs carry a form logic that logs its hooks to
 * g_Trace, while event handlers write to heard and messages, so hook order and event order are
 * compared separately. Requests go in through OpenUIForm and CloseUIForm, and Step then runs the
 * frames in which loads finish and queued events go out. Tests about a later action clear the logs
 * first, so that the setup doesn't show up in the comparison.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <string>
#include <vector>

#include "engine/assets/Serialization.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "framework/core/FrameworkError.h"
#include "framework/event/EventComponent.h"
#include "framework/helpers/HelperFactory.h"
#include "framework/objectpool/ObjectPoolComponent.h"
#include "framework/resource/ResourceComponent.h"
#include "framework/ui/UIComponent.h"
#include "framework/ui/UIEvents.h"
#include "framework/ui/UIFormLogic.h"
#include "support/FrameworkTestSupport.h"
#include "support/TestSupport.h"

using namespace framework;

namespace {

// The forms are created from prefabs, not by the tests, so they log to this global. The fixture
// empties it at both ends to keep one test's lines out of the next.
std::vector<std::string> g_Trace;

// A form logic that writes every hook it hears as "<object> <hook>".
class TraceForm : public UIFormLogic {
public:
    TraceForm() = default;
    TraceForm(const TraceForm&) = default;
    void OnInit(const std::any& u) override {
        UIFormLogic::OnInit(u);
        Note("init");
    }
    void OnOpen(const std::any& u) override {
        UIFormLogic::OnOpen(u);
        // The pointer form of any_cast gives null instead of throwing when the data is empty or
        // not an int. So std::any(7) logs "open 7", and a form opened without data logs just
        // "open".
        const int* tag = std::any_cast<int>(&u);
        Note(tag ? "open " + std::to_string(*tag) : "open");
    }
    void OnClose(bool shutdown, const std::any& u) override {
        UIFormLogic::OnClose(shutdown, u);
        Note(shutdown ? "close shutdown" : "close");
    }
    void OnRecycle() override { Note("recycle"); }
    void OnPause() override {
        UIFormLogic::OnPause();
        Note("pause");
    }
    void OnResume() override {
        UIFormLogic::OnResume();
        Note("resume");
    }
    void OnCover() override { Note("cover"); }
    void OnReveal() override { Note("reveal"); }
    // Only the form's own depth is logged. The traces expect 1 for the lowest form in a group and
    // 2 for the one above it.
    void OnDepthChanged(int group, int own) override { Note("depth " + std::to_string(own)); }
    void OnUpdate(float, float) override { ++updates; }
    // The prefix is the object's name, which the expected traces take from the "name" key of the
    // prefab, as in "Dialog init".
    void Note(const std::string& what) { g_Trace.push_back(GetName() + " " + what); }
    int updates = 0;
};

// A UI group helper that only remembers its depth.
class DepthHelper : public engine::Behaviour, public IUIGroupHelper {
public:
    void SetDepth(int d) override { depth = d; }
    // Starts at a value that no test sets, so reading 300 later proves that the group really
    // handed its depth over.
    int depth = -1;
};

// Knows a single group helper name and offers no text, JSON or localization helper. It is
// installed as the global factory by the one test that checks group helpers.
class OneHelperFactory final : public IHelperFactory {
public:
    std::unique_ptr<ITextHelper> CreateTextHelper(std::string_view) override { return nullptr; }
    std::unique_ptr<IJsonHelper> CreateJsonHelper(std::string_view) override { return nullptr; }
    std::unique_ptr<ILocalizationHelper> CreateLocalizationHelper(std::string_view) override { return nullptr; }
    IUIGroupHelper* AddUIGroupHelper(engine::GameObject& group, std::string_view name) override {
        // Other names take the base class's path, which is how the unknown name "Nonsense" gets
        // tested with this factory still installed.
        if (name != "DepthHelper") return IHelperFactory::AddUIGroupHelper(group, name);
        return group.AddComponent<DepthHelper>();
    }
};

// The files are written as "UI/..." below the temporary asset root but requested with the
// "Assets/ZIVAvav/" prefix, so the two spellings must stay in step.
constexpr const char* kDialog = "Assets/ZIVAvav/UI/Dialog.prefab";
constexpr const char* kPanel = "Assets/ZIVAvav/UI/Panel.prefab";

class UIComponentTest : public testing_support::EngineTest {
protected:
    UIComponentTest() {
        g_Trace.clear();
        // The prefabs refer to the component by this string, so it has to be registered before one
        // of them is loaded.
        engine::ComponentRegistry::Register<TraceForm>("TraceForm");
        // The prefab cache is static and both tests and fixture reuse the same paths. Clearing it
        // here and in the destructor keeps prefabs loaded by one test from serving another.
        engine::PrefabLoader::ClearCache();
        assets.Write("UI/Dialog.prefab", R"({"name":"Dialog","rect":true,"components":[{"type":"TraceForm"}]})");
        assets.Write("UI/Panel.prefab", R"({"name":"Panel","rect":true,"components":[{"type":"TraceForm"}]})");
        root = framework_test::MakeRoot();
        events = framework_test::AddOnChild<EventComponent>(root, "Event");
        framework_test::AddOnChild<ObjectPoolComponent>(root, "ObjectPool");
        framework_test::AddOnChild<ResourceComponent>(root, "Resource");
        ui = framework_test::AddOnChild<UIComponent>(root, "UI");
        // The canvas is created before the first group is added, because group objects are placed
        // under it. The group helper test checks that parent by name.
        engine::GameObject::Create("Canvas", ui->GetTransform(), engine::GameObject::TransformKind::Rect)
            ->AddComponent<engine::Canvas>();
        ui->AddUIGroup("Dialog", 200);
        // Each handler casts the arguments to the class whose id it subscribed to, so an id and
        // its cast must be changed together.
        events->Subscribe(
            OpenUIFormSuccessEventArgs::EventId(), EventHandler([this](const void*, const GameEventArgs& e) {
                heard.push_back("opened " + std::to_string(static_cast<const OpenUIFormSuccessEventArgs&>(e).SerialId));
            }));
        events->Subscribe(OpenUIFormFailureEventArgs::EventId(),
                          EventHandler([this](const void*, const GameEventArgs& e) {
                              auto& f = static_cast<const OpenUIFormFailureEventArgs&>(e);
                              // One event type reports both real failures and forms closed while
                              // loading. The Cancelled flag is what tells them apart in the log.
                              heard.push_back((f.Cancelled ? "cancelled " : "failed ") + std::to_string(f.SerialId));
                              messages.push_back(f.ErrorMessage);
                          }));
        events->Subscribe(CloseUIFormCompleteEventArgs::EventId(),
                          EventHandler([this](const void*, const GameEventArgs& e) {
                              auto& c = static_cast<const CloseUIFormCompleteEventArgs&>(e);
                              heard.push_back("closed " + std::to_string(c.SerialId) + " " + c.UIGroupName);
                          }));
        Step();
    }
    ~UIComponentTest() override {
        g_Trace.clear();
        engine::PrefabLoader::ClearCache();
    }
    // Gives null when no open form has this serial id. The static cast holds because both prefabs
    // carry a TraceForm as their logic.
    TraceForm* Logic(int serialId) const {
        UIForm* f = ui->GetUIForm(serialId);
        return f ? static_cast<TraceForm*>(f->Logic()) : nullptr;
    }

    framework_test::TempAssetRoot assets;
    // The fixture's destructor leaves this pointer alone, so a test may destroy the root itself,
    // as the shutdown test does.
    engine::GameObject* root = nullptr;
    EventComponent* events = nullptr;
    UIComponent* ui = nullptr;
    std::vector<std::string> heard;
    // Filled only by the failure handler, so index 0 is the text of the first failure or
    // cancellation, whatever else is in heard.
    std::vector<std::string> messages;
};

TEST_F(UIComponentTest, AFormOpensWhenItsAssetHasLoadedAndTheSuccessEventFollows) {
    int first = ui->OpenUIForm(kDialog, "Dialog", false, std::any(7));
    int second = ui->OpenUIForm(kPanel, "Dialog");
    EXPECT_EQ(second, first + 1);
    EXPECT_TRUE(ui->IsLoadingUIForm(first));
    EXPECT_TRUE(ui->IsLoadingUIForm(kDialog));
    EXPECT_FALSE(ui->HasUIForm(first));
    // Requesting a form runs no hook. Even init waits until the asset has arrived.
    EXPECT_TRUE(g_Trace.empty());
    Step(2);
    EXPECT_FALSE(ui->IsLoadingUIForm(first));
    ASSERT_TRUE(ui->HasUIForm(first));
    EXPECT_EQ(ui->GetUIForm(first)->UIFormAssetName(), kDialog);
    // The first form goes through init, open and depth before the second one starts. "Dialog
    // cover" comes last because the first form is covered only once the panel has taken its place
    // above it.
    EXPECT_EQ(g_Trace, (std::vector<std::string>{"Dialog init", "Dialog open 7", "Dialog depth 1", "Panel init",
                                                 "Panel open", "Panel depth 2", "Dialog cover"}));
    EXPECT_EQ(heard, (std::vector<std::string>{"opened " + std::to_string(first), "opened " + std::to_string(second)}));
    EXPECT_EQ(ui->GetUIGroup("Dialog")->CurrentUIForm(), ui->GetUIForm(second));
}

TEST_F(UIComponentTest, ClosingTheTopFormRevealsTheOneBelowAndRecyclesAtTheNextUpdate) {
    int a = ui->OpenUIForm(kDialog, "Dialog");
    int b = ui->OpenUIForm(kPanel, "Dialog");
    // Loads land within a time budget a frame, so a slow (instrumented) build may need more frames.
    for (int i = 0; i < 200 && !(ui->HasUIForm(a) && ui->HasUIForm(b)); ++i) Step();
    Step(); // the open events, queued to the next update
    g_Trace.clear();
    heard.clear();
    ui->CloseUIForm(b);
    EXPECT_FALSE(ui->HasUIForm(b));
    // Close and reveal have already run when CloseUIForm returns, with no frame in between. The
    // recycle hook is absent here because it belongs to a later update.
    EXPECT_EQ(g_Trace, (std::vector<std::string>{"Panel close", "Dialog reveal"}));
    Step(2);
    EXPECT_EQ(g_Trace.back(), "Panel recycle");
    // The close event is queued as well, and it carries the group's name along with the serial id.
    EXPECT_EQ(heard, (std::vector<std::string>{"closed " + std::to_string(b) + " Dialog"}));
    EXPECT_TRUE(ui->HasUIForm(a));
    EXPECT_EQ(engine::GameObject::Find("Panel"), nullptr); // hidden, waiting in the pool
}

TEST_F(UIComponentTest, AClosedInstanceOpensAgainAtOnceWithoutANewInit) {
    int a = ui->OpenUIForm(kDialog, "Dialog");
    Step(2);
    // Remembered so that the reopened form can be shown to use the very same object rather than an
    // equal copy.
    engine::GameObject* instance = ui->GetUIForm(a)->Handle();
    ui->CloseUIForm(a);
    // Recycling happens in the update after the close, so this frame has to pass before the
    // instance can be taken up again.
    Step();
    g_Trace.clear();
    int again = ui->OpenUIForm(kDialog, "Dialog", false, std::any(3));
    // A pooled instance needs no load, so the form is already open when OpenUIForm returns. The
    // trace has no "Dialog init", yet the new user data 3 still reaches the open hook.
    EXPECT_FALSE(ui->IsLoadingUIForm(again));
    ASSERT_TRUE(ui->HasUIForm(again));
    EXPECT_EQ(ui->GetUIForm(again)->Handle(), instance);
    EXPECT_TRUE(instance->ActiveSelf());
    EXPECT_EQ(g_Trace, (std::vector<std::string>{"Dialog open 3", "Dialog depth 1"}));
}

TEST_F(UIComponentTest, AFormClosedWhileLoadingNeverOpensAndItsCancellationIsReported) {
    int a = ui->OpenUIForm(kDialog, "Dialog");
    ui->CloseUIForm(a);
    EXPECT_FALSE(ui->IsLoadingUIForm(a));
    // Four frames leave time for the load to finish after the close, so a late asset would show up
    // as a hook or an object.
    Step(4);
    EXPECT_FALSE(ui->HasUIForm(a));
    EXPECT_TRUE(g_Trace.empty());
    EXPECT_EQ(engine::GameObject::Find("Dialog"), nullptr);
    // The cancelled form gives neither an "opened" nor a "closed" line, since it never became an
    // open form.
    EXPECT_EQ(heard, (std::vector<std::string>{"cancelled " + std::to_string(a)}));
    EXPECT_EQ(messages[0], std::string("UI form '") + kDialog + "' was closed while it was loading.");
}

TEST_F(UIComponentTest, AMissingAssetFailsWithTheLoadersReason) {
    int a = ui->OpenUIForm("Assets/ZIVAvav/UI/Gone.prefab", "Dialog");
    // A missing asset is found out during loading, so it is reported through the failure event and
    // not as an exception from OpenUIForm.
    Step(2);
    EXPECT_FALSE(ui->IsLoadingUIForm(a));
    EXPECT_EQ(heard, (std::vector<std::string>{"failed " + std::to_string(a)}));
    EXPECT_EQ(messages[0], "Can not load asset 'Assets/ZIVAvav/UI/Gone.prefab': it does not exist.");
}

TEST_F(UIComponentTest, BadRequestsThrowTheFrameworkError) {
    // Runs a callable and returns the text of the FrameworkError it throws. A call that throws
    // nothing gives a string matching no expected message, and an exception of another type leaves
    // the lambda and fails the test.
    auto message = [](auto&& f) {
        try {
            f();
        } catch (const FrameworkError& e) {
            return std::string(e.what());
        }
        return std::string("nothing thrown");
    };
    EXPECT_EQ(message([&] { ui->OpenUIForm(kDialog, "Nowhere"); }), "UI group 'Nowhere' is not exist.");
    EXPECT_EQ(message([&] { ui->OpenUIForm("", "Dialog"); }), "UI form asset name is invalid.");
    EXPECT_EQ(message([&] { ui->CloseUIForm(42); }), "Can not find UI form '42'.");
}

TEST_F(UIComponentTest, AFormThatPausesCoveredFormsStopsTheirStepsUntilItCloses) {
    int a = ui->OpenUIForm(kDialog, "Dialog");
    Step(2);
    int updatesBefore = Logic(a)->updates;
    EXPECT_GT(updatesBefore, 0);
    // The third argument asks the panel to pause the forms it covers. Forms opened without it only
    // cover the one below, which stays unpaused.
    int b = ui->OpenUIForm(kPanel, "Dialog", true);
    Step(2);
    g_Trace.clear();
    // Taken after the panel has had two frames to load, so this is the count at which the dialog
    // stopped. Three more frames must leave it unchanged.
    int paused = Logic(a)->updates;
    Step(3);
    EXPECT_EQ(Logic(a)->updates, paused);
    EXPECT_FALSE(ui->GetUIForm(a)->Handle()->ActiveSelf()); // a paused form is hidden
    ui->CloseUIForm(b);
    // The dialog had been both paused and covered. Both are undone inside CloseUIForm, with resume
    // before reveal.
    EXPECT_EQ(g_Trace, (std::vector<std::string>{"Panel close", "Dialog resume", "Dialog reveal"}));
    EXPECT_TRUE(ui->GetUIForm(a)->Handle()->ActiveSelf());
    Step();
    EXPECT_EQ(Logic(a)->updates, paused + 1);
}

TEST_F(UIComponentTest, ReleasingTheIdleInstancesDestroysClosedForms) {
    int a = ui->OpenUIForm(kDialog, "Dialog");
    Step(2);
    // A Ref turns false once its object is destroyed, so it can be tested afterwards, which a
    // plain pointer would not allow.
    engine::Ref<engine::GameObject> instance(ui->GetUIForm(a)->Handle());
    ui->CloseUIForm(a);
    Step();
    ASSERT_NE(ui->InstancePool(), nullptr);
    // The pool still counts the instance after the close, so it is idle there and open to release.
    EXPECT_EQ(ui->InstancePool()->Count(), 1);
    ui->InstancePool()->ReleaseAllUnused();
    Step();
    EXPECT_FALSE(instance);
    ui->OpenUIForm(kDialog, "Dialog");
    Step(2);
    // The trace is not cleared in this test, so the two inits are one for the first instance and
    // one for its replacement. Reuse from the pool would have left the count at 1.
    EXPECT_EQ(std::count(g_Trace.begin(), g_Trace.end(), "Dialog init"), 2); // a new instance
}

TEST_F(UIComponentTest, ShuttingDownClosesOpenFormsWithTheShutdownFlagAndNoEvents) {
    ui->OpenUIForm(kDialog, "Dialog");
    Step(2);
    // The "opened" event has been delivered by now and must not be mistaken for one sent during
    // shutdown.
    heard.clear();
    g_Trace.clear();
    // The event component sits under the same root and goes down with it. The form still hears its
    // close hook, with the shutdown flag set.
    engine::GameObject::Destroy(root);
    Step();
    EXPECT_EQ(g_Trace, (std::vector<std::string>{"Dialog close shutdown"}));
    EXPECT_TRUE(heard.empty());
}

TEST_F(UIComponentTest, AGroupGetsTheHelperTheSceneNamesAndItsDepth) {
    OneHelperFactory factory;
    // Kept so that the last line can put it back, since the local factory lives only as long as
    // this test.
    IHelperFactory* previous = HelperFactory::Get();
    HelperFactory::Set(&factory);
    engine::PrefabContext context(nullptr);
    // The helper name has to be set before AddUIGroup, which uses it while creating the group.
    ui->Deserialize(nlohmann::json{{"uiGroupHelperTypeName", "DepthHelper"}}, context);
    ASSERT_TRUE(ui->AddUIGroup("Tips", 300));
    // A second group of the same name is turned down with false instead of an exception. The depth
    // of 300 checked below also shows that the rejected 1 was not applied.
    EXPECT_FALSE(ui->AddUIGroup("Tips", 1));
    auto* helper = dynamic_cast<DepthHelper*>(ui->GetUIGroup("Tips")->Helper());
    ASSERT_NE(helper, nullptr);
    EXPECT_EQ(helper->depth, 300);
    ui->GetUIGroup("Tips")->SetDepth(310);
    EXPECT_EQ(helper->depth, 310);
    EXPECT_EQ(ui->GetUIGroup("Tips")->Handle()->GetName(), "UI Group - Tips");
    EXPECT_EQ(ui->GetUIGroup("Tips")->Handle()->GetTransform()->GetParent()->GetName(), "Canvas");

    // The expected error is announced before the call that logs it. An unknown helper name doesn't
    // stop the group from being made, it only leaves it without a helper.
    log.ExpectError("Can not find UI group helper type 'Nonsense'.");
    ui->Deserialize(nlohmann::json{{"uiGroupHelperTypeName", "Nonsense"}}, context);
    ASSERT_TRUE(ui->AddUIGroup("Other", 5));
    EXPECT_EQ(ui->GetUIGroup("Other")->Helper(), nullptr);
    HelperFactory::Set(previous);
}

} // namespace
