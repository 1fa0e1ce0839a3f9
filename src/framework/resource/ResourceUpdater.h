#pragma once
// The real resource update (see IResourceUpdater.h for the order of use, VersionList.h for the
// list and the server's file names).
//
// On the device, below the read-write folder (ReadWritePath, in the data folder):
//   VersionList.txt     the list last brought down, in its text form
//   Assets/<name>       downloaded files; the asset root reads this folder before the shipped ones
// Every file there is replaced atomically: written beside its place as "<name>.tmp", flushed to
// the disk, then renamed over the old one, so a crash leaves the old file or the new one.
//
//   UpdateVersionList   fetches "<prefix>/VersionList.<hash>.dat", checks its compressed length
//                       and hash code, decompresses it to exactly the listed length, checks that
//                       hash code, parses it and writes it as VersionList.txt. A response that
//                       breaks any check fails (after the retries) and the old list stays.
//   VerifyResources     hashes every listed file of the read-write folder; a file that does not
//                       match is deleted (ResourceVerifyFailure). Without a list nothing there
//                       can be vouched for, so every file there is deleted. True when none was bad.
//   CheckResources      for each listed file: the read-write copy if it matches, else the shipped
//                       copy if it matches (a stale read-write copy is then deleted), else it is
//                       to update. Read-write files the list doesn't name are deleted. Without a
//                       list there is nothing to update.
//   UpdateResources     downloads what the check found, up to 3 at a time, each into memory (never
//                       more than its compressed length), checks it like the list, writes it into
//                       place, and retries a failed file up to RetryCount() times.
// Nothing downloaded is ever run: files are only read as assets.
//
// Addresses: the prefix must be https, or http to a loopback host (a test server); any other
// makes the operations that fetch fail with a message that says so. Hashing and file work run on
// a worker thread; callbacks and events come on the main loop from Update.
#include <memory>
#include <optional>
#include <string>

#include "framework/resource/IResourceUpdater.h"
#include "framework/resource/VersionList.h"

namespace framework {

class IHttpTransport;

class ResourceUpdater final : public IResourceUpdater {
public:
    static constexpr const char* kListFile = "VersionList.txt";
    static constexpr const char* kAssetsFolder = "Assets";
    static constexpr int kDefaultRetryCount = 3;
    static constexpr int kConcurrentDownloads = 3;

    explicit ResourceUpdater(std::string readWritePath);
    ~ResourceUpdater() override;

    const std::string& ReadWritePath() const { return m_ReadWritePath; }
    // The folder the asset root reads first: ReadWritePath()/Assets.
    std::string ReadWriteAssetsPath() const;
    int RetryCount() const { return m_RetryCount; }
    void SetRetryCount(int count) { m_RetryCount = count < 0 ? 0 : count; }
    // Replaces the transport (tests). Only while nothing runs.
    void SetTransport(std::unique_ptr<IHttpTransport> transport);

    const std::string& UpdatePrefixUri() const override { return m_Prefix; }
    void SetUpdatePrefixUri(std::string uri) override { m_Prefix = std::move(uri); }
    int InternalResourceVersion() const override;
    CheckVersionListResult CheckVersionList(int latestInternalResourceVersion) override;
    void UpdateVersionList(int versionListLength, int versionListHashCode, int versionListCompressedLength,
                           int versionListCompressedHashCode, UpdateVersionListCallbacks callbacks) override;
    void VerifyResources(VerifyResourcesCompleteCallback callback) override;
    void CheckResources(CheckResourcesCompleteCallback callback) override;
    void UpdateResources(UpdateResourcesCompleteCallback callback) override;
    bool IsBusy() const override;
    void Update() override;

private:
    struct State;
    void Pump();
    void StartDownload(const VersionListEntry& entry, int retry);
    void DownloadFailed(const VersionListEntry& entry, int retry, const std::string& uri, const std::string& why);
    void FinishUpdate();

    std::unique_ptr<State> m;
    std::string m_ReadWritePath;
    std::string m_Prefix;
    int m_RetryCount = kDefaultRetryCount;
};

} // namespace framework
