/*
 * Follows an entity and its parameter bag from show to hide: what reaches the transform, when the
 * callbacks run and when the bag returns to its pool. The entity holds the bag while shown and
 * gives it up on hide, even when the whole entity component is destroyed. Entities are pooled as
 * well, so values that a show leaves unset carry over from the one before. Tests that look up a
 * bag's variables after the hide note its id beforehand.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/Serialization.h"
#include "engine/world/SpriteRenderer.h"
#include "framework/reference/ReferencePool.h"
#include "playfield/entity/EntityBase.h"
#include "shell/params/VariablePoolComponent.h"
#include "support/PlayfieldTestSupport.h"

using engine::Vector3;
using shell::EntityParams;

namespace {

// An entity of the base alone, noting what its callbacks saw.
class ProbeEntity : public playfield::EntityBase {
public:
    // Declaring the copy constructor takes away the implicit default one, so both are written out.
    ProbeEntity() = default;
    ProbeEntity(const ProbeEntity&) = default;
};

class EntityBaseTest : public playfield_test::PlayfieldTest {
protected:
    EntityBaseTest() {
        engine::ComponentRegistry::Register<ProbeEntity>("ProbeEntity");
        // The asset's layer 3 differs from the 0 that a bag sets below, so a kept layer can be
        // told from an applied one.
        assets.Write("Prefabs/Entity/Probe.prefab", R"({"name":"Probe","layer":3})");
        assets.Write("Prefabs/Entity/Parent.prefab", R"({"name":"Parent","children":[{"name":"Hand"}]})");
    }
    ProbeEntity* ShowProbe(EntityParams* bag) { return Show<ProbeEntity>("Probe", bag); }
    // Allows a thousandth of difference, since angles read back from a rotation carry rounding.
    static void ExpectNear(Vector3 a, Vector3 b) {
        EXPECT_NEAR(a.x, b.x, 1e-3f);
        EXPECT_NEAR(a.y, b.y, 1e-3f);
        EXPECT_NEAR(a.z, b.z, 1e-3f);
    }
};

TEST_F(EntityBaseTest, TheShowAppliesPositionRotationScaleAndLayerBeforeTheShowCallback) {
    EntityParams* bag = EntityParams::Create(Vector3{1, 2, 3}, Vector3{0, 0, 30}, Vector3{0.2f, 0.2f, 0.2f});
    bag->gameObjectLayer = 0;
    bag->localPosition = Vector3{9, 9, 9};     // carried only
    bag->localEulerAngles = Vector3{0, 0, 90}; // carried only
    std::vector<std::string> seen;
    // The checks run inside the callback to prove that the values are in place by then. The entry
    // in seen proves that it ran exactly once; without it, skipped checks would go unnoticed.
    bag->OnShowCallback = [&](framework::EntityLogic* logic) {
        engine::Transform* t = logic->GetTransform();
        ExpectNear(t->GetPosition(), {1, 2, 3});
        ExpectNear(t->GetEulerAngles(), {0, 0, 30});
        ExpectNear(t->GetLocalScale(), {0.2f, 0.2f, 0.2f});
        seen.push_back("show at layer " + std::to_string(logic->GetGameObject()->Layer()));
    };
    const int id = bag->Id();
    ProbeEntity* probe = ShowProbe(bag);
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->Id(), id);
    EXPECT_EQ(probe->Params(), bag);
    EXPECT_EQ(seen, std::vector<std::string>{"show at layer 0"});
    ExpectNear(probe->GetTransform()->GetPosition(), {1, 2, 3}); // not the carried local position
    ExpectNear(probe->GetTransform()->GetEulerAngles(), {0, 0, 30});
}

TEST_F(EntityBaseTest, WithoutItsBagTheShowLogsTheErrorAndAppliesNothing) {
    log.ExpectError(playfield::EntityBase::kMissingParamsError);
    // Asks the entity component directly, because the fixture's Show is the way that hands over a
    // bag.
    entities->ShowEntity<ProbeEntity>(4242, "Assets/ZIVAvav/Prefabs/Entity/Probe.prefab", "Item");
    Step();
    auto* probe = shell::EntityExtension::GetEntity<ProbeEntity>(entities, 4242);
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->Params(), nullptr);
    EXPECT_EQ(probe->Id(), 4242);
    // Once at init, once at show.
    EXPECT_EQ(log.Count(playfield::EntityBase::kMissingParamsError, engine::LogLevel::Error), 2);
    ExpectNear(probe->GetTransform()->GetPosition(), {0, 0, 0});
}

TEST_F(EntityBaseTest, AReusedInstanceKeepsWhatAShowLeavesUnsetAndLayerMinusOneKeepsTheLayer) {
    ProbeEntity* probe = ShowProbe(EntityParams::Create(Vector3{4, -1, 0}, Vector3{0, 0, 45}, Vector3{2, 2, 2}));
    ASSERT_NE(probe, nullptr);
    engine::GameObject* object = probe->GetGameObject();
    EXPECT_EQ(object->Layer(), 3); // the asset's
    shell::EntityExtension::HideEntitySafe(entities, probe);
    Step(); // recycled into the group's pool

    // A bag made without arguments has no position, angles or scale, and its layer is -1. The
    // pooled instance therefore keeps (4, -1, 0), 45 degrees, scale 2 and layer 3.
    ProbeEntity* again = ShowProbe(EntityParams::Create());
    ASSERT_EQ(again, probe) << "the pooled instance comes back";
    ExpectNear(again->GetTransform()->GetPosition(), {4, -1, 0});
    ExpectNear(again->GetTransform()->GetEulerAngles(), {0, 0, 45});
    ExpectNear(again->GetTransform()->GetLocalScale(), {2, 2, 2});
    EXPECT_EQ(object->Layer(), 3);
}

TEST_F(EntityBaseTest, TheHideCallbackRunsFirstThenTheBagGoesBackEmptyAndIsForgotten) {
    EntityParams* bag = EntityParams::Create(Vector3{1, 1, 0});
    bag->Set<int32_t>("SortingOrder", 7);
    bool wasVisible = false;
    // Visibility has to be read inside the callback, as after the hide it would no longer show
    // which came first.
    bag->OnHideCallback = [&](framework::EntityLogic* logic) { wasVisible = logic->Visible(); };
    const int id = bag->Id();
    ProbeEntity* probe = ShowProbe(bag);
    ASSERT_NE(probe, nullptr);
    ASSERT_TRUE(pool->HasVariable(id, "SortingOrder"));

    shell::EntityExtension::HideEntitySafe(entities, probe);
    EXPECT_TRUE(wasVisible) << "the hide callback runs before the framework hides the object";
    EXPECT_EQ(probe->Params(), nullptr);
    EXPECT_FALSE(framework::ReferencePool::IsInUse(bag));
    // Counted by the id noted earlier, because the bag has been released and may be handed out
    // again.
    EXPECT_EQ(pool->VariableCount(id), 0u);

    // The same pooled bag, acquired again, carries nothing of its last life.
    EntityParams* next = EntityParams::Create();
    // Getting the same object back gives the checks below their meaning: they look at a reused bag
    // and not at a new one.
    EXPECT_EQ(next, bag);
    EXPECT_FALSE(next->position || next->eulerAngles || next->localScale || next->localPosition ||
                 next->localEulerAngles);
    EXPECT_EQ(next->gameObjectLayer, -1);
    EXPECT_FALSE(next->OnHideCallback);
    EXPECT_FALSE(next->Has("SortingOrder"));
    // This bag was not given to a show, so no hide will return it and the test has to.
    framework::ReferencePool::Release(next);
}

TEST_F(EntityBaseTest, AHideAtShutdownStillFreesTheBag) {
    EntityParams* bag = EntityParams::Create(Vector3{1, 1, 0});
    bag->Set<int32_t>("SortingOrder", 3);
    const int id = bag->Id();
    int hides = 0;
    bag->OnHideCallback = [&](framework::EntityLogic*) { ++hides; };
    ProbeEntity* probe = ShowProbe(bag);
    ASSERT_NE(probe, nullptr);
    // The whole entity component goes, as when the framework shuts down or restarts.
    engine::GameObject::DestroyImmediate(entities->GetGameObject());
    // One call, not two: the destruction must run the hide once. From here on the test reads
    // nothing through probe.
    EXPECT_EQ(hides, 1);
    EXPECT_FALSE(framework::ReferencePool::IsInUse(bag)) << "nothing else would ever free it";
    EXPECT_EQ(pool->VariableCount(id), 0u);
}

TEST_F(EntityBaseTest, AnEntityIsAttachedOnlyToAShownEntity) {
    ProbeEntity* parent = Show<ProbeEntity>("Parent", EntityParams::Create(Vector3{5, 0, 0}));
    ASSERT_NE(parent, nullptr);
    EntityParams* bag = EntityParams::Create(Vector3{6, 0, 0});
    // AttchToEntity gives the parent entity and ParentTransform the place in its hierarchy, here
    // the child Hand. The two links are checked separately below.
    bag->AttchToEntity = parent->GetEntity();
    bag->ParentTransform = parent->GetTransform()->Find("Hand");
    ProbeEntity* child = ShowProbe(bag);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(entities->GetParentEntity(child->Id()), parent->GetEntity());
    EXPECT_EQ(child->GetTransform()->GetParent(), parent->GetTransform()->Find("Hand"));

    // A parent that has gone since is ignored.
    shell::EntityExtension::HideEntitySafe(entities, parent);
    Step();
    EntityParams* late = EntityParams::Create();
    // The bag carries the entity of a parent that is already hidden, so the show has to find out
    // whether it is still shown before attaching.
    late->AttchToEntity = parent->GetEntity();
    ProbeEntity* orphan = ShowProbe(late);
    ASSERT_NE(orphan, nullptr);
    EXPECT_EQ(entities->GetParentEntity(orphan->Id()), nullptr);
}

} // namespace
