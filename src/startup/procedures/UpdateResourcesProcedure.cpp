/*
 * Carries the boot from a version check to usable resources as a chain of asynchronous steps, each
 * callback starting the next one. Two kinds of answer come back: callbacks handed to the resource
 * component or a dialog, which Guarded ties to the current entry, and framework events, which
 * Subscribe connects on entering and disconnects on leaving. The chain ends by setting
 * initComplete, which OnUpdate polls to change the procedure. A step that stops without reaching
 * that flag leaves the boot waiting here. The update events run beside the chain and only feed the
 * loading bar and the log.
 */
#include "startup/procedures/UpdateResourcesProcedure.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "framework/core/FrameworkLog.h"
#include "framework/event/EventComponent.h"
#include "framework/localization/LocalizationComponent.h"
#include "framework/resource/ResourceComponent.h"
#include "framework/resource/ResourceEvents.h"
#include "framework/webrequest/WebRequestComponent.h"
#include "framework/webrequest/WebRequestEvents.h"
#include "framework/webrequest/WebUri.h"
#include "startup/host/AppSettings.h"
#include "startup/host/ConstBuiltin.h"
#include "startup/host/GFBuiltin.h"
#include "startup/procedures/LoadHotfixDllProcedure.h"
#include "startup/utility/LocalizationExtension.h"
#include "startup/utility/UtilityBuiltin.h"
#include "startup/view/BuiltinViewComponent.h"

namespace startup {

namespace {
using framework::EventHandler;
using framework::Log;
using framework::WebUri;

// A version file is small; a longer answer is logged cut, so the log stays readable.
constexpr size_t kMaxLoggedVersionText = 4096;

// Gives the key itself when there is no localization component, so a dialog still gets readable
// text.
std::string Localized(std::string_view key) {
    framework::LocalizationComponent* loc = GFBuiltin::Localization();
    return loc ? LocalizationExtension::GetText(*loc, key) : std::string(key);
}

// Decides between the two paths of CheckVersion: these two modes talk to the update server, any
// other mode just initialises the resources.
bool IsUpdatableMode(framework::ResourceMode mode) {
    return mode == framework::ResourceMode::Updatable || mode == framework::ResourceMode::UpdatableWhilePlaying;
}
} // namespace

// The wrapper holds a weak pointer to the session counter and the counter's value at the time of
// wrapping. Wrapped in the first entry it keeps 1; OnLeave raises the counter to 2, so a later
// call finds 2 != 1 and returns without running f. Once the procedure is destroyed, the lock fails
// instead. The wrapped f may therefore use this, but it must not hold references to locals of the
// step that made it.
template <class F> auto UpdateResourcesProcedure::Guarded(F f) {
    std::weak_ptr<int> session = m_Session;
    int entry = m_Session ? *m_Session : 0;
    return [session, entry, f = std::move(f)](auto&&... args) {
        // The lock keeps only the counter alive, not the procedure; it is taken first because the
        // counter may already be gone.
        auto live = session.lock();
        if (!live || *live != entry) return;
        f(std::forward<decltype(args)>(args)...);
    };
}

// The counter must exist before the first Guarded call. It starts at 0, and the first OnEnter
// makes it 1.
UpdateResourcesProcedure::UpdateResourcesProcedure() : m_Session(std::make_shared<int>(0)) {}
UpdateResourcesProcedure::~UpdateResourcesProcedure() = default;

void UpdateResourcesProcedure::OnEnter(framework::ProcedureOwner& procedureOwner) {
    ProcedureBase::OnEnter(procedureOwner);
    // Raised before any step runs, so each callback made during this entry carries the new number
    // and those of an earlier entry no longer match.
    ++*m_Session;
    initComplete = false;
    mDownloadProgressData = {};
    // The handlers are connected before CheckVersion sends the request, so its answer can't arrive
    // unheard.
    Subscribe(true);
    CheckVersion();
}

void UpdateResourcesProcedure::OnUpdate(framework::ProcedureOwner& procedureOwner, float elapseSeconds,
                                        float realElapseSeconds) {
    ProcedureBase::OnUpdate(procedureOwner, elapseSeconds, realElapseSeconds);
    // The change of procedure waits for an update because the callbacks that finish the work have
    // no procedure owner to pass to ChangeState.
    if (!initComplete) return;
    ChangeState<LoadHotfixDllProcedure>(procedureOwner);
}

void UpdateResourcesProcedure::OnLeave(framework::ProcedureOwner& procedureOwner, bool isShutdown) {
    // The handlers are bound to this object, so they have to be disconnected before it can go
    // away.
    Subscribe(false);
    ++*m_Session; // answers still under way belong to the entry that is over
    ProcedureBase::OnLeave(procedureOwner, isShutdown);
}

// One table serves both directions, so what is unsubscribed matches what was subscribed pair by
// pair. A new event needs just one more row here. Without an event component nothing is connected,
// and neither the web answer nor the progress reaches this procedure.
void UpdateResourcesProcedure::Subscribe(bool on) {
    framework::EventComponent* events = GFBuiltin::Event();
    if (!events) return;
    using Self = UpdateResourcesProcedure;
    const std::pair<int, EventHandler> handlers[] = {
        {framework::WebRequestSuccessEventArgs::EventId(), EventHandler::Bind<&Self::OnWebRequestSuccess>(this)},
        {framework::WebRequestFailureEventArgs::EventId(), EventHandler::Bind<&Self::OnWebRequestFailure>(this)},
        {framework::ResourceUpdateStartEventArgs::EventId(), EventHandler::Bind<&Self::OnResourceUpdateStart>(this)},
        {framework::ResourceUpdateChangedEventArgs::EventId(),
         EventHandler::Bind<&Self::OnResourceUpdateChanged>(this)},
        {framework::ResourceUpdateSuccessEventArgs::EventId(),
         EventHandler::Bind<&Self::OnResourceUpdateSuccess>(this)},
        {framework::ResourceUpdateFailureEventArgs::EventId(),
         EventHandler::Bind<&Self::OnResourceUpdateFailure>(this)},
        {framework::ResourceUpdateAllCompleteEventArgs::EventId(),
         EventHandler::Bind<&Self::OnResourceUpdateAllComplete>(this)},
        {framework::ResourceVerifyStartEventArgs::EventId(), EventHandler::Bind<&Self::OnResourceVerifyStart>(this)},
        {framework::ResourceVerifySuccessEventArgs::EventId(),
         EventHandler::Bind<&Self::OnResourceVerifySuccess>(this)},
        {framework::ResourceVerifyFailureEventArgs::EventId(),
         EventHandler::Bind<&Self::OnResourceVerifyFailure>(this)},
    };
    for (const auto& [id, handler] : handlers) {
        if (on)
            events->Subscribe(id, handler);
        else
            events->Unsubscribe(id, handler);
    }
}

// --- Version request --------------------------------------------------------------------------

void UpdateResourcesProcedure::CheckVersion() {
    // First step of the chain, and also the action behind "Retry", so it has to be callable
    // repeatedly within one entry. It fetches the components anew on each run and keeps no state
    // of its own.
    framework::ResourceComponent* resource = GFBuiltin::Resource();
    if (!resource) {
        Log::Fatal("The launch scene has no resource component; the resources can't be set up.");
        return;
    }
    // Outside the updatable modes the whole chain shrinks to this one call, whose callback sets
    // the ready flag.
    if (!IsUpdatableMode(resource->GetResourceMode())) {
        resource->InitResources(Guarded([this] { OnResInitComplete(); }));
        return;
    }
    Log::Info("当前为热更新模式, Web请求最新版本号...");
    const AppSettings* settings = AppSettings::Instance();
    const std::string uri = UtilityBuiltin::AssetsPath::GetCombinePath(settings ? settings->CheckVersionUrl : "",
                                                                       kPlatformFolder, ConstBuiltin::VersionFile);
    Log::Info("请求版本信息地址:{0}", uri);
    framework::WebRequestComponent* web = GFBuiltin::WebRequest();
    BuiltinViewComponent* view = GFBuiltin::BuiltinView();
    // The address is checked before a request is made. Both failures below put the bar at 0 first
    // and then open the same dialog as a request that failed on the network.
    if (!WebUri::IsSecureOrLoopback(uri)) {
        if (view) view->ShowLoadingProgress(0);
        ShowNetworkFailure(uri, "the version check address is not https");
        return;
    }
    if (!web) {
        if (view) view->ShowLoadingProgress(0);
        ShowNetworkFailure(uri, "the launch scene has no web-request component");
        return;
    }
    // The web-request events are shared by all requesters; passing this as user data lets the two
    // handlers below pick out their own answer by comparing the pointer.
    web->AddWebRequest(uri, this);
    if (view) view->ShowLoadingProgress(0);
}

void UpdateResourcesProcedure::OnWebRequestSuccess(const void*, const framework::GameEventArgs& e) {
    const auto& ne = static_cast<const framework::WebRequestSuccessEventArgs&>(e);
    if (ne.UserData != this) return;
    const std::vector<uint8_t>& bytes = ne.GetWebResponseBytes();
    // Only the logged copy is cut to kMaxLoggedVersionText; Parse gets the whole text.
    std::string text(bytes.begin(), bytes.end());
    GFBuiltin::Log("最新资源版本信息:" +
                   (text.size() > kMaxLoggedVersionText ? text.substr(0, kMaxLoggedVersionText) + "..." : text));
    VersionInfo info;
    std::string why;
    // The two bad outcomes differ in what follows: a text without an object ends the chain with a
    // log line, while an invalid file opens the dialog, where the player can ask again.
    switch (VersionInfo::Parse(text, info, &why)) {
    case VersionInfo::ParseResult::NoObject:
        GFBuiltin::LogError("热更失败: 解析version.json信息失败!");
        return;
    case VersionInfo::ParseResult::Invalid:
        ShowNetworkFailure(ne.WebRequestUri, "version.json is not valid: " + why);
        return;
    case VersionInfo::ParseResult::Ok:
        break;
    }
    CheckVersionList(info);
}

void UpdateResourcesProcedure::OnWebRequestFailure(const void*, const framework::GameEventArgs& e) {
    const auto& ne = static_cast<const framework::WebRequestFailureEventArgs&>(e);
    if (ne.UserData != this) return;
    ShowNetworkFailure(ne.WebRequestUri, ne.ErrorMessage);
}

// Common end of a failed request, a refused address and an invalid version file. The details go to
// the log only; the player sees one fixed text. Without a view no choice can be offered, so the
// error line is all that happens.
void UpdateResourcesProcedure::ShowNetworkFailure(const std::string& uri, const std::string& errorMessage) {
    GFBuiltin::LogError("请求资源版本失败! uri:" + uri + ", error:" + errorMessage);
    BuiltinViewComponent* view = GFBuiltin::BuiltinView();
    if (!view) return;
    if (ConstBuiltin::NoNetworkAllow) {
        // "Enter" skips the version list and the new prefix and starts at the verification. Both
        // buttons are guarded because the dialog may still be open when this entry has ended.
        view->ShowDialog("Oops!", "Server unreachable or network unstable.", "Retry", "Enter",
                         Guarded([this] { CheckVersion(); }), Guarded([this] { VerifyResources(); }));
    } else {
        view->ShowDialog("Oops!", "Server unreachable or network unstable.", "Retry", "Quit",
                         Guarded([this] { CheckVersion(); }), Guarded([this] { QuitApp(); }));
    }
}

void UpdateResourcesProcedure::QuitApp() {
    GFBuiltin::Shutdown(framework::ShutdownType::Quit);
}

// --- App version and resource version ---------------------------------------------------------

void UpdateResourcesProcedure::CheckVersionList(const VersionInfo& info) {
    const std::string appVersion = engine::Application::Version();
    std::optional<bool> newer = VersionInfo::IsNewer(info.LastAppVersion, appVersion);
    // No answer means that one of the texts is not a version. An empty LastAppVersion is an
    // ordinary absent member and stays quiet; a text such as "1.x" gets a warning. In both cases
    // the boot goes on as if no newer app existed.
    if (!newer) {
        if (!info.LastAppVersion.empty())
            Log::Warning("版本号无法比较: 最新版本'{0}', 当前版本'{1}'; 按无新版本处理.", info.LastAppVersion,
                         appVersion);
        newer = false;
    }
    if (!*newer) {
        CheckVersionAndUpdate(info);
        return;
    }
    // The address is copied into the callback: info refers to a local of OnWebRequestSuccess,
    // which is gone by the time a button is pressed.
    auto update = Guarded([this, url = info.AppUpdateUrl] {
        if (WebUri::IsHttpOrHttps(url))
            engine::Application::OpenURL(url);
        else
            Log::Warning("AppUpdateUrl '{0}' is not an http or https address; it is not opened.", url);
        QuitApp();
    });
    // Copies the whole of info for the same reason, since CheckVersionAndUpdate still needs its
    // version-list members.
    auto later = Guarded([this, info] {
        if (info.ForceUpdateApp)
            QuitApp();
        else
            CheckVersionAndUpdate(info);
    });
    BuiltinViewComponent* view = GFBuiltin::BuiltinView();
    // With nobody to ask, the answer is taken to be LATER, so a forced update quits and an
    // optional one is passed over.
    if (!view) {
        later();
        return;
    }
    view->ShowDialog(Localized("New Version!"), info.AppUpdateDesc, Localized("UPDATE"), Localized("LATER"),
                     std::move(update), std::move(later));
}

void UpdateResourcesProcedure::CheckVersionAndUpdate(const VersionInfo& info) {
    // The order matters here: the prefix is set first, so it holds for the version list and for
    // the resource downloads, including those after the branch that skips the version list.
    framework::ResourceComponent* resource = GFBuiltin::Resource();
    if (!resource) return;
    if (info.HasUpdatePrefixUri) {
        std::string prefix = UtilityBuiltin::AssetsPath::GetCombinePath(info.UpdatePrefixUri);
        // Checked before it is stored, so a refused address leaves the component's current prefix
        // in place.
        if (!WebUri::IsSecureOrLoopback(prefix)) {
            ShowNetworkFailure(prefix, "version.json is not valid: UpdatePrefixUri is not an https address");
            return;
        }
        resource->SetUpdatePrefixUri(std::move(prefix));
    }
    GFBuiltin::Log("资源服务器地址:" + resource->UpdatePrefixUri());

    if (!VersionInfo::IsApplicable(info.ApplicableGameVersion, engine::Application::Version())) {
        GFBuiltin::Log("资源不适用当前客户端版本, 已跳过更新");
        VerifyResources();
        return;
    }
    // Compares by the resource version number; the lengths and hash codes from the version file
    // are needed only if the list has to be downloaded below.
    framework::CheckVersionListResult result = resource->CheckVersionList(info.InternalResourceVersion);
    GFBuiltin::Log(engine::text::Format("是否存需要更新资源:{0}", result));
    if (result == framework::CheckVersionListResult::UpToDate) {
        VerifyResources();
        return;
    }
    GFBuiltin::Log("更新资源列表文件...");
    framework::UpdateVersionListCallbacks callbacks;
    // A fresh list goes directly to CheckResources, whereas the paths that keep the list on the
    // device pass through VerifyResources first.
    callbacks.UpdateVersionListSuccess = Guarded([this](const std::string&, const std::string&) { CheckResources(); });
    // Nothing follows the fatal line: initComplete stays false and the boot remains in this
    // procedure.
    callbacks.UpdateVersionListFailure = Guarded([](const std::string& uri, const std::string& errorMessage) {
        Log::Fatal("UpdateVersionListFailed, downloadUri:{0}, errorMessage:{1}", uri, errorMessage);
    });
    resource->UpdateVersionList(info.VersionListLength, info.VersionListHashCode, info.VersionListCompressedLength,
                                info.VersionListCompressedHashCode, std::move(callbacks));
}

void UpdateResourcesProcedure::VerifyResources() {
    framework::ResourceComponent* resource = GFBuiltin::Resource();
    if (!resource) return;
    // Both results lead on to CheckResources; a failed verification doesn't end the chain.
    resource->VerifyResources(Guarded([this](bool result) {
        Log::Info("资源验证完成, 验证结果:{0}", result ? "True" : "False");
        CheckResources();
    }));
}

void UpdateResourcesProcedure::CheckResources() {
    framework::ResourceComponent* resource = GFBuiltin::Resource();
    if (!resource) return;
    // Last decision of the chain: with nothing to update the resources are ready at once,
    // otherwise the downloads start and their completion decides.
    resource->CheckResources(Guarded([this](int, int, int updateCount, int64_t, int64_t updateTotalCompressedLength) {
        // Stored before UpdateResources starts, because the progress events divide by it.
        mDownloadTotalZipLength = updateTotalCompressedLength;
        if (updateCount <= 0) {
            Log::Info("资源已是最新,无需更新.");
            OnResInitComplete();
            return;
        }
        framework::ResourceComponent* resource = GFBuiltin::Resource();
        Log::Info("需要更新资源个数:{0},资源大小:{1},下载地址:{2}", updateCount, updateTotalCompressedLength,
                  resource->UpdatePrefixUri());
        // Wrapped while the outer callback runs, which happens only in the entry that made it, so
        // both carry the same number.
        resource->UpdateResources(Guarded([this](const std::string&, bool result) {
            if (!result) {
                Log::Error("Update resources complete with errors.");
                return;
            }
            Log::Info("Update resources complete!");
            OnResInitComplete();
        }));
    }));
}

// Common end of the package path, the check that finds nothing to update and the finished
// download. It sets the flag only; the next OnUpdate does the change.
void UpdateResourcesProcedure::OnResInitComplete() {
    initComplete = true;
    GFBuiltin::Log("All Resource Completed!");
}

// --- Download progress ------------------------------------------------------------------------

DownloadProgressData* UpdateResourcesProcedure::FindProgress(const std::string& name) {
    // The pointer leads into the vector and is good only until an entry is added or erased, so
    // callers use it at once and don't keep it.
    auto it = std::find_if(mDownloadProgressData.begin(), mDownloadProgressData.end(),
                           [&](const DownloadProgressData& d) { return d.Name == name; });
    return it == mDownloadProgressData.end() ? nullptr : &*it;
}

// Recomputes the share from all entries instead of adding differences, so a restarted or dropped
// download corrects itself. With 300 and 200 bytes received of 1000 the bar shows 0.5.
void UpdateResourcesProcedure::RefreshDownloadProgress() {
    // Nothing to download means no share to show (and no division by zero).
    if (mDownloadTotalZipLength <= 0) return;
    // Summed in 64 bits, because the lengths are 32-bit and many of them together can exceed that
    // range.
    int64_t received = 0;
    for (const DownloadProgressData& d : mDownloadProgressData) received += d.Length;
    float progress = static_cast<float>(received) / static_cast<float>(mDownloadTotalZipLength);
    if (BuiltinViewComponent* view = GFBuiltin::BuiltinView()) view->SetLoadingProgress(progress);
}

void UpdateResourcesProcedure::OnResourceUpdateStart(const void*, const framework::GameEventArgs& e) {
    const auto& ne = static_cast<const framework::ResourceUpdateStartEventArgs&>(e);
    // A download that starts again reuses its entry from 0; a second entry of the same name would
    // be counted twice.
    if (DownloadProgressData* d = FindProgress(ne.Name)) {
        d->Length = 0;
        RefreshDownloadProgress();
        return;
    }
    // A new entry has length 0 and doesn't change the sum, so the bar needs no refresh.
    mDownloadProgressData.emplace_back(ne.Name);
}

void UpdateResourcesProcedure::OnResourceUpdateChanged(const void*, const framework::GameEventArgs& e) {
    const auto& ne = static_cast<const framework::ResourceUpdateChangedEventArgs&>(e);
    DownloadProgressData* d = FindProgress(ne.Name);
    // Progress for a name without an entry is ignored, as no start event has listed it or a
    // failure has removed it.
    if (!d) return;
    // Replaced, not added to, since the event carries the current length and not the size of the
    // last piece.
    d->Length = ne.CurrentLength;
    RefreshDownloadProgress();
}

void UpdateResourcesProcedure::OnResourceUpdateSuccess(const void*, const framework::GameEventArgs& e) {
    const auto& ne = static_cast<const framework::ResourceUpdateSuccessEventArgs&>(e);
    Log::Info("Download '{0}' success.", ne.Name);
    if (DownloadProgressData* d = FindProgress(ne.Name)) {
        // The total counts compressed bytes, so a finished download is set to its compressed
        // length. If the last change event reported 390 of 400, this supplies the missing 10.
        d->Length = ne.CompressedLength;
        RefreshDownloadProgress();
    }
}

void UpdateResourcesProcedure::OnResourceUpdateFailure(const void*, const framework::GameEventArgs& e) {
    const auto& ne = static_cast<const framework::ResourceUpdateFailureEventArgs&>(e);
    constexpr std::string_view text = "Download '{0}' failure from '{1}' with error message '{2}', retry count '{3}'.";
    // With the retries used up, for example 3 of 3, the failure is an error and the entry keeps
    // its last length. Before that it is a warning, and the entry is dropped below.
    if (ne.RetryCount >= ne.TotalRetryCount) {
        Log::Error(text, ne.Name, ne.DownloadUri, ne.ErrorMessage, ne.RetryCount);
        return;
    }
    Log::Warning(text, ne.Name, ne.DownloadUri, ne.ErrorMessage, ne.RetryCount);
    auto it = std::find_if(mDownloadProgressData.begin(), mDownloadProgressData.end(),
                           [&](const DownloadProgressData& d) { return d.Name == ne.Name; });
    // The bytes of the failed try no longer count, so the bar can move back: of 1000 bytes with
    // entries of 300 and 200, losing the second takes it from 0.5 to 0.3. The next start event
    // adds the name again.
    if (it != mDownloadProgressData.end()) mDownloadProgressData.erase(it);
    RefreshDownloadProgress();
}

// Nothing to do here, because the end of the update is handled in the callback given to
// UpdateResources.
void UpdateResourcesProcedure::OnResourceUpdateAllComplete(const void*, const framework::GameEventArgs&) {}

void UpdateResourcesProcedure::OnResourceVerifyStart(const void*, const framework::GameEventArgs& e) {
    const auto& ne = static_cast<const framework::ResourceVerifyStartEventArgs&>(e);
    Log::Info("Start verify resources, verify resource count '{0}', verify resource total length '{1}'.", ne.Count,
              ne.TotalLength);
}

void UpdateResourcesProcedure::OnResourceVerifySuccess(const void*, const framework::GameEventArgs& e) {
    const auto& ne = static_cast<const framework::ResourceVerifySuccessEventArgs&>(e);
    Log::Info("Verify resource '{0}' success.", ne.Name);
}

// Only logs the single resource; the chain continues from the callback in VerifyResources, which
// gets the overall result.
void UpdateResourcesProcedure::OnResourceVerifyFailure(const void*, const framework::GameEventArgs& e) {
    const auto& ne = static_cast<const framework::ResourceVerifyFailureEventArgs&>(e);
    Log::Warning("Verify resource '{0}' failure.", ne.Name);
}

} // namespace startup
