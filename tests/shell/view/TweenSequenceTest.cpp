/*
 * Plays TweenSequence components through fixed frame steps and checks the animated properties at
 * known times. A test fills m_Sequence with steps made by Step1, and PlayTween or
 * PlayTweenReversed turns that list into one tween, returned and also kept in m_Tween. Step(n, dt)
 * then advances n frames of dt seconds. Steps have to be in the list before the play call, since
 * the tween is built there, and errors logged during the build must be announced to the log
 * beforehand. The last test takes the same path from prefab JSON and through a clone.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "engine/assets/Serialization.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/layout/LayoutElement.h"
#include "kit/tween/Tweens.h"
#include "shell/view/TweenSequence.h"
#include "shell/view/ViewComponents.h"
#include "support/TestSupport.h"

using namespace engine;
using shell::AddType;
using shell::SequenceAnimation;
using shell::TweenSequence;
using shell::TweenStepType;
using testing_support::EngineTest;

namespace {
// Makes a step with a linear ease. How many parts of the value are used depends on the kind:
// single-axis kinds read only the first one, whichever axis they drive. The duration is in seconds
// until a test sets SpeedBased, which makes the same field a speed.
SequenceAnimation Step1(TweenStepType kind, Component* target, Vector4 to, float duration = 1.f,
                        AddType add = AddType::Append) {
    SequenceAnimation s;
    s.AddType = add;
    s.AnimationType = kind;
    s.Target = target;
    s.ToValue = to;
    s.DurationOrSpeed = duration;
    s.Ease = kit::Ease::Linear;
    return s;
}

// A sequence component with linear eases so that positions read as times.
TweenSequence* MakeSequence(GameObject* host) {
    auto* seq = host->AddComponent<TweenSequence>();
    seq->m_Ease = kit::Ease::Linear;
    return seq;
}

// Reads the world position. The objects here have no parent, so it equals the local one that some
// steps and tests write.
float X(GameObject* g) {
    return g->GetTransform()->GetPosition().x;
}

using TweenSequenceTest = EngineTest;
} // namespace

TEST_F(TweenSequenceTest, MoveStepForwardGoesFromWhereTheTargetIs) {
    GameObject* g = GameObject::Create("panel");
    g->GetTransform()->SetPosition({2, 0, 0});
    auto* seq = MakeSequence(g);
    seq->m_Sequence.push_back(Step1(TweenStepType::Move, g->GetTransform(), {10, 0, 0, 0}));
    ASSERT_TRUE(seq->PlayTween());
    // Building a forward step without a from value leaves the target where it is.
    EXPECT_FLOAT_EQ(X(g), 2.f);
    Step(2, 0.25);
    // Half of the one second has passed, so the panel is halfway from 2 to 10.
    EXPECT_NEAR(X(g), 6.f, 1e-4f);
    Step(2, 0.25);
    EXPECT_FLOAT_EQ(X(g), 10.f);
    EXPECT_FALSE(seq->m_Tween->IsActive()); // released when complete
}

TEST_F(TweenSequenceTest, MoveStepReversedJumpsToItsEndAtBuildAndReturns) {
    GameObject* g = GameObject::Create("panel");
    g->GetTransform()->SetPosition({2, 0, 0});
    auto* seq = MakeSequence(g);
    seq->m_Sequence.push_back(Step1(TweenStepType::Move, g->GetTransform(), {10, 0, 0, 0}));
    seq->PlayTweenReversed();
    // The reversed step runs from 10 back to 2, the place the panel had when the tween was built,
    // so that place must be noted before the jump.
    EXPECT_FLOAT_EQ(X(g), 10.f); // before any frame
    Step(2, 0.25);
    EXPECT_NEAR(X(g), 6.f, 1e-4f);
    Step(2, 0.25);
    EXPECT_FLOAT_EQ(X(g), 2.f);
}

TEST_F(TweenSequenceTest, SpeedBasedAnchorPosXLastsDistanceOverSpeed) {
    GameObject* g = GameObject::Create("bar", nullptr, GameObject::TransformKind::Rect);
    auto* seq = MakeSequence(g);
    auto s = Step1(TweenStepType::AnchorPosX, g->GetRectTransform(), {300, 0, 0, 0}, 600.f);
    s.SpeedBased = true;
    // An explicit start fixes the distance at 300, and at a speed of 600 per second that takes 0.5
    // s.
    s.UseFromValue = true;
    s.FromValue = {0, 0, 0, 0};
    seq->m_Sequence.push_back(s);
    // The returned handle is kept so that the tween can still be asked whether it is active after
    // it has finished.
    auto tween = seq->PlayTween();
    EXPECT_FLOAT_EQ(tween->Duration(), 0.5f);
    Step(1, 0.25);
    EXPECT_NEAR(g->GetRectTransform()->AnchoredPosition().x, 150.f, 1e-3f);
    Step(1, 0.25);
    EXPECT_FLOAT_EQ(g->GetRectTransform()->AnchoredPosition().x, 300.f);
    EXPECT_FALSE(tween->IsActive());
}

TEST_F(TweenSequenceTest, SpeedBasedTurnMeasuresTheSmallestAngleButTurnsAllTheWay) {
    GameObject* g = GameObject::Create("wheel");
    auto* seq = MakeSequence(g);
    // From 0 to 270 the smallest angle is 90, so at 90 degrees per second the turn lasts 1 s. The
    // rotation still covers the whole 270 in that time: halfway it reads 135, where the short way
    // round would read 315.
    auto s = Step1(TweenStepType::Rotate, g->GetTransform(), {0, 0, 270, 0}, 90.f);
    s.SpeedBased = true;
    seq->m_Sequence.push_back(s);
    auto tween = seq->PlayTween();
    EXPECT_FLOAT_EQ(tween->Duration(), 1.f);
    Step(2, 0.25);
    EXPECT_NEAR(g->GetTransform()->GetEulerAngles().z, 135.f, 1e-2f); // the long way round
    Step(2, 0.25);
    EXPECT_NEAR(g->GetTransform()->GetEulerAngles().z, 270.f, 1e-2f);
}

// A plain TEST, since the static function needs no engine fixture. The result does not depend on
// direction, each axis wraps at 360 (10 to 350 is 20, 0 to 720 is 0), and the axes combine like
// the length of a vector: 30 and 40 give 50.
TEST(SequenceAnimationTest, EulerAnglesAngle) {
    struct Case {
        Vector3 a, b;
        float expected;
    } cases[] = {
        {{0, 0, 270}, {0, 0, 0}, 90.f}, {{0, 0, 0}, {0, 0, 270}, 90.f},  {{0, 0, 10}, {0, 0, 350}, 20.f},
        {{0, 0, 0}, {0, 0, 360}, 0.f},  {{0, 0, 0}, {0, 0, 180}, 180.f}, {{30, 40, 0}, {0, 0, 0}, 50.f},
        {{0, 0, 0}, {0, 0, 90}, 90.f},  {{0, 0, 0}, {0, 0, 720}, 0.f},
    };
    for (auto& c : cases)
        EXPECT_NEAR(SequenceAnimation::GetEulerAnglesAngle(c.a, c.b), c.expected, 1e-3f) << c.a.z << " -> " << c.b.z;
}

TEST_F(TweenSequenceTest, SpeedZeroOrBelowRunsWithDurationZeroAndWarns) {
    GameObject* g = GameObject::Create("g");
    auto* seq = MakeSequence(g);
    // The last argument is a speed here, because SpeedBased is set below. Dividing the distance of
    // 5 by a speed of 0 gives no usable time, so the step gets duration 0 and reaches its end on
    // the next frame.
    auto s = Step1(TweenStepType::MoveX, g->GetTransform(), {5, 0, 0, 0}, 0.f);
    s.SpeedBased = true;
    seq->m_Sequence.push_back(s);
    auto tween = seq->PlayTween();
    EXPECT_FLOAT_EQ(tween->Duration(), 0.f);
    EXPECT_TRUE(log.Contains("runs with duration 0"));
    Step();
    EXPECT_FLOAT_EQ(X(g), 5.f);
}

TEST_F(TweenSequenceTest, AppendAndJoinOrderForwardAndReversed) {
    GameObject* host = GameObject::Create("host");
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    GameObject* c = GameObject::Create("c");
    auto* seq = MakeSequence(host);
    // B is joined to A, so both run during the first second and C during the next, which makes 2 s
    // rather than 3.
    seq->m_Sequence = {Step1(TweenStepType::MoveX, a->GetTransform(), {10, 0, 0, 0}, 1.f, AddType::Append),
                       Step1(TweenStepType::MoveX, b->GetTransform(), {10, 0, 0, 0}, 1.f, AddType::Join),
                       Step1(TweenStepType::MoveX, c->GetTransform(), {10, 0, 0, 0}, 1.f, AddType::Append)};
    auto fwd = seq->PlayTween();
    EXPECT_FLOAT_EQ(fwd->Duration(), 2.f);
    Step(2, 0.25);
    EXPECT_NEAR(X(a), 5.f, 1e-4f);
    EXPECT_NEAR(X(b), 5.f, 1e-4f);
    EXPECT_FLOAT_EQ(X(c), 0.f);
    // At 1.5 s the first pair has finished and holds its end value, while C is halfway.
    Step(4, 0.25);
    EXPECT_FLOAT_EQ(X(a), 10.f);
    EXPECT_FLOAT_EQ(X(b), 10.f);
    EXPECT_NEAR(X(c), 5.f, 1e-4f);
    Step(2, 0.25);
    EXPECT_FALSE(fwd->IsActive());

    // Reversed: C first with B joined to it, then A; every target jumps to its end at build
    // and heads back to where it was then.
    for (GameObject* o : {a, b, c}) o->GetTransform()->SetPosition({0, 0, 0});
    // The positions were put back to 0 just before this call because a reversed step returns to
    // where its target is at build time. Left at 10, the targets would have nowhere to go.
    auto back = seq->PlayTweenReversed();
    EXPECT_FLOAT_EQ(X(a), 10.f);
    EXPECT_FLOAT_EQ(X(c), 10.f);
    EXPECT_FLOAT_EQ(back->Duration(), 2.f);
    Step(2, 0.25);
    EXPECT_NEAR(X(c), 5.f, 1e-4f);
    EXPECT_NEAR(X(b), 5.f, 1e-4f);
    // A's turn comes last, so it waits at its end value for the whole first second.
    EXPECT_FLOAT_EQ(X(a), 10.f);
    Step(4, 0.25);
    EXPECT_FLOAT_EQ(X(c), 0.f);
    EXPECT_FLOAT_EQ(X(b), 0.f);
    EXPECT_NEAR(X(a), 5.f, 1e-4f);
}

// Reads x only, which is enough for uniform scales and for ScaleX steps; a test that needs another
// axis reads it itself.
float ScaleOf(GameObject* g) {
    return g->GetTransform()->GetLocalScale().x;
}

// The pop: a scale from 0 to 1.2 (0.2 s), then to 1.0 (0.1 s) from wherever the first left it.
TEST_F(TweenSequenceTest, PopChainsAcrossTheSeamForwardAndReversed) {
    GameObject* g = GameObject::Create("badge");
    auto* seq = MakeSequence(g);
    auto grow = Step1(TweenStepType::Scale, g->GetTransform(), {1.2f, 1.2f, 1.2f, 0}, 0.2f);
    grow.UseFromValue = true;
    grow.FromValue = {0, 0, 0, 0};
    // Has no from value on purpose. At build time the badge is at scale 0, so a start taken then
    // would make it jump from 1.2 to 0 at the seam.
    auto settle = Step1(TweenStepType::Scale, g->GetTransform(), {1, 1, 1, 0}, 0.1f);
    seq->m_Sequence = {grow, settle};

    auto fwd = seq->PlayTween();
    EXPECT_FLOAT_EQ(ScaleOf(g), 0.f); // on its start at the build
    // One value per 0.05 s: the grow adds 1.2 / 4 = 0.3 per frame for four frames, then the settle
    // takes off 0.1 per frame for two.
    const float forward[] = {0.3f, 0.6f, 0.9f, 1.2f, 1.1f, 1.0f};
    for (size_t i = 0; i < std::size(forward); ++i) {
        Step(1, 0.05);
        EXPECT_NEAR(ScaleOf(g), forward[i], 1e-4f) << "forward at " << 0.05 * (i + 1) << " s";
    }
    EXPECT_FALSE(fwd->IsActive());

    // Reversed: the settle runs back up to where the grow left the badge, then the grow back
    // to nothing, again without a jump at the seam.
    auto back = seq->PlayTweenReversed();
    EXPECT_FLOAT_EQ(back->Duration(), 0.3f);
    // The order is turned round as well as the direction: two frames from 1.0 up to 1.2, then four
    // frames down by 0.3 to 0.
    const float reversed[] = {1.1f, 1.2f, 0.9f, 0.6f, 0.3f, 0.f};
    for (size_t i = 0; i < std::size(reversed); ++i) {
        Step(1, 0.05);
        EXPECT_NEAR(ScaleOf(g), reversed[i], 1e-4f) << "reversed at " << 0.05 * (i + 1) << " s";
    }
    EXPECT_FALSE(back->IsActive());
}

TEST_F(TweenSequenceTest, AJoinedStepOnAnotherPropertyStartsWhereItsTargetIsWhenItsTurnComes) {
    GameObject* g = GameObject::Create("badge");
    auto* seq = MakeSequence(g);
    auto grow = Step1(TweenStepType::Scale, g->GetTransform(), {2, 2, 2, 0}, 0.2f);
    // Drives the same scale as the step before, though as a different kind. With the start taken
    // at build time it would run from 1 to 1 and show no movement.
    auto shrink = Step1(TweenStepType::ScaleX, g->GetTransform(), {1, 0, 0, 0}, 0.1f);
    auto slide = Step1(TweenStepType::LocalMoveX, g->GetTransform(), {10, 0, 0, 0}, 0.1f, AddType::Join);
    seq->m_Sequence = {grow, shrink, slide};
    seq->PlayTween();
    // Stops at 0.1 s, in the middle of the first step, so that the move made from outside happens
    // before the joined step's turn.
    Step(2, 0.05);
    // Something else moves the badge while the first step plays.
    g->GetTransform()->SetLocalPosition({4, 0, 0});
    // Now at 0.2 s, exactly on the seam: the grow has reached 2 and the next two steps have not
    // moved anything yet.
    Step(2, 0.05);
    EXPECT_NEAR(ScaleOf(g), 2.f, 1e-4f);
    EXPECT_FLOAT_EQ(X(g), 4.f) << "the joined step has not started";
    // Halfway through the second pair: the scale is between 2 and 1, and the slide between 4 and
    // 10, which gives 7.
    Step(1, 0.05);
    EXPECT_NEAR(ScaleOf(g), 1.5f, 1e-4f) << "ScaleX goes on from 2, not from the 1 of the build";
    // ScaleX must leave the other axes as the grow left them.
    EXPECT_NEAR(g->GetTransform()->GetLocalScale().y, 2.f, 1e-4f);
    EXPECT_NEAR(X(g), 7.f, 1e-4f) << "the slide starts from 4, where the badge was at its turn";
    Step(1, 0.05);
    EXPECT_NEAR(ScaleOf(g), 1.f, 1e-4f);
    EXPECT_NEAR(X(g), 10.f, 1e-4f);
}

TEST_F(TweenSequenceTest, AStepWithoutATweenIsLoggedWithItsIndexAndKindsAndSkipped) {
    // Announced before PlayTween, because the errors are logged while the tween is being built.
    log.ExpectError("Tweener is null.");
    GameObject* g = GameObject::Create("form", nullptr, GameObject::TransformKind::Rect);
    auto* group = g->AddComponent<CanvasGroup>();
    auto* seq = MakeSequence(g);
    // Steps 1 and 2 cannot be built: Fade does not accept a CanvasGroup, and the Scale step has no
    // target. The joined last step then attaches to the MoveX step, the last one that was really
    // added.
    seq->m_Sequence = {Step1(TweenStepType::MoveX, g->GetTransform(), {4, 0, 0, 0}),
                       Step1(TweenStepType::Fade, group, {0, 0, 0, 0}),
                       Step1(TweenStepType::Scale, nullptr, {2, 2, 2, 0}),
                       Step1(TweenStepType::CanvasGroupFade, group, {0.5f, 0, 0, 0}, 1.f, AddType::Join)};
    auto tween = seq->PlayTween();
    ASSERT_TRUE(tween);
    EXPECT_EQ(tween->ItemCount(), 2);
    // The index is the position in m_Sequence, so it points at the entry to correct in the data.
    EXPECT_EQ(log.Count("Tweener is null. Index:1, Animation Type:Fade, Component Type:CanvasGroup"), 1);
    EXPECT_EQ(log.Count("Tweener is null. Index:2, Animation Type:Scale, Component Type:null"), 1);
    // One second is enough for both remaining steps, which shows that they run side by side and
    // that the skipped ones take up no time.
    Step(4, 0.25);
    EXPECT_FLOAT_EQ(X(g), 4.f);
    EXPECT_FLOAT_EQ(group->GetAlpha(), 0.5f);
}

TEST_F(TweenSequenceTest, UnscaledSequencesMoveAtTimeScaleZero) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    // Leaves m_IgnoreTimeScale at its default, which lets the sequence run on real time; the other
    // one turns it off.
    auto* real = MakeSequence(a);
    real->m_Sequence.push_back(Step1(TweenStepType::MoveX, a->GetTransform(), {1, 0, 0, 0}));
    auto* scaled = MakeSequence(b);
    scaled->m_IgnoreTimeScale = false;
    scaled->m_Sequence.push_back(Step1(TweenStepType::MoveX, b->GetTransform(), {1, 0, 0, 0}));
    real->PlayTween();
    scaled->PlayTween();
    Time::SetTimeScale(0);
    Step(2, 0.25);
    // Half a second of unscaled time has gone by, so this one is halfway, while the scaled one has
    // seen no time pass.
    EXPECT_NEAR(X(a), 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(X(b), 0.f);
}

TEST_F(TweenSequenceTest, ResetToFromValueWritesOnlyStepsWithAFromValue) {
    GameObject* g = GameObject::Create("g", nullptr, GameObject::TransformKind::Rect);
    g->GetTransform()->SetPosition({7, 0, 0});
    auto* seq = MakeSequence(g);
    auto z = Step1(TweenStepType::ScaleZ, g->GetTransform(), {1, 0, 0, 0});
    z.UseFromValue = true;
    // ScaleZ takes its number from the first part, so 0.5 ends up in z and x and y stay at 1.
    z.FromValue = {0.5f, 0, 0, 0};
    auto size = Step1(TweenStepType::SizeDelta, g->GetRectTransform(), {0, 0, 0, 0});
    size.UseFromValue = true;
    // Only the first two parts belong to a size. The 99s would show up in the result if the others
    // were used.
    size.FromValue = {30, 40, 99, 99};
    auto move = Step1(TweenStepType::MoveX, g->GetTransform(), {0, 0, 0, 0}); // no from value
    // FillAmount cannot apply to a Transform. The reset has to pass over such a step and leave the
    // object as it is.
    auto broken = Step1(TweenStepType::FillAmount, g->GetTransform(), {0, 0, 0, 0});
    broken.UseFromValue = true;
    seq->m_Sequence = {z, size, move, broken};
    seq->ResetToFromValue();
    EXPECT_EQ(g->GetTransform()->GetLocalScale(), (Vector3{1, 1, 0.5f}));
    EXPECT_EQ(g->GetRectTransform()->SizeDelta(), (Vector2{30, 40}));
    EXPECT_FLOAT_EQ(X(g), 7.f);
}

TEST_F(TweenSequenceTest, UIKindsReachTheirProperties) {
    GameObject* g = GameObject::Create("ui", nullptr, GameObject::TransformKind::Rect);
    auto* image = g->AddComponent<Image>();
    auto* element = g->AddComponent<LayoutElement>();
    GameObject* sg = GameObject::Create("slider", nullptr, GameObject::TransformKind::Rect);
    auto* slider = sg->AddComponent<Slider>();
    // Sets the top of the range to 10 so that the target of 7.4 lies inside it.
    slider->SetMaxValue(10);
    image->SetFillAmount(0);
    auto* seq = MakeSequence(g);
    auto color = Step1(TweenStepType::Color, image, {1, 0, 0, 0.5f});
    // This step and the two after it are joined to the colour step, so one second finishes the
    // four together.
    auto fill = Step1(TweenStepType::FillAmount, image, {0.75f, 0, 0, 0}, 1.f, AddType::Join);
    auto pref = Step1(TweenStepType::PreferredSize, element, {120, 60, 0, 0}, 1.f, AddType::Join);
    pref.UseFromValue = true;
    pref.FromValue = {0, 0, 0, 0};
    auto value = Step1(TweenStepType::Value, slider, {7.4f, 0, 0, 0}, 1.f, AddType::Join);
    // Snapping rounds the animated value to whole numbers, so 7.4 ends as 7.
    value.Snapping = true;
    seq->m_Sequence = {color, fill, pref, value};
    seq->PlayTween();
    Step(4, 0.25);
    EXPECT_EQ(image->GetColor(), (Color{1, 0, 0, 0.5f}));
    EXPECT_FLOAT_EQ(image->GetFillAmount(), 0.75f);
    EXPECT_FLOAT_EQ(element->PreferredWidth(), 120.f);
    EXPECT_FLOAT_EQ(element->PreferredHeight(), 60.f);
    EXPECT_FLOAT_EQ(slider->GetValue(), 7.f); // snapped to whole numbers
}

TEST_F(TweenSequenceTest, UseToTargetTakesTheEndFromAnotherComponent) {
    GameObject* g = GameObject::Create("g");
    GameObject* goal = GameObject::Create("goal");
    goal->GetTransform()->SetLocalScale({3, 3, 3});
    auto* seq = MakeSequence(g);
    // The 9s are there to be ignored: with UseToTarget the end is read from the other transform,
    // whose scale is 3.
    auto s = Step1(TweenStepType::Scale, g->GetTransform(), {9, 9, 9, 0});
    s.UseToTarget = true;
    s.ToTarget = goal->GetTransform();
    seq->m_Sequence.push_back(s);
    seq->PlayTween();
    Step(4, 0.25);
    EXPECT_EQ(g->GetTransform()->GetLocalScale(), (Vector3{3, 3, 3}));
}

TEST_F(TweenSequenceTest, HooksKillAndCompleteAndEarlierSequencesRunOn) {
    GameObject* g = GameObject::Create("g");
    auto* seq = MakeSequence(g);
    int played = 0, completed = 0, stepDone = 0;
    auto s = Step1(TweenStepType::MoveX, g->GetTransform(), {8, 0, 0, 0});
    s.OnComplete.push_back([&] { ++stepDone; });
    seq->m_Sequence.push_back(s);
    seq->m_OnPlay.push_back([&] { ++played; });
    seq->m_OnComplete.push_back([&] { ++completed; });

    auto first = seq->PlayTween();
    Step(2, 0.25);
    // Replaces the handle in m_Tween while the first sequence is halfway. From here on KillTween
    // and CompleteTween reach only the second, and the first can be controlled only through its
    // own handle.
    auto second = seq->PlayTween(); // the first is not stopped
    EXPECT_EQ(seq->m_Tween, second);
    EXPECT_TRUE(first->IsActive());
    seq->KillTween();
    EXPECT_FALSE(second->IsActive());
    EXPECT_EQ(seq->m_Tween, nullptr);
    // Gives the first sequence the 0.5 s it still needs, so its completion hooks run once.
    Step(2, 0.25);
    EXPECT_EQ(completed, 1); // the first one's
    // The play hook fires when a sequence starts running in a frame, not inside PlayTween, so a
    // sequence killed before its first frame does not count.
    EXPECT_EQ(played, 1);    // the second never started

    g->GetTransform()->SetPosition({0, 0, 0});
    seq->PlayTween();
    // With false the target still jumps to its end, but neither the sequence's nor the step's
    // completion hook runs; both counters stay at 1.
    seq->CompleteTween(false);
    EXPECT_FLOAT_EQ(X(g), 8.f);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(stepDone, 1);
    seq->KillTween();
    // KillTween has cleared m_Tween, so this must do nothing even though hooks are asked for.
    seq->CompleteTween(true); // nothing left to complete
    EXPECT_EQ(completed, 1);

    // An empty list builds no tween, so callers of PlayTween must be ready for null.
    seq->m_Sequence.clear();
    EXPECT_EQ(seq->PlayTween(), nullptr);
}

TEST_F(TweenSequenceTest, SequencesStopWhenTheirObjectIsDestroyed) {
    GameObject* form = GameObject::Create("form");
    GameObject* other = GameObject::Create("other");
    auto* seq = MakeSequence(form);
    int completed = 0;
    seq->m_OnComplete.push_back([&] { ++completed; });
    // The target is on another object that stays alive, so it is the destruction of the sequence's
    // own object that has to stop the tween.
    seq->m_Sequence.push_back(Step1(TweenStepType::MoveX, other->GetTransform(), {8, 0, 0, 0}));
    auto tween = seq->PlayTween();
    Step(1, 0.25);
    GameObject::Destroy(form);
    // 1.5 s is well beyond the 0.75 s left, so a sequence that was still running would have
    // completed and raised the counter. The component pointer must not be used after this, but the
    // tween handle may be.
    Step(6, 0.25);
    EXPECT_FALSE(tween->IsActive());
    EXPECT_EQ(completed, 0);
}

TEST_F(TweenSequenceTest, PrefabJsonBuildsStepsThatPlayOnAwakeAndClonesAimAtTheirCopies) {
    RegisterEngineComponents();
    shell::RegisterViewComponents();
    // Enums appear both as names and as numbers (AddType 1 is Join, AnimationType 21 is
    // CanvasGroupFade), and a value may have fewer than four parts. An empty ref with a component
    // name aims at the object that holds the sequence. The third step has an unknown kind on
    // purpose.
    auto doc = nlohmann::json::parse(R"({
        "name": "Dialog", "rect": true,
        "components": [{ "type": "TweenSequence", "m_PlayOnAwake": true, "m_Ease": "Linear", "m_Loops": 1,
            "m_LoopType": "Restart", "m_UpdateType": "Normal", "m_IgnoreTimeScale": true,
            "m_Sequence": [
              { "AddType": "Append", "AnimationType": "Scale", "Target": {"ref": "Panel"},
                "UseFromValue": true, "FromValue": [0, 0, 0, 0], "ToValue": [1, 1, 1, 0],
                "DurationOrSpeed": 0.5, "Ease": "Linear" },
              { "AddType": 1, "AnimationType": 21, "Target": {"ref": "", "component": "CanvasGroup"},
                "UseFromValue": true, "FromValue": [0], "ToValue": [1], "DurationOrSpeed": 0.5,
                "Ease": "OutBack", "LoopType": "Yoyo", "UpdateType": 0 },
              { "AnimationType": "NoSuchKind", "Target": {"ref": "Panel"} } ] },
          { "type": "CanvasGroup" }],
        "children": [{ "name": "Panel", "rect": true }]
    })");
    // Has to come before Instantiate, since m_PlayOnAwake builds the tween inside that call and
    // the third step fails there.
    log.ExpectError("Tweener is null. Index:2");
    GameObject* g = PrefabLoader::Instantiate(doc, nullptr);
    ASSERT_NE(g, nullptr);
    auto* seq = g->GetComponent<TweenSequence>();
    ASSERT_NE(seq, nullptr);
    // The step with the unknown kind stays in the list, so the indices of the other steps still
    // match the JSON.
    ASSERT_EQ(seq->m_Sequence.size(), 3u);
    EXPECT_EQ(seq->m_Sequence[1].AddType, AddType::Join);
    EXPECT_EQ(seq->m_Sequence[1].AnimationType, TweenStepType::CanvasGroupFade);
    EXPECT_EQ(seq->m_Sequence[1].LoopType, kit::LoopType::Yoyo);
    EXPECT_EQ(seq->m_Sequence[1].Ease, kit::Ease::OutBack);
    EXPECT_TRUE(log.Contains("bad AnimationType"));
    Transform* panel = g->GetTransform()->Find("Panel");
    ASSERT_TRUE(seq->m_Tween); // played on awake
    // Both from values are applied as soon as the tween is built, before a frame has been stepped.
    EXPECT_EQ(panel->GetLocalScale(), Vector3::Zero());
    EXPECT_FLOAT_EQ(g->GetComponent<CanvasGroup>()->GetAlpha(), 0.f);
    Step(1, 0.25);
    EXPECT_NEAR(panel->GetLocalScale().x, 0.5f, 1e-4f);
    Step(1, 0.25);
    EXPECT_FLOAT_EQ(panel->GetLocalScale().x, 1.f);
    // Alpha is checked only at the end, because its step uses the OutBack ease and does not follow
    // a straight line on the way.
    EXPECT_FLOAT_EQ(g->GetComponent<CanvasGroup>()->GetAlpha(), 1.f);

    // The original has finished by now, with its panel at scale 1. A copy that shared its targets
    // or its tween would disturb that panel, which the last check rules out.
    GameObject* copy = GameObject::Instantiate(*g);
    auto* copySeq = copy->GetComponent<TweenSequence>();
    Transform* copyPanel = copy->GetTransform()->Find("Panel");
    // Targets inside the copied hierarchy must point at the copy's own objects, for a child as
    // well as for a component on the root.
    EXPECT_EQ(copySeq->m_Sequence[0].Target.Get(), copyPanel);
    EXPECT_EQ(copySeq->m_Sequence[1].Target.Get(), copy->GetComponent<CanvasGroup>());
    EXPECT_NE(copySeq->m_Tween, seq->m_Tween);
    EXPECT_EQ(copyPanel->GetLocalScale(), Vector3::Zero()); // the copy played on its own awake
    EXPECT_FLOAT_EQ(panel->GetLocalScale().x, 1.f);
}
