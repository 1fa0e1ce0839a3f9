#pragma once
// An HTTP transport for tests, with no network: a static "server" of address -> bytes that
// answers at the next Poll (404 for an unknown address), or, with serve off, requests that wait
// until the test answers them. Like the real one, it never calls back inside Start.
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "framework/webrequest/HttpTransport.h"

namespace framework_test {

class FakeHttpTransport final : public framework::IHttpTransport {
public:
    struct Call {
        uint64_t id;
        framework::HttpRequest request;
        Done done;
        Progress progress;
    };

    uint64_t Start(framework::HttpRequest request, Done done, Progress progress) override {
        requested.push_back(request.Uri);
        m_Pending.push_back(Call{++m_NextId, std::move(request), std::move(done), std::move(progress)});
        return m_NextId;
    }
    bool Cancel(uint64_t id) override {
        for (auto it = m_Pending.begin(); it != m_Pending.end(); ++it)
            if (it->id == id) {
                m_Pending.erase(it);
                return true;
            }
        return false;
    }
    void Poll() override {
        if (!serve) return;
        std::deque<Call> now;
        now.swap(m_Pending);
        for (Call& c : now) {
            auto it = files.find(c.request.Uri);
            if (it == files.end()) {
                Answer(c, false, {}, "HTTP 404");
                continue;
            }
            if (c.progress) c.progress(it->second.size() / 2, it->second.size());
            if (it->second.size() > c.request.MaxBodyBytes)
                Answer(c, false, {}, "The response is larger than the limit.");
            else
                Answer(c, true, it->second, {});
        }
    }
    int ActiveCount() const override { return static_cast<int>(m_Pending.size()); }

    // Answers the oldest waiting request (serve off).
    void AnswerNext(bool ok, std::vector<uint8_t> body = {}, std::string error = {}) {
        Call c = std::move(m_Pending.front());
        m_Pending.pop_front();
        Answer(c, ok, std::move(body), std::move(error));
    }
    const std::deque<Call>& Pending() const { return m_Pending; }

    bool serve = true;
    std::map<std::string, std::vector<uint8_t>> files;
    std::vector<std::string> requested;

private:
    static void Answer(Call& c, bool ok, std::vector<uint8_t> body, std::string error) {
        framework::HttpResult r;
        r.Ok = ok;
        r.Status = ok ? 200 : 404;
        r.Length = body.size();
        r.Body = std::move(body);
        r.ErrorMessage = std::move(error);
        if (c.done) c.done(r);
    }

    std::deque<Call> m_Pending;
    uint64_t m_NextId = 0;
};

} // namespace framework_test
