/*
 * Hands each web request to an HTTP transport and turns its outcome into an event. The three
 * AddWebRequest overloads meet in Add, which fires the start event, makes a transport if none is
 * set, records the request in m_Pending and starts the transfer. Update polls the transport, which
 * calls OnDone; that takes the entry out of m_Pending and fires the success or failure event. A
 * request whose entry is gone gets no such event.
 */
#include "framework/webrequest/WebRequestComponent.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "framework/core/FrameworkLog.h"
#include "framework/event/EventComponent.h"
#include "framework/webrequest/WebRequestEvents.h"
#include "framework/webrequest/WebUri.h"

namespace framework {

WebRequestComponent::WebRequestComponent() = default;
WebRequestComponent::~WebRequestComponent() = default;

void WebRequestComponent::Deserialize(const nlohmann::json& data, engine::PrefabContext&) {
    if (auto it = data.find("timeout"); it != data.end() && it->is_number()) m_Timeout = it->get<float>();
}

void WebRequestComponent::SetTransport(std::unique_ptr<IHttpTransport> transport) {
    // The assignment below destroys the old transport and with it its transfers, so their OnDone
    // never comes and the entries must be dropped here.
    m_Pending.clear();
    m_Transport = std::move(transport);
}

int WebRequestComponent::AddWebRequest(std::string_view webRequestUri, const void* userData) {
    return Add(webRequestUri, std::nullopt, {}, userData);
}

int WebRequestComponent::AddWebRequest(std::string_view webRequestUri, std::vector<uint8_t> postData,
                                       const void* userData) {
    return Add(webRequestUri, std::move(postData), "application/octet-stream", userData);
}

int WebRequestComponent::AddWebRequest(std::string_view webRequestUri, const WebForm& form, const void* userData) {
    return Add(webRequestUri, form.Encode(), WebForm::kContentType, userData);
}

int WebRequestComponent::Add(std::string_view uri, std::optional<std::vector<uint8_t>> postData,
                             std::string_view contentType, const void* userData) {
    const int serialId = ++m_NextSerialId;
    FirePooledEvent<WebRequestStartEventArgs>(this, [&](WebRequestStartEventArgs& e) {
        e.SerialId = serialId;
        e.WebRequestUri = std::string(uri);
        e.UserData = userData;
    });
    if (!m_Transport) m_Transport = MakeCurlTransport(4);
    HttpRequest request;
    request.Uri = std::string(uri);
    request.PostData = std::move(postData);
    request.ContentType = std::string(contentType);
    // Rounded up because the transport counts whole seconds and reads 0 as no limit: 0.25 becomes
    // 1, where cutting off the fraction would give 0 and lift the limit.
    request.TimeoutSeconds = m_Timeout > 0 ? static_cast<int>(std::ceil(m_Timeout)) : 0;
    request.MaxBodyBytes = kMaxResponseBytes;
    m_Pending.push_back(Pending{serialId, 0, std::string(uri), userData});
    // Start runs no callback itself, so back() is still this request. The callback carries
    // serialId, because the transfer id is known only once Start returns.
    m_Pending.back().transferId =
        m_Transport->Start(std::move(request), [this, serialId](HttpResult& r) { OnDone(serialId, r); });
    return serialId;
}

bool WebRequestComponent::RemoveWebRequest(int serialId) {
    for (auto it = m_Pending.begin(); it != m_Pending.end(); ++it) {
        if (it->serialId != serialId) continue;
        if (m_Transport) m_Transport->Cancel(it->transferId);
        m_Pending.erase(it);
        return true;
    }
    return false;
}

void WebRequestComponent::RemoveAllWebRequests() {
    while (!m_Pending.empty()) RemoveWebRequest(m_Pending.front().serialId);
}

void WebRequestComponent::Update() {
    if (m_Transport) m_Transport->Poll();
}

void WebRequestComponent::OnTeardown() {
    m_Pending.clear();
    m_Transport.reset(); // stops the worker; nothing comes back after this
}

void WebRequestComponent::OnDone(int serialId, HttpResult& result) {
    auto it =
        std::find_if(m_Pending.begin(), m_Pending.end(), [&](const Pending& p) { return p.serialId == serialId; });
    if (it == m_Pending.end()) return;
    // Moved out and erased first: the address and user data are still needed for the event, and
    // the request no longer counts as pending when it is fired.
    Pending p = std::move(*it);
    m_Pending.erase(it);
    if (result.Ok) {
        bool fired = FirePooledEvent<WebRequestSuccessEventArgs>(this, [&](WebRequestSuccessEventArgs& e) {
            e.SerialId = serialId;
            e.WebRequestUri = p.uri;
            // Moves the body, which can be up to 8 MiB, instead of copying it.
            e.SetWebResponseBytes(std::move(result.Body));
            e.UserData = p.userData;
        });
        if (!fired) Log::Info("Web request '{0}' success.", p.uri);
    } else {
        bool fired = FirePooledEvent<WebRequestFailureEventArgs>(this, [&](WebRequestFailureEventArgs& e) {
            e.SerialId = serialId;
            e.WebRequestUri = p.uri;
            e.ErrorMessage = result.ErrorMessage;
            e.UserData = p.userData;
        });
        if (!fired) Log::Warning("Web request '{0}' failure: {1}", p.uri, result.ErrorMessage);
    }
}

} // namespace framework
