#include "framework/resource/ResourceUpdater.h"

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <thread>
#include <unistd.h>

#include "engine/assets/AssetPaths.h"
#include "framework/core/FrameworkLog.h"
#include "framework/core/GameEntry.h"
#include "framework/event/EventComponent.h"
#include "framework/resource/ResourceEvents.h"
#include "framework/webrequest/HttpTransport.h"
#include "framework/webrequest/WebUri.h"

namespace framework {

namespace fs = std::filesystem;

std::string_view EnumMemberName(CheckVersionListResult result) {
    return result == CheckVersionListResult::UpToDate ? "UpToDate" : "NeedUpdate";
}

namespace {

// The version list on the device is our own file, but a damaged disk is still outside input.
constexpr uintmax_t kMaxLocalListBytes = 64u << 20;

template <class T, class Fill> void FireNow(const void* sender, Fill&& fill) {
    EventComponent* events = GameEntry::GetComponent<EventComponent>();
    if (!events) return;
    T* e = ReferencePool::Acquire<T>();
    fill(*e);
    events->FireNow(sender, e);
}

std::optional<std::vector<uint8_t>> ReadFile(const fs::path& path, uintmax_t maxBytes) {
    std::error_code ec;
    uintmax_t size = fs::file_size(path, ec);
    if (ec || size > maxBytes) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<uint8_t> data(static_cast<size_t>(size));
    if (size > 0 && !in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(size)))
        return std::nullopt;
    return data;
}

// Writes beside the target, flushes to the disk, then renames over it. The reason on failure.
std::string WriteFileAtomically(const fs::path& path, std::span<const uint8_t> bytes) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    fs::path temp = path;
    temp += ".tmp";
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) return "can not write '" + temp.string() + "'";
    bool ok = (bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size()) && std::fflush(f) == 0 &&
              fsync(fileno(f)) == 0;
    ok = std::fclose(f) == 0 && ok;
    if (ok) {
        fs::rename(temp, path, ec);
        ok = !ec;
    }
    if (!ok) {
        fs::remove(temp, ec);
        return "can not write '" + path.string() + "'";
    }
    return {};
}

// True when the file at path has exactly the entry's length and hash code.
bool Matches(const fs::path& path, const VersionListEntry& e) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return false;
    uintmax_t size = fs::file_size(path, ec);
    if (ec || size != static_cast<uintmax_t>(e.Length)) return false;
    auto bytes = ReadFile(path, size);
    return bytes && HashCodeOf(*bytes) == e.HashCode;
}

// Regular files below root, as '/'-separated relative names.
std::vector<std::string> FilesBelow(const fs::path& root) {
    std::vector<std::string> out;
    std::error_code ec;
    if (!fs::is_directory(root, ec)) return out;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (it->is_regular_file(ec)) out.push_back(fs::relative(it->path(), root, ec).generic_string());
    }
    return out;
}

// Checks downloaded (or fetched) compressed bytes against the list's four values; the plain
// bytes, or the reason.
std::optional<std::vector<uint8_t>> Unpack(std::span<const uint8_t> compressed, int32_t length, int32_t hashCode,
                                           int32_t compressedLength, int32_t compressedHashCode, std::string& why) {
    if (compressed.size() != static_cast<size_t>(compressedLength)) {
        why =
            "it is " + std::to_string(compressed.size()) + " bytes, not the listed " + std::to_string(compressedLength);
        return std::nullopt;
    }
    if (int32_t h = HashCodeOf(compressed); h != compressedHashCode) {
        why = "its compressed hash code " + std::to_string(h) + " is not the listed " +
              std::to_string(compressedHashCode);
        return std::nullopt;
    }
    std::string error;
    auto plain = Decompress(compressed, static_cast<size_t>(length < 0 ? 0 : length), &error);
    if (!plain) {
        why = "it can not be decompressed: " + error;
        return std::nullopt;
    }
    if (int32_t h = HashCodeOf(*plain); h != hashCode) {
        why = "its hash code " + std::to_string(h) + " is not the listed " + std::to_string(hashCode);
        return std::nullopt;
    }
    return plain;
}

// One thread for hashing and file work. A job runs there and returns what to do on the main
// thread; Drain runs those. Jobs touch only what they captured.
class Worker {
public:
    using Job = std::function<std::function<void()>()>;

    ~Worker() {
        {
            std::lock_guard lock(m_Mutex);
            m_Stop = true;
        }
        m_Wake.notify_all();
        if (m_Thread.joinable()) m_Thread.join();
    }

    void Post(Job job) {
        {
            std::lock_guard lock(m_Mutex);
            m_Jobs.push_back(std::move(job));
            ++m_InFlight;
        }
        if (!m_Thread.joinable()) m_Thread = std::thread([this] { Run(); });
        m_Wake.notify_one();
    }

    void Drain() {
        std::deque<std::function<void()>> done;
        {
            std::lock_guard lock(m_Mutex);
            done.swap(m_Done);
        }
        for (auto& f : done) {
            {
                std::lock_guard lock(m_Mutex);
                --m_InFlight;
            }
            if (f) f();
        }
    }

    bool Idle() const {
        std::lock_guard lock(m_Mutex);
        return m_InFlight == 0;
    }

private:
    void Run() {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(m_Mutex);
                m_Wake.wait(lock, [this] { return m_Stop || !m_Jobs.empty(); });
                if (m_Stop) return;
                job = std::move(m_Jobs.front());
                m_Jobs.pop_front();
            }
            std::function<void()> then = job();
            std::lock_guard lock(m_Mutex);
            m_Done.push_back(std::move(then));
        }
    }

    mutable std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::deque<Job> m_Jobs;
    std::deque<std::function<void()>> m_Done;
    int m_InFlight = 0;
    bool m_Stop = false;
    std::thread m_Thread;
};

enum class Operation { None, VersionList, Verify, Check, Update };

struct Download {
    VersionListEntry entry;
    int retry = 0;
};

} // namespace

struct ResourceUpdater::State {
    Operation busy = Operation::None;
    std::optional<VersionList> list;
    bool listRead = false;
    bool checked = false;
    std::vector<VersionListEntry> toUpdate;

    // UpdateResources.
    std::deque<Download> waiting;
    int running = 0;
    bool anyFailed = false;
    UpdateResourcesCompleteCallback onUpdated;

    std::deque<std::function<void()>> deferred;
    Worker worker;
    // Last member: destroyed first, so no transfer callback outlives the rest.
    std::unique_ptr<IHttpTransport> transport;
};

ResourceUpdater::ResourceUpdater(std::string readWritePath)
    : m(std::make_unique<State>()), m_ReadWritePath(std::move(readWritePath)) {}

ResourceUpdater::~ResourceUpdater() {
    // The transport goes first: its worker may still hold callbacks into this updater.
    m->transport.reset();
}

std::string ResourceUpdater::ReadWriteAssetsPath() const {
    return m_ReadWritePath.empty() ? std::string() : (fs::path(m_ReadWritePath) / kAssetsFolder).string();
}

void ResourceUpdater::SetTransport(std::unique_ptr<IHttpTransport> transport) {
    m->transport = std::move(transport);
}

bool ResourceUpdater::IsBusy() const {
    return m->busy != Operation::None;
}

int ResourceUpdater::InternalResourceVersion() const {
    if (!m->listRead) const_cast<ResourceUpdater*>(this)->CheckVersionList(0);
    return m->list ? m->list->InternalResourceVersion : 0;
}

CheckVersionListResult ResourceUpdater::CheckVersionList(int latestInternalResourceVersion) {
    if (!m->listRead && !m_ReadWritePath.empty()) {
        m->listRead = true;
        fs::path file = fs::path(m_ReadWritePath) / kListFile;
        std::error_code ec;
        if (fs::exists(file, ec)) {
            std::string error;
            auto bytes = ReadFile(file, kMaxLocalListBytes);
            if (bytes)
                m->list = VersionList::Parse(
                    std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), &error);
            if (!m->list)
                Log::Warning("The version list on the device can't be read ({0}); the resources will be updated.",
                             bytes ? error : std::string("the file can't be read"));
        }
    }
    if (m->list && m->list->InternalResourceVersion == latestInternalResourceVersion)
        return CheckVersionListResult::UpToDate;
    return CheckVersionListResult::NeedUpdate;
}

void ResourceUpdater::Update() {
    if (m->transport) m->transport->Poll();
    m->worker.Drain();
    std::deque<std::function<void()>> deferred;
    deferred.swap(m->deferred);
    for (auto& f : deferred) f();
}

// --- Version list ---------------------------------------------------------------------------

void ResourceUpdater::UpdateVersionList(int versionListLength, int versionListHashCode, int versionListCompressedLength,
                                        int versionListCompressedHashCode, UpdateVersionListCallbacks callbacks) {
    if (IsBusy()) {
        Log::Error("UpdateVersionList can't start while another resource operation runs.");
        return;
    }
    const std::string uri = WebUri::JoinUri(m_Prefix, VersionList::ListFileName(versionListHashCode));
    auto failNow = [&](std::string why) {
        m->deferred.push_back([cb = callbacks.UpdateVersionListFailure, uri, why] {
            if (cb) cb(uri, why);
        });
    };
    if (!WebUri::IsSecureOrLoopback(m_Prefix)) {
        failNow("The update prefix address '" + m_Prefix +
                "' is not https; resources are only fetched over https (or from this machine).");
        return;
    }
    if (m_ReadWritePath.empty()) {
        failNow("There is no data folder to keep updated resources in.");
        return;
    }
    if (versionListLength < 0 || versionListCompressedLength <= 0) {
        failNow("The version list's lengths in the version file are not valid.");
        return;
    }
    m->busy = Operation::VersionList;
    if (!m->transport) m->transport = MakeCurlTransport(kConcurrentDownloads);

    struct Attempt {
        int length, hash, zlength, zhash;
        std::string uri;
        fs::path file;
        UpdateVersionListCallbacks callbacks;
        int retry = 0;
    };
    auto attempt = std::make_shared<Attempt>(Attempt{versionListLength, versionListHashCode,
                                                     versionListCompressedLength, versionListCompressedHashCode, uri,
                                                     fs::path(m_ReadWritePath) / kListFile, std::move(callbacks)});
    auto start = std::make_shared<std::function<void()>>();
    auto failed = [this, attempt, start](const std::string& why) {
        if (attempt->retry < m_RetryCount) {
            ++attempt->retry;
            Log::Warning("Version list from '{0}' failed ({1}); retry {2} of {3}.", attempt->uri, why, attempt->retry,
                         m_RetryCount);
            (*start)();
            return;
        }
        m->busy = Operation::None;
        *start = nullptr; // breaks the cycle through the shared closure
        if (attempt->callbacks.UpdateVersionListFailure) attempt->callbacks.UpdateVersionListFailure(attempt->uri, why);
    };
    *start = [this, attempt, failed] {
        HttpRequest request;
        request.Uri = attempt->uri;
        request.MaxBodyBytes = static_cast<uint64_t>(attempt->zlength);
        m->transport->Start(std::move(request), [this, attempt, failed](HttpResult& r) {
            if (!r.Ok) {
                failed(r.ErrorMessage);
                return;
            }
            m->worker.Post([this, attempt, failed, body = std::move(r.Body)]() -> std::function<void()> {
                std::string why;
                auto plain = Unpack(body, attempt->length, attempt->hash, attempt->zlength, attempt->zhash, why);
                std::optional<VersionList> list;
                if (plain) {
                    std::string error;
                    list = VersionList::Parse(
                        std::string_view(reinterpret_cast<const char*>(plain->data()), plain->size()), &error);
                    if (!list) why = "it is not a valid version list: " + error;
                }
                if (list) why = WriteFileAtomically(attempt->file, *plain);
                if (!list || !why.empty())
                    return [failed, why] { failed("The version list is refused: " + why + "."); };
                return [this, attempt, list = std::move(*list)]() mutable {
                    m->list = std::move(list);
                    m->listRead = true;
                    m->checked = false;
                    m->busy = Operation::None;
                    if (attempt->callbacks.UpdateVersionListSuccess)
                        attempt->callbacks.UpdateVersionListSuccess(attempt->file.string(), attempt->uri);
                };
            });
        });
    };
    (*start)();
}

// --- Verify ---------------------------------------------------------------------------------

void ResourceUpdater::VerifyResources(VerifyResourcesCompleteCallback callback) {
    if (IsBusy()) {
        Log::Error("VerifyResources can't start while another resource operation runs.");
        return;
    }
    CheckVersionList(0); // reads the device's list once
    m->busy = Operation::Verify;
    struct Outcome {
        std::string name;
        bool ok;
        int length;
    };
    std::optional<VersionList> list = m->list;
    fs::path root = ReadWriteAssetsPath();
    m->worker.Post([this, list = std::move(list), root, callback]() -> std::function<void()> {
        std::vector<Outcome> outcomes;
        int64_t total = 0;
        std::error_code ec;
        if (!root.empty()) {
            if (list) {
                for (const auto& e : list->Entries) {
                    fs::path file = root / e.Name;
                    if (!fs::is_regular_file(file, ec)) continue;
                    bool ok = Matches(file, e);
                    if (!ok) fs::remove(file, ec);
                    total += e.Length;
                    outcomes.push_back({e.Name, ok, e.Length});
                }
            } else {
                for (const std::string& name : FilesBelow(root)) {
                    uintmax_t size = fs::file_size(root / name, ec);
                    total += ec ? 0 : static_cast<int64_t>(size);
                    fs::remove(root / name, ec);
                    outcomes.push_back({name, false, 0});
                }
            }
        }
        return [this, outcomes = std::move(outcomes), total, callback] {
            FireNow<ResourceVerifyStartEventArgs>(this, [&](ResourceVerifyStartEventArgs& e) {
                e.Count = static_cast<int>(outcomes.size());
                e.TotalLength = total;
            });
            bool all = true;
            for (const Outcome& o : outcomes) {
                if (o.ok) {
                    FireNow<ResourceVerifySuccessEventArgs>(this, [&](ResourceVerifySuccessEventArgs& e) {
                        e.Name = o.name;
                        e.Length = o.length;
                    });
                } else {
                    all = false;
                    FireNow<ResourceVerifyFailureEventArgs>(
                        this, [&](ResourceVerifyFailureEventArgs& e) { e.Name = o.name; });
                }
            }
            m->busy = Operation::None;
            if (callback) callback(all);
        };
    });
}

// --- Check ----------------------------------------------------------------------------------

void ResourceUpdater::CheckResources(CheckResourcesCompleteCallback callback) {
    if (IsBusy()) {
        Log::Error("CheckResources can't start while another resource operation runs.");
        return;
    }
    CheckVersionList(0);
    m->busy = Operation::Check;
    std::optional<VersionList> list = m->list;
    fs::path root = ReadWriteAssetsPath();
    std::vector<std::string> shipped = engine::AssetPaths::SearchRoots();
    m->worker.Post([this, list = std::move(list), root, shipped, callback]() -> std::function<void()> {
        std::vector<VersionListEntry> toUpdate;
        int removed = 0;
        std::error_code ec;
        std::set<std::string> wanted;
        if (list) {
            for (const auto& e : list->Entries) {
                fs::path local = root.empty() ? fs::path() : root / e.Name;
                if (!root.empty() && Matches(local, e)) {
                    wanted.insert(e.Name);
                    continue;
                }
                bool fromShipped = false;
                for (const std::string& r : shipped) {
                    fs::path file = fs::path(r) / e.Name;
                    if (fs::is_regular_file(file, ec)) {
                        fromShipped = Matches(file, e);
                        break; // the asset root reads the first shipped folder that has it
                    }
                }
                if (fromShipped) continue; // a stale read-write copy is removed below
                wanted.insert(e.Name);
                toUpdate.push_back(e);
            }
        }
        if (!root.empty()) {
            for (const std::string& name : FilesBelow(root)) {
                bool keep = wanted.count(name) > 0;
                // A listed file to update keeps no stale copy either: reads fall back to the
                // shipped file until the new one is in place.
                for (const auto& e : toUpdate)
                    if (e.Name == name) keep = false;
                if (keep) continue;
                if (fs::remove(root / name, ec)) ++removed;
            }
        }
        return [this, toUpdate = std::move(toUpdate), removed, callback]() mutable {
            int64_t length = 0, zlength = 0;
            for (const auto& e : toUpdate) {
                length += e.Length;
                zlength += e.CompressedLength;
            }
            int count = static_cast<int>(toUpdate.size());
            m->toUpdate = std::move(toUpdate);
            m->checked = true;
            m->busy = Operation::None;
            if (callback) callback(0, removed, count, length, zlength);
        };
    });
}

// --- Update ---------------------------------------------------------------------------------

void ResourceUpdater::UpdateResources(UpdateResourcesCompleteCallback callback) {
    if (IsBusy()) {
        Log::Error("UpdateResources can't start while another resource operation runs.");
        return;
    }
    if (!m->checked) {
        Log::Error("UpdateResources needs CheckResources first.");
        m->deferred.push_back([callback] {
            if (callback) callback("", false);
        });
        return;
    }
    if (!m->toUpdate.empty() && !WebUri::IsSecureOrLoopback(m_Prefix)) {
        Log::Error("The update prefix address '{0}' is not https; resources are only fetched over https (or from "
                   "this machine).",
                   m_Prefix);
        m->deferred.push_back([callback] {
            if (callback) callback("", false);
        });
        return;
    }
    m->busy = Operation::Update;
    m->onUpdated = std::move(callback);
    m->anyFailed = false;
    m->running = 0;
    m->waiting.clear();
    for (const auto& e : m->toUpdate) m->waiting.push_back(Download{e, 0});
    if (!m->transport) m->transport = MakeCurlTransport(kConcurrentDownloads);
    if (m->waiting.empty()) {
        m->deferred.push_back([this] { FinishUpdate(); });
        return;
    }
    Pump();
}

void ResourceUpdater::Pump() {
    while (m->running < kConcurrentDownloads && !m->waiting.empty()) {
        Download d = std::move(m->waiting.front());
        m->waiting.pop_front();
        StartDownload(d.entry, d.retry);
    }
    if (m->running == 0 && m->waiting.empty()) FinishUpdate();
}

void ResourceUpdater::StartDownload(const VersionListEntry& entry, int retry) {
    ++m->running;
    const std::string uri = WebUri::JoinUri(m_Prefix, WebUri::EscapePath(VersionList::FileName(entry)));
    const fs::path target = fs::path(ReadWriteAssetsPath()) / entry.Name;
    FireNow<ResourceUpdateStartEventArgs>(this, [&](ResourceUpdateStartEventArgs& e) {
        e.Name = entry.Name;
        e.DownloadPath = target.string();
        e.DownloadUri = uri;
        e.CurrentLength = 0;
        e.CompressedLength = entry.CompressedLength;
        e.RetryCount = retry;
    });
    HttpRequest request;
    request.Uri = uri;
    request.TimeoutSeconds = 0; // a big file on a slow line may take long; the stall limit holds
    request.MaxBodyBytes = static_cast<uint64_t>(entry.CompressedLength);
    m->transport->Start(
        std::move(request),
        [this, entry, retry, uri, target](HttpResult& r) {
            if (!r.Ok) {
                DownloadFailed(entry, retry, uri, r.ErrorMessage);
                return;
            }
            m->worker.Post([this, entry, retry, uri, target, body = std::move(r.Body)]() -> std::function<void()> {
                std::string why;
                auto plain =
                    Unpack(body, entry.Length, entry.HashCode, entry.CompressedLength, entry.CompressedHashCode, why);
                if (plain) why = WriteFileAtomically(target, *plain);
                if (!plain || !why.empty())
                    return [this, entry, retry, uri, why] {
                        DownloadFailed(entry, retry, uri, "The download is refused: " + why + ".");
                    };
                return [this, entry, uri, target] {
                    --m->running;
                    FireNow<ResourceUpdateSuccessEventArgs>(this, [&](ResourceUpdateSuccessEventArgs& e) {
                        e.Name = entry.Name;
                        e.DownloadPath = target.string();
                        e.DownloadUri = uri;
                        e.Length = entry.Length;
                        e.CompressedLength = entry.CompressedLength;
                    });
                    Pump();
                };
            });
        },
        [this, entry, uri, target](uint64_t received, uint64_t) {
            FireNow<ResourceUpdateChangedEventArgs>(this, [&](ResourceUpdateChangedEventArgs& e) {
                e.Name = entry.Name;
                e.DownloadPath = target.string();
                e.DownloadUri = uri;
                e.CurrentLength = static_cast<int>(std::min<uint64_t>(received, INT32_MAX));
                e.CompressedLength = entry.CompressedLength;
            });
        });
}

void ResourceUpdater::DownloadFailed(const VersionListEntry& entry, int retry, const std::string& uri,
                                     const std::string& why) {
    --m->running;
    FireNow<ResourceUpdateFailureEventArgs>(this, [&](ResourceUpdateFailureEventArgs& e) {
        e.Name = entry.Name;
        e.DownloadUri = uri;
        e.RetryCount = retry;
        e.TotalRetryCount = m_RetryCount;
        e.ErrorMessage = why;
    });
    if (retry < m_RetryCount)
        m->waiting.push_back(Download{entry, retry + 1});
    else
        m->anyFailed = true;
    Pump();
}

void ResourceUpdater::FinishUpdate() {
    if (m->busy != Operation::Update) return;
    FireNow<ResourceUpdateAllCompleteEventArgs>(this, [](ResourceUpdateAllCompleteEventArgs&) {});
    bool ok = !m->anyFailed;
    if (ok) m->toUpdate.clear();
    m->busy = Operation::None;
    UpdateResourcesCompleteCallback cb = std::move(m->onUpdated);
    m->onUpdated = nullptr;
    if (cb) cb("", ok);
}

} // namespace framework
