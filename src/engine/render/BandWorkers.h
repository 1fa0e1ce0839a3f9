#pragma once
// A small fixed pool of threads that run one job split into numbered parts, for the software
// rasteriser's horizontal bands. The calling thread takes part 0 itself, so a pool of one
// thread runs everything inline and starts no thread at all.
//
// Run blocks until every part has finished; it is called from one thread at a time (the
// main thread). The job must not call Run again.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class BandWorkers {
public:
    // threads <= 0: the machine's hardware threads, at most 8.
    explicit BandWorkers(int threads = 0);
    ~BandWorkers();
    BandWorkers(const BandWorkers&) = delete;
    BandWorkers& operator=(const BandWorkers&) = delete;

    // Parts Run can spread over threads (the caller included).
    int Threads() const { return static_cast<int>(m_Threads.size()) + 1; }
    // Calls job(part) for part 0..parts-1, spread over the pool; returns when all are done.
    void Run(int parts, const std::function<void(int)>& job);

private:
    void WorkerLoop();
    // Takes parts until none are left.
    void Drain();

    std::vector<std::thread> m_Threads;
    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::condition_variable m_Done;
    const std::function<void(int)>* m_Job = nullptr;
    uint64_t m_Generation = 0;
    int m_Parts = 0;
    int m_NextPart = 0;
    int m_Unfinished = 0;
    bool m_Stop = false;
};

} // namespace engine
