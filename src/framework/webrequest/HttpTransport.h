#pragma once
// HTTP transfers for the web-request, download and resource components.
//
// A transport runs transfers off the main thread and hands their outcome back on it: Start
// queues a request and returns at once; Poll, called from a component's per-frame step, runs
// the callbacks of whatever progressed or finished since the last Poll. No callback ever runs
// inside Start, or on another thread. Destroying a transport cancels what is still running;
// callbacks of cancelled transfers never run.
//
// The libcurl transport (MakeCurlTransport):
//   - http and https only, redirects followed only to https (at most 5);
//   - certificates verified against the system's store (peer and host name);
//   - a connect time-out, an optional whole-transfer time-out, and a stall limit (a transfer
//     that receives nothing for StallSeconds fails), so no transfer hangs for ever;
//   - a response held in memory is limited to MaxBodyBytes; a larger one fails;
//   - a status of 400 or more is a failure ("HTTP <status>");
//   - loopback addresses never go through a proxy.
// Its callbacks see a body only on success. A file download that fails leaves no file behind;
// one that succeeds is flushed to the disk before its callback runs.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace framework {

struct HttpRequest {
    std::string Uri;
    // POST with this body when set, GET otherwise.
    std::optional<std::vector<uint8_t>> PostData;
    // The body's Content-Type header; curl's default (a form) when empty.
    std::string ContentType;
    // When set, the body goes to this file instead of memory (written as it arrives; the caller
    // decides what to do with the file once the transfer is done). Parent folders are made.
    std::string DownloadFile;
    // 0: no limit on the whole transfer (the stall limit still holds).
    int TimeoutSeconds = 30;
    int ConnectTimeoutSeconds = 10;
    int StallSeconds = 30;
    // Limit of a body held in memory; a file download has no limit.
    uint64_t MaxBodyBytes = 64u << 20;
};

struct HttpResult {
    bool Ok = false;
    // The HTTP status; 0 when no response came.
    long Status = 0;
    // Why it failed; empty on success.
    std::string ErrorMessage;
    // The body when it was held in memory and the transfer succeeded.
    std::vector<uint8_t> Body;
    // Bytes received.
    uint64_t Length = 0;
};

class IHttpTransport {
public:
    using Done = std::function<void(HttpResult& result)>;
    // Bytes received so far and the announced total (0 when unknown).
    using Progress = std::function<void(uint64_t received, uint64_t total)>;

    virtual ~IHttpTransport() = default;
    // An id above 0, unique for the transport's life.
    virtual uint64_t Start(HttpRequest request, Done done, Progress progress = {}) = 0;
    // False when the transfer is unknown or already finished. Its callbacks won't run.
    virtual bool Cancel(uint64_t id) = 0;
    // Runs the callbacks of transfers that moved on; main thread.
    virtual void Poll() = 0;
    // Transfers started and not yet handed back.
    virtual int ActiveCount() const = 0;
};

// A libcurl transport with up to maxConcurrent transfers at a time (the others wait).
std::unique_ptr<IHttpTransport> MakeCurlTransport(int maxConcurrent = 4);

} // namespace framework
