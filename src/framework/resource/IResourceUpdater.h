#pragma once
// The resource update of the updatable modes, as the resource component offers it (the
// component forwards to its updater; ResourceUpdater is the real one, tests put in a fake).
//
// The boot's order of use: set the update prefix address; CheckVersionList with the server's
// internal resource version; when it needs an update, UpdateVersionList with the four values of
// "version.json"; otherwise (or after a failed version request) VerifyResources; then
// CheckResources; when it counts files to update, UpdateResources. Every callback runs on the
// main loop, never inside the call that started the work. One operation at a time: a call while
// another runs is refused with an error line and its callback never runs.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace framework {

enum class CheckVersionListResult { UpToDate = 0, NeedUpdate = 1 };
std::string_view EnumMemberName(CheckVersionListResult result);

struct UpdateVersionListCallbacks {
    // The local path the list was written to and the address it came from.
    std::function<void(const std::string& downloadPath, const std::string& downloadUri)> UpdateVersionListSuccess;
    std::function<void(const std::string& downloadUri, const std::string& errorMessage)> UpdateVersionListFailure;
};

// movedCount: files moved into place during the check (this layout never moves any, so 0);
// removedCount: read-write copies deleted because the list no longer wants them or a shipped
// file already matches; updateCount, updateTotalLength, updateTotalCompressedLength: what
// UpdateResources will download.
using CheckResourcesCompleteCallback = std::function<void(
    int movedCount, int removedCount, int updateCount, int64_t updateTotalLength, int64_t updateTotalCompressedLength)>;
// The group is "" (the whole list); result is false when any file failed for good.
using UpdateResourcesCompleteCallback = std::function<void(const std::string& resourceGroupName, bool result)>;
using VerifyResourcesCompleteCallback = std::function<void(bool result)>;

class IResourceUpdater {
public:
    virtual ~IResourceUpdater() = default;

    // Base address of the version list and the files on the update server.
    virtual const std::string& UpdatePrefixUri() const = 0;
    virtual void SetUpdatePrefixUri(std::string uri) = 0;
    // Of the list on the device; 0 when there is none.
    virtual int InternalResourceVersion() const = 0;
    // UpToDate when the device's list is readable and has that version.
    virtual CheckVersionListResult CheckVersionList(int latestInternalResourceVersion) = 0;
    virtual void UpdateVersionList(int versionListLength, int versionListHashCode, int versionListCompressedLength,
                                   int versionListCompressedHashCode, UpdateVersionListCallbacks callbacks) = 0;
    virtual void VerifyResources(VerifyResourcesCompleteCallback callback) = 0;
    virtual void CheckResources(CheckResourcesCompleteCallback callback) = 0;
    virtual void UpdateResources(UpdateResourcesCompleteCallback callback) = 0;
    // True while an operation runs.
    virtual bool IsBusy() const = 0;
    // The per-frame step: delivers what the background work finished.
    virtual void Update() = 0;
};

} // namespace framework
