#pragma once
// The pooled records of the awaitable web requests and downloads.
//   AwaitParams<T>     rides through a request as its user data: the caller's own user data and
//                      the completion source of the request's task
//   WebRequestResult   the outcome of a web request: the response body (empty on failure),
//                      IsError, ErrorMessage and the caller's user data
//   DownloadResult     the outcome of a download: IsError, ErrorMessage, the caller's user data
// The results stay valid while the awaiting code runs, and after that only while another
// request of the same kind is pending; copy what is needed right after the wait.
#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/reference/ReferencePool.h"
#include "kit/task/Task.h"

namespace shell {

template <class T> class AwaitParams final : public framework::IReference {
public:
    std::any UserData;
    std::shared_ptr<kit::TaskCompletionSource<T>> Source;

    static AwaitParams* Create(std::any userData, std::shared_ptr<kit::TaskCompletionSource<T>> source) {
        auto* p = framework::ReferencePool::Acquire<AwaitParams>();
        p->UserData = std::move(userData);
        p->Source = std::move(source);
        return p;
    }
    void Clear() override {
        UserData.reset();
        Source.reset();
    }
};

class WebRequestResult final : public framework::IReference {
public:
    std::vector<uint8_t> Bytes;
    bool IsError = false;
    std::string ErrorMessage;
    std::any UserData;

    static WebRequestResult* Create(std::vector<uint8_t> bytes, bool isError, std::string errorMessage,
                                    std::any userData) {
        return framework::ReferencePool::Acquire<WebRequestResult>()->Init(
            std::move(bytes), isError, std::move(errorMessage), std::move(userData));
    }
    WebRequestResult* Init(std::vector<uint8_t> bytes, bool isError, std::string errorMessage, std::any userData) {
        Bytes = std::move(bytes);
        IsError = isError;
        ErrorMessage = std::move(errorMessage);
        UserData = std::move(userData);
        return this;
    }
    void Clear() override {
        Bytes.clear();
        IsError = false;
        ErrorMessage.clear();
        UserData.reset();
    }
};

class DownloadResult final : public framework::IReference {
public:
    bool IsError = false;
    std::string ErrorMessage;
    std::any UserData;

    static DownloadResult* Create(bool isError, std::string errorMessage, std::any userData) {
        auto* r = framework::ReferencePool::Acquire<DownloadResult>();
        r->IsError = isError;
        r->ErrorMessage = std::move(errorMessage);
        r->UserData = std::move(userData);
        return r;
    }
    void Clear() override {
        IsError = false;
        ErrorMessage.clear();
        UserData.reset();
    }
};

} // namespace shell
