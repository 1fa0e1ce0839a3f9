#pragma once
// The events of a web request (WebRequestComponent), each with the request's serial id, its
// address and the user data it was added with.
#include <cstdint>
#include <string>
#include <vector>

#include "framework/event/GameEventArgs.h"

namespace framework {

class WebRequestStartEventArgs final : public GameEventArgsOf<WebRequestStartEventArgs> {
public:
    int SerialId = 0;
    std::string WebRequestUri;
    const void* UserData = nullptr;

    void Clear() override {
        SerialId = 0;
        WebRequestUri.clear();
        UserData = nullptr;
    }
};

class WebRequestSuccessEventArgs final : public GameEventArgsOf<WebRequestSuccessEventArgs> {
public:
    int SerialId = 0;
    std::string WebRequestUri;
    const void* UserData = nullptr;

    // The response body; valid while the event is delivered.
    const std::vector<uint8_t>& GetWebResponseBytes() const { return m_Bytes; }
    void SetWebResponseBytes(std::vector<uint8_t> bytes) { m_Bytes = std::move(bytes); }

    void Clear() override {
        SerialId = 0;
        WebRequestUri.clear();
        UserData = nullptr;
        m_Bytes.clear();
        m_Bytes.shrink_to_fit();
    }

private:
    std::vector<uint8_t> m_Bytes;
};

class WebRequestFailureEventArgs final : public GameEventArgsOf<WebRequestFailureEventArgs> {
public:
    int SerialId = 0;
    std::string WebRequestUri;
    std::string ErrorMessage;
    const void* UserData = nullptr;

    void Clear() override {
        SerialId = 0;
        WebRequestUri.clear();
        ErrorMessage.clear();
        UserData = nullptr;
    }
};

} // namespace framework
