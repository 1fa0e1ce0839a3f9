/*
 * Starts awaits for forms, entities, assets, data tables, web requests and scenes, runs frames
 * with Step so the engine can answer, and then checks how the returned task ended. A task runs
 * from the call that makes it up to its first wait, so what is true before Step shows which
 * answers come at once. AwaitExtension's PendingCount is shared by the awaits, and a test that
 * ends with it at 0 proves that nothing was left waiting. Web results are pooled objects, so small
 * coroutines copy their fields in the continuation. HeldTransport lets a test choose when a
 * transfer ends, while WebAwaitTest uses a real local server.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "data/tables/rows/SoundTable.h"
#include "data/tables/rows/UITable.h"
#include "engine/render/Texture2D.h"
#include "framework/core/FrameworkError.h"
#include "framework/resource/Asset.h"
#include "framework/scene/SceneComponent.h"
#include "framework/ui/UIEvents.h"
#include "framework/webrequest/WebRequestComponent.h"
#include "shell/await/AwaitExtension.h"
#include "support/EntityTestSupport.h"
#include "support/FormsTestSupport.h"
#include "support/LocalHttpServer.h"
#include "support/TempFolder.h"

using namespace shell;
using entity_test::SampleEntity;

namespace {

// Rethrowing is how the message is got out of the pointer. The pointer must not be null, so the
// tests assert IsFaulted before they call this. An exception that is not a std::exception passes
// through and fails the test.
std::string ErrorOf(const std::exception_ptr& e) {
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        return ex.what();
    }
    return {};
}

// A transport whose transfers end when the test says so.
class HeldTransport final : public framework::IHttpTransport {
public:
    // Ids count up from 1 in each transport, so a test can name the first started transfer as 1
    // and the next as 2. Progress is dropped.
    uint64_t Start(framework::HttpRequest request, Done done, Progress) override {
        held[++next] = std::move(done);
        return next;
    }
    // Erasing the callback means the request gets no answer. The result is false for an unknown id
    // and for one that Finish has already moved out of held.
    bool Cancel(uint64_t id) override { return held.erase(id) > 0; }
    void Poll() override {
        // The list is taken aside before the callbacks run. A callback that finishes another
        // transfer then adds to the member, not to the list being walked, and that answer goes out
        // with the next Poll.
        auto ready = std::move(finished);
        // A moved-from vector has no promised content, so it is emptied explicitly. Otherwise an
        // answer could be given twice.
        finished.clear();
        for (auto& [done, result] : ready) done(result);
    }
    // Transfers that are finished but not yet polled are no longer counted.
    int ActiveCount() const override { return static_cast<int>(held.size()); }
    // Only queues the answer: the callback runs in the next Poll, as it would with a real
    // transport. The id must still be held, because held[id] would insert an empty callback for an
    // unknown one.
    void Finish(uint64_t id, bool ok, std::string body) {
        framework::HttpResult r;
        r.Ok = ok;
        r.Status = ok ? 200 : 404;
        r.Body.assign(body.begin(), body.end());
        r.ErrorMessage = ok ? "" : "HTTP 404";
        finished.emplace_back(std::move(held[id]), std::move(r));
        held.erase(id);
    }
    std::map<uint64_t, Done> held;
    std::vector<std::pair<Done, framework::HttpResult>> finished;
    uint64_t next = 0;
};

// The base fixture supplies ui, entities, resource, tables and assets. The constructor adds what
// the entity awaits need and subscribes to the events, which must happen before the first await
// for an answer to reach its task.
class AwaitExtensionTest : public forms_test::FormsTest {
protected:
    AwaitExtensionTest() {
        entity_test::RegisterStandIns();
        entities->AddEntityGroup("Level", 60, 2, 300, 0);
        assets.Write("Prefabs/Entity/Level1.prefab", R"({"name":"Level1"})");
        AwaitExtension::SubscribeEvent();
        AwaitExtension::SubscribeEvent(); // twice changes nothing
    }
};

// Writes "none" when the await gives a null form, so the note also tells that the coroutine
// resumed. The notes vector is held by reference and must outlive the coroutine.
kit::Task<void> OpenAndNote(framework::UIComponent* ui, UIViews view, std::vector<std::string>& notes) {
    framework::UIFormLogic* form = co_await AwaitExtension::OpenUIFormAwait(ui, view);
    notes.push_back(form ? form->GetName() : "none");
}

TEST_F(AwaitExtensionTest, AFormAwaitResumesWithTheOpenedFormsLogic) {
    std::vector<std::string> notes;
    kit::Task<void> task = OpenAndNote(ui, UIViews::Topbar, notes);
    // The coroutine is already stopped at its co_await here, and the one pending entry is its
    // form.
    EXPECT_FALSE(task.IsCompleted());
    EXPECT_EQ(AwaitExtension::PendingCount(), 1);
    Step(3);
    EXPECT_TRUE(task.IsCompletedSuccessfully());
    EXPECT_EQ(notes, (std::vector<std::string>{"Topbar"}));
    EXPECT_EQ(AwaitExtension::PendingCount(), 0);
    EXPECT_EQ(events->Count(framework::OpenUIFormSuccessEventArgs::EventId()), 1);
}

TEST_F(AwaitExtensionTest, AFormThatCanNotOpenOrIsClosedWhileLoadingGivesNone) {
    // No row has the id 77, so there is nothing to wait for and the task is complete before any
    // frame has run.
    log.ExpectError("UITable表不存在id:77");
    kit::Task<framework::UIFormLogic*> missing = AwaitExtension::OpenUIFormAwait(ui, static_cast<UIViews>(77));
    ASSERT_TRUE(missing.IsCompletedSuccessfully()); // at once
    EXPECT_EQ(missing.Result(), nullptr);

    UIParams* bag = UIParams::Create();
    kit::Task<framework::UIFormLogic*> cancelled = AwaitExtension::OpenUIFormAwait(ui, UIViews::SettingDialog, bag);
    // The await does not hand out the serial id, so it is read from the list of loading forms,
    // where the newest is last. This has to come before Step, while the form is still loading.
    int serialId = ui->GetAllLoadingUIFormSerialIds().back();
    UIExtension::Close(ui, serialId);
    Step(3);
    ASSERT_TRUE(cancelled.IsCompletedSuccessfully());
    // Closing a loading form counts as a cancel and gives null. A form whose asset can't be loaded
    // faults the task instead, as the next test shows.
    EXPECT_EQ(cancelled.Result(), nullptr);
    EXPECT_EQ(AwaitExtension::PendingCount(), 0);
}

TEST_F(AwaitExtensionTest, AFormWhoseAssetFailsFailsTheAwaitWithTheMessage) {
    // No rating dialog ships and the fixture writes none, so its asset is missing.
    log.ExpectError("Can not load asset 'Assets/ZIVAvav/Prefabs/UI/RatingDialog.prefab'");
    kit::Task<framework::UIFormLogic*> task = AwaitExtension::OpenUIFormAwait(ui, UIViews::RatingDialog);
    Step(3);
    ASSERT_TRUE(task.IsFaulted());
    EXPECT_EQ(ErrorOf(task.Exception()),
              "Can not load asset 'Assets/ZIVAvav/Prefabs/UI/RatingDialog.prefab': it does not exist.");
}

TEST_F(AwaitExtensionTest, AnEntityAwaitGivesTheLogicNoneWhenCancelledAndTheErrorWhenRefused) {
    EntityParams* bag = EntityParams::Create();
    // The params object carries the entity's id, which is how the test later knows that the logic
    // it got belongs to this request.
    kit::Task<SampleEntity*> shown =
        AwaitExtension::ShowEntityAwait<SampleEntity>(entities, "Level1", Const::EntityGroup::Level, bag);
    Step(3);
    ASSERT_TRUE(shown.IsCompletedSuccessfully());
    ASSERT_NE(shown.Result(), nullptr);
    EXPECT_EQ(shown.Result()->GetEntity()->Id(), bag->Id());

    EntityParams* hidden = EntityParams::Create();
    kit::Task<SampleEntity*> cancelled =
        AwaitExtension::ShowEntityAwait<SampleEntity>(entities, "Plate", Const::EntityGroup::Level, hidden);
    // Hidden before any frame has run, so the show is still pending and ends as cancelled: a null
    // logic and no exception.
    EntityExtension::HideEntitySafe(entities, hidden->Id());
    Step(3);
    ASSERT_TRUE(cancelled.IsCompletedSuccessfully());
    EXPECT_EQ(cancelled.Result(), nullptr);
    EXPECT_FALSE(framework::ReferencePool::IsInUse(hidden)); // no entity took it: back in the pool

    // Uses the first bag again on purpose. Its entity is still shown, so the same id is refused
    // inside the call and the task is faulted without a Step.
    kit::Task<SampleEntity*> refused =
        AwaitExtension::ShowEntityAwait<SampleEntity>(entities, "Level1", Const::EntityGroup::Level, bag);
    ASSERT_TRUE(refused.IsFaulted()); // its id is shown already
    EXPECT_EQ(ErrorOf(refused.Exception()), "Entity id '" + std::to_string(bag->Id()) + "' is already exist.");

    // This overload takes the logic's type as a name and gives the base EntityLogic, so the cast
    // checks that the name led to the right class. A null result would fail the same check.
    kit::Task<framework::EntityLogic*> byName = AwaitExtension::ShowEntityAwait(
        entities, "Level1", "SampleEntity", Const::EntityGroup::Level, EntityParams::Create());
    Step(3);
    ASSERT_TRUE(byName.IsCompletedSuccessfully());
    EXPECT_NE(dynamic_cast<SampleEntity*>(byName.Result()), nullptr);
}

// Unrelated to the asset types, so asking for it makes the type check after a good load fail.
struct NotAnAsset {};

TEST_F(AwaitExtensionTest, AnAssetAwaitGivesTheAssetOrTheReason) {
    log.ExpectError("Load asset failure load type is PrefabAsset but asset type is");
    log.ExpectError("does not exist");
    // The four loads are started together and answered in the same two frames, so one that fails
    // must not disturb the others.
    auto texture = AwaitExtension::LoadAssetAwait<engine::Texture2D>(resource, "Assets/ZIVAvav/Sprites/Icons/coin.png");
    auto missing = AwaitExtension::LoadAssetAwait<engine::Texture2D>(resource, "Assets/ZIVAvav/Sprites/none.png");
    auto wrong = AwaitExtension::LoadAssetAwait<NotAnAsset>(resource, "Assets/ZIVAvav/Prefabs/UI/Topbar.prefab");
    // The results keep the order of the paths, whichever load ends first: index 1 must be the
    // second path, ToastTips.
    auto many = AwaitExtension::LoadAssetsAwait<framework::PrefabAsset>(
        resource, {"Assets/ZIVAvav/Prefabs/UI/Topbar.prefab", "Assets/ZIVAvav/Prefabs/UI/ToastTips.prefab"});
    EXPECT_FALSE(texture.IsCompleted());
    Step(2);
    ASSERT_TRUE(texture.IsCompletedSuccessfully());
    EXPECT_GT(texture.Result()->Width(), 0);
    ASSERT_TRUE(missing.IsFaulted());
    EXPECT_EQ(ErrorOf(missing.Exception()), "Can not load asset 'Assets/ZIVAvav/Sprites/none.png': it does not exist.");
    ASSERT_TRUE(wrong.IsFaulted());
    std::string message = ErrorOf(wrong.Exception());
    // rfind with position 0 tests that the message starts with this text. What follows is a type
    // name whose exact spelling is left open, so only the part NotAnAsset is looked for.
    EXPECT_EQ(message.rfind("Load asset failure load type is PrefabAsset but asset type is ", 0), 0u) << message;
    EXPECT_NE(message.find("NotAnAsset"), std::string::npos) << message;
    ASSERT_TRUE(many.IsCompletedSuccessfully());
    ASSERT_EQ(many.Result().size(), 2u);
    EXPECT_EQ(many.Result()[1]->AssetPath, "Assets/ZIVAvav/Prefabs/UI/ToastTips.prefab");
}

TEST_F(AwaitExtensionTest, ADataTableAwaitGivesTheTableOrNone) {
    log.ExpectError("Can not load data table");
    // The fixture has loaded UITable, so this covers the path without a wait. SoundTable below is
    // not loaded yet and takes the path through the load event.
    auto loaded = AwaitExtension::LoadDataTableAwait<data::UITable>(tables, "UITable", false);
    ASSERT_TRUE(loaded.IsCompletedSuccessfully()); // loaded already: at once
    EXPECT_NE(loaded.Result(), nullptr);

    auto sounds = AwaitExtension::LoadDataTableAwait<data::SoundTable>(tables, "SoundTable", false);
    EXPECT_FALSE(sounds.IsCompleted());
    Step(2);
    ASSERT_TRUE(sounds.IsCompletedSuccessfully());
    ASSERT_NE(sounds.Result(), nullptr);
    EXPECT_GT(sounds.Result()->Count(), 0);
    EXPECT_EQ(log.Count("Load data table 'Assets/ZIVAvav/DataTable/SoundTable.txt' OK."), 1);

    // No such table file exists. A failed table load completes with null and logs an error, where
    // a failed asset load faults its task.
    auto absent = AwaitExtension::LoadDataTableAwait<data::SoundTable>(tables, "SoundTable_Extra", false);
    Step(2);
    ASSERT_TRUE(absent.IsCompletedSuccessfully());
    EXPECT_EQ(absent.Result(), nullptr);
    EXPECT_EQ(AwaitExtension::PendingCount(), 0);
}

TEST_F(AwaitExtensionTest, WebResultsStayReadableWhileAnotherRequestIsPendingAndNeverFail) {
    auto* web = framework_test::AddOnChild<framework::WebRequestComponent>(root, "WebRequest");
    auto transport = std::make_unique<HeldTransport>();
    // SetTransport takes ownership, so a plain pointer is kept first. It is good for as long as
    // the component keeps this transport.
    HeldTransport* held = transport.get();
    web->SetTransport(std::move(transport));
    auto first = AwaitExtension::AddWebRequestAwait(web, "https://example.org/a", std::any(1));
    auto second = AwaitExtension::AddWebRequestAwait(web, "https://example.org/b", std::any(2));
    // Finish needs an id that Start has given out, and this frame lets the component start its
    // request.
    Step();
    held->Finish(1, true, "喵");
    Step(2);
    ASSERT_TRUE(first.IsCompletedSuccessfully());
    // Reading the result outside a continuation works here only because the second request is
    // still pending and holds back the release of both.
    WebRequestResult* a = first.Result();
    EXPECT_FALSE(a->IsError);
    EXPECT_EQ(std::string(a->Bytes.begin(), a->Bytes.end()), "喵");
    EXPECT_EQ(std::any_cast<int>(a->UserData), 1);
    EXPECT_TRUE(framework::ReferencePool::IsInUse(a)); // the second is still pending
    held->Finish(2, false, "");
    Step(2);
    ASSERT_TRUE(second.IsCompletedSuccessfully()); // a failure is a result, not an error
    // With the last request ended, both results are back in the pool. From here their pointers may
    // be compared but no longer read, so the test asks only whether they are in use.
    EXPECT_FALSE(framework::ReferencePool::IsInUse(a));
    EXPECT_FALSE(framework::ReferencePool::IsInUse(second.Result()));
    EXPECT_EQ(AwaitExtension::PendingCount(), 0);
}

// With a single request the result goes back to the pool once the continuations have run, so the
// values are copied out here. The caller's variables must outlive the coroutine.
kit::Task<void> ReadWhileFresh(kit::Task<WebRequestResult*> request, std::string& seen, bool& error) {
    WebRequestResult* r = co_await request;
    seen = r->ErrorMessage;
    error = r->IsError;
}

TEST_F(AwaitExtensionTest, AFailedWebRequestIsReadInsideTheContinuation) {
    auto* web = framework_test::AddOnChild<framework::WebRequestComponent>(root, "WebRequest");
    auto transport = std::make_unique<HeldTransport>();
    HeldTransport* held = transport.get();
    web->SetTransport(std::move(transport));
    std::string seen;
    bool error = false;
    kit::Task<void> reader =
        ReadWhileFresh(AwaitExtension::AddWebRequestAwait(web, "https://example.org/gone"), seen, error);
    Step();
    held->Finish(1, false, "");
    Step(2);
    EXPECT_TRUE(reader.IsCompletedSuccessfully());
    // The flag started as false, so this also proves that the continuation wrote it.
    EXPECT_TRUE(error);
    EXPECT_NE(seen.find("HTTP 404"), std::string::npos) << seen;
}

// A new component counts its serial ids from 1 again, so the id alone can't tell its requests from
// those of the component before it. The user data in the event makes the difference. Here request
// 1 of the old component is still waiting when request 1 of the new one succeeds.
TEST_F(AwaitExtensionTest, AfterARestartTheNewComponentsRequestsAreNotTakenForTheOldOnes) {
    engine::GameObject* oldObject = engine::GameObject::Create("OldWeb", root->GetTransform());
    auto* oldWeb = oldObject->AddComponent<framework::WebRequestComponent>();
    oldWeb->SetTransport(std::make_unique<HeldTransport>());
    auto lost = AwaitExtension::AddWebRequestAwait(oldWeb, "https://example.org/old", std::any(1));
    // No event comes for the request any more, so its task stays pending until something else ends
    // it.
    engine::GameObject::DestroyImmediate(oldObject); // the framework went with the request pending

    auto* web = framework_test::AddOnChild<framework::WebRequestComponent>(root, "WebRequest");
    auto transport = std::make_unique<HeldTransport>();
    HeldTransport* held = transport.get();
    web->SetTransport(std::move(transport));
    int notAwaited = 0;
    const int id = web->AddWebRequest("https://example.org/version.json", &notAwaited);
    ASSERT_EQ(id, 1); // the same serial id as the lost request
    Step();
    held->Finish(1, true, "{}");
    Step(2); // its event carries other user data: not ours
    // Orphans are not looked for each frame. This one ends when the next web await is added, a few
    // lines below.
    EXPECT_FALSE(lost.IsCompleted());

    auto next = AwaitExtension::AddWebRequestAwait(web, "https://example.org/new", std::any(2));
    ASSERT_TRUE(lost.IsCompletedSuccessfully()); // the orphan ends with an error result
    EXPECT_FALSE(next.IsCompleted());
    Step();
    // The id is 2 because version.json was the first transfer of this transport.
    held->Finish(2, true, "ok");
    Step(2);
    ASSERT_TRUE(next.IsCompletedSuccessfully());
    EXPECT_EQ(AwaitExtension::PendingCount(), 0);
}

// A result without an error is noted as "no error", which keeps it apart from an empty text,
// meaning that the coroutine did not resume.
kit::Task<void> ReadError(kit::Task<WebRequestResult*> request, std::string& seen) {
    WebRequestResult* r = co_await request;
    seen = r->IsError ? r->ErrorMessage : "no error";
}

TEST_F(AwaitExtensionTest, AnOrphanedRequestIsReadAsAnError) {
    engine::GameObject* oldObject = engine::GameObject::Create("OldWeb", root->GetTransform());
    auto* oldWeb = oldObject->AddComponent<framework::WebRequestComponent>();
    oldWeb->SetTransport(std::make_unique<HeldTransport>());
    std::string seen;
    kit::Task<void> reader = ReadError(AwaitExtension::AddWebRequestAwait(oldWeb, "https://example.org/old"), seen);
    engine::GameObject::DestroyImmediate(oldObject);
    auto* web = framework_test::AddOnChild<framework::WebRequestComponent>(root, "WebRequest");
    auto transport = std::make_unique<HeldTransport>();
    HeldTransport* held = transport.get();
    web->SetTransport(std::move(transport));
    // Adding this await ends the orphan inside the call, so the reader has resumed and copied its
    // text before any frame runs.
    auto next = AwaitExtension::AddWebRequestAwait(web, "https://example.org/new");
    EXPECT_TRUE(reader.IsCompletedSuccessfully());
    EXPECT_EQ(seen, "The web request component is gone.");
    Step();
    held->Finish(1, false, "");
    Step(2);
    EXPECT_TRUE(next.IsCompletedSuccessfully());
    EXPECT_EQ(AwaitExtension::PendingCount(), 0);
}

// Scenes: a small room written to the test's asset folder, loaded next to the test's own scene.
class SceneAwaitTest : public AwaitExtensionTest {
protected:
    // Both the component and the scene file must be there before the first await. The room holds a
    // single object, which is enough for a scene that can be loaded and looked up by name.
    SceneAwaitTest() {
        scenes = framework_test::AddOnChild<framework::SceneComponent>(root, "Scene");
        assets.Write("Scene/AwaitRoom.scene", R"({"objects":[{"name":"Sofa"}]})");
    }
    // The framework's path for the file the constructor writes. The engine knows the loaded scene
    // by its file name alone, AwaitRoom.
    static constexpr const char* kRoom = "Assets/ZIVAvav/Scene/AwaitRoom.scene";
    framework::SceneComponent* scenes = nullptr;
};

// Turns the end of an await into one line, so the order of the notes is the order of completion.
// Callers drop the returned task and the coroutine still runs on, so the text is taken by value,
// while the notes must outlive it. A fault is caught and noted, since nobody looks at the dropped
// task.
kit::Task<void> Note(kit::Task<bool> task, std::string what, std::vector<std::string>& notes) {
    try {
        co_await task;
        notes.push_back(what);
    } catch (const std::exception& e) {
        notes.push_back(what + " failed: " + e.what());
    }
}

TEST_F(SceneAwaitTest, ALoadWaitsForThePendingUnloadOfItsScene) {
    std::vector<std::string> notes;
    Note(AwaitExtension::LoadSceneAwait(scenes, kRoom), "loaded", notes);
    Step(3);
    ASSERT_EQ(notes, (std::vector<std::string>{"loaded"}));
    ASSERT_TRUE(scenes->SceneIsLoaded(kRoom));

    Note(AwaitExtension::UnLoadSceneAwait(scenes, kRoom), "unloaded", notes);
    // The scene still counts as loaded while its unload is pending. The await therefore holds the
    // load back until the unload has ended, instead of passing on a refusal.
    kit::Task<bool> again = AwaitExtension::LoadSceneAwait(scenes, kRoom); // would be refused at once
    // The task is copied into Note, so the test can still ask it for its state.
    Note(again, "loaded again", notes);
    EXPECT_FALSE(again.IsCompleted());
    // Two operations run one after the other here, so more frames are given than for a single
    // load.
    Step(6);
    EXPECT_EQ(notes, (std::vector<std::string>{"loaded", "unloaded", "loaded again"}));
    EXPECT_TRUE(scenes->SceneIsLoaded(kRoom));
    EXPECT_NE(E().Scenes().GetSceneByName("AwaitRoom"), nullptr);
    EXPECT_EQ(AwaitExtension::PendingCount(), 0);
}

TEST_F(SceneAwaitTest, AnUnloadWhileTheLoadIsPendingSaysSoAndWaitsForIt) {
    std::vector<std::string> notes;
    Note(AwaitExtension::LoadSceneAwait(scenes, kRoom), "loaded", notes);
    // The mirror case: the unload is asked for before the load has ended, and must neither fail
    // nor overtake it.
    Note(AwaitExtension::UnLoadSceneAwait(scenes, kRoom), "unloaded", notes);
    EXPECT_EQ(log.Count("Unload  loading scene", engine::LogLevel::Info), 1);
    Step(6);
    EXPECT_EQ(notes, (std::vector<std::string>{"loaded", "unloaded"}));
    EXPECT_FALSE(scenes->SceneIsLoaded(kRoom));
    EXPECT_EQ(E().Scenes().GetSceneByName("AwaitRoom"), nullptr);
}

TEST_F(SceneAwaitTest, RefusalsAndFailuresEndTheAwaitWithTheirReason) {
    log.ExpectError("Scene asset 'Assets/ZIVAvav/Scene/AwaitRoom.scene' is not loaded yet.");
    log.ExpectError("Scene asset 'Assets/ZIVAvav/Scene/AwaitRoom.scene' is already being loaded.");
    log.ExpectError("NoSuchRoom.scene");
    std::vector<std::string> notes;
    // Ends before the next line runs, so it is the first note although it needs no frame. The
    // second load of the room below is refused in the same way and becomes the second note, ahead
    // of the first load, which is still pending.
    Note(AwaitExtension::UnLoadSceneAwait(scenes, kRoom), "unloaded", notes); // nothing to unload
    Note(AwaitExtension::LoadSceneAwait(scenes, kRoom), "loaded", notes);
    Note(AwaitExtension::LoadSceneAwait(scenes, kRoom), "loaded twice", notes);
    Note(AwaitExtension::LoadSceneAwait(scenes, "Assets/ZIVAvav/Scene/NoSuchRoom.scene"), "missing", notes);
    Step(6);
    // The refusals end at once; the two loads end in the order the engine answers them.
    ASSERT_EQ(notes.size(), 4u);
    EXPECT_EQ(notes[0], "unloaded failed: Scene asset 'Assets/ZIVAvav/Scene/AwaitRoom.scene' is not loaded yet.");
    EXPECT_EQ(notes[1],
              "loaded twice failed: Scene asset 'Assets/ZIVAvav/Scene/AwaitRoom.scene' is already being loaded.");
    // The order of the last two is not promised, so only they are sorted, from index 2 on:
    // "loaded" comes before "missing failed".
    std::sort(notes.begin() + 2, notes.end());
    EXPECT_EQ(notes[2], "loaded");
    EXPECT_EQ(notes[3], "missing failed: scene file not found: Assets/ZIVAvav/Scene/NoSuchRoom.scene");
    EXPECT_EQ(AwaitExtension::PendingCount(), 0);
}

// The awaited web requests against a real server on this machine, which echoes a POST's
// Content-Type and body.
class WebAwaitTest : public AwaitExtensionTest {
protected:
    // The server is given the folder's path, so site must be declared before server. That order
    // also stops the server before the folder goes away.
    WebAwaitTest() : site("site"), server(site.Path()) {
        web = framework_test::AddOnChild<framework::WebRequestComponent>(root, "WebRequest");
        site.Write("cats.txt", "三花猫");
    }
    // Frames until the task is done (the transfers run on the transport's thread).
    template <class T> void StepUntil(const kit::Task<T>& task) {
        // Gives up after 2000 frames, at least 4 seconds of sleep, and returns without an error.
        // The caller must therefore assert that the task is complete before it reads anything.
        for (int i = 0; i < 2000 && !task.IsCompleted(); ++i) {
            Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    static std::string Text(const WebRequestResult* r) { return std::string(r->Bytes.begin(), r->Bytes.end()); }
    framework_test::TempFolder site;
    testing_support::LocalHttpServer server;
    framework::WebRequestComponent* web = nullptr;
};

// Plain copies of a result's fields, which stay readable after the result has gone back to the
// pool.
struct Seen {
    std::string body, error;
    bool isError = false;
    int userData = 0;
};
kit::Task<void> Copy(kit::Task<WebRequestResult*> request, Seen& seen) {
    WebRequestResult* r = co_await request;
    // The cast throws for user data that isn't an int and would fault the task, so the requests
    // read through Copy pass a number.
    seen = {std::string(r->Bytes.begin(), r->Bytes.end()), r->ErrorMessage, r->IsError,
            std::any_cast<int>(r->UserData)};
}

TEST_F(WebAwaitTest, FormFieldsArePostedAsAFormAndGetsAndFailuresComeBackAsResults) {
    ASSERT_TRUE(server.Running()) << server.Error();
    framework::WebForm form;
    // Chosen to need escaping: in the expected body the spaces become +, the & becomes %26 and
    // each Chinese character becomes three escaped bytes, such as %E5%B0%8F for the first. An
    // unescaped & would split the field in two.
    form.AddField("name", "小橘 & 花花").AddField("coins", 120);
    Seen posted, got, missing;
    // Three requests are in flight at once. The user data 1, 2 and 3 shows that each answer
    // reached its own task.
    kit::Task<void> a = Copy(AwaitExtension::AddWebRequestAwait(web, server.BaseUri() + "/echo", form, 1), posted);
    kit::Task<void> b = Copy(AwaitExtension::AddWebRequestAwait(web, server.BaseUri() + "/cats.txt", 2), got);
    kit::Task<void> c = Copy(AwaitExtension::AddWebRequestAwait(web, server.BaseUri() + "/none.txt", 3), missing);
    // WhenAll gives one task to wait on and works on copies, so a, b and c can still be checked
    // one by one.
    StepUntil(kit::WhenAll(std::vector<kit::Task<void>>{a, b, c}));
    ASSERT_TRUE(a.IsCompletedSuccessfully() && b.IsCompletedSuccessfully() && c.IsCompletedSuccessfully());
    EXPECT_EQ(posted.body,
              "application/x-www-form-urlencoded\nname=%E5%B0%8F%E6%A9%98+%26+%E8%8A%B1%E8%8A%B1&coins=120");
    EXPECT_FALSE(posted.isError);
    EXPECT_EQ(posted.userData, 1);
    EXPECT_EQ(got.body, "三花猫");
    EXPECT_EQ(got.userData, 2);
    EXPECT_TRUE(missing.isError); // a failure is a result, never an error of the task
    EXPECT_EQ(missing.error, "HTTP 404");
    EXPECT_TRUE(missing.body.empty());
    EXPECT_EQ(missing.userData, 3);
    EXPECT_EQ(AwaitExtension::PendingCount(), 0);
}

TEST_F(WebAwaitTest, PostBytesAndAnEmptyFormAreSentAsTheyAre) {
    ASSERT_TRUE(server.Running()) << server.Error();
    Seen bytes, empty;
    // The zero byte in the middle shows that the body is sent by its length and not as a C string.
    kit::Task<void> a =
        Copy(AwaitExtension::AddWebRequestAwait(web, server.BaseUri() + "/echo", std::vector<uint8_t>{'m', 0, 'w'}, 4),
             bytes);
    kit::Task<void> b =
        Copy(AwaitExtension::AddWebRequestAwait(web, server.BaseUri() + "/echo", framework::WebForm{}, 5), empty);
    StepUntil(kit::WhenAll(std::vector<kit::Task<void>>{a, b}));
    ASSERT_TRUE(a.IsCompletedSuccessfully() && b.IsCompletedSuccessfully());
    // The length is given because a literal alone would end at the zero byte: 24 characters of
    // type, 1 line break and 3 bytes of body make 28.
    EXPECT_EQ(bytes.body, std::string("application/octet-stream\nm\0w", 28));
    EXPECT_EQ(bytes.userData, 4);
    EXPECT_EQ(empty.body, "application/x-www-form-urlencoded\n"); // a POST with no fields, not a GET
    EXPECT_EQ(empty.userData, 5);
}

TEST_F(WebAwaitTest, AServerThatIsGoneIsAnErrorResult) {
    ASSERT_TRUE(server.Running()) << server.Error();
    // The address is taken while the server is still running.
    const std::string uri = server.BaseUri() + "/cats.txt";
    server.Stop();
    Seen seen;
    kit::Task<void> t = Copy(AwaitExtension::AddWebRequestAwait(web, uri, 6), seen);
    StepUntil(t);
    ASSERT_TRUE(t.IsCompletedSuccessfully());
    EXPECT_TRUE(seen.isError);
    // The wording comes from the network layer and can differ by platform, so the test only asks
    // for some text.
    EXPECT_FALSE(seen.error.empty());
    EXPECT_EQ(seen.userData, 6);
}

} // namespace
