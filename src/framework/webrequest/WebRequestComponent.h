#pragma once
// The framework's web-request component: small HTTP requests whose whole response is wanted in
// memory (the version file of the resource update).
//
// AddWebRequest queues a GET, or a POST of form fields (WebForm.h, sent as a form) or of raw
// bytes (sent as "application/octet-stream"), and returns its serial id (from 1 up). The
// transfer runs on the transport's worker thread; its outcome comes back in this component's
// per-frame step and goes out through the event component as WebRequestSuccessEventArgs (with
// the response bytes) or WebRequestFailureEventArgs (with the error message), queued like every
// event, carrying the serial id, the address and the caller's user data unchanged.
// WebRequestStartEventArgs is fired when the request is added. Without an event component the
// outcome is only logged.
//
// Rules of every request: http or https only (anything else fails at once, as a failure
// event); certificates verified with the system's store; the whole request limited to
// Timeout() seconds (scene field "timeout", default 30); a response above 8 MiB fails.
// RemoveWebRequest drops a request: no event comes for it afterwards.
//
// The transport (libcurl by default) and its worker thread are made at the first request, so a
// game that never asks for the network never starts one. Main thread only.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/FrameworkComponent.h"
#include "framework/webrequest/HttpTransport.h"
#include "framework/webrequest/WebForm.h"

namespace framework {

class WebRequestComponent final : public FrameworkComponent {
public:
    static constexpr uint64_t kMaxResponseBytes = 8u << 20;

    WebRequestComponent();
    ~WebRequestComponent() override;
    WebRequestComponent(const WebRequestComponent&) = delete;
    WebRequestComponent& operator=(const WebRequestComponent&) = delete;

    int AddWebRequest(std::string_view webRequestUri, const void* userData = nullptr);
    int AddWebRequest(std::string_view webRequestUri, std::vector<uint8_t> postData, const void* userData = nullptr);
    int AddWebRequest(std::string_view webRequestUri, const WebForm& form, const void* userData = nullptr);
    // False when no request of that id is pending.
    bool RemoveWebRequest(int serialId);
    void RemoveAllWebRequests();
    // Requests added and not yet answered.
    int PendingCount() const { return static_cast<int>(m_Pending.size()); }

    float Timeout() const { return m_Timeout; }
    // Seconds; 0 or less means no limit on the whole request (a stalled one still fails).
    void SetTimeout(float seconds) { m_Timeout = seconds; }

    // Replaces the transport (tests); requests pending on the old one are dropped silently.
    void SetTransport(std::unique_ptr<IHttpTransport> transport);

    void Deserialize(const nlohmann::json& data, engine::PrefabContext& context) override;
    void Update() override;

protected:
    void OnTeardown() override;

private:
    int Add(std::string_view uri, std::optional<std::vector<uint8_t>> postData, std::string_view contentType,
            const void* userData);
    void OnDone(int serialId, HttpResult& result);

    struct Pending {
        int serialId;
        uint64_t transferId;
        std::string uri;
        const void* userData;
    };
    std::unique_ptr<IHttpTransport> m_Transport;
    std::vector<Pending> m_Pending;
    int m_NextSerialId = 0;
    float m_Timeout = 30.f;
};

} // namespace framework
