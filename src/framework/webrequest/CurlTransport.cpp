// The libcurl transport: one worker thread drives a curl multi handle; the main thread only
// queues requests and, in Poll, takes what the worker has posted back. Callbacks (the
// std::functions) stay on the main thread: the worker never touches them.
#include <curl/curl.h>

#include <atomic>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>
#include <unistd.h>

#include "framework/webrequest/HttpTransport.h"
#include "framework/webrequest/WebUri.h"

namespace framework {

namespace {

void GlobalInitOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// One transfer's state. Start makes it, and its unique_ptr then moves from m_Incoming into Run's
// waiting and running containers, so after the hand-over the worker alone touches it. It must keep
// its address while easy is live, because Begin gives curl pointers to it and to its buffers.
struct Transfer {
    uint64_t id = 0;
    HttpRequest request;
    CURL* easy = nullptr;
    FILE* file = nullptr;
    std::vector<uint8_t> body;
    uint64_t received = 0;
    uint64_t total = 0;
    uint64_t reported = 0;
    // OnWrite sets one of these two flags before it aborts. curl reports both cases as the same
    // write error, so Finish needs the flags to pick the message.
    bool tooLarge = false;
    bool writeFailed = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_slist* headers = nullptr;
    class CurlTransport* owner = nullptr;
};

class CurlTransport final : public IHttpTransport {
public:
    // A limit below 1 becomes 1; with 0 the start loop in Run would never take a waiting transfer.
    explicit CurlTransport(int maxConcurrent) : m_MaxConcurrent(maxConcurrent < 1 ? 1 : maxConcurrent) {
        GlobalInitOnce();
        m_Multi = curl_multi_init();
        // The thread starts in the constructor body because Run uses m_Mutex and the queues, which
        // are declared after m_Thread and would not yet exist in the initializer list.
        m_Thread = std::thread([this] { Run(); });
    }

    ~CurlTransport() override {
        {
            std::lock_guard lock(m_Mutex);
            m_Stop = true;
        }
        // Order matters: m_Stop is set before the wake-up so that the worker sees it on its next
        // pass, and the join comes before the cleanup because Run still removes its easy handles
        // from m_Multi.
        curl_multi_wakeup(m_Multi);
        m_Thread.join();
        curl_multi_cleanup(m_Multi);
    }

    uint64_t Start(HttpRequest request, Done done, Progress progress) override {
        uint64_t id = ++m_NextId;
        m_Callbacks[id] = Callbacks{std::move(done), std::move(progress)};
        auto t = std::make_unique<Transfer>();
        t->id = id;
        t->request = std::move(request);
        t->owner = this;
        {
            std::lock_guard lock(m_Mutex);
            m_Incoming.push_back(std::move(t));
        }
        curl_multi_wakeup(m_Multi);
        return id;
    }

    bool Cancel(uint64_t id) override {
        // Erasing the callbacks is what keeps a cancelled transfer silent: a result the worker has
        // already posted finds no entry in Poll and is dropped. A second Cancel of the same id
        // returns false here.
        if (m_Callbacks.erase(id) == 0) return false;
        {
            std::lock_guard lock(m_Mutex);
            m_Cancels.push_back(id);
        }
        curl_multi_wakeup(m_Multi);
        return true;
    }

    void Poll() override {
        std::map<uint64_t, std::pair<uint64_t, uint64_t>> progress;
        std::deque<std::pair<uint64_t, HttpResult>> finished;
        {
            std::lock_guard lock(m_Mutex);
            // Both containers are swapped out under the lock and walked after it is released, so a
            // callback may call Start or Cancel, which lock the same non-recursive mutex.
            progress.swap(m_Progress);
            finished.swap(m_Finished);
        }
        for (auto& [id, p] : progress) {
            auto it = m_Callbacks.find(id);
            if (it != m_Callbacks.end() && it->second.progress) {
                Progress call = it->second.progress; // the callback may cancel its own transfer
                call(p.first, p.second);
            }
        }
        for (auto& [id, result] : finished) {
            auto it = m_Callbacks.find(id);
            if (it == m_Callbacks.end()) continue;
            // The entry goes before the call, so within the callback ActiveCount no longer
            // includes this transfer and Cancel of its id returns false.
            Done call = std::move(it->second.done);
            m_Callbacks.erase(it);
            if (call) call(result);
        }
    }

    int ActiveCount() const override { return static_cast<int>(m_Callbacks.size()); }

    // Worker side.
    static size_t OnWrite(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        size_t n = size * count;
        if (t->file) {
            if (std::fwrite(data, 1, n, t->file) != n) {
                t->writeFailed = true;
                return 0;
            }
        } else {
            // The sum is checked before the insert, so the body never passes the limit: with a
            // limit of 100 and 90 bytes held, 10 more fit and 11 do not. Returning less than n
            // makes curl end the transfer with an error.
            if (t->body.size() + n > t->request.MaxBodyBytes) {
                t->tooLarge = true;
                return 0;
            }
            t->body.insert(t->body.end(), data, data + n);
        }
        t->received += n;
        return n;
    }

    static int OnProgress(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t) {
        auto* t = static_cast<Transfer*>(user);
        uint64_t total = dltotal > 0 ? static_cast<uint64_t>(dltotal) : 0;
        uint64_t now = dlnow > 0 ? static_cast<uint64_t>(dlnow) : 0;
        // curl calls this often, even when nothing moved; unchanged numbers return before taking
        // the lock. A non-zero return would abort the transfer.
        if (total == t->total && now == t->reported) return 0;
        t->total = total;
        t->reported = now;
        std::lock_guard lock(t->owner->m_Mutex);
        // Overwrites the id's earlier pair, so one Poll reports just the latest numbers of a
        // transfer.
        t->owner->m_Progress[t->id] = {now, total};
        return 0;
    }

private:
    struct Callbacks {
        Done done;
        Progress progress;
    };

    // The worker's loop: take over new requests and cancels, end cancelled transfers, fill free
    // slots, let curl work, hand back what finished, then sleep. m_Mutex is held only for the
    // first step; the later ones must run without it, because OnProgress and Post lock it
    // themselves.
    void Run() {
        std::map<CURL*, std::unique_ptr<Transfer>> running;
        std::deque<std::unique_ptr<Transfer>> waiting;
        for (;;) {
            std::vector<uint64_t> cancels;
            {
                std::lock_guard lock(m_Mutex);
                if (m_Stop) break;
                while (!m_Incoming.empty()) {
                    waiting.push_back(std::move(m_Incoming.front()));
                    m_Incoming.pop_front();
                }
                // Taken in the same locked step as m_Incoming, so a transfer started and cancelled
                // before this pass is already in waiting when its cancel is handled.
                cancels.swap(m_Cancels);
            }
            for (uint64_t id : cancels) {
                for (auto it = waiting.begin(); it != waiting.end(); ++it)
                    if ((*it)->id == id) {
                        waiting.erase(it);
                        break;
                    }
                for (auto it = running.begin(); it != running.end(); ++it)
                    if (it->second->id == id) {
                        // Not posted, since Cancel has already dropped the callbacks. The abort
                        // code makes Finish delete a partly written download.
                        Finish(*it->second, CURLE_ABORTED_BY_CALLBACK, /*post=*/false);
                        running.erase(it);
                        break;
                    }
            }
            // Starts waiting transfers in the order they came: with a limit of 4 and 6 requests, 4
            // run and 2 stay here. One that Begin refuses is posted as a failure and takes no
            // slot.
            while (!waiting.empty() && static_cast<int>(running.size()) < m_MaxConcurrent) {
                std::unique_ptr<Transfer> t = std::move(waiting.front());
                waiting.pop_front();
                std::string why = Begin(*t);
                if (!why.empty()) {
                    HttpResult r;
                    r.ErrorMessage = why;
                    Post(t->id, std::move(r));
                    continue;
                }
                CURL* easy = t->easy;
                running.emplace(easy, std::move(t));
            }

            int still = 0;
            curl_multi_perform(m_Multi, &still);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(m_Multi, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                auto it = running.find(msg->easy_handle);
                if (it == running.end()) continue;
                // The result code is passed by value because Finish cleans up the handle, after
                // which msg may no longer be read.
                Finish(*it->second, msg->data.result, /*post=*/true);
                running.erase(it);
            }
            // Woken at once by Start, Cancel and the destructor; the timeout only paces curl's own timers.
            curl_multi_poll(m_Multi, nullptr, 0, 1000, nullptr);
        }
        for (auto& [easy, t] : running) Finish(*t, CURLE_ABORTED_BY_CALLBACK, false);
    }

    // Sets the transfer up and adds it to the multi handle; the reason when it can't start.
    std::string Begin(Transfer& t) {
        const HttpRequest& r = t.request;
        if (!WebUri::IsHttpOrHttps(r.Uri)) return "Unsupported address '" + r.Uri + "': only http and https are used.";
        if (!r.DownloadFile.empty()) {
            std::error_code ec;
            std::filesystem::path file(r.DownloadFile);
            if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
            t.file = std::fopen(r.DownloadFile.c_str(), "wb");
            if (!t.file) return "Can not open '" + r.DownloadFile + "' for writing.";
        }
        CURL* e = curl_easy_init();
        if (!e) {
            if (t.file) std::fclose(t.file);
            t.file = nullptr;
            return "Can not start a transfer.";
        }
        t.easy = e;
        curl_easy_setopt(e, CURLOPT_URL, r.Uri.c_str());
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        // Applies to every hop after the first address, so even a plain http request can be
        // redirected to https only.
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "https");
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, static_cast<long>(r.ConnectTimeoutSeconds));
        if (r.TimeoutSeconds > 0) curl_easy_setopt(e, CURLOPT_TIMEOUT, static_cast<long>(r.TimeoutSeconds));
        if (r.StallSeconds > 0) {
            // Less than 1 byte per second for StallSeconds ends the transfer, while a slow
            // download that keeps moving may run on when TimeoutSeconds is 0.
            curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
            curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, static_cast<long>(r.StallSeconds));
        }
        if (WebUri::IsLoopbackHost(WebUri::Host(r.Uri))) curl_easy_setopt(e, CURLOPT_PROXY, "");
        curl_easy_setopt(e, CURLOPT_USERAGENT, "catgame");
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer);
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &CurlTransport::OnWrite);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
        curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &CurlTransport::OnProgress);
        curl_easy_setopt(e, CURLOPT_XFERINFODATA, &t);
        curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
        if (r.PostData) {
            curl_easy_setopt(e, CURLOPT_POST, 1L);
            // The size is given explicitly since a body may contain zero bytes. curl does not copy
            // POSTFIELDS: the pointer goes into t.request, which lives until after Finish.
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.PostData->size()));
            // An empty body is still a body: a null pointer would make curl read one from stdin.
            static const char kEmpty[] = "";
            curl_easy_setopt(e, CURLOPT_POSTFIELDS,
                             r.PostData->empty() ? kEmpty : reinterpret_cast<const char*>(r.PostData->data()));
            if (!r.ContentType.empty()) {
                t.headers = curl_slist_append(nullptr, ("Content-Type: " + r.ContentType).c_str());
                curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);
            }
        }
        curl_multi_add_handle(m_Multi, e);
        return {};
    }

    // Ends a transfer that Begin added to the multi handle: builds the result, frees curl's
    // objects, closes the file, and posts the result if asked. The status is read first because
    // the cleanup destroys the handle.
    void Finish(Transfer& t, CURLcode code, bool post) {
        HttpResult r;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &r.Status);
        r.Length = t.received;
        if (code != CURLE_OK) {
            if (t.tooLarge)
                r.ErrorMessage = "The response is larger than " + std::to_string(t.request.MaxBodyBytes) + " bytes.";
            else if (t.writeFailed)
                r.ErrorMessage = "Can not write '" + t.request.DownloadFile + "'.";
            else
                r.ErrorMessage = t.errorBuffer[0] ? std::string(t.errorBuffer) : curl_easy_strerror(code);
        } else if (r.Status >= 400) {
            // curl counts a 404 as a completed transfer, so the status has to be checked here. An
            // error page already written to a download file is removed below.
            r.ErrorMessage = "HTTP " + std::to_string(r.Status);
        } else {
            r.Ok = true;
        }
        curl_multi_remove_handle(m_Multi, t.easy);
        curl_easy_cleanup(t.easy);
        t.easy = nullptr;
        curl_slist_free_all(t.headers);
        t.headers = nullptr;
        if (t.file) {
            // fwrite may only fill a buffer, so a full disk can show up first here. An otherwise
            // good download then turns into a failure, and its file is removed.
            bool flushed = std::fflush(t.file) == 0 && fsync(fileno(t.file)) == 0;
            std::fclose(t.file);
            t.file = nullptr;
            if (r.Ok && !flushed) {
                r.Ok = false;
                r.ErrorMessage = "Can not write '" + t.request.DownloadFile + "'.";
            }
            if (!r.Ok) {
                std::error_code ec;
                std::filesystem::remove(t.request.DownloadFile, ec);
            }
        }
        if (r.Ok && t.request.DownloadFile.empty()) r.Body = std::move(t.body);
        if (post) Post(t.id, std::move(r));
    }

    void Post(uint64_t id, HttpResult r) {
        std::lock_guard lock(m_Mutex);
        m_Finished.emplace_back(id, std::move(r));
    }

    const int m_MaxConcurrent;
    CURLM* m_Multi = nullptr;
    std::thread m_Thread;
    uint64_t m_NextId = 0;
    std::map<uint64_t, Callbacks> m_Callbacks; // main thread only

    std::mutex m_Mutex; // guards everything below
    bool m_Stop = false;
    std::deque<std::unique_ptr<Transfer>> m_Incoming;
    std::vector<uint64_t> m_Cancels;
    std::map<uint64_t, std::pair<uint64_t, uint64_t>> m_Progress;
    std::deque<std::pair<uint64_t, HttpResult>> m_Finished;
};

} // namespace

std::unique_ptr<IHttpTransport> MakeCurlTransport(int maxConcurrent) {
    return std::make_unique<CurlTransport>(maxConcurrent);
}

} // namespace framework
