#pragma once
// Awaitable tasks on C++20 coroutines: the game's loads (forms, entities, assets) end through
// them, and game code waits for those loads with co_await.
//
//   kit::Task<int> CountCoins() { co_return 120; }
//   kit::Task<void> Open() {
//       UIFormLogic* topbar = co_await AwaitExtension::OpenUIFormAwait(ui, UIViews::Topbar);
//       ...
//   }
//
// A Task is a shared handle on one result: a value (none for Task<void>) or an error. It
// completes once; a coroutine that returns Task<T> runs at once, inside the call, up to its
// first wait, and completes its task when it returns (or throws: the error goes into the task).
// co_await on a task that is complete goes on at once; otherwise the awaiting coroutine is
// resumed inside the call that completes the task, before that call returns, so the awaiting
// code sees the result while the completer's state is still as it was (the game relies on that:
// a form's logic is handed out inside the open event's handler). An error is rethrown at the
// co_await.
//
// TaskCompletionSource<T> is a task completed by hand: SetResult / SetException complete it the
// first time; later attempts are ignored (the Try forms say whether they completed it).
//
// Main-loop waits (resumed by the engine's routine scheduler in a later frame, on the main
// thread): Delay(seconds, ignoreTimeScale), NextFrame(), WaitUntil(predicate). Without a
// running engine they are complete at once. WhenAll(tasks) completes when all have, with the
// values in the order of the tasks, or with the first error as soon as one fails.
//
// A coroutine that waits on a task that never completes stays suspended; its frame lives until
// the end of the run. Do not co_await a Task inside an engine Routine: wait there with
// engine::WaitUntil([&] { return task.IsCompleted(); }). Main thread only.
#include <cassert>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace kit {

template <class T> class Task;
template <class T> class TaskCompletionSource;

namespace detail {

template <class T> using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

template <class T> struct TaskState {
    std::optional<Stored<T>> value;
    std::exception_ptr error;
    bool done = false;
    std::vector<std::coroutine_handle<>> waiters;
    std::vector<std::function<void()>> callbacks;

    bool Complete() {
        if (done) return false;
        done = true;
        // The lists may grow while they run (a continuation awaits this task again): take them.
        auto w = std::move(waiters);
        auto c = std::move(callbacks);
        waiters.clear();
        callbacks.clear();
        for (auto h : w) h.resume();
        for (auto& f : c)
            if (f) f();
        return true;
    }
    bool SetValue(Stored<T> v) {
        if (done) return false;
        value = std::move(v);
        return Complete();
    }
    bool SetError(std::exception_ptr e) {
        if (done) return false;
        error = std::move(e);
        return Complete();
    }
};

template <class T, class Derived> struct PromiseBase {
    std::shared_ptr<TaskState<T>> state = std::make_shared<TaskState<T>>();
    Task<T> get_return_object();
    std::suspend_never initial_suspend() noexcept { return {}; }
    std::suspend_never final_suspend() noexcept { return {}; }
    void unhandled_exception() { state->SetError(std::current_exception()); }
};

template <class T> struct Promise : PromiseBase<T, Promise<T>> {
    void return_value(T v) { this->state->SetValue(std::move(v)); }
};
template <> struct Promise<void> : PromiseBase<void, Promise<void>> {
    void return_void() { this->state->SetValue(std::monostate{}); }
};

} // namespace detail

template <class T> class Task {
public:
    using promise_type = detail::Promise<T>;
    using State = detail::TaskState<T>;

    // An empty handle: reads as not complete and can't be awaited.
    Task() = default;
    explicit Task(std::shared_ptr<State> state) : m_State(std::move(state)) {}

    bool Valid() const { return static_cast<bool>(m_State); }
    bool IsCompleted() const { return m_State && m_State->done; }
    bool IsFaulted() const { return IsCompleted() && m_State->error; }
    bool IsCompletedSuccessfully() const { return IsCompleted() && !m_State->error; }
    std::exception_ptr Exception() const { return m_State ? m_State->error : nullptr; }

    // The value of a completed task; rethrows its error. Must not be called before it completes.
    decltype(auto) Result() const {
        assert(IsCompleted() && "Result() of a task that has not completed");
        if (m_State->error) std::rethrow_exception(m_State->error);
        if constexpr (!std::is_void_v<T>) return static_cast<const T&>(*m_State->value);
    }

    // Runs f (with this task) when the task completes: at once when it has.
    void ContinueWith(std::function<void(const Task&)> f) const {
        if (!m_State || !f) return;
        if (m_State->done) {
            f(*this);
            return;
        }
        Task self = *this;
        m_State->callbacks.push_back([self, f = std::move(f)] { f(self); });
    }

    static Task FromResult(detail::Stored<T> value) {
        auto s = std::make_shared<State>();
        s->SetValue(std::move(value));
        return Task(std::move(s));
    }
    static Task FromException(std::exception_ptr error) {
        auto s = std::make_shared<State>();
        s->SetError(std::move(error));
        return Task(std::move(s));
    }

    struct Awaiter {
        std::shared_ptr<State> state;
        bool await_ready() const noexcept { return !state || state->done; }
        void await_suspend(std::coroutine_handle<> h) { state->waiters.push_back(h); }
        decltype(auto) await_resume() const {
            assert(state && "co_await on an empty task");
            if (state->error) std::rethrow_exception(state->error);
            if constexpr (!std::is_void_v<T>) return T(*state->value);
        }
    };
    Awaiter operator co_await() const noexcept { return Awaiter{m_State}; }

private:
    std::shared_ptr<State> m_State;
};

namespace detail {
template <class T, class D> Task<T> PromiseBase<T, D>::get_return_object() {
    return Task<T>(state);
}
} // namespace detail

// A task that is already complete.
inline Task<void> CompletedTask() {
    return Task<void>::FromResult(std::monostate{});
}

template <class T> class TaskCompletionSource {
public:
    TaskCompletionSource() : m_State(std::make_shared<detail::TaskState<T>>()) {}

    Task<T> GetTask() const { return Task<T>(m_State); }
    bool IsCompleted() const { return m_State->done; }

    // False when the source had completed already (nothing changes then).
    template <class U = T>
    requires(!std::is_void_v<U>) bool TrySetResult(U value) { return m_State->SetValue(std::move(value)); }
    template <class U = T>
    requires std::is_void_v<U>
    bool TrySetResult() { return m_State->SetValue(std::monostate{}); }
    bool TrySetException(std::exception_ptr error) { return m_State->SetError(std::move(error)); }

    template <class U = T>
    requires(!std::is_void_v<U>) void SetResult(U value) { TrySetResult(std::move(value)); }
    template <class U = T>
    requires std::is_void_v<U>
    void SetResult() { TrySetResult(); }
    void SetException(std::exception_ptr error) { TrySetException(std::move(error)); }

private:
    std::shared_ptr<detail::TaskState<T>> m_State;
};

// Main-loop waits (see the top of this file).
Task<void> Delay(float seconds, bool ignoreTimeScale = false);
Task<void> NextFrame();
Task<void> WaitUntil(std::function<bool()> predicate);

// All values in the order of the tasks, or the first error. Complete at once for none.
template <class T> Task<std::vector<T>> WhenAll(std::vector<Task<T>> tasks) {
    TaskCompletionSource<std::vector<T>> source;
    Task<std::vector<T>> result = source.GetTask();
    struct Join {
        TaskCompletionSource<std::vector<T>> source;
        std::vector<Task<T>> tasks;
        size_t left;
    };
    auto join = std::make_shared<Join>(Join{source, tasks, tasks.size()});
    if (tasks.empty()) {
        source.SetResult(std::vector<T>{});
        return result;
    }
    for (const Task<T>& t : tasks) {
        t.ContinueWith([join](const Task<T>& done) {
            if (join->source.IsCompleted()) return;
            if (done.IsFaulted()) {
                join->source.TrySetException(done.Exception());
                return;
            }
            if (--join->left > 0) return;
            std::vector<T> values;
            values.reserve(join->tasks.size());
            for (const Task<T>& each : join->tasks) values.push_back(each.Result());
            join->source.TrySetResult(std::move(values));
        });
    }
    return result;
}

Task<void> WhenAll(std::vector<Task<void>> tasks);

} // namespace kit
