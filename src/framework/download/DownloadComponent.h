#pragma once
// The framework's download component: files fetched over HTTP straight to the disk.
//
// AddDownload(downloadPath, downloadUri, userData) queues a download and returns its serial id
// (from 1 up). The body is written to "<downloadPath>.download" as it arrives; once it is
// complete and flushed, that file replaces downloadPath in one rename, so downloadPath is
// always either the old file or the whole new one, never a half. A failed download leaves
// downloadPath as it was and no temporary file behind.
//
// Events, through the event component (queued), each with the serial id, the path, the address
// and the caller's user data: DownloadStartEventArgs when it is added, DownloadUpdateEventArgs
// as bytes arrive (at most once a frame), then DownloadSuccessEventArgs or
// DownloadFailureEventArgs. Without an event component the outcome is only logged.
//
// Rules: http or https only; certificates verified with the system's store; at most
// AgentCount() downloads at a time (scene field "downloadAgentCount", default 3); a download
// that receives nothing for StallTimeout() seconds fails (scene field "timeout", default 30).
// The transport and its worker thread are made at the first download. Main thread only.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/FrameworkComponent.h"
#include "framework/webrequest/HttpTransport.h"

namespace framework {

class DownloadComponent final : public FrameworkComponent {
public:
    DownloadComponent();
    ~DownloadComponent() override;
    DownloadComponent(const DownloadComponent&) = delete;
    DownloadComponent& operator=(const DownloadComponent&) = delete;

    int AddDownload(std::string_view downloadPath, std::string_view downloadUri, const void* userData = nullptr);
    // False when no download of that id is pending; its events stop and its file stays as it was.
    bool RemoveDownload(int serialId);
    void RemoveAllDownloads();
    int PendingCount() const { return static_cast<int>(m_Pending.size()); }

    int AgentCount() const { return m_AgentCount; }
    float StallTimeout() const { return m_Timeout; }
    void SetStallTimeout(float seconds) { m_Timeout = seconds; }

    // Replaces the transport (tests); downloads pending on the old one are dropped silently.
    void SetTransport(std::unique_ptr<IHttpTransport> transport);

    void Deserialize(const nlohmann::json& data, engine::PrefabContext& context) override;
    void Update() override;

protected:
    void OnTeardown() override;

private:
    struct Pending {
        int serialId;
        uint64_t transferId;
        std::string path;
        std::string uri;
        const void* userData;
    };
    Pending* Find(int serialId);
    void OnProgress(int serialId, uint64_t received);
    void OnDone(int serialId, HttpResult& result);
    void Fail(const Pending& p, const std::string& message);

    std::unique_ptr<IHttpTransport> m_Transport;
    std::vector<Pending> m_Pending;
    int m_NextSerialId = 0;
    int m_AgentCount = 3;
    float m_Timeout = 30.f;
};

} // namespace framework
