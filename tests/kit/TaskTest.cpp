/*
 * Tests coroutine tasks that are completed by hand, by other tasks or by the engine's frames. A
 * completion source ends its task, and ending it runs the waiting coroutine on the spot, which in
 * turn ends that coroutine's own task with a value or an error. Delays and frame waits get their
 * completion from stepping the engine. Coroutines note their progress in one shared trace, which
 * the fixture clears before a test.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "kit/task/Task.h"
#include "support/TestSupport.h"

namespace {

using kit::Task;
using kit::TaskCompletionSource;
using testing_support::EngineTest;

std::vector<std::string> g_Trace;

// The task is taken by value so that the suspended coroutine keeps its own copy; a reference could
// outlive the caller's temporary.
Task<int> AddTen(Task<int> input) {
    int v = co_await input;
    g_Trace.push_back("resumed with " + std::to_string(v));
    co_return v + 10;
}

// Fails in two ways: the await rethrows the input's error, or, after a good input, its own throw
// ends the task.
Task<void> Fails(Task<int> input) {
    co_await input;
    throw std::runtime_error("the cat ate it");
}

class TaskTest : public EngineTest {
protected:
    TaskTest() { g_Trace.clear(); }
};

TEST_F(TaskTest, AnAwaitResumesInsideTheCallThatCompletesTheSource) {
    TaskCompletionSource<int> source;
    // Runs as far as the await and returns with the trace still empty, since the source hasn't
    // ended.
    Task<int> result = AddTen(source.GetTask());
    EXPECT_FALSE(result.IsCompleted());
    source.SetResult(5);
    // Before SetResult returned, the awaiting code ran and finished.
    EXPECT_EQ(g_Trace, (std::vector<std::string>{"resumed with 5"}));
    ASSERT_TRUE(result.IsCompletedSuccessfully());
    EXPECT_EQ(result.Result(), 15);
}

TEST_F(TaskTest, ASourceCompletesOnceAndLaterAttemptsAreIgnored) {
    TaskCompletionSource<int> source;
    EXPECT_TRUE(source.TrySetResult(1));
    EXPECT_FALSE(source.TrySetResult(2));
    EXPECT_FALSE(source.TrySetException(std::make_exception_ptr(std::runtime_error("late"))));
    EXPECT_EQ(source.GetTask().Result(), 1);
}

TEST_F(TaskTest, AnErrorTravelsToTheAwaiterAndIntoItsTask) {
    TaskCompletionSource<int> source;
    Task<void> chain = Fails(source.GetTask());
    Task<int> plus = AddTen(source.GetTask());
    // One source can have several waiters. Both coroutines get the error at their await, so AddTen
    // doesn't reach its trace line.
    source.SetException(std::make_exception_ptr(std::runtime_error("no fish")));
    ASSERT_TRUE(chain.IsFaulted());
    ASSERT_TRUE(plus.IsFaulted());
    EXPECT_TRUE(g_Trace.empty());
    try {
        // Reading the result of a faulted task rethrows the stored error.
        plus.Result();
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "no fish");
    }
    TaskCompletionSource<int> ok;
    Task<void> thrown = Fails(ok.GetTask());
    ok.SetResult(1);
    try {
        thrown.Result();
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "the cat ate it");
    }
}

TEST_F(TaskTest, ACompletedTaskIsAwaitedWithoutSuspending) {
    Task<int> ready = Task<int>::FromResult(3);
    Task<int> result = AddTen(ready);
    EXPECT_TRUE(result.IsCompleted());
    EXPECT_EQ(result.Result(), 13);
}

TEST_F(TaskTest, WhenAllKeepsTheOrderOfItsTasksAndStopsAtTheFirstError) {
    TaskCompletionSource<int> a, b, c;
    Task<std::vector<int>> all = kit::WhenAll<int>({a.GetTask(), b.GetTask(), c.GetTask()});
    // Ended in the order c, a, b, while the results follow the order of the list.
    c.SetResult(3);
    a.SetResult(1);
    EXPECT_FALSE(all.IsCompleted());
    b.SetResult(2);
    ASSERT_TRUE(all.IsCompletedSuccessfully());
    EXPECT_EQ(all.Result(), (std::vector<int>{1, 2, 3}));

    TaskCompletionSource<int> x, y;
    Task<std::vector<int>> failing = kit::WhenAll<int>({x.GetTask(), y.GetTask()});
    y.SetException(std::make_exception_ptr(std::runtime_error("gone")));
    EXPECT_TRUE(failing.IsFaulted()); // without waiting for x
    // The combined task has already ended, so this late result must be harmless.
    x.SetResult(1);
    EXPECT_TRUE(kit::WhenAll<int>({}).IsCompletedSuccessfully());
}

Task<void> WaitThenNote(float seconds, bool real) {
    co_await kit::Delay(seconds, real);
    g_Trace.push_back("woke");
}

TEST_F(TaskTest, DelaysResumeOnTheMainLoopOnScaledOrRealTime) {
    Task<void> scaled = WaitThenNote(0.5f, false);
    Step(10); // 0.17 s
    EXPECT_FALSE(scaled.IsCompleted());
    // 35 frames in total are about 0.58 s, past the half second.
    Step(25);
    EXPECT_TRUE(scaled.IsCompleted());

    engine::Time::SetTimeScale(0.f);
    Task<void> real = WaitThenNote(0.5f, true);
    Task<void> frozen = WaitThenNote(0.5f, false);
    // About 0.67 s of real time, while game time stands still at scale 0.
    Step(40);
    EXPECT_TRUE(real.IsCompleted());
    EXPECT_FALSE(frozen.IsCompleted());
    engine::Time::SetTimeScale(1.f);
    Step(40);
    EXPECT_TRUE(frozen.IsCompleted());
    EXPECT_EQ(g_Trace.size(), 3u);
}

TEST_F(TaskTest, NextFrameAndWaitUntilResumeInALaterFrame) {
    bool flag = false;
    Task<void> next = kit::NextFrame();
    // The condition reads flag by reference, so flag has to live as long as the wait. Setting it
    // isn't enough; the next frame does the check.
    Task<void> until = kit::WaitUntil([&] { return flag; });
    EXPECT_FALSE(next.IsCompleted());
    Step();
    EXPECT_TRUE(next.IsCompleted());
    EXPECT_FALSE(until.IsCompleted());
    flag = true;
    Step();
    EXPECT_TRUE(until.IsCompleted());
}

} // namespace
