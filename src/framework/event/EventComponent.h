#pragma once
// The framework's event component: the event pool of the whole game (see EventPool.h), with the
// queue delivered in this component's per-frame step. Records still queued when the component
// is destroyed go back to the reference pool undelivered.
#include "framework/core/FrameworkComponent.h"
#include "framework/core/GameEntry.h"
#include "framework/event/EventPool.h"
#include "framework/reference/ReferencePool.h"

namespace framework {

class EventComponent final : public FrameworkComponent {
public:
    EventComponent();

    int Count(int id) const { return m_Pool.Count(id); }
    bool Check(int id, const EventHandler& handler) const { return m_Pool.Check(id, handler); }
    // False (with an error line) for an empty or already subscribed handler.
    bool Subscribe(int id, EventHandler handler) { return m_Pool.Subscribe(id, std::move(handler)); }
    // False when the handler was not subscribed; harmless.
    bool Unsubscribe(int id, const EventHandler& handler) { return m_Pool.Unsubscribe(id, handler); }
    // Queued: delivered at this component's next update. Any thread.
    void Fire(const void* sender, GameEventArgs* e) { m_Pool.Fire(sender, e); }
    // Delivered before it returns.
    void FireNow(const void* sender, GameEventArgs* e) { m_Pool.FireNow(sender, e); }
    size_t QueuedCount() const { return m_Pool.QueuedCount(); }

    void Update() override;

protected:
    void OnTeardown() override;

private:
    // Not copyable: a copy can't share the subscriptions, so a cloned root gets a fresh pool.
    EventPool m_Pool;
};

// Queues a pooled record of type T from sender through the framework's event component, after
// fill(record) has set its fields. False, with nothing acquired, when the framework has no
// event component (the caller then logs the outcome itself).
template <class T, class Fill> bool FirePooledEvent(const void* sender, Fill&& fill) {
    EventComponent* events = GameEntry::GetComponent<EventComponent>();
    if (!events) return false;
    T* e = ReferencePool::Acquire<T>();
    fill(*e);
    events->Fire(sender, e);
    return true;
}

} // namespace framework
