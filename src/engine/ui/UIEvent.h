#pragma once
// UIEvent<Args...>: the listener list behind onClick, onValueChanged and the like.
//
// AddListener returns an id (never 0) for RemoveListener. Listeners run in the order they were
// added. A listener may add or remove listeners while the event runs: removed ones are skipped
// from then on, added ones first run at the next Invoke. Copying a component does not copy its
// listeners (they usually capture the original's owner), so a copied event starts empty.
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args> class UIEvent {
public:
    using Listener = std::function<void(Args...)>;

    UIEvent() = default;
    UIEvent(const UIEvent&) {}
    UIEvent& operator=(const UIEvent&) { return *this; }

    // An empty function is refused (returns 0).
    int AddListener(Listener listener) {
        if (!listener) return 0;
        m_Entries.push_back({++m_NextId, std::move(listener)});
        return m_NextId;
    }
    // False when no listener has that id.
    bool RemoveListener(int id) {
        for (auto& e : m_Entries)
            if (e.id == id && e.fn) {
                e.fn = nullptr;
                m_Compact = true;
                CompactIfIdle();
                return true;
            }
        return false;
    }
    void RemoveAllListeners() {
        for (auto& e : m_Entries) e.fn = nullptr;
        m_Compact = true;
        CompactIfIdle();
    }
    int ListenerCount() const {
        int n = 0;
        for (auto& e : m_Entries) n += e.fn ? 1 : 0;
        return n;
    }

    void Invoke(Args... args) {
        ++m_Invoking;
        const size_t count = m_Entries.size(); // listeners added while running wait for the next call
        for (size_t i = 0; i < count; ++i) {
            if (!m_Entries[i].fn) continue;
            Listener fn = m_Entries[i].fn; // the entry may be cleared or moved while it runs
            fn(args...);
        }
        --m_Invoking;
        CompactIfIdle();
    }

private:
    struct Entry {
        int id;
        Listener fn;
    };
    void CompactIfIdle() {
        if (m_Invoking > 0 || !m_Compact) return;
        std::erase_if(m_Entries, [](const Entry& e) { return !e.fn; });
        m_Compact = false;
    }
    std::vector<Entry> m_Entries;
    int m_NextId = 0;
    int m_Invoking = 0;
    bool m_Compact = false;
};

} // namespace engine
