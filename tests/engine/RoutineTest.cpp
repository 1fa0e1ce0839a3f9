/*
 * Runs coroutines on a host component and checks when they resume, when they stop and what they
 * leave behind. Step moves the clock frame by frame, so a deadline becomes a count of frames. The
 * routines report through references to locals of the test: the body writes a counter or list, and
 * a scope guard sets a flag when the coroutine's scope ends. Together these tell a routine that
 * finished from one cut short.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/RoutineScheduler.h"
#include "support/TestSupport.h"

using namespace engine;
using testing_support::EngineTest;

namespace {
class Host : public Behaviour {};

// A wait on either clock as one awaitable: clang 14 crashes splitting a routine that awaits in
// both branches of an if.
struct WaitOn {
    float seconds;
    bool real;
    // With false here and a void await_suspend, even a wait of zero seconds suspends the routine.
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) {
        if (real)
            WaitRealSeconds(seconds).await_suspend(h);
        else
            WaitSeconds(seconds).await_suspend(h);
    }
    void await_resume() const noexcept {}
};

Routine WaitThen(float seconds, bool real, int& counter, bool& cleaned) {
    // Built before the wait, so it also fires when the suspended routine is destroyed, while the
    // counter moves only if the wait ends.
    ScopeExit cleanup([&cleaned] { cleaned = true; });
    co_await WaitOn{seconds, real};
    ++counter;
}

Routine Child(std::vector<int>& order) {
    order.push_back(2);
    co_await NextFrame();
    order.push_back(3);
}

Routine Parent(std::vector<int>& order) {
    order.push_back(1);
    co_await Child(order);
    order.push_back(4);
}
} // namespace

TEST_F(EngineTest, ScaledWaitStopsAtTimeScaleZeroButRealWaitDoesNot) {
    auto* h = GameObject::Create("h")->AddComponent<Host>();
    int scaled = 0, real = 0;
    bool c1 = false, c2 = false;
    h->StartRoutine(WaitThen(0.5f, false, scaled, c1));
    h->StartRoutine(WaitThen(0.5f, true, real, c2));
    Time::SetTimeScale(0);
    Step(40, 0.02); // 0.8 s of real time
    EXPECT_EQ(scaled, 0);
    EXPECT_EQ(real, 1);
    Time::SetTimeScale(1);
    // 30 frames give 0.6 s of scaled time; the frozen wait still had its full 0.5 s to go.
    Step(30, 0.02);
    EXPECT_EQ(scaled, 1);
    EXPECT_TRUE(c1 && c2);
}

TEST_F(EngineTest, WaitResumesOnFirstFrameAtOrAfterDeadline) {
    auto* h = GameObject::Create("h")->AddComponent<Host>();
    int n = 0;
    bool cleaned = false;
    h->StartRoutine(WaitThen(0.1f, false, n, cleaned));
    Step(4, 0.025); // 0.1 s exactly
    EXPECT_EQ(n, 1);
}

TEST_F(EngineTest, RoutineStopsWithHostAndRunsCleanupNotBody) {
    GameObject* g = GameObject::Create("h");
    auto* h = g->AddComponent<Host>();
    int n = 0;
    bool cleaned = false;
    h->StartRoutine(WaitThen(1.f, false, n, cleaned));
    Step();
    GameObject::Destroy(g);
    Step();
    EXPECT_TRUE(cleaned);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(E().Routines().Count(), 0u);
}

TEST_F(EngineTest, DeactivatingHostStopsItsRoutines) {
    GameObject* g = GameObject::Create("h");
    auto* h = g->AddComponent<Host>();
    int n = 0;
    bool cleaned = false;
    h->StartRoutine(WaitThen(0.1f, false, n, cleaned));
    g->SetActive(false);
    // No Step comes first: deactivation itself destroys the routine, and activating the host again
    // must not revive it.
    EXPECT_TRUE(cleaned);
    g->SetActive(true);
    Step(20);
    EXPECT_EQ(n, 0);
}

TEST_F(EngineTest, StartingOnInactiveObjectIsRefused) {
    GameObject* g = GameObject::Create("h");
    auto* h = g->AddComponent<Host>();
    g->SetActive(false);
    int n = 0;
    bool cleaned = false;
    log.ExpectError("Routine couldn't be started");
    EXPECT_FALSE(h->StartRoutine(WaitThen(0.f, false, n, cleaned)));
    // Had the guard been built, dropping the refused routine would have set this flag.
    EXPECT_FALSE(cleaned) << "a refused routine never runs any of its body";
    Step(2);
    EXPECT_EQ(n, 0);
}

TEST_F(EngineTest, NestedRoutineRunsInsideParent) {
    auto* h = GameObject::Create("h")->AddComponent<Host>();
    std::vector<int> order;
    h->StartRoutine(Parent(order));
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    // The child's end and the parent's next line share one frame; returning costs no extra one.
    Step();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(EngineTest, StopByHandleAndEndOfFrame) {
    auto* h = GameObject::Create("h")->AddComponent<Host>();
    int frames = 0;
    // The closure must outlive the routine, because a lambda coroutine reads its captures through
    // the closure object on each resume. That is why it is a named local and not a temporary.
    auto counter = [&frames]() -> Routine {
        for (;;) {
            co_await EndOfFrame();
            ++frames;
        }
    };
    RoutineHandle r = h->StartRoutine(counter());
    Step(3);
    EXPECT_EQ(frames, 3);
    h->StopRoutine(r);
    h->StopRoutine(r); // stopping twice is harmless
    Step(3);
    EXPECT_EQ(frames, 3);
}

TEST_F(EngineTest, WaitUntilChecksEachFrame) {
    auto* h = GameObject::Create("h")->AddComponent<Host>();
    bool flag = false, done = false;
    auto r = [&]() -> Routine {
        co_await WaitUntil([&flag] { return flag; });
        done = true;
    };
    h->StartRoutine(r());
    Step(5);
    EXPECT_FALSE(done);
    flag = true;
    Step();
    EXPECT_TRUE(done);
}
