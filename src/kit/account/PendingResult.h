#pragma once
// A result that an account platform answers later: pending at first, then completed with a
// value, faulted with an error text, or cancelled (the player closed the platform's screen).
// It ends once and never changes afterwards.
//
// The producer keeps a PendingSource and ends it when its answer is ready; a producer that
// answers at a time of its own choosing (after a delay, after some frames) gives the source a
// poll function instead, which each status check runs while the result is still pending. Both
// sides share one state, so copies of a result see the same outcome.
//
//   kit::PendingSource<int> source;
//   kit::PendingResult<int> result = source.Result();
//   source.SetResult(3);            // result.IsCompleted(), result.Value() == 3
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace kit {

enum class PendingStatus { Pending, Succeeded, Faulted, Cancelled };

template <class T> class PendingSource;

template <class T> class PendingResult {
public:
    // An empty result reads as faulted ("no result"), so a forgotten answer never hangs a wait.
    PendingResult() = default;

    // True once the result has ended, whichever way.
    bool IsCompleted() const { return Status() != PendingStatus::Pending; }
    bool IsFaulted() const { return Status() == PendingStatus::Faulted; }
    bool IsCancelled() const { return Status() == PendingStatus::Cancelled; }
    PendingStatus Status() const {
        if (!m_State) return PendingStatus::Faulted;
        Poll(m_State);
        return m_State->status;
    }
    // The value once succeeded; a default value otherwise.
    const T& Value() const {
        static const T none{};
        return m_State && m_State->status == PendingStatus::Succeeded ? m_State->value : none;
    }
    // The error text once faulted; empty otherwise.
    const std::string& Error() const {
        static const std::string noResult = "no result";
        static const std::string none;
        if (!m_State) return noResult;
        return m_State->status == PendingStatus::Faulted ? m_State->error : none;
    }

    static PendingResult FromValue(T value) {
        PendingSource<T> s;
        s.SetResult(std::move(value));
        return s.Result();
    }
    static PendingResult FromError(std::string error) {
        PendingSource<T> s;
        s.SetError(std::move(error));
        return s.Result();
    }
    static PendingResult Cancelled() {
        PendingSource<T> s;
        s.SetCancelled();
        return s.Result();
    }

private:
    friend class PendingSource<T>;
    struct State {
        PendingStatus status = PendingStatus::Pending;
        T value{};
        std::string error;
        std::function<void(PendingSource<T>&)> poll;
        bool polling = false;
    };
    static void Poll(const std::shared_ptr<State>& state);
    explicit PendingResult(std::shared_ptr<State> s) : m_State(std::move(s)) {}
    std::shared_ptr<State> m_State;
};

template <class T> class PendingSource {
public:
    PendingSource() : m_State(std::make_shared<typename PendingResult<T>::State>()) {}

    PendingResult<T> Result() const { return PendingResult<T>(m_State); }
    bool IsPending() const { return m_State->status == PendingStatus::Pending; }

    // Each ends the result; once it has ended, later calls are ignored.
    void SetResult(T value) {
        if (!IsPending()) return;
        m_State->value = std::move(value);
        End(PendingStatus::Succeeded);
    }
    void SetError(std::string error) {
        if (!IsPending()) return;
        m_State->error = std::move(error);
        End(PendingStatus::Faulted);
    }
    void SetCancelled() {
        if (!IsPending()) return;
        End(PendingStatus::Cancelled);
    }
    // Runs at each status check while the result is pending; it may end the source it is given.
    void SetPoll(std::function<void(PendingSource&)> poll) { m_State->poll = std::move(poll); }

private:
    friend class PendingResult<T>;
    explicit PendingSource(std::shared_ptr<typename PendingResult<T>::State> s) : m_State(std::move(s)) {}
    void End(PendingStatus status) {
        m_State->status = status;
        m_State->poll = nullptr; // the poll may hold the producer; let it go
    }
    std::shared_ptr<typename PendingResult<T>::State> m_State;
};

template <class T> void PendingResult<T>::Poll(const std::shared_ptr<State>& state) {
    if (state->status != PendingStatus::Pending || !state->poll || state->polling) return;
    state->polling = true;   // a poll that checks its own result must not recurse
    auto poll = state->poll; // ending the source drops the stored one while it runs
    PendingSource<T> source(state);
    poll(source);
    state->polling = false;
}

} // namespace kit
