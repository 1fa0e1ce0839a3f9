/*
 * Turns framework events into tasks that callers can await. An await function puts a completion
 * source into the shared State under a serial id, entity id or asset name; the matching event
 * handler takes it out and completes it, so SubscribeEvent must have run before an outcome can
 * arrive. Web requests and downloads take a second route: their AwaitParams travels as the
 * request's user data, and Finish checks it, builds a pooled result and hands that to the task.
 * Nothing here locks, so calls and events have to stay on one thread.
 */
#include "shell/await/AwaitExtension.h"

#include <map>
#include <unordered_map>

#include "framework/datatable/DataTableEvents.h"
#include "framework/download/DownloadComponent.h"
#include "framework/download/DownloadEvents.h"
#include "framework/entity/EntityEvents.h"
#include "framework/entity/EntityLogic.h"
#include "framework/event/EventComponent.h"
#include "framework/scene/SceneComponent.h"
#include "framework/scene/SceneEvents.h"
#include "framework/ui/UIComponent.h"
#include "framework/ui/UIEvents.h"
#include "framework/webrequest/WebRequestComponent.h"
#include "framework/webrequest/WebRequestEvents.h"
#include "shell/params/UIParams.h"
#include "shell/ui/FrameworkComponents.h"
#include "shell/ui/UIExtension.h"

namespace shell {

using framework::Log;

namespace {
using FormSource = kit::TaskCompletionSource<framework::UIFormLogic*>;
using EntitySource = kit::TaskCompletionSource<framework::EntityLogic*>;
using BoolSource = kit::TaskCompletionSource<bool>;

// params is the pointer handed over as user data and serves as the request's identity; owner turns
// empty once the component is gone, which is how DropOrphans finds requests that nobody will
// answer.
template <class Component> struct Started {
    const void* params;
    engine::Ref<Component> owner;
};

// The waits in progress. Forms are keyed by the serial id that OpenUIForm returned, entities by
// entity id, data tables and scenes by asset name. Loads and unloads have separate maps so that
// SceneOperation can look up the opposite operation on the same scene.
struct State {
    std::unordered_map<int, std::shared_ptr<FormSource>> uiFormTask;
    std::unordered_map<int, std::shared_ptr<EntitySource>> entityTask;
    std::unordered_map<std::string, std::shared_ptr<BoolSource>> dataTableTask;
    std::unordered_map<std::string, std::shared_ptr<BoolSource>> loadSceneTask;
    std::unordered_map<std::string, std::shared_ptr<BoolSource>> unLoadSceneTask;
    // Serial id -> the AwaitParams handed over with it, and the component that runs it.
    std::map<int, Started<framework::WebRequestComponent>> webSerialIds;
    std::vector<WebRequestResult*> delayReleaseWebResult;
    std::map<int, Started<framework::DownloadComponent>> downloadSerialIds;
    std::vector<DownloadResult*> delayReleaseDownloadResult;
};
State& S() {
    static State s;
    return s;
}

// Removes the entry before the caller completes it, so code that resumes in SetResult can register
// the same key again without losing the new entry. Returns an empty pointer for an unknown key,
// which is the normal case for forms, entities, scenes and tables that nobody awaits.
template <class Map, class Key> auto Take(Map& map, const Key& key) {
    typename Map::mapped_type source;
    if (auto it = map.find(key); it != map.end()) {
        source = std::move(it->second);
        map.erase(it);
    }
    return source;
}

std::exception_ptr Failure(const std::string& message) {
    return std::make_exception_ptr(framework::FrameworkError(message));
}

// ---- handlers ---------------------------------------------------------------------------
template <class Source> void Fail(Source& source, const std::string& message) {
    Log::Error(message);
    source.SetException(Failure(message));
}

// A form closed or an entity hidden while it loaded: nothing came, and whoever waits goes on
// with none.
template <class Source> void FailOrCancel(Source& source, bool cancelled, const std::string& message) {
    if (cancelled)
        source.SetResult(nullptr);
    else
        Fail(source, message);
}

void OnOpenUIFormSuccess(const void*, const framework::GameEventArgs& e) {
    const auto& ne = static_cast<const framework::OpenUIFormSuccessEventArgs&>(e);
    if (auto source = Take(S().uiFormTask, ne.SerialId)) {
        // The event holds a reference, which is empty when the form has gone by the time the event
        // is delivered; the wait then ends with nullptr instead of an error.
        framework::UIForm* form = ne.Form.Get();
        source->SetResult(form ? form->Logic() : nullptr);
    }
}

void OnOpenUIFormFailure(const void*, const framework::GameEventArgs& e) {
    const auto& ne = static_cast<const framework::OpenUIFormFailureEventArgs&>(e);
    if (auto source = Take(S().uiFormTask, ne.SerialId)) FailOrCancel(*source, ne.Cancelled, ne.ErrorMessage);
}

void OnShowEntitySuccess(const void*, const framework::GameEventArgs& e) {
    const auto& ne = static_cast<const framework::ShowEntitySuccessEventArgs&>(e);
    if (auto source = Take(S().entityTask, ne.EntityId)) {
        framework::Entity* entity = ne.Entity.Get();
        source->SetResult(entity ? entity->Logic() : nullptr);
    }
}

void OnShowEntityFailure(const void*, const framework::GameEventArgs& e) {
    const auto& ne = static_cast<const framework::ShowEntityFailureEventArgs&>(e);
    if (auto source = Take(S().entityTask, ne.EntityId)) FailOrCancel(*source, ne.Cancelled, ne.ErrorMessage);
}

void OnLoadSceneSuccess(const void*, const framework::GameEventArgs& e) {
    const auto& ne = static_cast<const framework::LoadSceneSuccessEventArgs&>(e);
    if (auto source = Take(S().loadSceneTask, ne.SceneAssetName)) source->SetResult(true);
}

void OnLoadSceneFailure(const void*, const framework::GameEventArgs& e) {
    const auto& ne = static_cast<const framework::LoadSceneFailureEventArgs&>(e);
    if (auto source = Take(S().loadSceneTask, ne.SceneAssetName)) Fail(*source, ne.ErrorMessage);
}

void OnUnloadSceneSuccess(const void*, const framework::GameEventArgs& e) {
    const auto& ne = static_cast<const framework::UnloadSceneSuccessEventArgs&>(e);
    if (auto source = Take(S().unLoadSceneTask, ne.SceneAssetName)) source->SetResult(true);
}

void OnUnloadSceneFailure(const void*, const framework::GameEventArgs& e) {
    const auto& ne = static_cast<const framework::UnloadSceneFailureEventArgs&>(e);
    if (auto source = Take(S().unLoadSceneTask, ne.SceneAssetName))
        Fail(*source, "Unload scene " + ne.SceneAssetName + " failure.");
}

// A scene load or unload: waits for an awaited opposite operation on the same scene, then
// registers itself and asks the scene component.
kit::Task<bool> SceneOperation(engine::Ref<framework::SceneComponent> scene, std::string name, bool load) {
    State& s = S();
    auto& mine = load ? s.loadSceneTask : s.unLoadSceneTask;
    auto& opposite = load ? s.unLoadSceneTask : s.loadSceneTask;
    if (auto it = opposite.find(name); it != opposite.end()) {
        if (!load) Log::Info("Unload  loading scene");
        // The task is fetched before waiting, because the handler erases the map entry while this
        // coroutine is suspended and the iterator is invalid afterwards.
        kit::Task<bool> first = it->second->GetTask();
        co_await first; // its error ends this operation too
    }
    // Checked after the wait, since another operation may have registered meanwhile. With a load
    // of one scene pending, two unloads of it both wait; the first to resume registers itself, and
    // the second then finds that entry and throws, leaving it alone.
    if (mine.count(name))
        throw framework::FrameworkError("Scene asset '" + name + "' is already being " +
                                        (load ? "loaded." : "unloaded."));
    auto source = std::make_shared<BoolSource>();
    mine[name] = source;
    try {
        framework::SceneComponent* component = scene.Get();
        if (!component) throw framework::FrameworkError("Scene component is invalid.");
        if (load)
            component->LoadScene(name);
        else
            component->UnloadScene(name);
    } catch (const std::exception& e) {
        Log::Error(e.what());
        // A call that threw must not leave its entry behind, or later calls for this scene would
        // be refused as duplicates. The comparison keeps this from erasing an entry that belongs
        // to another operation.
        if (auto it = mine.find(name); it != mine.end() && it->second == source) mine.erase(it);
        source->SetException(std::current_exception());
    }
    co_return co_await source->GetTask();
}

void OnLoadDataTableSuccess(const void*, const framework::GameEventArgs& e) {
    const auto& ne = static_cast<const framework::LoadDataTableSuccessEventArgs&>(e);
    if (auto source = Take(S().dataTableTask, ne.DataTableAssetName)) {
        Log::Info("Load data table '{0}' OK.", ne.DataTableAssetName);
        source->SetResult(true);
    }
}

void OnLoadDataTableFailure(const void*, const framework::GameEventArgs& e) {
    const auto& ne = static_cast<const framework::LoadDataTableFailureEventArgs&>(e);
    if (auto source = Take(S().dataTableTask, ne.DataTableAssetName)) {
        Log::Error("Can not load data table '{0}' from '{1}' with error message '{2}'.", ne.DataTableAssetName,
                   ne.DataTableAssetName, ne.ErrorMessage);
        // A failed table ends the wait with false, not with an exception as a failed scene does,
        // so callers have to test the result.
        source->SetResult(false);
    }
}

// Web requests and downloads: results live until no request of their kind is pending.
template <class Pending, class Result>
void ReleaseWhenIdle(Pending& pending, std::vector<Result*>& results, int serialId) {
    // With requests 4 and 5 pending, the end of 4 leaves its result in the list; only the end of 5
    // empties the map and releases both. Awaiting code should therefore copy what it wants to keep
    // from a result, since the last request to end takes all of them away.
    pending.erase(serialId);
    if (!pending.empty()) return;
    std::vector<Result*> done;
    done.swap(results);
    // A result that its caller has released already is no longer in use and is skipped, which
    // avoids a second release.
    for (Result* r : done)
        if (framework::ReferencePool::IsInUse(r)) framework::ReferencePool::Release(r);
}

// Ours only when the user data is the AwaitParams handed over with that id: a component made
// after a restart counts its ids from 1 again, and its requests carry other user data. make
// builds the result from the caller's user data; the waiting task gets it.
template <class Result, class Pending, class Make>
void Finish(Pending& pending, std::vector<Result*>& results, int serialId, const void* userData, Make&& make) {
    auto it = pending.find(serialId);
    if (it == pending.end() || it->second.params != userData) return;
    if (auto* params = const_cast<AwaitParams<Result*>*>(static_cast<const AwaitParams<Result*>*>(userData))) {
        Result* result = make(params->UserData);
        results.push_back(result);
        // Copied out first, because params goes back to the pool before the task completes, and
        // the resumed code may start a new request that draws on the same pool.
        auto source = params->Source;
        framework::ReferencePool::Release(params);
        if (source) source->SetResult(result);
    }
    // Runs last, so this id still counts as pending while the awaiting code resumes in SetResult,
    // and the result it reads isn't released under it. Right after that the result may go, if
    // nothing else is pending.
    ReleaseWhenIdle(pending, results, serialId);
}

// The shared end of both web events. Finish calls the lambda at most once for an event, so the
// bytes can be moved into the result; for a request that isn't ours they are dropped.
void WebDone(int serialId, const void* userData, bool ok, std::vector<uint8_t> bytes, const std::string& message) {
    Finish(S().webSerialIds, S().delayReleaseWebResult, serialId, userData, [&](const std::any& data) {
        return ok ? WebRequestResult::Create(std::move(bytes), false, {}, data)
                  : WebRequestResult::Create({}, true, message, data);
    });
}

void OnWebRequestSuccess(const void*, const framework::GameEventArgs& e) {
    const auto& ne = static_cast<const framework::WebRequestSuccessEventArgs&>(e);
    WebDone(ne.SerialId, ne.UserData, true, ne.GetWebResponseBytes(), {});
}

void OnWebRequestFailure(const void*, const framework::GameEventArgs& e) {
    const auto& ne = static_cast<const framework::WebRequestFailureEventArgs&>(e);
    WebDone(ne.SerialId, ne.UserData, false, {}, ne.ErrorMessage);
}

// A failed download gives an ordinary result with the error flag and message set, like a failed
// web request, so the await doesn't throw and the caller has to look at the result.
void DownloadDone(int serialId, const void* userData, bool ok, const std::string& message) {
    Finish(S().downloadSerialIds, S().delayReleaseDownloadResult, serialId, userData,
           [&](const std::any& data) { return DownloadResult::Create(!ok, ok ? std::string() : message, data); });
}

void OnDownloadSuccess(const void*, const framework::GameEventArgs& e) {
    const auto& ne = static_cast<const framework::DownloadSuccessEventArgs&>(e);
    DownloadDone(ne.SerialId, ne.UserData, true, {});
}

void OnDownloadFailure(const void*, const framework::GameEventArgs& e) {
    const auto& ne = static_cast<const framework::DownloadFailureEventArgs&>(e);
    DownloadDone(ne.SerialId, ne.UserData, false, ne.ErrorMessage);
}

struct Subscription {
    int id;
    framework::EventHandler handler;
};
// Built once, so each call of SubscribeEvent checks and subscribes with the same handler objects.
// A new awaitable operation needs both its success and its failure event in this list; without one
// of them, tasks with that outcome would wait forever.
const std::vector<Subscription>& Subscriptions() {
    using framework::EventHandler;
    static const std::vector<Subscription> list = {
        {framework::OpenUIFormSuccessEventArgs::EventId(), EventHandler(&OnOpenUIFormSuccess)},
        {framework::OpenUIFormFailureEventArgs::EventId(), EventHandler(&OnOpenUIFormFailure)},
        {framework::ShowEntitySuccessEventArgs::EventId(), EventHandler(&OnShowEntitySuccess)},
        {framework::ShowEntityFailureEventArgs::EventId(), EventHandler(&OnShowEntityFailure)},
        {framework::LoadSceneSuccessEventArgs::EventId(), EventHandler(&OnLoadSceneSuccess)},
        {framework::LoadSceneFailureEventArgs::EventId(), EventHandler(&OnLoadSceneFailure)},
        {framework::UnloadSceneSuccessEventArgs::EventId(), EventHandler(&OnUnloadSceneSuccess)},
        {framework::UnloadSceneFailureEventArgs::EventId(), EventHandler(&OnUnloadSceneFailure)},
        {framework::LoadDataTableSuccessEventArgs::EventId(), EventHandler(&OnLoadDataTableSuccess)},
        {framework::LoadDataTableFailureEventArgs::EventId(), EventHandler(&OnLoadDataTableFailure)},
        {framework::WebRequestSuccessEventArgs::EventId(), EventHandler(&OnWebRequestSuccess)},
        {framework::WebRequestFailureEventArgs::EventId(), EventHandler(&OnWebRequestFailure)},
        {framework::DownloadSuccessEventArgs::EventId(), EventHandler(&OnDownloadSuccess)},
        {framework::DownloadFailureEventArgs::EventId(), EventHandler(&OnDownloadFailure)},
    };
    return list;
}
} // namespace

// Can be called repeatedly, because Check leaves out handlers that are already subscribed. A new
// event component needs a call of its own, or the waits registered here are not completed by its
// events.
void AwaitExtension::SubscribeEvent() {
    framework::EventComponent* events = fw::Event();
    if (!events) {
        Log::Error("AwaitExtension: there is no event component to subscribe to.");
        return;
    }
    for (const Subscription& s : Subscriptions())
        if (!events->Check(s.id, s.handler)) events->Subscribe(s.id, s.handler);
}

kit::Task<framework::UIFormLogic*> AwaitExtension::OpenUIFormAwait(framework::UIComponent* ui, UIViews viewId,
                                                                   UIParams* params) {
    // The source is registered after the call, since the serial id is only known then; this relies
    // on the open events being delivered later, not inside the call.
    const int serialId = UIExtension::OpenUIForm(ui, viewId, params);
    // A negative id is taken to mean that no form will open and no event will come, so the task is
    // already complete with nullptr.
    if (serialId < 0) return kit::Task<framework::UIFormLogic*>::FromResult(nullptr);
    auto source = std::make_shared<FormSource>();
    S().uiFormTask[serialId] = source;
    return source->GetTask();
}

kit::Task<framework::UIFormLogic*> AwaitExtension::OpenUIFormAwait(framework::UIComponent* ui,
                                                                   std::string_view uiFormAssetName,
                                                                   std::string_view uiGroupName, int,
                                                                   bool pauseCoveredUIForm, std::any userData) {
    // Both a null component and a throw from OpenUIForm reach the caller through the returned
    // task, so errors are handled in one place, at the await.
    if (!ui) return kit::Task<framework::UIFormLogic*>::FromException(Failure("UI component is invalid."));
    try {
        const int serialId = ui->OpenUIForm(uiFormAssetName, uiGroupName, pauseCoveredUIForm, std::move(userData));
        auto source = std::make_shared<FormSource>();
        S().uiFormTask[serialId] = source;
        return source->GetTask();
    } catch (...) {
        return kit::Task<framework::UIFormLogic*>::FromException(std::current_exception());
    }
}

// Only sets up the wait; showing the entity is up to the caller, as ShowEntityAwait does right
// after it. The task ends with nullptr if the entity is hidden while it loads.
kit::Task<framework::EntityLogic*> AwaitExtension::RegisterEntity(int entityId) {
    auto source = std::make_shared<EntitySource>();
    S().entityTask[entityId] = source;
    return source->GetTask();
}

kit::Task<framework::EntityLogic*> AwaitExtension::ShowEntityAwait(framework::EntityComponent* entityComponent,
                                                                   std::string_view entityAssetName,
                                                                   std::string_view logicTypeName,
                                                                   Const::EntityGroup group, EntityParams* params) {
    // Registered first: a pooled instance shows inside the call (its event still comes later).
    const int id = params->Id();
    kit::Task<framework::EntityLogic*> task = RegisterEntity(id);
    try {
        EntityExtension::ShowEntity(entityComponent, entityAssetName, logicTypeName, group, params);
    } catch (...) {
        // The entry is taken back so that no wait stays registered for a show that failed; the
        // task returned below carries the exception.
        if (auto source = Take(S().entityTask, id)) source->SetException(std::current_exception());
    }
    return task;
}

void AwaitExtension::RegisterDataTable(const std::string& path, std::shared_ptr<BoolSource> source) {
    // path must equal the asset name that the load events report, since the handlers look the
    // source up by it. Starting the load is left to the caller.
    S().dataTableTask[path] = std::move(source);
}

std::string AwaitExtension::WrongTypeMessage(const std::string& loaded, const std::string& asked) {
    return framework::TextUtility::Format("Load asset failure load type is {0} but asset type is {1}.", loaded, asked);
}

std::string AwaitExtension::TableNameOf(std::string_view dataTableName) {
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole name is kept.
    // "Tables/DT_Level_Extra" gives "DT_Level_Extra" here and "Level_Extra" below, as only the
    // first underscore splits; a file name without one, such as "Level", gives an empty string.
    std::string_view file = dataTableName.substr(dataTableName.find_last_of('/') + 1);
    auto underscore = file.find('_');
    return underscore == std::string_view::npos ? std::string() : std::string(file.substr(underscore + 1));
}

namespace {
// Requests whose component went (a framework restart) will never be answered: their awaits end
// with an error result now, and their ids can't be mistaken for the new component's.
template <class Result, class Pending> void DropOrphans(Pending& pending, std::vector<Result*>& results) {
    // The ids are collected first, because Finish erases entries and resumes awaiting code, which
    // may change the map during a loop over it.
    std::vector<int> orphans;
    for (const auto& [id, started] : pending)
        if (!started.owner) orphans.push_back(id);
    for (int id : orphans) {
        auto it = pending.find(id); // a continuation below may have dropped it already
        if (it == pending.end()) continue;
        // The entry's own params is passed as the user data, so the identity check in Finish
        // succeeds and the wait ends through the usual path.
        Finish(pending, results, id, it->second.params, [](const std::any& data) {
            if constexpr (std::is_same_v<Result, WebRequestResult>)
                return WebRequestResult::Create({}, true, "The web request component is gone.", data);
            else
                return DownloadResult::Create(true, "The download component is gone.", data);
        });
    }
}

// Starts a request whose user data is the AwaitParams of its task; start gives the serial id.
template <class Result, class Component, class Pending, class Start>
kit::Task<Result*> StartAwait(Component* component, const char* invalid, Pending& pending,
                              std::vector<Result*>& results, std::any userData, Start&& start) {
    auto source = std::make_shared<kit::TaskCompletionSource<Result*>>();
    if (!component) return kit::Task<Result*>::FromException(Failure(invalid));
    // Must come before the new request is started: a new component may give out id 1 again, and
    // the assignment below would then overwrite the old entry and leave its task waiting.
    DropOrphans<Result>(pending, results);
    auto* params = AwaitParams<Result*>::Create(std::move(userData), source);
    // params travels through the component as a bare address and comes back in the event; from
    // here on Finish is what releases it.
    const int id = start(*component, static_cast<const void*>(params));
    pending[id] = {params, engine::Ref<Component>(component)};
    return source->GetTask();
}

template <class Start>
kit::Task<WebRequestResult*> StartWebRequest(framework::WebRequestComponent* webRequest, std::any userData,
                                             Start&& start) {
    return StartAwait<WebRequestResult>(webRequest, "Web request component is invalid.", S().webSerialIds,
                                        S().delayReleaseWebResult, std::move(userData), std::forward<Start>(start));
}
} // namespace

kit::Task<WebRequestResult*> AwaitExtension::AddWebRequestAwait(framework::WebRequestComponent* webRequest,
                                                                std::string_view webRequestUri, std::any userData) {
    return StartWebRequest(webRequest, std::move(userData), [&](framework::WebRequestComponent& web, const void* p) {
        return web.AddWebRequest(webRequestUri, p);
    });
}

kit::Task<WebRequestResult*> AwaitExtension::AddWebRequestAwait(framework::WebRequestComponent* webRequest,
                                                                std::string_view webRequestUri,
                                                                const framework::WebForm& form, std::any userData) {
    return StartWebRequest(webRequest, std::move(userData), [&](framework::WebRequestComponent& web, const void* p) {
        return web.AddWebRequest(webRequestUri, form, p);
    });
}

kit::Task<WebRequestResult*> AwaitExtension::AddWebRequestAwait(framework::WebRequestComponent* webRequest,
                                                                std::string_view webRequestUri,
                                                                std::vector<uint8_t> postData, std::any userData) {
    return StartWebRequest(webRequest, std::move(userData), [&](framework::WebRequestComponent& web, const void* p) {
        return web.AddWebRequest(webRequestUri, std::move(postData), p);
    });
}

kit::Task<bool> AwaitExtension::LoadSceneAwait(framework::SceneComponent* scene, std::string_view sceneAssetName) {
    // Copies the name and wraps the component in a reference, because SceneOperation may stay
    // suspended past the life of the caller's string and of the component.
    return SceneOperation(engine::Ref<framework::SceneComponent>(scene), std::string(sceneAssetName), true);
}

kit::Task<bool> AwaitExtension::UnLoadSceneAwait(framework::SceneComponent* scene, std::string_view sceneAssetName) {
    return SceneOperation(engine::Ref<framework::SceneComponent>(scene), std::string(sceneAssetName), false);
}

kit::Task<DownloadResult*> AwaitExtension::AddDownloadAwait(framework::DownloadComponent* download,
                                                            std::string_view downloadPath, std::string_view downloadUri,
                                                            std::any userData) {
    return StartAwait<DownloadResult>(
        download, "Download component is invalid.", S().downloadSerialIds, S().delayReleaseDownloadResult,
        std::move(userData),
        [&](framework::DownloadComponent& d, const void* p) { return d.AddDownload(downloadPath, downloadUri, p); });
}

int AwaitExtension::PendingCount() {
    // Counts waits and requests that have no outcome yet. The two lists of held results are left
    // out, as they belong to finished requests.
    const State& s = S();
    return static_cast<int>(s.uiFormTask.size() + s.entityTask.size() + s.dataTableTask.size() +
                            s.loadSceneTask.size() + s.unLoadSceneTask.size() + s.webSerialIds.size() +
                            s.downloadSerialIds.size());
}

} // namespace shell
