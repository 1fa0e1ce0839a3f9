/*
 * Keeps handler subscriptions per event id and delivers fired records to them. Fire only appends
 * to a locked queue; Update takes the whole queue and passes its records one by one to Deliver,
 * which FireNow calls directly. Deliver works on a copy of the handler list, so the subscribed
 * flag in the shared entries is what tells a running delivery about a removal. Deliver and
 * Shutdown both end a record's life by releasing it to the reference pool.
 */
#include "framework/event/EventPool.h"

#include <atomic>
#include <exception>

#include "framework/core/FrameworkError.h"
#include "framework/core/FrameworkLog.h"
#include "framework/core/TypeName.h"

namespace framework {

namespace detail {
int NextEventId() {
    static std::atomic<int> next{1};
    return next++;
}
} // namespace detail

// Serials start at 1, leaving 0 for empty and method-bound handlers. Two handlers built separately
// from the same lambda get, say, 1 and 2 and differ, while a copy keeps its serial and compares
// equal.
EventHandler::EventHandler(Function function) : m_Function(std::move(function)) {
    static std::atomic<uint64_t> serial{0};
    if (m_Function) m_Serial = ++serial;
}

// Looks the object up by id instead of touching the bound pointer, which may dangle. A handler
// with no engine object counts as alive.
bool EventHandler::IsTargetAlive() const {
    return m_EngineObject == engine::kNullObjectId || engine::Object::Find(m_EngineObject) != nullptr;
}

EventPool::~EventPool() {
    Shutdown();
}

int EventPool::Count(int id) const {
    auto it = m_Handlers.find(id);
    return it == m_Handlers.end() ? 0 : static_cast<int>(it->second.size());
}

bool EventPool::Check(int id, const EventHandler& handler) const {
    auto it = m_Handlers.find(id);
    if (it == m_Handlers.end()) return false;
    for (auto& e : it->second)
        if (e->handler == handler) return true;
    return false;
}

bool EventPool::Subscribe(int id, EventHandler handler) {
    if (!handler) {
        Log::Error("Event handler is invalid (event {0}).", id);
        return false;
    }
    if (Check(id, handler)) {
        Log::Error("Event {0} already has this handler; it is not subscribed twice.", id);
        return false;
    }
    m_Handlers[id].push_back(std::make_shared<Entry>(Entry{std::move(handler)}));
    return true;
}

bool EventPool::Unsubscribe(int id, const EventHandler& handler) {
    auto it = m_Handlers.find(id);
    if (it == m_Handlers.end()) return false;
    auto& list = it->second;
    for (auto e = list.begin(); e != list.end(); ++e) {
        if ((*e)->handler == handler) {
            (*e)->subscribed = false;
            list.erase(e);
            // Dropping the empty list invalidates both list and it, so this must come last.
            if (list.empty()) m_Handlers.erase(it);
            return true;
        }
    }
    return false;
}

namespace {
void CheckRecord(const GameEventArgs* e) {
    if (!e) throw FrameworkError("Event is invalid.");
    if (!ReferencePool::IsInUse(e)) throw FrameworkError("Event record is not from the reference pool.");
}
} // namespace

void EventPool::Fire(const void* sender, GameEventArgs* e) {
    CheckRecord(e);
    std::lock_guard lock(m_QueueMutex);
    m_Queue.push_back({sender, e});
}

void EventPool::FireNow(const void* sender, GameEventArgs* e) {
    CheckRecord(e);
    Deliver(sender, e);
}

size_t EventPool::QueuedCount() const {
    std::lock_guard lock(m_QueueMutex);
    return m_Queue.size();
}

void EventPool::Update() {
    std::deque<Queued> batch;
    {
        std::lock_guard lock(m_QueueMutex);
        // Swapping under the lock and delivering outside it lets a handler call Fire without
        // deadlocking on the mutex.
        batch.swap(m_Queue);
    }
    for (auto& q : batch) Deliver(q.sender, q.args);
}

void EventPool::Deliver(const void* sender, GameEventArgs* e) {
    int id = e->Id();
    std::vector<std::shared_ptr<Entry>> handlers;
    // The copied shared pointers keep each entry alive if a handler unsubscribes it mid-loop;
    // handlers added meanwhile miss this record.
    if (auto it = m_Handlers.find(id); it != m_Handlers.end()) handlers = it->second;
    for (auto& entry : handlers) {
        if (!entry->subscribed) continue;
        if (!entry->handler.IsTargetAlive()) {
            // Its object is gone; the subscription dies with it.
            Unsubscribe(id, entry->handler);
            continue;
        }
        try {
            entry->handler(sender, *e);
        } catch (const std::exception& ex) {
            Log::Error("Event handler of {0} failed: {1}", TypeName(typeid(*e)), ex.what());
        } catch (...) {
            Log::Error("Event handler of {0} failed.", TypeName(typeid(*e)));
        }
    }
    ReferencePool::Release(e);
}

void EventPool::Shutdown() {
    std::deque<Queued> batch;
    {
        std::lock_guard lock(m_QueueMutex);
        batch.swap(m_Queue);
    }
    for (auto& q : batch) ReferencePool::Release(q.args);
    // Clearing the flags also stops a delivery still looping over its own copy.
    for (auto& [id, list] : m_Handlers)
        for (auto& e : list) e->subscribed = false;
    m_Handlers.clear();
}

} // namespace framework
