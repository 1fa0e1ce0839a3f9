/*
 * Covers the helpers that show entities from parameter bags: plain entities by class or logic
 * name, pop texts that animate and then hide, a fish effect that ends in a callback, and coins. A
 * show call returns the bag's id at once, while the entity appears in a later frame, so the tests
 * advance time with Step and look entities up afterwards. Prefabs come from a temporary asset
 * root, and a hidden instance can be used again by the next show in its group. Whatever ends the
 * fish effect, its callback has to run exactly once.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "engine/world/Camera.h"
#include "framework/core/FrameworkError.h"
#include "kit/skeleton/SkeletonAnimation.h"
#include "kit/skeleton/SkeletonGraphic.h"
#include "shell/entity/EntityExtension.h"
#include "support/EntityTestSupport.h"
#include "support/FormsTestSupport.h"

using namespace shell;
using entity_test::BillboardEntity;
using entity_test::SampleEntity;

namespace {

class EntityExtensionTest : public forms_test::FormsTest {
protected:
    EntityExtensionTest() {
        entity_test::RegisterStandIns();
        // The groups have to exist before a show call names them.
        entities->AddEntityGroup("Effect", 30, 32, 30, 0);
        entities->AddEntityGroup("Item", 60, 64, 120, 0);
        assets.Write("Prefabs/Entity/Effect/MoneyText.prefab", entity_test::kMoneyText);
        assets.Write("Prefabs/Entity/Effect/Fish.prefab", entity_test::kFish);
        // This prefab lists no components, so the SampleEntity found on it later comes from the
        // class given to the show call.
        assets.Write("Prefabs/Entity/Plate.prefab", R"({"name":"Plate"})");
    }
    // Not part of the constructor, because one test needs a scene without a camera.
    void AddCamera() {
        engine::GameObject* cam = engine::GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        // Off centre on purpose: a fish placed at the origin instead of in front of the camera
        // would miss the expected x of 2 and y of 1.
        cam->GetTransform()->SetPosition({2, 1, -10});
        cam->AddComponent<engine::Camera>()->SetOrthographicSize(5.4f);
    }
};

TEST_F(EntityExtensionTest, TheEntityIdIsTheBagsIdAndComesBackBeforeTheEntityShows) {
    EntityParams* bag = EntityParams::Create(engine::Vector3{3, 0, 0});
    int id = EntityExtension::ShowEntity<SampleEntity>(entities, "Plate", Const::EntityGroup::Item, bag);
    EXPECT_EQ(id, bag->Id());
    EXPECT_TRUE(entities->IsLoadingEntity(id));
    // While the entity is loading its id is known but the lookup still gives null, so callers have
    // to expect null right after a show.
    EXPECT_EQ(EntityExtension::GetEntity<SampleEntity>(entities, id), nullptr);
    Step(2);
    SampleEntity* plate = EntityExtension::GetEntity<SampleEntity>(entities, id);
    ASSERT_NE(plate, nullptr);
    EXPECT_EQ(plate->GetTransform()->GetPosition().x, 3.f);
    EXPECT_EQ(EntityExtension::GetEntity<BillboardEntity>(entities, id), nullptr); // another class
    EXPECT_EQ(entities->GetEntity(id)->EntityAssetName(), "Assets/ZIVAvav/Prefabs/Entity/Plate.prefab");
    EntityExtension::HideEntitySafe(entities, plate);
    EXPECT_FALSE(entities->HasEntity(id));
    EntityExtension::HideEntitySafe(entities, id); // hidden already: nothing
}

TEST_F(EntityExtensionTest, HidingWhileLoadingDropsTheBagsValuesAndTheEntityNeverShows) {
    EntityParams* bag = EntityParams::Create();
    bag->Set("LevelData", int32_t(7));
    int id = EntityExtension::ShowEntity<SampleEntity>(entities, "Plate", Const::EntityGroup::Item, bag);
    EntityExtension::HideEntitySafe(entities, id);
    // The values go at once with the hide, not when the load ends.
    EXPECT_FALSE(pool->HasVariable(id, "LevelData"));
    // Enough frames for the load to finish; its result has to be thrown away instead of shown.
    Step(4);
    EXPECT_FALSE(entities->HasEntity(id));
    EXPECT_FALSE(framework::ReferencePool::IsInUse(bag)); // no entity took it: back in the pool
}

TEST_F(EntityExtensionTest, ShowByAnUnknownLogicNameIsTheFrameworksError) {
    EntityParams* bag = EntityParams::Create();
    // Caught by hand because the message is checked as well as the type; FAIL covers the case
    // where nothing is thrown.
    try {
        EntityExtension::ShowEntity(entities, "Plate", "NoSuchEntity", Const::EntityGroup::Item, bag);
        FAIL() << "no error";
    } catch (const framework::FrameworkError& e) {
        EXPECT_STREQ(e.what(), "Can not find entity logic type 'NoSuchEntity'.");
    }
    // The call threw before an entity took over the bag, so it still belongs to the caller.
    framework::ReferencePool::Release(bag);
}

TEST_F(EntityExtensionTest, APopTextGrowsRisesPausesFadesAndHidesOnRealTime) {
    log.ExpectError("ShowPopTextUp 不能指定OnShowCallback回调, 将被覆盖无法执行.");
    engine::Time::SetTimeScale(0.f); // the game paused: pop texts still run
    EntityParams* bag = EntityParams::Create(engine::Vector3{1, -0.6f, 0}, engine::Vector3{}, engine::Vector3::One());
    // The helper needs the bag's show callback for itself, so this one is replaced and an error is
    // logged.
    bag->OnShowCallback = [](framework::EntityLogic*) {};
    // The text starts at y -0.6 and rises by 1.5, so it has to come to rest at 0.9.
    int id = EntityExtension::ShowPopTextUp(entities, bag, "+25", 1.5f, 1.f, 4.f);
    EXPECT_EQ(log.Count("ShowPopTextUp 不能指定OnShowCallback回调", engine::LogLevel::Error), 1);
    Step(); // loaded and shown during this frame; the tween starts with the next one
    BillboardEntity* pop = EntityExtension::GetEntity<BillboardEntity>(entities, id);
    ASSERT_NE(pop, nullptr);
    engine::Text* label = pop->GetGameObject()->GetComponentInChildren<engine::Text>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetText(), "+25");
    EXPECT_EQ(label->GetFontSize(), 40); // a line 0.4 world units high on a canvas of 0.01 a unit
    EXPECT_FLOAT_EQ(label->GetColor().a, 1.f);
    EXPECT_NEAR(label->GetColor().r, 1.f, 1e-3f); // its own colour kept
    engine::Transform* t = pop->GetTransform();
    EXPECT_FLOAT_EQ(t->GetLocalScale().x, 0.f);
    // Advances by an interval, not to a point in time, so the calls below add up. The 0.5 rounds
    // to the nearest frame: 0.7 s is 42 frames even if the product comes out slightly under 42.
    auto at = [&](double seconds) { Step(static_cast<int>(seconds * 60.0 + 0.5)); };
    at(0.3);
    // After 0.3 s the text has its full size but is still clearly below 0.9, so the growth ends
    // well before the rise.
    EXPECT_NEAR(t->GetLocalScale().x, 1.f, 0.02f);
    EXPECT_LT(t->GetPosition().y, -0.6f + 1.5f - 0.05f);
    at(0.7); // 1.0 s
    EXPECT_NEAR(t->GetPosition().y, -0.6f + 1.5f, 0.02f);
    at(0.45); // 1.45 s: paused, still opaque
    EXPECT_FLOAT_EQ(label->GetColor().a, 1.f);
    at(0.3); // 1.75 s: fading
    // The wide band allows for easing and a frame of error, yet excludes a fade that hasn't begun
    // or is already over.
    EXPECT_LT(label->GetColor().a, 0.8f);
    EXPECT_GT(label->GetColor().a, 0.2f);
    EXPECT_TRUE(entities->HasEntity(id));
    at(0.3); // past 2 s
    EXPECT_FALSE(entities->HasEntity(id));
    // The time scale is global, so it's set back for the tests that follow.
    engine::Time::SetTimeScale(1.f);
}

TEST_F(EntityExtensionTest, APopTextTakesTheColourGivenAtFullAlpha) {
    EntityParams* bag = EntityParams::Create(engine::Vector3{}, engine::Vector3{}, engine::Vector3::One());
    // An alpha of 0.1 is passed so that a full alpha can't have come from the argument.
    int id = EntityExtension::ShowPopTextUp(entities, bag, "+1", 1.5f, 1.f, 4.f, engine::Color{0.2f, 0.9f, 0.3f, 0.1f});
    Step();
    engine::Text* label = EntityExtension::GetEntity<BillboardEntity>(entities, id)
                              ->GetGameObject()
                              ->GetComponentInChildren<engine::Text>();
    EXPECT_NEAR(label->GetColor().g, 0.9f, 1e-4f);
    EXPECT_FLOAT_EQ(label->GetColor().a, 1.f);
}

TEST_F(EntityExtensionTest, APopTextHiddenEarlyLeavesNothingRunningOnTheNextOneFromThePool) {
    EntityParams* first = EntityParams::Create(engine::Vector3{}, engine::Vector3{}, engine::Vector3::One());
    const int firstId = EntityExtension::ShowPopTextUp(entities, first, "+1");
    Step(30); // half way up
    engine::GameObject* instance = entities->GetEntity(firstId)->GetGameObject();
    entities->HideAllLoadedEntities(); // home: everything goes
    Step();
    // Starting at y 10 keeps the two rises apart: this one ends at 11.5, while a leftover movement
    // of the first would pull the text towards 1.5.
    EntityParams* second = EntityParams::Create(engine::Vector3{0, 10, 0}, engine::Vector3{}, engine::Vector3::One());
    const int secondId = EntityExtension::ShowPopTextUp(entities, second, "+2");
    Step();
    // The rest proves something only if the instance is reused, since leftovers of the first text
    // would sit on that object.
    ASSERT_EQ(entities->GetEntity(secondId)->GetGameObject(), instance); // the same one, from the pool
    engine::Text* label = instance->GetComponentInChildren<engine::Text>();
    Step(74); // 1.25 s into the second: risen and still in its pause, where the first would fade
    EXPECT_NEAR(instance->GetTransform()->GetPosition().y, 11.5f, 0.02f);
    EXPECT_FLOAT_EQ(label->GetColor().a, 1.f);
    EXPECT_EQ(label->GetText(), "+2");
    // That makes 135 frames since the second show, or 2.25 s, past the 2 s a pop text lasts.
    Step(60);
    EXPECT_FALSE(entities->HasEntity(secondId));
}

TEST_F(EntityExtensionTest, WithoutACameraTheFishFoodCallbackRunsAtOnce) {
    int calls = 0;
    EntityExtension::ShowFishFoodEffect(entities, {}, [&] { ++calls; });
    // No Step has run, so the callback was called inside the show call. Callers must be ready for
    // that.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(log.Count("ShowFishFoodEffect: 找不到主摄像机，无法获取屏幕中心位置", engine::LogLevel::Warning), 1);
    EXPECT_TRUE(entities->GetAllLoadedEntities().empty());
}

// One row holds the wait asked for and two frame counts between which the callback has to run,
// both counted after the frame that shows the fish. At 60 frames a second 0.8 s is 48 frames, so
// that row uses 45 and 51.
struct FishCase {
    float duration;
    int framesBefore; // the callback has not run yet
    int framesAfter;  // it has by then
};

class FishFoodTest : public EntityExtensionTest, public ::testing::WithParamInterface<FishCase> {};

TEST_P(FishFoodTest, WithoutASkeletonTheFishWaitsItsDurationThenHidesAndCallsBack) {
    const FishCase& c = GetParam();
    AddCamera();
    int calls = 0;
    // The position passed is far from where the fish is expected, which shows that it doesn't
    // decide where the fish appears.
    EntityExtension::ShowFishFoodEffect(
        entities, {9, 9, 9}, [&] { ++calls; }, c.duration);
    Step(); // shown
    ASSERT_EQ(entities->GetAllLoadedEntities().size(), 1u);
    framework::Entity* fish = entities->GetAllLoadedEntities()[0];
    engine::Vector3 p = fish->GetTransform()->GetPosition();
    EXPECT_NEAR(p.x, 2.f, 1e-3f); // under the screen centre, in the camera's plane of view
    EXPECT_NEAR(p.y, 1.f, 1e-3f);
    EXPECT_NEAR(p.z, 0.f, 1e-3f);
    EXPECT_NEAR(fish->GetTransform()->GetLocalScale().x, 0.7f, 1e-5f);
    Step(c.framesBefore);
    EXPECT_EQ(calls, 0);
    // Only the difference is stepped, as framesBefore has already passed: 6 frames for the 0.8 s
    // row.
    Step(c.framesAfter - c.framesBefore);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(entities->GetAllLoadedEntities().empty());
    // A further second shows that the callback isn't called again.
    Step(60);
    EXPECT_EQ(calls, 1);
}

// Zero and 0.005 s are both shorter than one frame of about 0.017 s. They still have to end within
// 3 frames, but not in the frame that shows the fish.
INSTANTIATE_TEST_SUITE_P(Table, FishFoodTest,
                         ::testing::Values(FishCase{0.8f, 45, 51}, FishCase{0.f, 0, 3}, FishCase{0.005f, 0, 3}));

TEST_F(EntityExtensionTest, AFishHiddenEarlyStillCallsBackOnce) {
    AddCamera();
    int calls = 0;
    EntityExtension::ShowFishFoodEffect(
        entities, {}, [&] { ++calls; }, 5.f);
    Step();
    // The hide itself makes the callback run, with no Step in between.
    entities->HideAllLoadedEntities();
    EXPECT_EQ(calls, 1);
    // The wait of 5 s would end after 300 frames, so 400 go past the point where a timer left
    // running would call back again.
    Step(400);
    EXPECT_EQ(calls, 1);
}

TEST_F(EntityExtensionTest, AFishThatCanNotLoadStillCallsBackOnce) {
    log.ExpectError("Can not load asset");
    log.ExpectError("is not valid JSON");
    // Needed although no fish appears: without a camera the callback would run at once, and the
    // failed load would not be tested.
    AddCamera();
    // The game ships a fish of its own: an unreadable one in front of it can't load.
    assets.Write("Prefabs/Entity/Effect/Fish.prefab", "not a prefab");
    int calls = 0;
    EntityExtension::ShowFishFoodEffect(entities, {}, [&] { ++calls; });
    Step(3);
    EXPECT_EQ(calls, 1);
}

// Fish with skeletons: "Hop" has "animation" (0.5 s, the fish hops up 40 units), "Still" has
// only "idle". A world skeleton plays on real time, as the shipped fish does.
class SkeletonFishTest : public EntityExtensionTest {
protected:
    SkeletonFishTest() {
        // Prefabs name their components by text, so both types have to be registered before a fish
        // is loaded.
        engine::ComponentRegistry::Register<kit::SkeletonAnimation>("SkeletonAnimation");
        engine::ComponentRegistry::Register<kit::SkeletonGraphic>("SkeletonGraphic");
        assets.Write("Skeletons/Hop.json", R"({"name":"Hop","bones":[{"name":"root"},{"name":"fish","parent":"root"}],
            "animations":{"animation":{"duration":0.5,"bones":{"fish":{"translate":[{"time":0,"y":0},{"time":0.5,"y":40}]}}}}})");
        assets.Write("Skeletons/Still.json", R"({"name":"Still","bones":[{"name":"root"}],
            "animations":{"idle":{"duration":1}}})");
        AddCamera();
    }
    // Both arguments are the JSON of one component. The world skeleton sits on the first child,
    // and the canvas child is left out when its text is empty.
    void WriteFish(const std::string& world, const std::string& canvas = {}) {
        std::string children = R"([{"name":"World","components":[)" + world + "]}";
        if (!canvas.empty()) children += R"(,{"name":"Canvas","rect":true,"components":[)" + canvas + "]}";
        assets.Write("Prefabs/Entity/Effect/Fish.prefab",
                     R"({"name":"Fish","components":[{"type":"SampleEntity"}],"children":)" + children + "]}");
    }
    static std::string World(const std::string& data) {
        return R"({"type":"SkeletonAnimation","useUnscaledTime":true,"skeletonData":"Assets/ZIVAvav/Skeletons/)" +
               data + R"(.json"})";
    }
    // Gives the first loaded entity, or null while none is shown. That is enough here, as the
    // tests have one fish at a time.
    framework::Entity* Shown() const {
        auto all = entities->GetAllLoadedEntities();
        return all.empty() ? nullptr : all[0];
    }
};

TEST_F(SkeletonFishTest, AWorldSkeletonEndsTheFishWhenItsAnimationCompletesOnce) {
    WriteFish(World("Hop"));
    engine::Time::SetTimeScale(0.f); // the fish runs on real time
    int calls = 0;
    EntityExtension::ShowFishFoodEffect(
        entities, {}, [&] { ++calls; }, 0.05f);
    Step();
    ASSERT_NE(Shown(), nullptr);
    auto* skeleton = Shown()->GetGameObject()->GetComponentInChildren<kit::SkeletonAnimation>();
    ASSERT_NE(skeleton, nullptr);
    std::shared_ptr<kit::TrackEntry> entry = skeleton->GetAnimationState()->GetCurrent(0);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->AnimationName(), "animation");
    // A looping track would repeat the hop, while the fish has to end after a single pass.
    EXPECT_FALSE(entry->Loop());
    // The duration given, 0.05 s, is 3 frames and the animation 30. After 20 frames a timed wait
    // would have called back already.
    Step(20); // far past the duration given: the animation decides
    EXPECT_EQ(calls, 0);
    // Now 35 frames after the one that showed the fish, or about 0.58 s.
    Step(15); // past its 0.5 s
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(entities->GetAllLoadedEntities().empty());
    Step(60);
    EXPECT_EQ(calls, 1);
    engine::Time::SetTimeScale(1.f);
}

TEST_F(SkeletonFishTest, APooledFishStartsAgainFromItsSetUpPoseWithItsOtherTracksCleared) {
    WriteFish(World("Hop"));
    int calls = 0;
    EntityExtension::ShowFishFoodEffect(entities, {}, [&] { ++calls; });
    Step();
    engine::GameObject* first = Shown()->GetGameObject();
    auto* skeleton = first->GetComponentInChildren<kit::SkeletonAnimation>();
    // A looping track never ends on its own, so it's still set when the fish is hidden and has to
    // be cleared for the next use.
    skeleton->GetAnimationState()->SetAnimation(1, "animation", true); // something else on the fish
    Step(40);
    ASSERT_EQ(calls, 1);

    EntityExtension::ShowFishFoodEffect(entities, {}, [&] { ++calls; });
    Step();
    // The two checks below rest on this reuse; a new instance would have a clean skeleton anyway.
    ASSERT_EQ(Shown()->GetGameObject(), first); // the same instance, from the group's pool
    EXPECT_EQ(skeleton->GetAnimationState()->GetCurrent(1), nullptr);
    // The hop ends at y 40 and rises about 1.3 units a frame, so a value within 5 of zero means
    // that it has only just started again.
    EXPECT_NEAR(skeleton->GetSkeleton()->FindBone("fish")->y, 0.f, 5.f); // from the start of the hop
    Step(40);
    EXPECT_EQ(calls, 2);
}

TEST_F(SkeletonFishTest, AWorldSkeletonWithoutTheAnimationHandsOverToTheCanvasSkeleton) {
    // The world skeleton can be read but has only \"idle\", so it fails at the choice of animation
    // and not at loading.
    WriteFish(World("Still"), R"({"type":"SkeletonGraphic","skeletonData":"Assets/ZIVAvav/Skeletons/Hop.json"})");
    int calls = 0;
    EntityExtension::ShowFishFoodEffect(
        entities, {}, [&] { ++calls; }, 2.f);
    Step();
    // Falling back is a warning and not an error, and it's logged once for this fish.
    EXPECT_EQ(
        log.Count("ShowFishFoodEffect: 播放SkeletonAnimation失败: no animation 'animation'", engine::LogLevel::Warning),
        1);
    Step(40); // the canvas skeleton's 0.5 s, not the 2 s wait
    EXPECT_EQ(calls, 1);
}

TEST_F(SkeletonFishTest, AnUnreadableSkeletonAloneLeavesTheTimedWait) {
    log.ExpectError("the skeleton couldn't be read");
    // No Missing.json was written, and there is no canvas skeleton to turn to, so only the timed
    // wait is left.
    WriteFish(World("Missing"));
    int calls = 0;
    EntityExtension::ShowFishFoodEffect(
        entities, {}, [&] { ++calls; }, 0.2f);
    Step();
    EXPECT_EQ(log.Count("ShowFishFoodEffect: 播放SkeletonAnimation失败: skeleton data "
                        "'Assets/ZIVAvav/Skeletons/Missing.json' can not be read",
                        engine::LogLevel::Warning),
              1);
    // The wait of 0.2 s is 12 frames: 9 stay short of it and the next 5 go past it.
    Step(9);
    EXPECT_EQ(calls, 0);
    Step(5); // the 0.2 s wait
    EXPECT_EQ(calls, 1);
}

TEST_F(SkeletonFishTest, TheShippedFishPlaysItsSkeletonOnce) {
    // The fixture's fish stands in front of the shipped one, so its file has to go before the
    // shipped prefab can load.
    assets.Remove("Prefabs/Entity/Effect/Fish.prefab");
    // A prefab already read under this path could otherwise be used in place of the shipped one.
    engine::PrefabLoader::ClearCache();
    int calls = 0;
    EntityExtension::ShowFishFoodEffect(
        entities, {}, [&] { ++calls; }, 0.01f);
    Step();
    ASSERT_NE(Shown(), nullptr);
    auto* skeleton = Shown()->GetGameObject()->GetComponentInChildren<kit::SkeletonAnimation>();
    ASSERT_NE(skeleton, nullptr);
    ASSERT_NE(skeleton->GetAnimationState()->GetCurrent(0), nullptr);
    // The length is read from the animation, so the test still holds when the shipped fish is
    // given a longer or shorter one.
    const float length = skeleton->GetAnimationState()->GetCurrent(0)->Animation().Duration();
    // Keeps the frame count below above zero, since 0.1 s is 6 frames and 3 are taken off. It also
    // keeps the animation well clear of the 0.01 s wait.
    EXPECT_GT(length, 0.1f);
    // Stops about 3 frames before the end, and the next 6 go about 3 frames past it. For 1 s that
    // would be 57 and then 63 frames.
    Step(static_cast<int>(length * 60) - 3);
    EXPECT_EQ(calls, 0);
    Step(6);
    EXPECT_EQ(calls, 1);
}

TEST_F(EntityExtensionTest, CoinsForwardToTheUIHelpers) {
    std::vector<int> credited;
    // The list keeps one entry for each credit, so a single 15 shows that the amount is neither
    // split up nor paid twice.
    EntityExtension::ShowCoinEntities(entities, {0, 0, 0}, 15, -1, [&](int n) { credited.push_back(n); });
    EXPECT_EQ(credited, (std::vector<int>{15})); // no top bar here: at once
}

} // namespace
