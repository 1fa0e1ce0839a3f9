#pragma once
// Subscriptions by event id and the queue of fired events.
//
// Fire queues a record; Update (the event component's per-frame step) delivers the records
// queued before it began, in firing order, to the handlers subscribed at delivery time. A record
// fired while records are delivered waits for the next Update. FireNow delivers at once, before
// it returns. After delivery the record goes back to the reference pool: the pool owns every
// record passed to Fire or FireNow, and the caller must not touch it afterwards.
//
// Fire may be called from any thread (the queue is locked for each operation); everything else
// is main-thread only. A handler may subscribe and unsubscribe, also itself, while it is called;
// a handler unsubscribed during a delivery is not called for the rest of it. An error thrown by a
// handler is logged and the other handlers still run. Events without a handler are dropped.
#include <deque>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "framework/event/EventHandler.h"
#include "framework/event/GameEventArgs.h"

namespace framework {

class EventPool {
public:
    EventPool() = default;
    ~EventPool();
    EventPool(const EventPool&) = delete;
    EventPool& operator=(const EventPool&) = delete;

    // Number of handlers subscribed to id.
    int Count(int id) const;
    // True when handler is subscribed to id.
    bool Check(int id, const EventHandler& handler) const;
    // False (with an error line) for an empty handler or one already subscribed to id.
    bool Subscribe(int id, EventHandler handler);
    // False when handler was not subscribed to id; nothing else happens then.
    bool Unsubscribe(int id, const EventHandler& handler);

    // Queues e for the next Update. Throws FrameworkError for nullptr and for a record that was
    // not acquired from the reference pool (or was released already).
    void Fire(const void* sender, GameEventArgs* e);
    // Delivers e now. Throws like Fire.
    void FireNow(const void* sender, GameEventArgs* e);
    // Delivers the records queued so far.
    void Update();
    size_t QueuedCount() const;
    // Releases queued records undelivered and drops every handler.
    void Shutdown();

private:
    struct Entry {
        EventHandler handler;
        bool subscribed = true;
    };
    struct Queued {
        const void* sender;
        GameEventArgs* args;
    };
    void Deliver(const void* sender, GameEventArgs* e);

    std::unordered_map<int, std::vector<std::shared_ptr<Entry>>> m_Handlers;
    mutable std::mutex m_QueueMutex;
    std::deque<Queued> m_Queue;
};

} // namespace framework
