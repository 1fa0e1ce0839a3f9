#pragma once
// Routines: C++20 coroutines hosted by a behaviour and resumed by the engine's main loop.
//
//   Routine Blink() {
//       ScopeExit restore([this] { image->SetEnabled(true); }); // runs even when stopped
//       for (;;) { co_await WaitSeconds(0.5f); image->SetEnabled(!image->IsEnabled()); }
//   }
//   StartRoutine(Blink());
//
// A routine runs at once up to its first co_await. Waits: WaitSeconds (scaled time),
// WaitRealSeconds (unscaled), NextFrame, EndOfFrame, WaitUntil(predicate), and another Routine
// (runs inside this one). Each wait resumes on the first frame at or after its deadline and
// never in the frame it began (except EndOfFrame, which resumes at the end of this frame).
// A routine stops with its host (deactivated or destroyed) or by StopRoutine; stopping
// destroys its frame, so destructors of its locals run (cleanup), never the rest of its body.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

class Behaviour;
class RoutineScheduler;

struct RoutineWait {
    enum class Kind { None, Frame, Scaled, Real, EndOfFrame, Until } kind = Kind::None;
    double deadline = 0;
    int64_t frame = 0; // frame in which the wait began
    std::function<bool()> predicate;
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        std::coroutine_handle<promise_type> continuation; // the routine awaiting this one
        std::coroutine_handle<promise_type> child;        // the routine this one awaits
        std::exception_ptr error;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                auto cont = h.promise().continuation;
                if (cont) {
                    cont.promise().child = nullptr;
                    return cont;
                }
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : m_Handle(h) {}
    Routine(Routine&& o) noexcept : m_Handle(std::exchange(o.m_Handle, nullptr)) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            m_Handle = std::exchange(o.m_Handle, nullptr);
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool Valid() const { return static_cast<bool>(m_Handle); }
    Handle Release() { return std::exchange(m_Handle, nullptr); }

    // Awaiting a routine runs it as a child; the parent resumes when it finishes.
    struct ChildAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept {
            child.promise().continuation = parent;
            parent.promise().child = child;
            parent.promise().wait = {};
            return child;
        }
        void await_resume() {
            if (child && child.promise().error) std::rethrow_exception(child.promise().error);
        }
    };
    ChildAwaiter operator co_await() & noexcept { return {m_Handle}; }
    ChildAwaiter operator co_await() && noexcept { return {m_Handle}; }

private:
    void Reset() {
        if (m_Handle) m_Handle.destroy();
        m_Handle = nullptr;
    }
    Handle m_Handle;
};

// Identifies a started routine; stopping an unknown or finished one is harmless.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

namespace detail {
void BeginWait(Routine::Handle h, RoutineWait::Kind kind, double seconds, std::function<bool()> pred);
}

struct WaitSeconds {
    float seconds;
    explicit WaitSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { detail::BeginWait(h, RoutineWait::Kind::Scaled, seconds, {}); }
    void await_resume() const noexcept {}
};
struct WaitRealSeconds {
    float seconds;
    explicit WaitRealSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { detail::BeginWait(h, RoutineWait::Kind::Real, seconds, {}); }
    void await_resume() const noexcept {}
};
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { detail::BeginWait(h, RoutineWait::Kind::Frame, 0, {}); }
    void await_resume() const noexcept {}
};
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { detail::BeginWait(h, RoutineWait::Kind::EndOfFrame, 0, {}); }
    void await_resume() const noexcept {}
};
struct WaitUntil {
    std::function<bool()> predicate;
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    bool await_ready() const { return predicate && predicate(); }
    void await_suspend(Routine::Handle h) { detail::BeginWait(h, RoutineWait::Kind::Until, 0, predicate); }
    void await_resume() const noexcept {}
};

// Runs a function when the scope ends, also when a routine is stopped while suspended.
class ScopeExit {
public:
    explicit ScopeExit(std::function<void()> f) : m_F(std::move(f)) {}
    ~ScopeExit() {
        if (m_F) m_F();
    }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;
    void Dismiss() { m_F = nullptr; }

private:
    std::function<void()> m_F;
};

} // namespace engine
