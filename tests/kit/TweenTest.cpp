/*
 * Builds tweens, runs them through engine frames, and compares the values and callback counts with
 * numbers worked out by hand. Most cases use the engine fixture, where Step(n, dt) runs n frames
 * of dt seconds, so progress is simply n * dt over the duration. Tweens reach their data through
 * getter and setter lambdas that refer to test locals, so a tween must be finished or killed
 * before further frames run without those locals. The ease cases call the formulas directly, and
 * the manager cases at the end build their own engine or do without one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "kit/tween/Shortcuts.h"
#include "kit/tween/TweenManager.h"
#include "kit/tween/Tweens.h"
#include "support/TestSupport.h"

using namespace engine;
using kit::Ease;
using kit::LoopType;
using kit::Tweens;
using testing_support::EngineTest;

namespace {
// A float the tests tween, with the callbacks it saw.
struct Probe {
    // The callbacks below capture this, so a Probe must stay at its address for as long as its
    // tween can still be updated.
    float value = 0;
    int plays = 0, updates = 0, completes = 0;
    // Linear ease makes each expected value start + (end - start) * time / duration. The callback
    // setters chain by reference, so the shared pointer is kept in t and returned separately.
    std::shared_ptr<kit::Tweener<float>> To(float end, float duration) {
        auto t = Tweens::To<float>([this] { return value; }, [this](float v) { value = v; }, end, duration);
        t->SetEase(Ease::Linear);
        t->OnPlay([this] { ++plays; }).OnUpdate([this] { ++updates; }).OnComplete([this] { ++completes; });
        return t;
    }
};

using TweenTest = EngineTest;
} // namespace

// The ends themselves are pinned to 0 and 1; each formula must run into them, or a tween would
// jump on its first or last frame.
TEST(EaseTest, EveryEaseRunsIntoZeroAndOne) {
    // The bound takes OutBounce as the last enumerator. An ease declared after it would be left
    // out of this loop and of the landing test below.
    for (int i = 0; i <= static_cast<int>(Ease::OutBounce); ++i) {
        auto e = static_cast<Ease>(i);
        SCOPED_TRACE(std::string(kit::EaseName(e)));
        // Sampling just inside the ends reaches the formula itself rather than the pinned values.
        // The tolerance is wider than the 1e-4 offset because steep curves move much further than
        // their input this close to an end.
        EXPECT_NEAR(kit::EvaluateEase(e, 1e-4f), 0.f, 2e-3f);
        EXPECT_NEAR(kit::EvaluateEase(e, 1.f - 1e-4f), 1.f, 2e-3f);
        Ease parsed;
        // The name must parse back to the same ease. ASSERT stops here on a failed parse, since
        // parsed would then be compared without a value.
        ASSERT_TRUE(kit::ParseEase(kit::EaseName(e), parsed));
        EXPECT_EQ(parsed, e);
    }
}

// The expected values follow from the powers. InOutQuad at 0.25 is 2 * 0.25^2 = 0.125 and mirrors
// to 1 - 0.125 = 0.875 at 0.75; InOutCubic at 0.25 is 4 * 0.25^3 = 0.0625.
TEST(EaseTest, ShapesAtTheMiddle) {
    struct Case {
        Ease ease;
        float t, expected;
    } cases[] = {
        {Ease::Linear, 0.3f, 0.3f},       {Ease::InQuad, 0.5f, 0.25f},        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f}, {Ease::InOutQuad, 0.75f, 0.875f},   {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},   {Ease::InOutCubic, 0.25f, 0.0625f},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(kit::EaseName(c.ease)));
        EXPECT_NEAR(kit::EvaluateEase(c.ease, c.t), c.expected, 1e-5f);
    }
    // The Back eases leave [0, 1] on their own side; the elastic one rings past 1.
    float maxOutBack = 0, minInBack = 0, maxElastic = 0;
    // Samples 0.01 to 0.99, leaving out the pinned ends. The extremes are gathered over the whole
    // run because the test cares that the curve overshoots, not where.
    for (int i = 1; i < 100; ++i) {
        float t = static_cast<float>(i) / 100.f;
        maxOutBack = std::max(maxOutBack, kit::EvaluateEase(Ease::OutBack, t));
        minInBack = std::min(minInBack, kit::EvaluateEase(Ease::InBack, t));
        maxElastic = std::max(maxElastic, kit::EvaluateEase(Ease::OutElastic, t));
        // The bounce touches 1 but must not pass it; the slack covers float rounding alone.
        EXPECT_LE(kit::EvaluateEase(Ease::OutBounce, t), 1.f + 1e-6f);
    }
    EXPECT_GT(maxOutBack, 1.05f);
    EXPECT_LT(minInBack, -0.05f);
    EXPECT_GT(maxElastic, 1.f);
}

TEST_F(TweenTest, EveryEaseLandsExactlyOnTheEndValue) {
    for (int i = 0; i <= static_cast<int>(Ease::OutBounce); ++i) {
        const auto e = static_cast<Ease>(i);
        SCOPED_TRACE(std::string(kit::EaseName(e)));
        float value = 2.f;
        auto t = Tweens::To<float>([&value] { return value; }, [&value](float v) { value = v; }, 7.f, 1.f);
        t->SetEase(e);
        // Five frames of 0.3 s give 1.5 s for a tween of 1 s, so progress goes 0.3, 0.6, 0.9 and
        // then past 1.
        Step(5, 0.3); // the last frame overshoots the end
        // An exact comparison: the last write has to be the end value itself, with no rounding
        // left over from the ease.
        EXPECT_EQ(value, 7.f);
        // This also protects the next round, because the setter refers to a value that goes out of
        // scope here.
        EXPECT_FALSE(t->IsActive());
    }
}

TEST_F(TweenTest, LinearFloatMovesFromTheNextFrameAndCompletesOnce) {
    Probe p;
    auto t = p.To(10.f, 1.f);
    // Creating a tween writes nothing; the first write comes with the next frame.
    EXPECT_EQ(p.value, 0.f);
    Step(1, 0.25);
    EXPECT_NEAR(p.value, 2.5f, 1e-4f);
    EXPECT_EQ(p.plays, 1);
    Step(3, 0.25);
    EXPECT_FLOAT_EQ(p.value, 10.f);
    EXPECT_EQ(p.completes, 1);
    EXPECT_FALSE(t->IsActive());
    // Four frames beyond the end must change nothing. The update count stays at 4, one for each
    // frame that moved the value, the completing frame included.
    Step(4, 0.25);
    EXPECT_EQ(p.completes, 1);
    EXPECT_EQ(p.updates, 4);
}

TEST_F(TweenTest, DelayHoldsTheStartUntilItEnds) {
    Probe p;
    p.value = 2.f;
    p.To(4.f, 1.f)->SetDelay(0.5f);
    // 0.4 s is still inside the delay of 0.5 s, so neither the value nor the play callback has
    // moved.
    Step(2, 0.2);
    EXPECT_EQ(p.value, 2.f);
    EXPECT_EQ(p.plays, 0);
    Step(1, 0.2); // 0.1 s past the delay
    // The part of the frame beyond the delay counts towards the tween: 2 + (4 - 2) * 0.1 = 2.2.
    // Play fires when the delay ends, not when the tween is made.
    EXPECT_NEAR(p.value, 2.2f, 1e-4f);
    EXPECT_EQ(p.plays, 1);
}

TEST_F(TweenTest, StartValueIsReadWhenTheTweenStarts) {
    Probe p;
    p.To(10.f, 1.f)->SetDelay(0.2f);
    p.value = 5.f; // moved before the tween starts
    // 0.7 s less the 0.2 s delay is half the duration, so 5 + (10 - 5) * 0.5 = 7.5. A start value
    // read at creation would give 5 instead.
    Step(7, 0.1);
    EXPECT_NEAR(p.value, 7.5f, 1e-4f);
}

// Each loop lasts 1 s and goes from 0 to 1. At 1.25 s Restart is a quarter into its second loop
// (0.25) while Yoyo has come back to 0.75. Incremental stacks the loops, so 2.5 s gives 2 + 0.5.
// Once finished, two Yoyo loops rest at the start (0), Restart at 1, and two Incremental loops at
// 2. A count of -1 goes on looping.
TEST_F(TweenTest, LoopKinds) {
    struct Case {
        LoopType type;
        int loops;
        float at;
        float expected;
        bool complete;
    } cases[] = {
        {LoopType::Restart, 2, 1.25f, 0.25f, false},   {LoopType::Yoyo, 2, 1.25f, 0.75f, false},
        {LoopType::Incremental, 3, 2.5f, 2.5f, false}, {LoopType::Yoyo, 2, 2.5f, 0.f, true},
        {LoopType::Restart, 2, 2.5f, 1.f, true},       {LoopType::Restart, -1, 7.25f, 0.25f, false},
        {LoopType::Incremental, 2, 5.f, 2.f, true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << static_cast<int>(c.type) << " loops " << c.loops << " at "
                                        << c.at);
        Probe p;
        auto t = p.To(1.f, 1.f);
        t->SetLoops(c.loops, c.type);
        // Rounds rather than truncates, because a quotient such as 1.25 / 0.05 can come out just
        // under 25 in floats and would lose a frame.
        Step(static_cast<int>(std::lround(c.at / 0.05f)), 0.05);
        EXPECT_NEAR(p.value, c.expected, 1e-3f);
        // Completion is counted once for the whole tween, not once per loop.
        EXPECT_EQ(p.completes, c.complete ? 1 : 0);
        EXPECT_EQ(t->IsActive(), !c.complete);
        // The unfinished cases would otherwise go on writing into a Probe that goes out of scope
        // at the end of this round.
        t->Kill();
    }
}

TEST_F(TweenTest, KillStopsWithoutCompletingAndKillTrueCompletesFirst) {
    Probe a, b;
    auto ta = a.To(1.f, 1.f);
    auto tb = b.To(1.f, 1.f);
    Step(2, 0.25);
    ta->Kill();
    tb->Kill(true);
    // Another second, long enough for a to have finished had it still been running. It must stay
    // at the 0.5 where Kill stopped it.
    Step(4, 0.25);
    EXPECT_NEAR(a.value, 0.5f, 1e-4f);
    EXPECT_EQ(a.completes, 0);
    EXPECT_FLOAT_EQ(b.value, 1.f);
    EXPECT_EQ(b.completes, 1);
    EXPECT_FALSE(ta->IsActive());
    ta->Kill(true); // harmless on a dead handle
    EXPECT_EQ(a.completes, 0);
}

// The shortcut tweens are found by the Transform they were made for. The result of Kill is the
// number of tweens it ended: 2 for move and scale, then 0 because none is left.
TEST_F(TweenTest, KillAndCompleteByTargetReachOnlyThatTargetsTweens) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    auto ta = kit::TweenMoveX(a->GetTransform(), 10.f, 1.f);
    auto ta2 = kit::TweenScale(a->GetTransform(), 2.f, 1.f);
    auto tb = kit::TweenMoveX(b->GetTransform(), 10.f, 1.f);
    Step(2, 0.25);
    EXPECT_TRUE(Tweens::IsTweening(a->GetTransform()));
    EXPECT_EQ(Tweens::Kill(a->GetTransform()), 2);
    EXPECT_EQ(Tweens::Kill(a->GetTransform()), 0);
    EXPECT_FALSE(ta->IsActive());
    EXPECT_FALSE(ta2->IsActive());
    EXPECT_TRUE(tb->IsActive());
    float stoppedAt = a->GetTransform()->GetPosition().x;
    bool completed = false;
    // The callback is attached while the tween is already running and must still fire. The true
    // passed to Complete below asks for callbacks.
    tb->OnComplete([&] { completed = true; });
    EXPECT_EQ(Tweens::Complete(b->GetTransform(), true), 1);
    EXPECT_TRUE(completed);
    EXPECT_FLOAT_EQ(b->GetTransform()->GetPosition().x, 10.f);
    // 1.5 s is longer than either tween, so a killed tween that was still being driven would show
    // up as movement here.
    Step(6, 0.25);
    EXPECT_FLOAT_EQ(a->GetTransform()->GetPosition().x, stoppedAt);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, CompleteWithoutCallbacksJumpsToTheEndSilently) {
    Probe p;
    auto t = p.To(3.f, 1.f);
    // No frame has run yet, so Complete has to start the tween and write the end value within the
    // call itself.
    t->Complete(false);
    EXPECT_FLOAT_EQ(p.value, 3.f);
    EXPECT_EQ(p.completes, 0);
    EXPECT_FALSE(t->IsActive());
}

TEST_F(TweenTest, TargetDestroyedMidTweenStopsQuietly) {
    GameObject* g = GameObject::Create("mover");
    bool completed = false;
    auto t = kit::TweenMove(g->GetTransform(), {10, 0, 0}, 1.f);
    t->OnComplete([&] { completed = true; });
    Step(1, 0.25);
    GameObject::Destroy(g);
    Step(1, 0.25); // the object is collected at the end of this frame
    // With these frames the tween has had 1.5 s, more than its duration. Completed staying false
    // therefore means the tween was dropped, not that it ran out of time.
    Step(4, 0.25);
    EXPECT_FALSE(t->IsActive());
    EXPECT_FALSE(completed);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, SequenceWithADestroyedNestedTargetStopsQuietly) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    bool completed = false;
    auto s = Tweens::NewSequence();
    s->Append(kit::TweenMoveX(a->GetTransform(), 1.f, 1.f)).Append(kit::TweenMoveX(b->GetTransform(), 1.f, 1.f));
    s->OnComplete([&] { completed = true; });
    Step(2, 0.25);
    // At 0.5 s the sequence is still in its first tween, so b is lost before its own tween begins.
    // The 3 s that follow would be enough to finish the whole 2 s sequence.
    GameObject::Destroy(b);
    Step(12, 0.25);
    EXPECT_FALSE(s->IsActive());
    EXPECT_FALSE(completed);
}

TEST_F(TweenTest, UnscaledTweensRunAtTimeScaleZero) {
    Probe scaled, unscaled;
    scaled.To(1.f, 1.f);
    // This overload of SetUpdate switches the tween to unscaled time; the one used in the next
    // test picks the update phase.
    unscaled.To(1.f, 1.f)->SetUpdate(true);
    Time::SetTimeScale(0.f);
    Step(5, 0.1);
    EXPECT_EQ(scaled.value, 0.f);
    EXPECT_NEAR(unscaled.value, 0.5f, 1e-4f);
    Time::SetTimeScale(2.f);
    Step(1, 0.1);
    // At time scale 2 one frame of 0.1 s adds 0.2 to the scaled tween, which had stood at 0, and
    // 0.1 to the unscaled one, which had reached 0.5.
    EXPECT_NEAR(scaled.value, 0.2f, 1e-4f);
    EXPECT_NEAR(unscaled.value, 0.6f, 1e-4f);
}

TEST_F(TweenTest, UpdatePhases) {
    Probe normal, late, fixed, manual;
    normal.To(1.f, 1.f);
    late.To(1.f, 1.f)->SetUpdate(kit::UpdateType::Late);
    fixed.To(1.f, 1.f)->SetUpdate(kit::UpdateType::Fixed);
    manual.To(1.f, 1.f)->SetUpdate(kit::UpdateType::Manual);
    Step(1, 0.05);
    EXPECT_NEAR(normal.value, 0.05f, 1e-4f);
    EXPECT_NEAR(late.value, 0.05f, 1e-4f);
    EXPECT_NEAR(fixed.value, 0.04f, 1e-4f); // two whole steps of 0.02 s
    // Engine frames leave a Manual tween alone; it advances just by what ManualUpdate is given.
    EXPECT_EQ(manual.value, 0.f);
    Tweens::ManualUpdate(0.3f, 0.3f);
    EXPECT_NEAR(manual.value, 0.3f, 1e-4f);
}

TEST_F(TweenTest, SpeedBasedDurationComesFromTheDistance) {
    Probe p;
    // With SetSpeedBased the second number is a speed: 300 units at 600 per second take 0.5 s, so
    // one frame of 0.25 s covers 150.
    auto t = p.To(300.f, 600.f);
    t->SetSpeedBased(true);
    Step(1, 0.25);
    EXPECT_NEAR(p.value, 150.f, 1e-3f);
    // Read after a frame has run, since the distance depends on the start value, which is taken
    // when the tween starts.
    EXPECT_FLOAT_EQ(t->Duration(), 0.5f);
    Step(1, 0.25);
    EXPECT_EQ(p.completes, 1);
}

TEST_F(TweenTest, SpeedBasedWithNoSpeedEndsAtOnceWithAWarning) {
    Probe p;
    // A speed of 0 gives no usable duration. The tween goes to its end and completes in the first
    // frame instead of dividing by it.
    p.To(5.f, 0.f)->SetSpeedBased(true);
    Step(1, 0.01);
    EXPECT_FLOAT_EQ(p.value, 5.f);
    EXPECT_EQ(p.completes, 1);
    EXPECT_TRUE(log.Contains("speed-based tween"));
}

TEST_F(TweenTest, SnappingWritesWholeNumbersOnly) {
    std::vector<Vector2> seen;
    Vector2 v{0, 0};
    auto t = Tweens::To<Vector2>([&] { return v; },
                                 [&](Vector2 x) {
                                     v = x;
                                     seen.push_back(x);
                                 },
                                 Vector2{7, -3}, 1.f);
    t->SetSnapping(true);
    t->SetEase(Ease::Linear);
    // Unsnapped values would be 0.7, 1.4 and so on for x, and negative fractions for y, so both
    // signs of rounding are covered.
    Step(10, 0.1);
    ASSERT_FALSE(seen.empty());
    for (auto s : seen) {
        EXPECT_EQ(s.x, std::round(s.x));
        EXPECT_EQ(s.y, std::round(s.y));
    }
    EXPECT_EQ(seen.back(), (Vector2{7, -3}));
}

TEST_F(TweenTest, IntTweenRoundsHalvesToEven) {
    int shown = 0;
    auto t = Tweens::To<int>([&] { return shown; }, [&](int v) { shown = v; }, 5, 1.f);
    t->SetEase(Ease::Linear);
    // A quarter of 5 after one frame, then half of it. Rounding halves up would show 3; rounding
    // to even shows 2.
    Step(2, 0.25); // 2.5
    EXPECT_EQ(shown, 2);
    Step(2, 0.25);
    EXPECT_EQ(shown, 5);
}

TEST_F(TweenTest, SequenceAppendJoinInsertIntervalAndCallbacksKeepTheirTimes) {
    std::vector<std::string> trace;
    float a = 0, b = 0, c = 0, d = 0;
    // Captures name as a bare pointer, which is fine because the callers pass string literals. x
    // is captured by reference and has to outlive the sequence's frames.
    auto make = [&](float& x, const char* name) {
        auto t = Tweens::To<float>([&x] { return x; }, [&x](float v) { x = v; }, 1.f, 1.f);
        t->SetEase(Ease::Linear);
        t->OnPlay([&trace, name] { trace.push_back(std::string(name) + " starts"); });
        t->OnComplete([&trace, name] { trace.push_back(std::string(name) + " ends"); });
        return t;
    };
    auto s = Tweens::NewSequence();
    s->Append(make(a, "A"));
    s->Join(make(b, "B"));
    s->AppendInterval(0.5f);
    s->AppendCallback([&] { trace.push_back("callback"); });
    s->Append(make(c, "C"));
    // At its own time, across the interval and into C; within the sequence's length.
    s->Insert(1.25f, make(d, "D"));
    s->OnComplete([&] { trace.push_back("done"); });
    // A and B share 0 to 1 s, the interval runs to 1.5 s, and C takes 1.5 to 2.5 s. D, at 1.25 to
    // 2.25 s, fits inside and adds nothing to the length.
    EXPECT_FLOAT_EQ(s->Duration(), 2.5f);
    Step(2, 0.25);
    EXPECT_NEAR(a, 0.5f, 1e-4f);
    EXPECT_NEAR(b, 0.5f, 1e-4f);
    EXPECT_EQ(c, 0.f);
    EXPECT_EQ(d, 0.f);
    Step(4, 0.25); // 1.5 s: A and B done, the interval has passed, D a quarter through
    EXPECT_EQ(c, 0.f);
    EXPECT_NEAR(d, 0.25f, 1e-4f);
    Step(2, 0.25);
    EXPECT_NEAR(c, 0.5f, 1e-4f);
    EXPECT_NEAR(d, 0.75f, 1e-4f);
    Step(1, 0.25);
    EXPECT_FLOAT_EQ(d, 1.f);
    EXPECT_NEAR(c, 0.75f, 1e-4f);
    Step(1, 0.25);
    EXPECT_FLOAT_EQ(c, 1.f);
    // Sorted by time, and at equal times by the order of adding: A before B, the callback before C
    // at 1.5 s, and the sequence's own completion after its last item.
    std::vector<std::string> expected = {"A starts", "B starts", "A ends", "B ends", "D starts",
                                         "callback", "C starts", "D ends", "C ends", "done"};
    EXPECT_EQ(trace, expected);

    // Inserted past the end, a tween lengthens the sequence.
    auto longer = Tweens::NewSequence();
    longer->Append(make(a, "E"));
    // F starts 1 s after E ends, so the length is 2 + 1 = 3 s with the gap included.
    longer->Insert(2.f, make(b, "F"));
    EXPECT_FLOAT_EQ(longer->Duration(), 3.f);
}

TEST_F(TweenTest, SequenceStepsOnOneTargetChainFromWhereTheLastEnded) {
    GameObject* g = GameObject::Create("g");
    auto first = kit::TweenMoveX(g->GetTransform(), 4.f, 1.f);
    first->SetEase(Ease::Linear);
    // Made while x is still 0, so its start must be read when its turn comes. Read now, it would
    // run from 0 to 0 and the object would not come back from 4.
    auto second = kit::TweenMoveX(g->GetTransform(), 0.f, 1.f);
    second->SetEase(Ease::Linear);
    Tweens::NewSequence()->Append(first).Append(second);
    Step(6, 0.25); // halfway through the second: from 4 back towards 0
    EXPECT_NEAR(g->GetTransform()->GetPosition().x, 2.f, 1e-4f);
}

TEST_F(TweenTest, SequenceYoyoLoopPlaysBackwardsAndRestartRewinds) {
    float x = 0;
    auto make = [&] {
        auto t = Tweens::To<float>([&] { return x; }, [&](float v) { x = v; }, 1.f, 1.f);
        t->SetEase(Ease::Linear);
        return t;
    };
    auto yoyo = Tweens::NewSequence();
    // One loop lasts 1.5 s, the wait included. At 2.0 s the way back has used 0.5 s, which is
    // position 1.0 in the loop and 0.5 into the tween.
    yoyo->AppendInterval(0.5f).Append(make());
    yoyo->SetLoops(2, LoopType::Yoyo);
    Step(8, 0.25); // 2.0 s: end of the second half, going back: at 0.5 s of the loop backwards
    EXPECT_NEAR(x, 0.5f, 1e-4f);
    Step(4, 0.25);
    EXPECT_NEAR(x, 0.f, 1e-4f);
    EXPECT_FALSE(yoyo->IsActive());

    x = 0;
    auto restart = Tweens::NewSequence();
    restart->Append(make());
    restart->SetLoops(3, LoopType::Restart);
    // The second loop must begin again from the start value kept from the first. Reading x anew
    // would find 1 there and the tween would stand still.
    Step(6, 0.25); // 1.5 s: second loop, halfway
    EXPECT_NEAR(x, 0.5f, 1e-4f);
    restart->Kill();
}

TEST_F(TweenTest, ATweenInASequenceIsDrivenOnlyByIt) {
    Probe p;
    auto inner = p.To(1.f, 1.f);
    auto s = Tweens::NewSequence();
    s->Append(inner);
    inner->Kill(); // refused with a warning: it dies with its sequence
    EXPECT_TRUE(inner->IsActive());
    EXPECT_TRUE(inner->IsNested());
    s->Append(inner); // refused: already nested
    EXPECT_EQ(s->ItemCount(), 1);
    Step(2, 0.25);
    EXPECT_NEAR(p.value, 0.5f, 1e-4f);
    // The sequence owns the end of its items, so killing it also ends the inner tween that refused
    // a direct Kill.
    s->Kill();
    EXPECT_FALSE(inner->IsActive());
}

TEST_F(TweenTest, CallbacksMayKillAndMakeTweensWhileTheManagerRuns) {
    Probe a, b;
    std::shared_ptr<kit::Tweener<float>> made;
    auto tb = b.To(1.f, 1.f);
    auto ta = a.To(1.f, 0.1f);
    // Runs inside the manager's update, so it removes one tween and adds another while the manager
    // is going through them. The new tween must survive that frame, and two more frames are enough
    // to bring a back to 0.
    ta->OnComplete([&] {
        tb->Kill();
        made = a.To(0.f, 0.1f);
    });
    Step(1, 0.1);
    EXPECT_FALSE(tb->IsActive());
    ASSERT_TRUE(made);
    EXPECT_TRUE(made->IsActive());
    Step(2, 0.1);
    EXPECT_FLOAT_EQ(a.value, 0.f);
}

TEST_F(TweenTest, ACallbackThatThrowsIsLoggedAndKillsOnlyItsTween) {
    log.ExpectError("A tween callback failed");
    Probe a, b;
    auto ta = a.To(1.f, 1.f);
    ta->OnUpdate([] { throw std::runtime_error("boom"); });
    b.To(1.f, 1.f);
    Step(2, 0.25);
    EXPECT_FALSE(ta->IsActive());
    // b gets both frames in full, including the one in which the other tween's callback threw.
    EXPECT_NEAR(b.value, 0.5f, 1e-4f);
    EXPECT_TRUE(log.Contains("boom"));
}

TEST_F(TweenTest, CatmullRomPathPassesThroughItsPointsAtAnEvenSpeed) {
    GameObject* g = GameObject::Create("jumper");
    // The first point listed is where the new object already stands, so it must not add length and
    // shift the middle.
    Vector3 m{1, 1, 0}, t{2, 0, 0};
    auto path = kit::TweenPath(g->GetTransform(), {Vector3{0, 0, 0}, m, t}, 1.f, kit::PathType::CatmullRom, 10);
    path->SetEase(Ease::Linear);
    Step(2, 0.25);
    // The path is symmetric, so half its length is the middle point.
    EXPECT_NEAR(Vector3::Distance(g->GetTransform()->GetPosition(), m), 0.f, 1e-3f);
    Step(2, 0.25);
    EXPECT_NEAR(Vector3::Distance(g->GetTransform()->GetPosition(), t), 0.f, 1e-5f);
}

TEST_F(TweenTest, LinearPathSpendsTimeByLength) {
    GameObject* g = GameObject::Create("walker");
    // From the origin the legs are 1 and 3 long, 4 in all. Half the time covers 2 units: the first
    // leg and 1 unit of the second. Equal time per leg would instead put the object at x = 0.5
    // after a quarter.
    auto path = kit::TweenPath(g->GetTransform(), {Vector3{1, 0, 0}, Vector3{1, 3, 0}}, 1.f);
    path->SetEase(Ease::Linear);
    Step(1, 0.25); // a quarter of length 4
    EXPECT_NEAR(Vector3::Distance(g->GetTransform()->GetPosition(), {1, 0, 0}), 0.f, 1e-4f);
    Step(1, 0.25);
    EXPECT_NEAR(Vector3::Distance(g->GetTransform()->GetPosition(), {1, 1, 0}), 0.f, 1e-4f);
}

TEST_F(TweenTest, JumpHopsAndLands) {
    GameObject* g = GameObject::Create("hopper");
    kit::TweenJump(g->GetTransform(), {4, 0, 0}, 2.f, 1, 1.f)->SetEase(Ease::Linear);
    // Half of a single hop: x is midway along the ground and y is at the jump height of 2.
    Step(2, 0.25);
    Vector3 p = g->GetTransform()->GetPosition();
    EXPECT_NEAR(p.x, 2.f, 1e-4f);
    EXPECT_NEAR(p.y, 2.f, 1e-4f);
    Step(2, 0.25);
    p = g->GetTransform()->GetPosition();
    EXPECT_NEAR(p.x, 4.f, 1e-4f);
    EXPECT_NEAR(p.y, 0.f, 1e-4f);
}

TEST_F(TweenTest, RotationBeyond360KeepsTheEndAnglesAndFastTakesTheShortWay) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    kit::TweenRotate(a->GetTransform(), {0, 0, 270}, 1.f, kit::RotateMode::FastBeyond360)->SetEase(Ease::Linear);
    kit::TweenRotate(b->GetTransform(), {0, 0, 270}, 1.f, kit::RotateMode::Fast)->SetEase(Ease::Linear);
    // FastBeyond360 turns the full 270 degrees, so halfway is 135. Fast turns -90 degrees to the
    // same end, so halfway is -45, reported as 315.
    Step(2, 0.25);
    EXPECT_NEAR(a->GetTransform()->GetEulerAngles().z, 135.f, 1e-2f);
    EXPECT_NEAR(b->GetTransform()->GetEulerAngles().z, 315.f, 1e-2f); // -45
    Step(2, 0.25);
    EXPECT_NEAR(a->GetTransform()->GetEulerAngles().z, 270.f, 1e-2f);
    EXPECT_NEAR(b->GetTransform()->GetEulerAngles().z, 270.f, 1e-2f);
}

TEST_F(TweenTest, CustomCurveEaseSpansTheTweenWithItsTimeAxis) {
    // Both curves double the progress; the second is drawn over twice the time.
    for (const AnimationCurve& curve : {AnimationCurve::Linear(0, 0, 1, 2), AnimationCurve::Linear(0, 0, 2, 2)}) {
        Probe p;
        auto t = p.To(10.f, 1.f);
        t->SetEase(curve);
        Step(1, 0.25);
        // A quarter of the duration maps to a quarter of the curve's own time range, where both
        // curves give 0.5, hence 10 * 0.5. Reading the second curve at time 0.25 would give 2.5.
        EXPECT_NEAR(p.value, 5.f, 1e-3f);
        t->Kill();
    }
}

TEST(TweenManagerTest, EachEngineHasItsOwnManagerAndItsTweensDieWithIt) {
    std::shared_ptr<kit::Tweener<float>> t;
    float v = 0;
    {
        // The inner scope destroys the engine while t still holds the tween, so the handle can be
        // asked afterwards whether it is active.
        Engine e(std::make_unique<ManualClock>());
        t = Tweens::To<float>([&] { return v; }, [&](float x) { v = x; }, 1.f, 1.f);
        EXPECT_EQ(Tweens::ActiveCount(), 1);
        e.Step(2, 0.25);
        EXPECT_GT(v, 0.f);
    }
    EXPECT_FALSE(t->IsActive());
    Engine e2(std::make_unique<ManualClock>());
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST(TweenManagerTest, WithoutAnEngineExplicitUpdatesDriveTheStandaloneManager) {
    // With an engine present, Current() below would not be the standalone manager, so the test
    // stops here.
    ASSERT_EQ(Engine::Current(), nullptr);
    float v = 0;
    auto t = Tweens::To<float>([&] { return v; }, [&](float x) { v = x; }, 1.f, 1.f);
    t->SetEase(Ease::Linear);
    kit::TweenManager::Current().Update(kit::UpdateType::Normal, 0.25f, 0.25f);
    EXPECT_NEAR(v, 0.25f, 1e-5f);
    // The tween's setter refers to the local v, so it must not stay in the manager once this test
    // returns.
    Tweens::KillAll();
    EXPECT_FALSE(t->IsActive());
}
