/*
 * Checks the view helpers by building a small object tree in each test, starting a helper on it
 * and reading the result back from the objects. Time moves only when a test calls Step(frames,
 * seconds), so each expected position, alpha or scale follows from the seconds stepped so far. The
 * playback and tween helpers hand back a tween to inspect, or null when their target is null or
 * the clip is missing. Several tests destroy the target in mid-run and step on, to show that the
 * tween ends with it.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/assets/Serialization.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleSystemRenderer.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/world/TextMesh.h"
#include "shell/view/AnimationExtension.h"
#include "shell/view/ParticleRendererTool.h"
#include "shell/view/TransformExtension.h"
#include "shell/view/TweenExtension.h"
#include "shell/view/ViewComponents.h"
#include "support/TestSupport.h"

using namespace engine;
using shell::AnimationExtension;
using shell::TransformExtension;
using testing_support::EngineTest;

namespace {
// An object with one clip "Open" that moves it from x 0 to x 100 over `length` seconds.
Animation* Animated(float length) {
    GameObject* g = GameObject::Create("Form");
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "Open";
    clip->length = length;
    // The curve is linear, so x shows the clip time directly: with a length of 1, clip time 0.5
    // gives x 50.
    clip->curves.push_back({"", AnimProperty::LocalPositionX, AnimationCurve::Linear(0, 0, length, 100)});
    auto* anim = g->AddComponent<Animation>();
    anim->AddClip(clip);
    return anim;
}

float X(Animation* a) {
    return a->GetTransform()->GetLocalPosition().x;
}

using ViewExtensionsTest = EngineTest;
} // namespace

TEST_F(ViewExtensionsTest, PlayForwardRunsOnRealTimeAndCallsBackOnce) {
    Animation* anim = Animated(1.f);
    int done = 0;
    // Half speed separates the two clocks: ten steps of 0.05 would be only 0.25 s of scaled time
    // and leave x near 25, not near 50.
    Time::SetTimeScale(0.5f);
    auto tween = AnimationExtension::PlayForward(anim, "Open", [&] { ++done; });
    ASSERT_TRUE(tween);
    // The tween is 0.001 s shorter than the clip: 1 - 0.001 = 0.999.
    EXPECT_FLOAT_EQ(tween->Duration(), 0.999f);
    Step(10, 0.05); // 0.5 s of real time
    // The whole clip is covered in 0.999 s, so x is about 50.05. The tolerance of 0.01 is tight
    // enough to tell this from a plain 50.
    EXPECT_NEAR(X(anim), 0.5f / 0.999f * 100.f, 0.01f);
    Step(9, 0.05); // 0.95 s
    EXPECT_EQ(done, 0);
    Step(1, 0.05); // 1.0 s: past 0.999
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(anim->GetState("Open")->Time(), 1.f);
    EXPECT_FLOAT_EQ(X(anim), 100.f);
    // One more second after the end: neither the callback nor the clip may start again.
    Step(20, 0.05);
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(X(anim), 100.f);
}

TEST_F(ViewExtensionsTest, PlayBackwardLeavesTheClipAtZero) {
    Animation* anim = Animated(1.f);
    int done = 0;
    AnimationExtension::PlayBackward(anim, "Open", [&] { ++done; });
    // Read before any Step, so PlayBackward itself must pose the object at clip time 0.999.
    EXPECT_NEAR(X(anim), 99.9f, 1e-3f); // time first set to length - 0.001
    Step(10, 0.05);
    // The way back is measured from the full length, not from 0.999: 100 - 50.05 = 49.95. A run
    // starting at 99.9 would be at 49.90 here and fail.
    EXPECT_NEAR(X(anim), 100.f - 0.5f / 0.999f * 100.f, 0.01f);
    Step(10, 0.05);
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(anim->GetState("Open")->Time(), 0.f);
    EXPECT_FLOAT_EQ(X(anim), 0.f);
    Step(20, 0.05); // the clip does not play on by itself
    EXPECT_FLOAT_EQ(X(anim), 0.f);
    EXPECT_FALSE(anim->IsPlaying());
}

TEST_F(ViewExtensionsTest, AClipShorterThanTheMarginCompletesAtTheNextFrame) {
    Animation* anim = Animated(0.0005f);
    int done = 0;
    auto tween = AnimationExtension::PlayForward(anim, "Open", [&] { ++done; });
    ASSERT_TRUE(tween);
    // 0.0005 - 0.001 is negative, and the duration is held at 0. The caller still gets a tween,
    // and the object still has to reach the clip's end pose.
    EXPECT_FLOAT_EQ(tween->Duration(), 0.f);
    Step();
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(X(anim), 100.f);
}

TEST_F(ViewExtensionsTest, AMissingClipIsLoggedAndCallsBackAtOnce) {
    Animation* anim = Animated(1.f);
    int done = 0;
    // Both failures return null but still run the callback, so a caller that waits for it is not
    // left hanging. The count of 2 is one call for the missing clip and one for the null
    // animation.
    EXPECT_EQ(AnimationExtension::PlayForward(anim, "Close", [&] { ++done; }), nullptr);
    EXPECT_EQ(AnimationExtension::PlayBackward(nullptr, "Open", [&] { ++done; }), nullptr);
    EXPECT_EQ(done, 2);
    EXPECT_EQ(log.Count("no clip 'Close'", LogLevel::Warning), 1);
}

TEST_F(ViewExtensionsTest, FindNodeByTagReturnsTheLastMatchNeverBelowAMatch) {
    GameObject* root = GameObject::Create("root");
    GameObject* first = GameObject::Create("first", root->GetTransform());
    GameObject* grandchild = GameObject::Create("grandchild", first->GetTransform());
    GameObject* second = GameObject::Create("second", root->GetTransform());
    GameObject* belowSecond = GameObject::Create("belowSecond", second->GetTransform());
    grandchild->SetTag("Coin");
    second->SetTag("Coin");
    belowSecond->SetTag("Coin");
    // Two rules meet here. The later sibling "second" replaces the earlier match "grandchild", and
    // the search does not go below a match, or "belowSecond" would have come last and won.
    EXPECT_EQ(TransformExtension::FindWithTag(root->GetTransform(), "Coin"), second->GetTransform());
    Transform* result = nullptr;
    // The result comes back through the reference argument, which starts as null. The start node
    // "first" has no tag, so the search goes on to its child.
    TransformExtension::FindNodeByTag(first->GetTransform(), "Coin", result);
    EXPECT_EQ(result, grandchild->GetTransform());
    // The start node counts too: once the root matches, nothing below it is looked at.
    root->SetTag("Coin");
    EXPECT_EQ(TransformExtension::FindWithTag(root->GetTransform(), "Coin"), root->GetTransform());
    EXPECT_EQ(TransformExtension::FindWithTag(root->GetTransform(), "Nothing"), nullptr);
    second->SetActive(false); // inactive nodes are still searched
    // The root must lose its tag first, or it would be returned again and the inactive node would
    // never be reached.
    root->SetTag("Untagged");
    EXPECT_EQ(TransformExtension::FindWithTag(root->GetTransform(), "Coin"), second->GetTransform());
}

TEST_F(ViewExtensionsTest, FindChildrenWithTagListsActiveMatchesFromTheRootDown) {
    GameObject* root = GameObject::Create("root");
    GameObject* a = GameObject::Create("a", root->GetTransform());
    GameObject* b = GameObject::Create("b", a->GetTransform());
    GameObject* c = GameObject::Create("c", root->GetTransform());
    GameObject* hidden = GameObject::Create("hidden", root->GetTransform());
    for (GameObject* g : {root, b, c, hidden}) g->SetTag("Star");
    hidden->SetActive(false);
    auto found = TransformExtension::FindChildrenWithTag(root->GetTransform(), "Star");
    // The order is part of the check: parents come first and each branch is finished before the
    // next, so b, found through the untagged a, precedes c. Unlike FindNodeByTag, this search
    // continues below a match, as the tagged root shows.
    std::vector<Transform*> expected = {root->GetTransform(), b->GetTransform(), c->GetTransform()};
    EXPECT_EQ(found, expected);
    // An inactive root makes its whole subtree inactive in the hierarchy, so b and c drop out
    // although their own flags are unchanged.
    root->SetActive(false);
    EXPECT_TRUE(TransformExtension::FindChildrenWithTag(root->GetTransform(), "Star").empty());
}

TEST_F(ViewExtensionsTest, DoBlinkScalePulsesInThenOut) {
    GameObject* g = GameObject::Create("button");
    int done = 0;
    // Scales to 1.2 in 0.1 s, then to 1 in 0.2 s, which gives the total of 0.3 s. The last
    // argument becomes the sequence's target, seen below through its id.
    auto seq = TransformExtension::DoBlinkScale(
        g->GetTransform(), 1.2f, 1.f, 0.1f, 0.2f, [&] { ++done; }, g);
    ASSERT_TRUE(seq);
    EXPECT_FLOAT_EQ(seq->Duration(), 0.3f);
    EXPECT_EQ(seq->TargetId(), g->GetInstanceId());
    // Two steps reach the peak at 0.1 s; the four after it reach the end at 0.3 s.
    Step(2, 0.05);
    EXPECT_NEAR(g->GetTransform()->GetLocalScale().x, 1.2f, 1e-4f);
    Step(4, 0.05);
    EXPECT_NEAR(g->GetTransform()->GetLocalScale().x, 1.f, 1e-4f);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(TransformExtension::DoBlinkScale(nullptr, 1, 1, 1, 1), nullptr);
}

TEST_F(ViewExtensionsTest, TweenAlphaMovesTheGroupAndStopsWithIt) {
    GameObject* g = GameObject::Create("panel", nullptr, GameObject::TransformKind::Rect);
    auto* group = g->AddComponent<CanvasGroup>();
    auto t = shell::TweenExtension::TweenAlpha(group, 0.f, 1.f);
    // A linear ease makes half the time equal half the change, so the alpha is 0.5 after 0.5 s.
    t->SetEase(kit::Ease::Linear);
    Step(5, 0.1);
    EXPECT_NEAR(group->GetAlpha(), 0.5f, 1e-4f);
    // Only 0.8 s of the 1 s tween will have passed after the next steps, so it can be inactive
    // only because its group is gone.
    GameObject::Destroy(g);
    Step(3, 0.1);
    EXPECT_FALSE(t->IsActive());
    // The cast picks the overload, since a bare nullptr would fit both the CanvasGroup and the
    // TextMesh version.
    EXPECT_EQ(shell::TweenExtension::TweenAlpha(static_cast<CanvasGroup*>(nullptr), 1.f, 1.f), nullptr);
}

TEST_F(ViewExtensionsTest, TweenAlphaFadesAWorldTextAndStopsWithIt) {
    GameObject* g = GameObject::Create("MoneyText");
    auto* text = g->AddComponent<TextMesh>();
    text->SetText("+25");
    // Red and green differ from each other, so a tween that wrote the whole colour would show up
    // in the checks below.
    text->SetColor({1, 0.8f, 0.2f, 1});
    auto t = shell::TweenExtension::TweenAlpha(text, 0.f, 1.f);
    ASSERT_TRUE(t);
    t->SetEase(kit::Ease::Linear);
    Step(5, 0.1);
    EXPECT_NEAR(text->GetColor().a, 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(text->GetColor().r, 1.f) << "only the alpha moves";
    EXPECT_FLOAT_EQ(text->GetColor().g, 0.8f);
    // Destroyed at 0.5 s and checked at 0.7 s, before the tween could end by itself.
    GameObject::Destroy(g);
    Step(2, 0.1);
    EXPECT_FALSE(t->IsActive());
    EXPECT_EQ(shell::TweenExtension::TweenAlpha(static_cast<TextMesh*>(nullptr), 1.f, 1.f), nullptr);
}

TEST_F(ViewExtensionsTest, TweenPathMovesABodyThroughItsPhysicsStep) {
    GameObject* g = GameObject::Create("Cat");
    g->GetTransform()->SetPosition({0, 0, 3});
    auto* body = g->AddComponent<Rigidbody2D>();
    // The path starts where the body is, so it runs (0,0), (2,0), (2,2): two legs of 2 units, with
    // the corner at half time under a linear ease. The depth of 3 set above is not in the points
    // and must survive.
    auto path = shell::TweenExtension::TweenPath(body, {{2, 0, 0}, {2, 2, 0}}, 1.f);
    ASSERT_TRUE(path);
    path->SetEase(kit::Ease::Linear);
    EXPECT_EQ(path->GetPathMode(), kit::PathMode::Full3D);
    EXPECT_EQ(path->Resolution(), 10);

    Step(1, 0.01); // the tween starts and asks for its first point
    Step(1, 0.01);
    EXPECT_TRUE(body->HasPendingMove()) << "the path moves the body through MovePosition";
    EXPECT_EQ(g->GetTransform()->GetPosition(), (Vector3{0, 0, 3})) << "not moved before the physics step";
    // The body moves 4 units per second, or 0.04 per frame, so the tolerance of 0.05 allows it to
    // trail the tween by about one frame.
    Step(48, 0.01); // 0.5 s: the corner
    EXPECT_NEAR(body->GetPosition().x, 2.f, 0.05f);
    EXPECT_NEAR(body->GetPosition().y, 0.f, 0.05f);
    // Runs to 1.1 s, beyond the tween's end, so that the last requested move has also been carried
    // out by physics.
    Step(60, 0.01);
    EXPECT_FALSE(path->IsActive());
    EXPECT_NEAR(body->GetPosition().x, 2.f, 1e-4f);
    EXPECT_NEAR(body->GetPosition().y, 2.f, 1e-4f);
    EXPECT_NEAR(g->GetTransform()->GetPosition().y, 2.f, 1e-4f) << "drawn where the body is";
    EXPECT_FLOAT_EQ(g->GetTransform()->GetPosition().z, 3.f) << "a 2D body keeps its object's depth";

    auto curved = shell::TweenExtension::TweenPath(body, {{0, 0, 0}}, 1.f, kit::PathType::CatmullRom,
                                                   kit::PathMode::TopDown2D, 0, Color{1, 0, 0, 1});
    EXPECT_EQ(curved->Resolution(), 1) << "a resolution below 2 is 1";
    EXPECT_EQ(curved->GetPathType(), kit::PathType::CatmullRom);
    EXPECT_EQ(curved->GetPathMode(), kit::PathMode::TopDown2D);
    // The new tween is only 0.02 s into its 1 s when checked, so it cannot have finished normally.
    GameObject::Destroy(g);
    Step(2, 0.01);
    EXPECT_FALSE(curved->IsActive()) << "the tween's target is the body";
    EXPECT_EQ(shell::TweenExtension::TweenPath(nullptr, {{1, 1, 0}}, 1.f), nullptr);
}

// The tool lifts the renderer of its own object and no other: not its parent's, not a child's,
// and on an object without a renderer it makes none.
TEST_F(ViewExtensionsTest, ParticleRendererToolLiftsTheRendererOfItsObjectOnly) {
    // Both registrations come before the prefab is loaded, because the document names its
    // components by type.
    RegisterEngineComponents();
    shell::RegisterViewComponents();
    // The orders 3, 5 and 7 all differ, so a lift applied to the wrong renderer can be traced to
    // its object. "Plain" has the tool but no renderer.
    auto doc = nlohmann::json::parse(R"({
        "name": "Root",
        "components": [{ "type": "ParticleSystem", "main": {"playOnAwake": false} },
                       { "type": "ParticleSystemRenderer", "sortingOrder": 3 }],
        "children": [{
            "name": "Effect",
            "components": [{ "type": "ParticleSystem", "main": {"playOnAwake": false} },
                           { "type": "ParticleSystemRenderer", "sortingOrder": 5 },
                           { "type": "ParticleRendererTool" }],
            "children": [{ "name": "Trail",
                           "components": [{ "type": "ParticleSystem", "main": {"playOnAwake": false} },
                                          { "type": "ParticleSystemRenderer", "sortingOrder": 7 }] },
                         { "name": "Plain", "components": [{ "type": "ParticleRendererTool" }] }]
        }]
    })");
    GameObject* root = PrefabLoader::Instantiate(doc, nullptr);
    ASSERT_NE(root, nullptr);
    // Gives -1 both for a path that finds nothing and for an object without a renderer, a value
    // none of the renderers here is given.
    auto order = [root](const char* path) {
        Transform* t = *path ? root->GetTransform()->Find(path) : root->GetTransform();
        auto* r = t ? t->GetGameObject()->GetComponent<Renderer>() : nullptr;
        return r ? r->SortingOrder() : -1;
    };
    // No Step has run, so the tool must have set the order by the time Instantiate returns.
    EXPECT_EQ(order("Effect"), shell::ParticleRendererTool::kSortingOrder);
    EXPECT_EQ(order(""), 3);
    EXPECT_EQ(order("Effect/Trail"), 7);
    EXPECT_EQ(order("Effect/Plain"), -1);
}
