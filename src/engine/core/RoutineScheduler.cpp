/*
 * Keeps started coroutines in a list and resumes each once the wait stored in its innermost frame
 * is over. BeginWait records that wait, Tick tests it through Ready, and Resume runs the routine
 * to its next suspension and then handles completion, errors and stop requests. Kill destroys a
 * frame at once but only marks its entry dead. Start and Stop leave the erasing to a later call
 * while a routine is running, because callers further up the stack still hold indexes into the
 * list.
 */
#include "engine/core/RoutineScheduler.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

namespace detail {
// Turns the duration into an absolute deadline on the clock that matches the kind: a Scaled wait
// of 2 seconds begun at time 10 gets deadline 12. Other kinds leave the deadline untouched.
void BeginWait(Routine::Handle h, RoutineWait::Kind kind, double seconds, std::function<bool()> pred) {
    Engine* e = Engine::Current();
    RoutineWait& w = h.promise().wait;
    w.kind = kind;
    w.frame = e ? e->Time().frameCount : 0;
    w.predicate = std::move(pred);
    if (kind == RoutineWait::Kind::Scaled)
        w.deadline = (e ? e->Time().time : 0) + seconds;
    else if (kind == RoutineWait::Kind::Real)
        w.deadline = (e ? e->Time().realtimeSinceStartup : 0) + seconds;
}
} // namespace detail

namespace {
// Only the deepest awaited routine is suspended on a real wait, so its promise is tested and its
// handle resumed, not the root's.
Routine::Handle Innermost(Routine::Handle h) {
    while (h.promise().child) h = h.promise().child;
    return h;
}

bool Ready(const RoutineWait& w, RoutineScheduler::Phase phase, const TimeState& t) {
    using K = RoutineWait::Kind;
    if (phase == RoutineScheduler::Phase::EndOfFrame) return w.kind == K::EndOfFrame;
    // The frame test below is never reached for these waits, so one begun during Update can end in
    // the same frame.
    if (w.kind == K::EndOfFrame) return false;
    // A wait begun in frame 7 ends in frame 8 at the earliest, even with zero seconds or a
    // predicate that is already true.
    if (t.frameCount <= w.frame) return false;
    switch (w.kind) {
    case K::None:
    case K::Frame:
        return true;
    case K::Scaled:
        // The tolerance absorbs rounding: ten steps of 0.1 add up to slightly less than 1.0 and
        // must still meet a deadline of 1.0.
        return t.time >= w.deadline - 1e-9;
    case K::Real:
        return t.realtimeSinceStartup >= w.deadline - 1e-9;
    case K::Until:
        return !w.predicate || w.predicate();
    case K::EndOfFrame:
        return false;
    }
    return true;
}
} // namespace

RoutineScheduler::~RoutineScheduler() {
    StopEverything();
}

RoutineHandle RoutineScheduler::Start(ObjectId host, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    uint64_t id = m_NextId++;
    // The entry must exist before Resume, which finds the routine by index and id.
    m_Entries.push_back({id, host, h});
    Resume(m_Entries.size() - 1);
    if (m_Depth == 0) Compact();
    return IsRunning({id}) ? RoutineHandle{id} : RoutineHandle{};
}

void RoutineScheduler::Resume(size_t index) {
    Routine::Handle root = m_Entries[index].root;
    uint64_t id = m_Entries[index].id;
    // A routine may start another one, which nests this call. Saving both values keeps the outer
    // routine's own stop request from being lost or applied to the inner one.
    uint64_t prevRunning = m_Running;
    bool prevStop = m_StopRunning;
    m_Running = id;
    m_StopRunning = false;
    ++m_Depth;
    Innermost(root).resume();
    --m_Depth;
    bool stop = m_StopRunning;
    m_Running = prevRunning;
    m_StopRunning = prevStop;
    // The vector may have grown while the routine ran; find the entry again by id.
    auto it = std::find_if(m_Entries.begin(), m_Entries.end(), [id](const Entry& e) { return e.id == id; });
    if (it == m_Entries.end() || it->dead) return;
    size_t i = static_cast<size_t>(it - m_Entries.begin());
    if (root.done()) {
        // Rethrown only to read its message. The error ends this routine and goes no further than
        // the log.
        if (auto err = root.promise().error) {
            try {
                std::rethrow_exception(err);
            } catch (const std::exception& ex) {
                Log::Errorf("Routine ended by an exception: {}", ex.what());
            } catch (...) {
                Log::Error("Routine ended by an unknown exception");
            }
        }
        Kill(i);
    } else if (stop) {
        Kill(i);
    }
}

void RoutineScheduler::Kill(size_t index) {
    Entry& e = m_Entries[index];
    if (e.dead) return;
    // Marked dead and detached before the destroy, since destructors in the frame may call back
    // into the scheduler. The reference isn't used afterwards because the vector may have grown.
    e.dead = true;
    Routine::Handle h = e.root;
    e.root = nullptr;
    // Destroying the root frame destroys awaited children too (they are temporaries in it),
    // running the destructors of their locals.
    if (h) h.destroy();
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    if (!handle) return;
    // Destroying a coroutine while it executes is undefined behaviour, so this only leaves a
    // request that Resume carries out.
    if (handle.id == m_Running) {
        m_StopRunning = true;
        return;
    }
    for (size_t i = 0; i < m_Entries.size(); ++i)
        if (m_Entries[i].id == handle.id && !m_Entries[i].dead) {
            Kill(i);
            break;
        }
    if (m_Depth == 0) Compact();
}

void RoutineScheduler::StopAll(ObjectId host) {
    for (size_t i = 0; i < m_Entries.size(); ++i) {
        if (m_Entries[i].host != host || m_Entries[i].dead) continue;
        if (m_Entries[i].id == m_Running)
            m_StopRunning = true;
        else
            Kill(i);
    }
    if (m_Depth == 0) Compact();
}

void RoutineScheduler::StopEverything() {
    for (size_t i = 0; i < m_Entries.size(); ++i) Kill(i);
    m_Entries.clear();
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    for (auto& e : m_Entries)
        if (e.id == handle.id) return !e.dead;
    return false;
}

size_t RoutineScheduler::Count() const {
    return static_cast<size_t>(std::count_if(m_Entries.begin(), m_Entries.end(), [](auto& e) { return !e.dead; }));
}

void RoutineScheduler::Tick(Phase phase) {
    Engine* engine = Engine::Current();
    // Routines started during this pass lie beyond n and are not visited, having already run to
    // their first wait in Start. The second bound covers a list that shrinks meanwhile.
    const size_t n = m_Entries.size();
    for (size_t i = 0; i < n && i < m_Entries.size(); ++i) {
        if (m_Entries[i].dead) continue;
        // A routine doesn't outlive its host object; one with a null host id runs until it
        // finishes or is stopped.
        if (m_Entries[i].host != kNullObjectId && !Object::Find(m_Entries[i].host)) {
            Kill(i);
            continue;
        }
        if (!Ready(Innermost(m_Entries[i].root).promise().wait, phase, engine->Time())) continue;
        Resume(i);
    }
    Compact();
}

void RoutineScheduler::Compact() {
    m_Entries.erase(std::remove_if(m_Entries.begin(), m_Entries.end(), [](const Entry& e) { return e.dead; }),
                    m_Entries.end());
}

} // namespace engine
