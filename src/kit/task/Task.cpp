/*
 * Builds the main-loop waits and the join of value-less tasks on TaskCompletionSource. A wait
 * starts a hostless engine routine that completes the source when its condition is met, which
 * resumes whoever awaits the task. WhenAll starts no routine: it hangs a callback on each task and
 * completes from inside the last one to finish.
 */
#include "kit/task/Task.h"

#include "engine/core/Engine.h"
#include "engine/core/Routine.h"
#include "engine/core/RoutineScheduler.h"

namespace kit {

namespace {
// Routines without a host: they run until they end, or until the engine goes.
engine::Routine WaitThenComplete(TaskCompletionSource<void> source, int kind, float seconds,
                                 std::function<bool()> predicate) {
    // Kind 0 waits in scaled seconds, 1 in real seconds, 2 for one frame, and the rest on the
    // predicate.
    if (kind == 0)
        co_await engine::WaitSeconds(seconds);
    else if (kind == 1)
        co_await engine::WaitRealSeconds(seconds);
    else if (kind == 2)
        co_await engine::NextFrame();
    else
        co_await engine::WaitUntil(std::move(predicate));
    source.SetResult();
}

Task<void> Schedule(int kind, float seconds, std::function<bool()> predicate) {
    engine::Engine* e = engine::Engine::Current();
    if (!e) return CompletedTask();
    TaskCompletionSource<void> source;
    Task<void> task = source.GetTask();
    // The routine gets its own copy of the source, which shares its state with the task returned
    // below, so the state outlives this call.
    e->Routines().Start(engine::kNullObjectId, WaitThenComplete(source, kind, seconds, std::move(predicate)));
    return task;
}
} // namespace

Task<void> Delay(float seconds, bool ignoreTimeScale) {
    return Schedule(ignoreTimeScale ? 1 : 0, seconds, {});
}

Task<void> NextFrame() {
    return Schedule(2, 0, {});
}

Task<void> WaitUntil(std::function<bool()> predicate) {
    // A condition that already holds costs no frame, and an empty predicate counts as met.
    if (!predicate || predicate()) return CompletedTask();
    return Schedule(3, 0, std::move(predicate));
}

Task<void> WhenAll(std::vector<Task<void>> tasks) {
    TaskCompletionSource<void> source;
    Task<void> result = source.GetTask();
    if (tasks.empty()) {
        source.SetResult();
        return result;
    }
    struct Join {
        TaskCompletionSource<void> source;
        size_t left;
    };
    auto join = std::make_shared<Join>(Join{source, tasks.size()});
    for (const Task<void>& t : tasks)
        t.ContinueWith([join](const Task<void>& done) {
            if (join->source.IsCompleted()) return;
            if (done.IsFaulted()) {
                join->source.TrySetException(done.Exception());
                return;
            }
            // Counts down to the last success: three tasks take left from 3 to 0. Tasks that are
            // already complete run this inside the loop, so the result may be complete on return.
            if (--join->left == 0) join->source.TrySetResult();
        });
    return result;
}

} // namespace kit
