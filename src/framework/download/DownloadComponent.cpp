/*
 * Downloads files over HTTP into a temporary file and moves a finished one into place. AddDownload
 * records an entry in m_Pending and starts a transfer; Update polls the transport, and OnProgress
 * and OnDone look the entry up again by its serial id. Erasing the entry is therefore enough to
 * silence a download, and RemoveDownload, SetTransport and OnTeardown rely on that. A download
 * ends in OnDone or, when its path is empty, straight in Fail.
 */
#include "framework/download/DownloadComponent.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "framework/core/FrameworkLog.h"
#include "framework/download/DownloadEvents.h"
#include "framework/event/EventComponent.h"

namespace framework {

namespace {
constexpr std::string_view kTempSuffix = ".download";
}

DownloadComponent::DownloadComponent() = default;
DownloadComponent::~DownloadComponent() = default;

void DownloadComponent::Deserialize(const nlohmann::json& data, engine::PrefabContext&) {
    // A missing or non-integer value leaves the default; others are clamped, so 0 becomes 1 and 40
    // becomes 16.
    if (auto it = data.find("downloadAgentCount"); it != data.end() && it->is_number_integer())
        m_AgentCount = std::clamp(it->get<int>(), 1, 16);
    if (auto it = data.find("timeout"); it != data.end() && it->is_number()) m_Timeout = it->get<float>();
}

void DownloadComponent::SetTransport(std::unique_ptr<IHttpTransport> transport) {
    // The entries go before the old transport is destroyed, so a callback made on its way out
    // would find nothing to report.
    m_Pending.clear();
    m_Transport = std::move(transport);
}

// The result points into m_Pending, so it holds only until an entry is added or erased.
DownloadComponent::Pending* DownloadComponent::Find(int serialId) {
    for (Pending& p : m_Pending)
        if (p.serialId == serialId) return &p;
    return nullptr;
}

int DownloadComponent::AddDownload(std::string_view downloadPath, std::string_view downloadUri, const void* userData) {
    const int serialId = ++m_NextSerialId;
    Pending p{serialId, 0, std::string(downloadPath), std::string(downloadUri), userData};
    FirePooledEvent<DownloadStartEventArgs>(this, [&](DownloadStartEventArgs& e) {
        e.SerialId = serialId;
        e.DownloadPath = p.path;
        e.DownloadUri = p.uri;
        e.UserData = userData;
    });
    // The start event has been fired by now, so a listener sees a start and then a failure under
    // the id returned here.
    if (p.path.empty()) {
        Fail(p, "The download path is empty.");
        return serialId;
    }
    if (!m_Transport) m_Transport = MakeCurlTransport(m_AgentCount);
    HttpRequest request;
    request.Uri = p.uri;
    request.DownloadFile = p.path + std::string(kTempSuffix);
    request.TimeoutSeconds = 0;
    // Rounded up so that a fraction of a second does not become 0: 0.2 gives 1 and 2.5 gives 3. A
    // timeout of zero or less gives 0.
    request.StallSeconds = m_Timeout > 0 ? static_cast<int>(std::ceil(m_Timeout)) : 0;
    m_Pending.push_back(p);
    m_Pending.back().transferId = m_Transport->Start(
        std::move(request), [this, serialId](HttpResult& r) { OnDone(serialId, r); },
        [this, serialId](uint64_t received, uint64_t) { OnProgress(serialId, received); });
    return serialId;
}

bool DownloadComponent::RemoveDownload(int serialId) {
    auto it =
        std::find_if(m_Pending.begin(), m_Pending.end(), [&](const Pending& p) { return p.serialId == serialId; });
    if (it == m_Pending.end()) return false;
    if (m_Transport) m_Transport->Cancel(it->transferId);
    m_Pending.erase(it);
    return true;
}

void DownloadComponent::RemoveAllDownloads() {
    while (!m_Pending.empty()) RemoveDownload(m_Pending.front().serialId);
}

void DownloadComponent::Update() {
    if (m_Transport) m_Transport->Poll();
}

void DownloadComponent::OnTeardown() {
    m_Pending.clear();
    m_Transport.reset();
}

void DownloadComponent::OnProgress(int serialId, uint64_t received) {
    const Pending* p = Find(serialId);
    if (!p) return;
    FirePooledEvent<DownloadUpdateEventArgs>(this, [&](DownloadUpdateEventArgs& e) {
        e.SerialId = serialId;
        e.DownloadPath = p->path;
        e.DownloadUri = p->uri;
        e.CurrentLength = received;
        e.UserData = p->userData;
    });
}

void DownloadComponent::Fail(const Pending& p, const std::string& message) {
    bool fired = FirePooledEvent<DownloadFailureEventArgs>(this, [&](DownloadFailureEventArgs& e) {
        e.SerialId = p.serialId;
        e.DownloadPath = p.path;
        e.DownloadUri = p.uri;
        e.ErrorMessage = message;
        e.UserData = p.userData;
    });
    // The log is the fallback for when no event could be fired.
    if (!fired) Log::Warning("Download '{0}' from '{1}' failure: {2}", p.path, p.uri, message);
}

void DownloadComponent::OnDone(int serialId, HttpResult& result) {
    auto it =
        std::find_if(m_Pending.begin(), m_Pending.end(), [&](const Pending& q) { return q.serialId == serialId; });
    if (it == m_Pending.end()) return;
    // The entry leaves the list before the outcome is reported, so PendingCount no longer includes
    // it; the moved-out copy feeds the events.
    Pending p = std::move(*it);
    m_Pending.erase(it);
    if (!result.Ok) {
        Fail(p, result.ErrorMessage);
        return;
    }
    std::error_code ec;
    // With an error_code the rename reports failure instead of throwing. For "a/b.bin" it moves
    // "a/b.bin.download" over "a/b.bin".
    std::filesystem::rename(p.path + std::string(kTempSuffix), p.path, ec);
    if (ec) {
        // This overwrites ec with the result of the removal; the message below is built from the
        // path alone.
        std::filesystem::remove(p.path + std::string(kTempSuffix), ec);
        Fail(p, "Can not move the download into place at '" + p.path + "'.");
        return;
    }
    bool fired = FirePooledEvent<DownloadSuccessEventArgs>(this, [&](DownloadSuccessEventArgs& e) {
        e.SerialId = p.serialId;
        e.DownloadPath = p.path;
        e.DownloadUri = p.uri;
        e.CurrentLength = result.Length;
        e.UserData = p.userData;
    });
    if (!fired) Log::Info("Download '{0}' from '{1}' success.", p.path, p.uri);
}

} // namespace framework
