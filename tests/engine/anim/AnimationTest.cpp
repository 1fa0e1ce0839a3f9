/*
 * Checks animation from the bottom up: curves and gradients are evaluated directly, then clips
 * built in code or read from JSON are played by an Animation component on real objects. Each curve
 * in a clip names a child path and a property, and an empty path means the object that holds the
 * component. Results are read back from transforms, an image and a canvas group after the clock is
 * stepped or a state's time is set, so binding and writing are covered along with interpolation.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationCurve.h"
#include "engine/anim/Gradient.h"
#include "engine/assets/Serialization.h"
#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "support/TestSupport.h"

using namespace engine;
using testing_support::EngineTest;

namespace {
// Over the clip's length the root's x runs from 0 to 10 and the child's y scale from 1 to 3. Both
// ramps are linear, so at length 1 a time of 0.5 s gives 5 and 2.
std::shared_ptr<AnimationClip> SlideClip(float length = 1.f) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "Slide";
    clip->length = length;
    clip->curves.push_back({"", AnimProperty::LocalPositionX, AnimationCurve::Linear(0, 0, length, 10)});
    // This path has to match the name that MakeAnimated gives the child, or the track finds no
    // target.
    clip->curves.push_back({"Child", AnimProperty::LocalScaleY, AnimationCurve::Linear(0, 1, length, 3)});
    return clip;
}

struct AnimatedObject {
    GameObject* root;
    GameObject* child;
    Animation* anim;
};

AnimatedObject MakeAnimated(WrapMode mode = WrapMode::Once) {
    GameObject* root = GameObject::Create("Panel");
    GameObject* child = GameObject::Create("Child", root->GetTransform());
    auto* anim = root->AddComponent<Animation>();
    auto clip = SlideClip();
    // Set before AddClip, so the tests don't depend on whether a later change would reach the
    // state.
    clip->wrapMode = mode;
    anim->AddClip(clip);
    return {root, child, anim};
}

using AnimationTest = EngineTest;
} // namespace

TEST(AnimationCurveTest, HitsItsKeysHoldsItsEndsAndBlendsSmoothly) {
    AnimationCurve c{{0.f, 2.f}, {1.f, 0.f}, {1.7f, 1.8f}};
    // Outside the keys the nearest end value holds; the curve is not extrapolated.
    EXPECT_FLOAT_EQ(c.Evaluate(-1.f), 2.f);
    EXPECT_FLOAT_EQ(c.Evaluate(0.f), 2.f);
    EXPECT_FLOAT_EQ(c.Evaluate(1.f), 0.f);
    EXPECT_FLOAT_EQ(c.Evaluate(1.7f), 1.8f);
    EXPECT_FLOAT_EQ(c.Evaluate(5.f), 1.8f);
    // Between keys the curve falls through the values between them.
    float prev = c.Evaluate(0.f);
    for (int i = 1; i <= 10; ++i) {
        float v = c.Evaluate(static_cast<float>(i) / 10.f);
        // The small allowance forgives rounding where the curve is nearly flat, while a visible
        // rise above an earlier value still fails.
        EXPECT_LT(v, prev + 1e-4f);
        prev = v;
    }
    EXPECT_EQ(AnimationCurve().Evaluate(0.5f), 0.f);
    // The line climbs 4 in 2 s, so at 0.5 s it stands at 1.
    EXPECT_NEAR(AnimationCurve::Linear(0, 0, 2, 4).Evaluate(0.5f), 1.f, 1e-5f);
}

TEST(AnimationCurveTest, ReadsJsonKeysWithAndWithoutSlopes) {
    auto smooth = ReadAnimationCurve(nlohmann::json::parse("[[0, 0], [1, 1]]"));
    EXPECT_NEAR(smooth.Evaluate(0.5f), 0.5f, 1e-5f);
    // Four numbers in a key are time, value and two slopes. The entry that is no key is dropped
    // without spoiling the others, which leaves a length of 2.
    auto flat = ReadAnimationCurve(nlohmann::json::parse(R"({"keys": [[0, 0, 0, 0], [1, 1, 0, 0], "bad"]})"));
    EXPECT_EQ(flat.Length(), 2);
    // With zero slopes the blend is 3t² - 2t³, and t = 0.25 gives 0.1875 - 0.03125 = 0.15625. A
    // straight line would give 0.25.
    EXPECT_NEAR(flat.Evaluate(0.25f), 0.15625f, 1e-5f); // ease-in-out from flat slopes
    // A bare number reads as a constant curve.
    EXPECT_FLOAT_EQ(ReadAnimationCurve(nlohmann::json(3.5)).Evaluate(9.f), 3.5f);
}

TEST(GradientTest, BlendsColourAndAlphaKeysSeparately) {
    // Alpha has a key at 0.5 that colour lacks: it stays at 1 up to there and then falls to 0.
    // Blending both on one set of keys would spoil the values at 0.5 or 0.75.
    Gradient g({{Color(1, 0, 0), 0.f}, {Color(0, 0, 1), 1.f}}, {{1.f, 0.f}, {1.f, 0.5f}, {0.f, 1.f}});
    Color mid = g.Evaluate(0.5f);
    EXPECT_NEAR(mid.r, 0.5f, 1e-5f);
    EXPECT_NEAR(mid.b, 0.5f, 1e-5f);
    EXPECT_NEAR(mid.a, 1.f, 1e-5f);
    EXPECT_NEAR(g.Evaluate(0.75f).a, 0.5f, 1e-5f);
    EXPECT_NEAR(g.Evaluate(2.f).a, 0.f, 1e-5f);
    EXPECT_EQ(Gradient().Evaluate(0.3f), Color::White());
}

TEST_F(AnimationTest, PlayingSamplesTheClipOntoTheObjectAndItsChild) {
    auto o = MakeAnimated();
    ASSERT_TRUE(o.anim->Play("Slide"));
    Step(10, 0.05);
    EXPECT_NEAR(o.root->GetTransform()->GetLocalPosition().x, 5.f, 1e-3f);
    EXPECT_NEAR(o.child->GetTransform()->GetLocalScale().y, 2.f, 1e-3f);
    // A refused name leaves the clip that is already playing alone.
    EXPECT_FALSE(o.anim->Play("Missing"));
    EXPECT_TRUE(o.anim->IsPlaying("Slide"));
}

TEST_F(AnimationTest, OnceClipStopsAtItsEndAndReportsItOnce) {
    auto o = MakeAnimated();
    std::vector<std::string> finished;
    o.anim->SetFinishedCallback([&](const std::string& n) { finished.push_back(n); });
    o.anim->Play("Slide");
    // 25 frames make 1.25 s, which leaves a few frames after the end in which a second report
    // would show up.
    Step(25, 0.05);
    EXPECT_FALSE(o.anim->IsPlaying());
    EXPECT_FLOAT_EQ(o.root->GetTransform()->GetLocalPosition().x, 10.f);
    EXPECT_EQ(finished, std::vector<std::string>{"Slide"});
    // Played again after its end, it starts over.
    o.anim->Play("Slide");
    // Read without a Step: Play itself samples the start of the clip.
    EXPECT_FLOAT_EQ(o.root->GetTransform()->GetLocalPosition().x, 0.f);
}

TEST_F(AnimationTest, WrapModesOnTheTimeLine) {
    struct Case {
        WrapMode mode;
        float expectedX;
        bool playing;
    } cases[] = {
        {WrapMode::Loop, 5.f, true},          // 1.5 s -> 0.5 s into the clip
        {WrapMode::PingPong, 5.f, true},      // 1.5 s -> on the way back, at 0.5 s
        {WrapMode::ClampForever, 10.f, true}, // holds the last frame
        {WrapMode::Once, 10.f, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        auto o = MakeAnimated(c.mode);
        o.anim->Play("Slide");
        Step(30, 0.05);
        EXPECT_NEAR(o.root->GetTransform()->GetLocalPosition().x, c.expectedX, 1e-3f);
        // ClampForever still counts as playing although its pose no longer changes, while Once
        // holds the same x but has stopped.
        EXPECT_EQ(o.anim->IsPlaying(), c.playing);
        // The panel goes before the next row builds its own, so the cases don't run side by side.
        GameObject::Destroy(o.root);
        Step();
    }
}

TEST_F(AnimationTest, SettingTheTimeSamplesAtOnceEvenWhenStopped) {
    auto o = MakeAnimated();
    AnimationState* s = o.anim->GetState("Slide");
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(s->Length(), 1.f);
    s->SetTime(0.25f);
    EXPECT_NEAR(o.root->GetTransform()->GetLocalPosition().x, 2.5f, 1e-4f);
    EXPECT_FALSE(o.anim->IsPlaying());
    EXPECT_EQ(o.anim->GetState("Nope"), nullptr);
}

TEST_F(AnimationTest, ColourAndAlphaKeysDriveGraphicsAndGroups) {
    // Both objects ask for the Rect kind, because the anchored position animated below belongs to
    // a RectTransform.
    GameObject* root = GameObject::Create("Form", nullptr, GameObject::TransformKind::Rect);
    auto* group = root->AddComponent<CanvasGroup>();
    GameObject* icon = GameObject::Create("Icon", root->GetTransform(), GameObject::TransformKind::Rect);
    auto* image = icon->AddComponent<Image>();
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "Fade";
    clip->length = 1;
    clip->curves.push_back({"", AnimProperty::Alpha, AnimationCurve::Linear(0, 0, 1, 1)});
    clip->curves.push_back({"Icon", AnimProperty::ColorG, AnimationCurve::Linear(0, 1, 1, 0)});
    clip->curves.push_back({"Icon", AnimProperty::AnchoredPositionY, AnimationCurve::Linear(0, 0, 1, 100)});
    auto* anim = root->AddComponent<Animation>();
    anim->AddClip(clip);
    // Halfway through, alpha is 0.5, green has dropped from 1 to 0.5 and y is half of 100. Neither
    // Play nor Step is needed.
    anim->GetState("Fade")->SetTime(0.5f);
    EXPECT_NEAR(group->GetAlpha(), 0.5f, 1e-4f);
    EXPECT_NEAR(image->GetColor().g, 0.5f, 1e-4f);
    EXPECT_NEAR(icon->GetRectTransform()->AnchoredPosition().y, 50.f, 1e-3f);
}

TEST_F(AnimationTest, ClipsComeFromPrefabJson) {
    // Registration comes first, since the loader has to find the component by the type name in the
    // JSON.
    RegisterEngineComponents();
    auto doc = nlohmann::json::parse(R"({
        "name": "Popup",
        "components": [{ "type": "Animation", "playAutomatically": true, "clips": [
            { "name": "Pop", "wrapMode": "Once", "curves": [
                { "property": "localScale.x", "keys": [[0, 0], [0.5, 1]] },
                { "property": "nonsense", "keys": [[0, 0]] } ] } ] }]
    })");
    GameObject* g = PrefabLoader::Instantiate(doc, nullptr);
    ASSERT_NE(g, nullptr);
    auto* anim = g->GetComponent<Animation>();
    ASSERT_NE(anim, nullptr);
    // Only the track with the unknown property is lost; the clip and its scale track still load.
    EXPECT_TRUE(log.Contains("unknown property 'nonsense'"));
    ASSERT_NE(anim->GetState("Pop"), nullptr);
    // The JSON gives no length, so it is taken from the last key, at 0.5 s.
    EXPECT_FLOAT_EQ(anim->GetState("Pop")->Length(), 0.5f);
    // Nothing calls Play: playAutomatically starts the clip, and 1 s of frames carries it past its
    // end.
    Step(20, 0.05);
    EXPECT_FLOAT_EQ(g->GetTransform()->GetLocalScale().x, 1.f);
    // A clone gets its own states on the same clips.
    GameObject* copy = GameObject::Instantiate(*g);
    auto* copyAnim = copy->GetComponent<Animation>();
    ASSERT_NE(copyAnim->GetState("Pop"), nullptr);
    copyAnim->GetState("Pop")->SetTime(0.25f);
    // 0.25 s is halfway up the ramp from 0 to 1. The original staying at 1 shows that the two
    // don't share a playing time.
    EXPECT_NEAR(copy->GetTransform()->GetLocalScale().x, 0.5f, 1e-3f);
    EXPECT_FLOAT_EQ(g->GetTransform()->GetLocalScale().x, 1.f);
}
