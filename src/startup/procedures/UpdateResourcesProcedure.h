#pragma once
// The boot's resource step, between the launch and the hand-over.
//
// Package mode (and every mode but the two updatable ones): the resource component initialises
// the shipped resources; nothing is requested and no dialog shows.
//
// Updatable modes, in order:
//   1. "version.json" is requested from <CheckVersionUrl>/Android/ with this procedure as user
//      data, and the boot bar shows 0. Only events that carry this procedure back are handled.
//   2. A newer LastAppVersion than the app's offers the app update ("New Version!", "UPDATE",
//      "LATER", each looked up in the localization with the key itself as fallback, because no
//      dictionary is loaded this early): UPDATE opens AppUpdateUrl (only an http or https one)
//      and quits; LATER quits when ForceUpdateApp, else goes on.
//   3. The update prefix address becomes UpdatePrefixUri (an absent one keeps the current
//      prefix). Resources that don't apply to this app version skip the version-list check and
//      go to verification. Otherwise an up-to-date list goes to verification, and a list that
//      needs an update is brought down and goes straight to the check.
//   4. Verification (its result only logged), then the check; what it counts is downloaded with
//      the boot bar showing the share of compressed bytes received.
//   5. Ready: "All Resource Completed!", and the next frame changes to LoadHotfixDllProcedure.
//
// A failed request, an invalid version file, or an update address that is not https (plain
// http is allowed to loopback test servers only) shows "Oops!" / "Server unreachable or network
// unstable." with "Retry" (a new request) and "Enter" (go on with the resources on the device;
// "Quit" when ConstBuiltin::NoNetworkAllow is off). A version text that holds no object at all,
// a version list that can't be brought down, and an update that ends with errors stop the boot
// with an error line.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/procedure/ProcedureBase.h"
#include "startup/procedures/VersionInfo.h"

namespace framework {
class GameEventArgs;
}

namespace startup {

// One download's progress: bytes received so far, or the compressed length once it is done.
// The name is set at creation and never changed.
struct DownloadProgressData {
    explicit DownloadProgressData(std::string name) : Name(std::move(name)) {}
    std::string Name;
    int32_t Length = 0;
};

class UpdateResourcesProcedure final : public framework::ProcedureBase {
public:
    UpdateResourcesProcedure();
    ~UpdateResourcesProcedure() override;

    static constexpr std::string_view kPlatformFolder = "Android";

protected:
    void OnEnter(framework::ProcedureOwner& procedureOwner) override;
    void OnUpdate(framework::ProcedureOwner& procedureOwner, float elapseSeconds, float realElapseSeconds) override;
    void OnLeave(framework::ProcedureOwner& procedureOwner, bool isShutdown) override;

private:
    void CheckVersion();
    void CheckVersionList(const VersionInfo& info);
    void CheckVersionAndUpdate(const VersionInfo& info);
    void VerifyResources();
    void CheckResources();
    void OnResInitComplete();
    void RefreshDownloadProgress();
    void ShowNetworkFailure(const std::string& uri, const std::string& errorMessage);
    void QuitApp();
    DownloadProgressData* FindProgress(const std::string& name);

    void OnWebRequestSuccess(const void* sender, const framework::GameEventArgs& e);
    void OnWebRequestFailure(const void* sender, const framework::GameEventArgs& e);
    void OnResourceUpdateStart(const void* sender, const framework::GameEventArgs& e);
    void OnResourceUpdateChanged(const void* sender, const framework::GameEventArgs& e);
    void OnResourceUpdateSuccess(const void* sender, const framework::GameEventArgs& e);
    void OnResourceUpdateFailure(const void* sender, const framework::GameEventArgs& e);
    void OnResourceUpdateAllComplete(const void* sender, const framework::GameEventArgs& e);
    void OnResourceVerifyStart(const void* sender, const framework::GameEventArgs& e);
    void OnResourceVerifySuccess(const void* sender, const framework::GameEventArgs& e);
    void OnResourceVerifyFailure(const void* sender, const framework::GameEventArgs& e);
    void Subscribe(bool on);

    // A callback for the resource component or the dialog that runs only while this entry of
    // the procedure is current, so a late answer never reaches a left or destroyed procedure.
    template <class F> auto Guarded(F f);

    bool initComplete = false;
    int64_t mDownloadTotalZipLength = 0;
    std::vector<DownloadProgressData> mDownloadProgressData;

    std::shared_ptr<int> m_Session;
};

} // namespace startup
