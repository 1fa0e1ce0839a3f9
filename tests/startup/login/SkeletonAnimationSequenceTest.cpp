/*
 * Plays a two-part animation sequence on a small skeleton made from text and follows it through
 * track 0 of the graphic's animation state. The first animation runs once and its completion
 * starts the second, at which point the sequence no longer counts as playing. Time moves only
 * through Step, so the frame counts in the tests are tied to the animation lengths in the skeleton
 * text.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "kit/skeleton/SkeletonGraphic.h"
#include "startup/login/SkeletonAnimationSequence.h"
#include "support/TestSupport.h"

namespace {

using startup::SkeletonAnimationSequence;

// The lengths matter to the tests: shenshou ends with its last key at 0.5 s, jinbi at 0.4 s, and
// idle, which has no keys, states its 0.2 s itself.
constexpr const char* kMascot = R"({"name": "Mascot", "bones": [{"name": "root"}, {"name": "paw", "parent": "root"}],
  "animations": {
    "shenshou": {"bones": {"paw": {"rotate": [{"time": 0, "angle": 0}, {"time": 0.5, "angle": 45}]}}},
    "jinbi": {"bones": {"paw": {"translate": [{"time": 0, "x": 0}, {"time": 0.4, "x": 10}]}}},
    "idle": {"duration": 0.2}
  }})";

class SkeletonAnimationSequenceTest : public testing_support::EngineTest {
protected:
    // An object with the graphic (and data unless told otherwise) and then the sequence.
    SkeletonAnimationSequence* Make(bool withGraphic = true, bool withData = true, bool playOnStart = false,
                                    bool loopSecond = false) {
        // The graphic goes on first so that the sequence can find it on waking. Without a graphic
        // the fixture's pointer keeps its former value, so Track0 may be used only after a call
        // that made one with data.
        auto* go = engine::GameObject::Create("Mascot", nullptr, engine::GameObject::TransformKind::Rect);
        if (withGraphic) {
            graphic = go->AddComponent<kit::SkeletonGraphic>();
            if (withData) graphic->SetSkeletonData(kit::SkeletonData::FromText(kMascot, "mascot.json"));
        }
        go->SetActive(false); // set the fields before it wakes, as a scene does
        auto* s = go->AddComponent<SkeletonAnimationSequence>();
        s->playOnStart = playOnStart;
        s->loopSecondAnimation = loopSecond;
        go->SetActive(true);
        return s;
    }
    // Null when nothing is on the track, which is how the tests see that nothing plays.
    std::shared_ptr<kit::TrackEntry> Track0() { return graphic->GetAnimationState()->GetCurrent(0); }

    kit::SkeletonGraphic* graphic = nullptr;
};

TEST_F(SkeletonAnimationSequenceTest, ShenshouOnceThenJinbiWithTheChosenLoop) {
    for (bool loop : {false, true}) {
        SCOPED_TRACE(loop ? "looping" : "once");
        auto* s = Make(true, true, true, loop);
        Step(); // start: the sequence begins by itself
        ASSERT_TRUE(Track0());
        EXPECT_EQ(Track0()->AnimationName(), "shenshou");
        EXPECT_FALSE(Track0()->Loop());
        EXPECT_TRUE(s->IsPlaying());
        // 27 frames are 0.45 s; the four that follow bring the total to about 0.52 s, past the
        // first animation's end.
        Step(27, 1.0 / 60); // just short of half a second
        EXPECT_EQ(Track0()->AnimationName(), "shenshou");
        Step(4, 1.0 / 60);
        EXPECT_EQ(Track0()->AnimationName(), "jinbi");
        EXPECT_EQ(Track0()->Loop(), loop);
        // The sequence is over once the second animation has started, even if that one loops on.
        EXPECT_FALSE(s->IsPlaying());
        // The first animation's completion is heard only once.
        auto jinbi = Track0();
        // One second is more than two lengths of jinbi. If a later completion were taken for the
        // first one's, a new entry would replace this one on the track.
        Step(60, 1.0 / 60);
        EXPECT_EQ(Track0() == jinbi, true);
        engine::GameObject::DestroyImmediate(s->GetGameObject());
    }
}

TEST_F(SkeletonAnimationSequenceTest, AMissingFirstAnimationIsAnErrorAndALaterPlayMayWork) {
    log.ExpectError("SkeletonAnimationSequence: 找不到动画 'landing'！");
    auto* s = Make();
    s->firstAnimationName = "landing";
    s->PlaySequence();
    EXPECT_EQ(log.Count("SkeletonAnimationSequence: 找不到动画 'landing'！", engine::LogLevel::Error), 1);
    EXPECT_FALSE(s->IsPlaying());
    // The failed start leaves neither an entry nor a playing mark behind, and without that the
    // second PlaySequence would be turned away.
    EXPECT_EQ(Track0(), nullptr);
    s->firstAnimationName = "shenshou";
    s->PlaySequence();
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_EQ(Track0()->AnimationName(), "shenshou");
}

TEST_F(SkeletonAnimationSequenceTest, AMissingSecondAnimationIsTheSameErrorAndEndsTheSequence) {
    log.ExpectError("SkeletonAnimationSequence: 找不到动画 'coins'！");
    auto* s = Make();
    s->firstAnimationName = "idle";
    s->secondAnimationName = "coins";
    s->PlaySequence();
    // 20 frames are about 0.33 s, past idle's 0.2 s. The missing name is met only when the first
    // animation completes, so the error cannot be expected earlier.
    Step(20, 1.0 / 60);
    EXPECT_EQ(log.Count("SkeletonAnimationSequence: 找不到动画 'coins'！", engine::LogLevel::Error), 1);
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_EQ(Track0()->AnimationName(), "idle"); // it holds its last frame
}

TEST_F(SkeletonAnimationSequenceTest, PlayingTwiceWarnsAndStopClearsTheTracksForGood) {
    auto* s = Make();
    s->PlaySequence();
    auto first = Track0();
    s->PlaySequence();
    EXPECT_EQ(log.Count("SkeletonAnimationSequence: 动画序列正在播放中，请先停止！", engine::LogLevel::Warning), 1);
    // The same entry as before means the refused call did not restart the animation.
    EXPECT_EQ(Track0(), first);
    s->StopSequence();
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_EQ(Track0(), nullptr);
    // Twice the first animation's length, so a completion still pending after the stop would have
    // shown itself.
    Step(60, 1.0 / 60);
    EXPECT_EQ(Track0(), nullptr); // the stopped first animation never starts the second
}

TEST_F(SkeletonAnimationSequenceTest, WithoutAGraphicOrItsDataNothingPlays) {
    log.ExpectError("SkeletonAnimationSequence: SkeletonGraphic 未初始化！");
    auto* bare = Make(false);
    bare->PlaySequence();
    EXPECT_EQ(log.Count("SkeletonAnimationSequence: 缺少 SkeletonGraphic 组件！", engine::LogLevel::Warning), 1);
    EXPECT_FALSE(bare->IsPlaying());
    auto* empty = Make(true, false);
    empty->PlaySequence();
    // The log still holds the first object's lines, so a count of 1 means that the two objects
    // together gave this error once.
    EXPECT_EQ(log.Count("SkeletonAnimationSequence: SkeletonGraphic 未初始化！", engine::LogLevel::Error), 1);
    EXPECT_FALSE(empty->IsPlaying());
}

} // namespace
