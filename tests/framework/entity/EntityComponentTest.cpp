/*
 * Checks the life of an entity in EntityComponent: loading, showing, attaching, hiding, reuse and
 * shutdown. The logic classes write their callbacks to g_Trace, and the fixture writes the
 * component's events to heard, so a test can compare the exact order of both. Showing an entity
 * whose asset is not loaded takes several frames, which StepLoads() runs, while a pooled instance
 * is shown inside the call. The fixture builds the event, object pool and resource components
 * before the entity component and adds the "Effect" group that the shows use.
 */
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "engine/assets/Serialization.h"
#include "engine/core/GameObject.h"
#include "framework/core/FrameworkError.h"
#include "framework/entity/EntityComponent.h"
#include "framework/entity/EntityEvents.h"
#include "framework/entity/EntityLogic.h"
#include "framework/event/EventComponent.h"
#include "framework/objectpool/ObjectPoolComponent.h"
#include "framework/resource/ResourceComponent.h"
#include "support/FrameworkTestSupport.h"
#include "support/TestSupport.h"

using namespace framework;

namespace {

// Global because the component creates the logic objects itself, which leaves a test no chance to
// hand them a list. The fixture clears it before and after each test.
std::vector<std::string> g_Trace;

// Kind is a template argument so that one body yields distinct classes, which dynamic_cast and
// GetComponent can tell apart.
template <const char* Kind> class TraceLogic : public EntityLogic {
public:
    TraceLogic() = default;
    TraceLogic(const TraceLogic&) = default;
    void OnInit(const std::any& u) override {
        EntityLogic::OnInit(u);
        Note("init");
    }
    void OnShow(const std::any& u) override {
        EntityLogic::OnShow(u);
        Note("show");
    }
    void OnHide(bool shutdown, const std::any& u) override {
        EntityLogic::OnHide(shutdown, u);
        Note(shutdown ? "hide shutdown" : "hide");
    }
    // Writes to the trace like the other callbacks, so a recycle at an unexpected moment breaks
    // the exact comparisons.
    void OnRecycle() override { Note("recycle"); }
    void OnAttachTo(EntityLogic* parent, engine::Transform* t, const std::any& u) override {
        EntityLogic::OnAttachTo(parent, t, u);
        Note("attach to " + parent->GetName());
    }
    void OnDetachFrom(EntityLogic* parent, const std::any& u) override {
        EntityLogic::OnDetachFrom(parent, u);
        Note("detach from " + parent->GetName());
    }
    // Counted instead of traced, since the number of frames a load takes varies and would make the
    // trace unpredictable.
    void OnUpdate(float, float) override { ++updates; }
    // Entries read "plain 41 init": the kind, the entity id, then the event.
    void Note(const std::string& what) {
        g_Trace.push_back(std::string(Kind) + " " + std::to_string(GetEntity()->Id()) + " " + what);
    }
    int updates = 0;
};
// Named arrays are needed here, as a string literal cannot be a template argument for a const
// char* parameter.
constexpr char kPlain[] = "plain";
constexpr char kBillboard[] = "billboard";
using PlainLogic = TraceLogic<kPlain>;
using BillboardLogic = TraceLogic<kBillboard>;

constexpr const char* kFish = "Assets/ZIVAvav/Entity/Fish.prefab";
constexpr const char* kCat = "Assets/ZIVAvav/Entity/Cat.prefab";

class EntityComponentTest : public testing_support::EngineTest {
protected:
    EntityComponentTest() {
        g_Trace.clear();
        // Registration is what lets ByName() find this class. PlainLogic is only used as a
        // template argument and is not registered here.
        engine::ComponentRegistry::Register<BillboardLogic>("BillboardLogic");
        // Prefabs cached by an earlier test must not stand in for the files written below.
        engine::PrefabLoader::ClearCache();
        assets.Write("Entity/Fish.prefab", R"({"name":"Fish","children":[{"name":"Fin"}]})");
        assets.Write("Entity/Cat.prefab", R"({"name":"Cat","children":[{"name":"Paw"}]})");
        root = framework_test::MakeRoot();
        events = framework_test::AddOnChild<EventComponent>(root, "Event");
        framework_test::AddOnChild<ObjectPoolComponent>(root, "ObjectPool");
        framework_test::AddOnChild<ResourceComponent>(root, "Resource");
        entities = framework_test::AddOnChild<EntityComponent>(root, "Entity");
        entities->AddEntityGroup("Effect", 30, 32, 30, 0);
        events->Subscribe(
            ShowEntitySuccessEventArgs::EventId(), EventHandler([this](const void*, const GameEventArgs& e) {
                heard.push_back("shown " + std::to_string(static_cast<const ShowEntitySuccessEventArgs&>(e).EntityId));
            }));
        events->Subscribe(ShowEntityFailureEventArgs::EventId(),
                          EventHandler([this](const void*, const GameEventArgs& e) {
                              auto& f = static_cast<const ShowEntityFailureEventArgs&>(e);
                              // A load given up by hiding and a load that went wrong arrive as the
                              // same event, and only the Cancelled flag separates them.
                              heard.push_back((f.Cancelled ? "cancelled " : "failed ") + std::to_string(f.EntityId));
                          }));
        events->Subscribe(
            HideEntityCompleteEventArgs::EventId(), EventHandler([this](const void*, const GameEventArgs& e) {
                heard.push_back("hidden " +
                                std::to_string(static_cast<const HideEntityCompleteEventArgs&>(e).EntityId));
            }));
        Step();
    }
    ~EntityComponentTest() override {
        g_Trace.clear();
        engine::PrefabLoader::ClearCache();
    }

    // Two frames, then as many more as the loads still need: the resource component serves its
    // queue within a time budget, so a busy machine spreads the loads over more frames.
    void StepLoads() {
        Step(2);
        // The limit of 120 frames makes a load that never ends fail the test's checks instead of
        // hanging the run.
        for (int i = 0; i < 120 && !entities->GetAllLoadingEntityIds().empty(); ++i) Step();
    }

    framework_test::TempAssetRoot assets;
    engine::GameObject* root = nullptr;
    EventComponent* events = nullptr;
    EntityComponent* entities = nullptr;
    std::vector<std::string> heard;
};

TEST_F(EntityComponentTest, AnEntityShowsUnderTheCallersIdOnceItsAssetHasLoaded) {
    entities->ShowEntity<PlainLogic>(41, kFish, "Effect");
    // While its asset loads, an id counts as loading but not yet as an entity.
    EXPECT_TRUE(entities->IsLoadingEntity(41));
    EXPECT_FALSE(entities->HasEntity(41));
    StepLoads();
    ASSERT_TRUE(entities->HasEntity(41));
    Entity* fish = entities->GetEntity(41);
    EXPECT_EQ(fish->EntityAssetName(), kFish);
    EXPECT_EQ(fish->GetEntityGroup()->Name(), "Effect");
    EXPECT_NE(dynamic_cast<PlainLogic*>(fish->Logic()), nullptr);
    EXPECT_EQ(fish->Handle()->GetTransform()->GetParent()->GetName(), "Entity Group - Effect");
    EXPECT_EQ(g_Trace, (std::vector<std::string>{"plain 41 init", "plain 41 show"}));
    EXPECT_EQ(heard, (std::vector<std::string>{"shown 41"}));
    // StepLoads() runs a varying number of frames, so the count is measured from here: three more
    // steps must give exactly three more updates.
    int before = static_cast<PlainLogic*>(fish->Logic())->updates;
    Step(3);
    EXPECT_EQ(static_cast<PlainLogic*>(fish->Logic())->updates, before + 3);
}

TEST_F(EntityComponentTest, AHiddenInstanceComesBackWithTheLogicOfTheNextShow) {
    entities->ShowEntity<PlainLogic>(1, kFish, "Effect");
    StepLoads();
    // Kept to show later that the second entity uses the very same object and not a new copy.
    engine::GameObject* instance = entities->GetEntity(1)->Handle();
    entities->HideEntity(1);
    EXPECT_FALSE(instance->ActiveSelf());
    Step();
    // Drops the calls of the first show and its hide, so that only those of the second show are
    // compared.
    g_Trace.clear();
    // Shown at once from the pool, by a logic class named at run time.
    EntityLogicType byName = EntityLogicType::ByName("BillboardLogic");
    ASSERT_TRUE(byName);
    entities->ShowEntity(2, byName, kFish, "Effect");
    // No frame passes between the show and this check: an instance from the pool needs no loading.
    ASSERT_TRUE(entities->HasEntity(2));
    EXPECT_EQ(entities->GetEntity(2)->Handle(), instance);
    EXPECT_NE(dynamic_cast<BillboardLogic*>(entities->GetEntity(2)->Logic()), nullptr);
    EXPECT_EQ(g_Trace, (std::vector<std::string>{"billboard 2 init", "billboard 2 show"}));
    Step();
    // Looked for only after a further frame. Both logic classes may not stay on the reused object.
    EXPECT_EQ(instance->GetComponent<PlainLogic>(), nullptr); // the old logic went
}

TEST_F(EntityComponentTest, OnlyEntityLogicClassesCanBeNamed) {
    // The returned type tests false when the name does not lead to an entity logic class, so
    // callers must check it before showing.
    EXPECT_FALSE(EntityLogicType::ByName("Image"));
    EXPECT_FALSE(EntityLogicType::ByName("NoSuchLogic"));
}

TEST_F(EntityComponentTest, AnEntityHiddenWhileLoadingNeverShows) {
    entities->ShowEntity<PlainLogic>(5, kFish, "Effect");
    entities->HideEntity(5);
    EXPECT_FALSE(entities->IsLoadingEntity(5));
    // A fixed number of frames is used because the id is no longer loading, and StepLoads() would
    // stop after two.
    Step(4);
    EXPECT_FALSE(entities->HasEntity(5));
    // No logic callback may run at all, not even init.
    EXPECT_TRUE(g_Trace.empty());
    EXPECT_EQ(heard, (std::vector<std::string>{"cancelled 5"}));
}

TEST_F(EntityComponentTest, HidingAParentHidesItsChildrenFirst) {
    entities->ShowEntity<PlainLogic>(1, kCat, "Effect");
    entities->ShowEntity<PlainLogic>(2, kFish, "Effect");
    StepLoads();
    // The third argument picks the transform inside the parent that the child hangs under, here
    // the "Paw" child of the cat prefab.
    entities->AttachEntity(2, 1, entities->GetEntity(1)->Handle()->GetTransform()->Find("Paw"));
    EXPECT_EQ(entities->GetParentEntity(2), entities->GetEntity(1));
    EXPECT_EQ(entities->GetEntity(2)->Handle()->GetTransform()->GetParent()->GetName(), "Paw");
    // Entity 2 already hangs under 1, so this would close a loop.
    EXPECT_THROW(entities->AttachEntity(1, 2), FrameworkError); // under its own child
    g_Trace.clear();
    heard.clear();
    entities->HideEntity(1);
    // The child is detached and hidden before its parent, so its logic can still ask the parent
    // for its name while detaching.
    EXPECT_EQ(g_Trace, (std::vector<std::string>{"plain 2 detach from Cat", "plain 2 hide", "plain 1 hide"}));
    StepLoads();
    // The completion events follow the same order, child before parent.
    EXPECT_EQ(heard, (std::vector<std::string>{"hidden 2", "hidden 1"}));
    EXPECT_FALSE(entities->HasEntity(2));
}

TEST_F(EntityComponentTest, BadShowsAndHidesThrowTheFrameworkError) {
    entities->ShowEntity<PlainLogic>(1, kFish, "Effect");
    // Id 1 is still loading here and is already shown at the last check below; it is taken in both
    // states.
    EXPECT_THROW(entities->ShowEntity<PlainLogic>(1, kFish, "Effect"), FrameworkError);
    EXPECT_THROW(entities->ShowEntity<PlainLogic>(2, kFish, "Nowhere"), FrameworkError);
    EXPECT_THROW(entities->HideEntity(99), FrameworkError);
    StepLoads();
    EXPECT_THROW(entities->ShowEntity<PlainLogic>(1, kFish, "Effect"), FrameworkError);
}

TEST_F(EntityComponentTest, AMissingAssetReportsAFailure) {
    entities->ShowEntity<PlainLogic>(3, "Assets/ZIVAvav/Entity/Gone.prefab", "Effect");
    StepLoads();
    // The show itself does not throw for a missing asset. The failure comes later as an event,
    // without the cancelled flag, and the id stops loading.
    EXPECT_EQ(heard, (std::vector<std::string>{"failed 3"}));
    EXPECT_FALSE(entities->IsLoadingEntity(3));
}

TEST_F(EntityComponentTest, ShuttingDownHidesShownEntitiesWithTheShutdownFlag) {
    entities->ShowEntity<PlainLogic>(1, kFish, "Effect");
    StepLoads();
    g_Trace.clear();
    // Destroying the root takes the entity component down while entity 1 is still shown. Its logic
    // must get one hide with the shutdown flag set, and no recycle.
    engine::GameObject::Destroy(root);
    Step();
    EXPECT_EQ(g_Trace, (std::vector<std::string>{"plain 1 hide shutdown"}));
}

} // namespace
