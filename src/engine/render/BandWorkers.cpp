/*
 * Spreads the numbered parts of one job over a fixed set of threads and the caller. Run publishes
 * the job under the mutex, raises the generation to wake the workers, then takes parts through
 * Drain like them and waits for the unfinished count to reach zero.
 */
#include "engine/render/BandWorkers.h"

#include <algorithm>

namespace engine {

BandWorkers::BandWorkers(int threads) {
    if (threads <= 0) threads = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 8);
    // Counts from 1 because the caller is one of the threads: 4 starts three.
    for (int i = 1; i < threads; ++i) m_Threads.emplace_back([this] { WorkerLoop(); });
}

BandWorkers::~BandWorkers() {
    {
        std::lock_guard lock(m_Mutex);
        m_Stop = true;
    }
    m_Wake.notify_all();
    for (auto& t : m_Threads) t.join();
}

void BandWorkers::Drain() {
    std::unique_lock lock(m_Mutex);
    while (m_NextPart < m_Parts) {
        int part = m_NextPart++;
        const auto* job = m_Job;
        lock.unlock();
        (*job)(part);
        lock.lock();
        // Lowered only after the part has run, so zero means finished, not merely handed out.
        if (--m_Unfinished == 0) m_Done.notify_all();
    }
}

void BandWorkers::WorkerLoop() {
    uint64_t seen = 0;
    for (;;) {
        {
            std::unique_lock lock(m_Mutex);
            m_Wake.wait(lock, [&] { return m_Stop || m_Generation != seen; });
            if (m_Stop) return;
            seen = m_Generation;
        }
        Drain();
    }
}

void BandWorkers::Run(int parts, const std::function<void(int)>& job) {
    if (parts <= 0) return;
    if (m_Threads.empty() || parts == 1) {
        for (int i = 0; i < parts; ++i) job(i);
        return;
    }
    {
        std::lock_guard lock(m_Mutex);
        m_Job = &job;
        m_Parts = parts;
        m_NextPart = 0;
        m_Unfinished = parts;
        ++m_Generation;
    }
    m_Wake.notify_all();
    Drain();
    std::unique_lock lock(m_Mutex);
    m_Done.wait(lock, [&] { return m_Unfinished == 0; });
    m_Job = nullptr;
    // A worker that wakes late finds no part to take, so it never touches the caller's job.
    m_Parts = 0;
}

} // namespace engine
