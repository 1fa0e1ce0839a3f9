/*
 * Tests skeletal animation from its JSON text up to the quads of the UI graphic. Text is parsed
 * into skeleton data, which is shared; a skeleton holds the current pose of its bones, and an
 * animation state holds the tracks. Update moves the track times and fires completion listeners,
 * Apply writes the resulting pose into the skeleton, and UpdateWorldTransform carries bone changes
 * down from parent to child. The graphic tests drive the same parts through engine frames and the
 * draw call.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <cstdlib>
#include <filesystem>

#include "engine/assets/AssetPaths.h"
#include "engine/core/GameObject.h"
#include "engine/render/DrawList.h"
#include "kit/skeleton/AnimationState.h"
#include "kit/skeleton/Skeleton.h"
#include "kit/skeleton/SkeletonGraphic.h"
#include "support/TestSupport.h"

namespace {

using kit::AnimationState;
using kit::Skeleton;
using kit::SkeletonData;
using kit::TrackEntry;

// An arm on a shoulder: "wave" turns the shoulder and moves the arm out, "blink" fades the
// hand, "flash" has no length.
constexpr const char* kArm = R"({
  "name": "Arm",
  "bones": [
    { "name": "root" },
    { "name": "shoulder", "parent": "root", "x": 10, "y": 0 },
    { "name": "arm", "parent": "shoulder", "x": 100, "y": 0, "color": "#FFFFFF80" },
    { "name": "hand", "parent": "arm", "x": 20 }
  ],
  "animations": {
    "wave": { "bones": {
      "shoulder": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 1, "angle": 90 } ] },
      "arm": { "translate": [ { "time": 0, "x": 0, "y": 0, "ease": "InQuad" }, { "time": 2, "x": 50, "y": 0 } ] } } },
    "blink": { "duration": 0.5, "bones": {
      "hand": { "color": [ { "time": 0, "color": "#FFFFFFFF" }, { "time": 0.5, "color": "#FFFFFF00" } ],
                "scale": [ { "time": 0, "x": 2, "y": 3 } ] } } },
    "flash": { "bones": { "hand": { "scale": [ { "time": 0, "x": 4, "y": 4 } ] } } }
  }
})";

// Parses the text anew on every call, so two calls give separate data objects. A failed parse
// marks the test as failed and still returns null, which is why the data test asserts on the
// pointer first.
std::shared_ptr<const SkeletonData> Arm() {
    std::string error;
    auto data = SkeletonData::FromText(kArm, "arm.json", &error);
    EXPECT_TRUE(data) << error;
    return data;
}

// Gives the place of the bone's own zero point after its parents' transforms. The bone has to
// exist, and the answer is as old as the last world transform update.
engine::Vector2 Origin(const Skeleton& s, const char* bone) {
    return s.FindBone(bone)->world.Apply({0, 0});
}

TEST(SkeletonDataTest, ReadsBonesAnimationsAndTheirLengths) {
    auto data = Arm();
    ASSERT_TRUE(data);
    EXPECT_EQ(data->Name(), "Arm");
    ASSERT_EQ(data->Bones().size(), 4u);
    // Parents are stored as indices into the bone list: the arm at 2 hangs on the shoulder at 1.
    EXPECT_EQ(data->Bones()[2].parent, 1);
    // The shoulder's keys end at 1 s and the arm's at 2 s; the later one sets the length.
    EXPECT_FLOAT_EQ(data->FindAnimation("wave")->Duration(), 2.f); // the last key
    EXPECT_FLOAT_EQ(data->FindAnimation("blink")->Duration(), 0.5f);
    // Its single key is at time 0, which leaves a length of zero.
    EXPECT_FLOAT_EQ(data->FindAnimation("flash")->Duration(), 0.f);
    EXPECT_EQ(data->FindAnimation("jump"), nullptr);
    EXPECT_TRUE(data->DrawOrder().empty()); // no bone carries a picture
}

// Refused text gives a null pointer and an error that starts with the file name. A parent has to
// be listed before its child, so the third case fails even though bone 'b' follows later. Keys are
// numbered from 1 in messages: times 1 and 0.5 are reported at key 2.
TEST(SkeletonDataTest, BadDataIsRefusedWithTheFileAndThePlace) {
    struct Case {
        const char* doc;
        const char* error;
    };
    const Case cases[] = {
        {"[1, 2]", "bad.json: the document is not an object"},
        {R"({"bones": []})", "bad.json: 'bones' is missing or empty"},
        {R"({"bones": [{"name": "a", "parent": "b"}, {"name": "b"}]})",
         "bad.json: bone 'a': parent 'b' is not a bone listed before it"},
        {R"({"bones": [{"name": "a"}, {"name": "a"}]})", "bad.json: bone 'a' is listed twice"},
        {R"({"bones": [{"name": "a", "x": "far"}]})", "bad.json: bone 'a': 'x' is not a finite number"},
        {R"({"bones": [{"name": "a", "color": "red"}]})", "bad.json: bone 'a': 'color' is not a colour"},
        {R"({"bones": [{"name": "a"}], "drawOrder": ["b"]})", "bad.json: 'drawOrder' names \"b\", which is not a bone"},
        {R"({"bones": [{"name": "a"}], "animations": {"w": {"bones": {"b": {}}}}})",
         "bad.json: animation 'w', bone 'b' is not a bone"},
        {R"({"bones": [{"name": "a"}], "animations": {"w": {"bones": {"a": {"spin": [{"time": 0}]}}}}})",
         "bad.json: animation 'w', bone 'a', spin is not translate, rotate, scale or color"},
        {R"({"bones": [{"name": "a"}], "animations": {"w": {"bones": {"a": {"rotate": [{"time": 1}, {"time": 0.5}]}}}}})",
         "bad.json: animation 'w', bone 'a', rotate key 2 comes before the one ahead of it"},
        {R"({"bones": [{"name": "a"}], "animations": {"w": {"bones": {"a": {"rotate": [{"time": 0, "ease": "Wobbly"}]}}}}})",
         "'ease' is not an ease name"},
        {R"({"bones": [{"name": "a"}], "animations": {"w": {"bones": {"a": {"rotate": [{"time": -1}]}}}}})",
         "'time' is negative"},
        {"{\"bones\": [", "bad.json: not valid JSON"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(SkeletonData::FromText(c.doc, "bad.json", &error), nullptr) << c.doc;
        // Looking for a part of the message lets some cases give only the reason, without the file
        // and bone in front of it.
        EXPECT_NE(error.find(c.error), std::string::npos) << c.doc << "\n  gave: " << error;
    }
}

TEST(SkeletonDataTest, NestingAndSizeAreBounded) {
    // The 40 nested arrays sit in a member that the other skeletons here don't use, so the depth
    // limit holds for the whole document and not just for the parts describing bones.
    std::string deep = R"({"bones": [{"name": "a"}], "x": )" + std::string(40, '[') + std::string(40, ']') + "}";
    std::string error;
    EXPECT_EQ(SkeletonData::FromText(deep, "deep.json", &error), nullptr);
    EXPECT_EQ(error, "deep.json: nested deeper than 16 levels");
    // One byte over the limit. Blank text isn't valid JSON either, so the size message shows that
    // the length is tested before parsing.
    std::string big(SkeletonData::kMaxTextBytes + 1, ' ');
    EXPECT_EQ(SkeletonData::FromText(big, "big.json", &error), nullptr);
    EXPECT_EQ(error, "big.json: larger than 1048576 bytes");
}

TEST(SkeletonTest, ChildrenFollowTheirParentsTransformAndColour) {
    Skeleton s(Arm());
    // The offsets add up, 10 + 100 + 20, and they are already in place without a call to
    // UpdateWorldTransform.
    EXPECT_NEAR(Origin(s, "hand").x, 130.f, 1e-4f);
    s.Bone(1).rotation = 90; // the shoulder turns a quarter, counter-clockwise
    s.Bone(1).scaleX = 2;
    // Changes to a bone's own values reach the world transforms through this call; until then
    // Origin would give the old places.
    s.UpdateWorldTransform();
    EXPECT_NEAR(Origin(s, "arm").x, 10.f, 1e-3f);
    // The shoulder doubles the arm's offset of 100 and turns it upwards: (100, 0) becomes (200,
    // 0), then (0, 200), and the shoulder's own x of 10 is added.
    EXPECT_NEAR(Origin(s, "arm").y, 200.f, 1e-3f);
    // The hand's offset is stretched by the same factor: (100 + 20) * 2.
    EXPECT_NEAR(Origin(s, "hand").y, 240.f, 1e-3f);
    EXPECT_FLOAT_EQ(s.FindBone("hand")->worldColor.a, 128.f / 255.f); // the arm's alpha carries on
}

class AnimationStateTest : public ::testing::Test {
protected:
    // Declared first because members are initialised in this order and the two below are built
    // from it. Both have to work on the same skeleton data.
    std::shared_ptr<const SkeletonData> data = Arm();
    Skeleton skeleton{data};
    AnimationState state{data};
    testing_support::LogCapture log;
};

TEST_F(AnimationStateTest, KeysAreRelativeToTheSetupPoseAndEasedTowardsTheNextKey) {
    state.SetAnimation(0, "wave", false);
    // One second is the shoulder's last key and half of the arm's way to its key at 2 s.
    state.Update(1.f);
    state.Apply(skeleton);
    EXPECT_FLOAT_EQ(skeleton.FindBone("shoulder")->rotation, 90.f);     // held after its last key
    // The ease belongs to the key being left. InQuad squares the progress, 0.5 * 0.5 = 0.25, so
    // the arm has moved 12.5 of its 50 units beyond the setup position of 100.
    EXPECT_FLOAT_EQ(skeleton.FindBone("arm")->x, 100.f + 50.f * 0.25f); // InQuad at half way
    state.ClearTracks();
    // Apply with no tracks puts the bones back, so an ended animation leaves nothing behind in the
    // pose.
    state.Apply(skeleton);
    EXPECT_FLOAT_EQ(skeleton.FindBone("shoulder")->rotation, 0.f); // setup pose again
    EXPECT_FLOAT_EQ(skeleton.FindBone("arm")->x, 100.f);
}

TEST_F(AnimationStateTest, AOnceAnimationCompletesOnceAndHoldsItsLastFrame) {
    auto entry = state.SetAnimation(0, "wave", false);
    int entryCompletes = 0, stateCompletes = 0;
    // Completion is reported both on the entry and on the state, and the two counters check that
    // neither fires twice.
    entry->Complete.AddListener([&](TrackEntry&) { ++entryCompletes; });
    state.Complete.AddListener([&](TrackEntry& e) {
        ++stateCompletes;
        EXPECT_EQ(e.AnimationName(), "wave");
    });
    state.Update(1.9f);
    EXPECT_EQ(entryCompletes, 0);
    // 1.9 + 0.2 passes the end at 2 s; the time is held at 2 instead of running on to 2.1.
    state.Update(0.2f);
    EXPECT_EQ(entryCompletes, 1);
    EXPECT_EQ(stateCompletes, 1);
    EXPECT_FLOAT_EQ(entry->Time(), 2.f);
    EXPECT_FALSE(state.IsAnimating());
    // The version tells a renderer whether the pose may have changed, so it has to stand still
    // once the animation is over.
    const uint64_t version = state.Version();
    state.Update(5.f);
    EXPECT_EQ(entryCompletes, 1);
    EXPECT_EQ(state.Version(), version); // nothing moves, nothing to redraw
    state.Apply(skeleton);
    // The arm stays at its last key, 100 + 50.
    EXPECT_FLOAT_EQ(skeleton.FindBone("arm")->x, 150.f);
}

TEST_F(AnimationStateTest, ALoopCompletesAtEachWrapAndAtMostOnceAStep) {
    auto entry = state.SetAnimation(0, "blink", true);
    int completes = 0;
    entry->Complete.AddListener([&](TrackEntry&) { ++completes; });
    state.Update(0.3f);
    // 0.3 + 0.3 = 0.6 passes the length of 0.5 once, leaving 0.1 in the new round.
    state.Update(0.3f);
    EXPECT_EQ(completes, 1);
    EXPECT_NEAR(entry->Time(), 0.1f, 1e-5f);
    // Ten seconds cover twenty rounds, yet listeners hear of one completion, so a stall doesn't
    // set off a burst of calls.
    state.Update(10.f); // a long stall
    EXPECT_EQ(completes, 2);
    EXPECT_LT(entry->Time(), 0.5f);
    EXPECT_TRUE(state.IsAnimating());
}

TEST_F(AnimationStateTest, AnAnimationWithoutLengthCompletesAtItsFirstStepAndStandsStill) {
    // Looping is tried too, because wrapping a time by a length of zero needs a case of its own.
    // The second round replaces the entry of the first on track 0.
    for (bool loop : {false, true}) {
        auto entry = state.SetAnimation(0, "flash", loop);
        int completes = 0;
        entry->Complete.AddListener([&](TrackEntry&) { ++completes; });
        state.Update(0.016f);
        state.Update(0.016f);
        EXPECT_EQ(completes, 1) << "loop " << loop;
        // Even the looping entry counts as still, since its pose can't change.
        EXPECT_FALSE(state.IsAnimating());
    }
}

TEST_F(AnimationStateTest, AListenerMaySetTheNextAnimationOnItsOwnTrack) {
    auto first = state.SetAnimation(0, "blink", false);
    // The listener runs inside Update and replaces the very entry that is reporting. The pointer
    // held in first keeps that entry alive while its address is compared.
    first->Complete.AddListener([&](TrackEntry& e) {
        EXPECT_EQ(&e, first.get());
        state.SetAnimation(0, "wave", true);
    });
    state.Update(0.6f);
    ASSERT_TRUE(state.GetCurrent(0));
    EXPECT_EQ(state.GetCurrent(0)->AnimationName(), "wave");
    EXPECT_TRUE(state.GetCurrent(0)->Loop());
    // The step went 0.1 s past the end of "blink", and that remainder isn't handed on to the new
    // animation.
    EXPECT_FLOAT_EQ(state.GetCurrent(0)->Time(), 0.f); // starts from its beginning
}

TEST_F(AnimationStateTest, AHigherTrackWinsOnTheBonesBothKey) {
    state.SetAnimation(0, "blink", false);
    state.SetAnimation(1, "flash", false);
    // Applied without an Update, so both tracks are at time 0: "blink" asks for a scale of 2 and
    // full alpha, "flash" for a scale of 4.
    state.Apply(skeleton);
    EXPECT_FLOAT_EQ(skeleton.FindBone("hand")->scaleX, 4.f);
    // Tracks are combined by what they key, not by bone: the higher track takes the scale and
    // leaves the lower one's colour alone.
    EXPECT_FLOAT_EQ(skeleton.FindBone("hand")->color.a, 1.f); // only track 0 keys the colour
}

TEST_F(AnimationStateTest, AnUnknownAnimationOrTrackIsAnErrorAndChangesNothing) {
    log.ExpectError("Skeleton 'Arm' has no animation 'jump'");
    log.ExpectError("Skeleton 'Arm': track 16 is outside 0..15");
    auto wave = state.SetAnimation(0, "wave", false);
    // A refused call returns null and leaves the running entry in its place, which the pointer
    // comparison below confirms.
    EXPECT_EQ(state.SetAnimation(0, "jump", false), nullptr);
    EXPECT_EQ(state.SetAnimation(16, "wave", false), nullptr);
    EXPECT_EQ(state.GetCurrent(0), wave);
    EXPECT_EQ(log.Count("has no animation 'jump'", engine::LogLevel::Error), 1);
}

// ---------------------------------------------------------------------------------------
class SkeletonGraphicTest : public testing_support::EngineTest {};

TEST_F(SkeletonGraphicTest, AdvancesOnScaledTimeAndACopyStartsFresh) {
    auto* go = engine::GameObject::Create("Art", nullptr, engine::GameObject::TransformKind::Rect);
    auto* graphic = go->AddComponent<kit::SkeletonGraphic>();
    EXPECT_FALSE(graphic->GetRaycastTarget());
    // Data can be handed over directly, without an asset path, and the animation state is there
    // right afterwards.
    graphic->SetSkeletonData(Arm());
    auto entry = graphic->GetAnimationState()->SetAnimation(0, "wave", false);
    engine::Time::SetTimeScale(0.5f);
    Step(60, 1.0 / 60); // one real second, half a second of game time
    EXPECT_NEAR(entry->Time(), 0.5f, 0.02f);

    // Cloning carries over the data but not the running track, so whoever makes a copy has to
    // start its animation.
    auto* copy = engine::GameObject::Instantiate(*go)->GetComponent<kit::SkeletonGraphic>();
    ASSERT_TRUE(copy->IsValid());
    EXPECT_EQ(copy->GetSkeletonData(), graphic->GetSkeletonData()); // the data is shared
    EXPECT_EQ(copy->GetAnimationState()->GetCurrent(0), nullptr);   // the state is not
}

TEST_F(SkeletonGraphicTest, MissingDataIsAnErrorAndDrawsNothing) {
    log.ExpectError(
        "SkeletonGraphic on 'Art': the skeleton couldn't be read: Assets/ZIVAvav/Skeletons/None.json: not found");
    auto* go = engine::GameObject::Create("Art", nullptr, engine::GameObject::TransformKind::Rect);
    auto* graphic = go->AddComponent<kit::SkeletonGraphic>();
    graphic->SetSkeletonDataAsset("Assets/ZIVAvav/Skeletons/None.json");
    // Initialize reports failure by its return value and in the log, and leaves the state null, so
    // callers check before using it.
    EXPECT_FALSE(graphic->Initialize());
    EXPECT_FALSE(graphic->IsValid());
    EXPECT_EQ(graphic->GetAnimationState(), nullptr);
    // Frames go on running with a graphic that has no skeleton.
    Step(3);
}

TEST_F(SkeletonGraphicTest, DrawsEachPictureAroundItsPivotInDrawOrderThroughItsBone) {
    // A 4x2 picture in a folder of its own, put in front of the asset roots.
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "catgame-skeleton-XXXXXX").string();
    std::string dir = mkdtemp(pattern.data());
    fs::create_directories(dir + "/Sprites");
    engine::Texture2D tex(4, 2);
    tex.Fill({255, 255, 255, 255});
    ASSERT_TRUE(tex.SavePng(dir + "/Sprites/bar.png"));
    auto roots = engine::AssetPaths::SearchRoots();
    auto withTemp = roots;
    // In front of the other roots, so that the sprite paths below find this picture.
    withTemp.insert(withTemp.begin(), dir);
    engine::AssetPaths::SetSearchRoots(withTemp);

    auto data = SkeletonData::FromText(R"({"name": "Bars", "bones": [
        {"name": "root"},
        {"name": "front", "parent": "root", "x": 10, "sprite": "Assets/ZIVAvav/Sprites/bar.png", "pivot": [0, 0]},
        {"name": "back", "parent": "root", "rotation": 90, "sprite": "Assets/ZIVAvav/Sprites/bar.png",
         "size": [40, 20], "color": "#FFFFFF80"},
        {"name": "hidden", "parent": "root", "sprite": "Assets/ZIVAvav/Sprites/bar.png", "color": "#FFFFFF00"}],
        "drawOrder": ["back", "front"]})",
                                       "bars.json");
    // The roots are restored and the folder is deleted before anything is drawn. That works
    // because the pictures are loaded while the text is parsed, so parsing has to happen between
    // the two root changes.
    engine::AssetPaths::SetSearchRoots(roots);
    fs::remove_all(dir);
    ASSERT_TRUE(data);

    auto* go = engine::GameObject::Create("Art", nullptr, engine::GameObject::TransformKind::Rect);
    auto* graphic = go->AddComponent<kit::SkeletonGraphic>();
    // "drawOrder" names the bones in the reverse of their listing, so the vertices below show that
    // it decides the order.
    graphic->SetSkeletonData(data);
    engine::DrawList out;
    engine::UIDrawContext ctx;
    ctx.out = &out;
    graphic->Draw(ctx);
    ASSERT_EQ(out.QuadCount(), 2u); // the transparent bone is skipped
    const auto& v = out.Vertices();
    // "back" first: 40x20 around its centre, turned a quarter: 20 wide and 40 tall.
    EXPECT_NEAR(v[0].position.x, 10.f, 1e-3f);
    // A picture without a pivot is centred on its bone. The lower-left corner (-20, -10) turned by
    // 90 degrees becomes (10, -20), and the opposite corner (20, 10) becomes (-10, 20).
    EXPECT_NEAR(v[0].position.y, -20.f, 1e-3f);
    EXPECT_NEAR(v[2].position.x, -10.f, 1e-3f);
    EXPECT_NEAR(v[2].position.y, 20.f, 1e-3f);
    EXPECT_EQ(v[0].color.a, 128);
    // "front": its own 4x2 size, lower-left corner on the bone at x 10.
    EXPECT_NEAR(v[4].position.x, 10.f, 1e-3f);
    EXPECT_NEAR(v[4].position.y, 0.f, 1e-3f);
    // No size is given for this bone, so the picture's own 4 x 2 pixels count as units: 10 + 4
    // across and 0 + 2 up.
    EXPECT_NEAR(v[6].position.x, 14.f, 1e-3f);
    EXPECT_NEAR(v[6].position.y, 2.f, 1e-3f);
}

} // namespace
