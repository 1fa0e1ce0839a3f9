/*
 * Checks how billboard texts turn to the camera and how particle effects sort and hide themselves.
 * The facing rule is tried through shown entities with a real camera and by calling FaceCamera
 * with plain vectors. Particle effects take their life and sort layer from the show parameters.
 * The last test also makes sure that a timer from one show can't end a later one.
 */
#include <gtest/gtest.h>

#include "engine/assets/Serialization.h"
#include "engine/particles/ParticleSystemRenderer.h"
#include "engine/world/Camera.h"
#include "playfield/camera/CameraController.h"
#include "playfield/effects/EffectEntities.h"
#include "support/PlayfieldTestSupport.h"

using engine::Quaternion;
using engine::Vector3;
using playfield::PivotAxis;
using shell::EntityParams;

namespace {

class EffectEntitiesTest : public playfield_test::PlayfieldTest {
protected:
    EffectEntitiesTest() {
        assets.Write("Prefabs/Entity/Effect/Sparks.prefab",
                     R"({"name":"Sparks","children":[
                         {"name":"A","components":[{"type":"ParticleSystem"},{"type":"ParticleSystemRenderer"}]},
                         {"name":"B","active":false,"components":[{"type":"ParticleSystem"},{"type":"ParticleSystemRenderer"}]}]})");
    }
    // The angles are set before the controller is added, and the step lets it start, so Instance
    // is ready when a test reads the camera.
    void BuildCamera(Vector3 euler) {
        auto* cam = engine::GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->GetTransform()->SetPosition({0, 0, -10});
        cam->GetTransform()->SetEulerAngles(euler);
        cam->AddComponent<engine::Camera>();
        cam->AddComponent<playfield::CameraController>();
        Step();
    }
    // Degrees between two non-zero directions of any length. The clamp guards acos: rounding can
    // lift the dot product of two unit vectors just above 1, which would give NaN. At a right
    // angle the dot is 0, acos gives 1.5708 and the result is 90.
    static float Angle(Vector3 a, Vector3 b) {
        return std::acos(std::clamp(Vector3::Dot(a.Normalized(), b.Normalized()), -1.f, 1.f)) * 57.29578f;
    }
};

TEST_F(EffectEntitiesTest, AFreeRisingTextFacesTheCameraFullyAndAYTextOnlyTurnsAboutItsUp) {
    BuildCamera({20, 30, 0});
    const engine::Transform* cam = playfield::CameraController::Instance()->GetTransform();
    EntityParams* bag = EntityParams::Create(Vector3{1, -0.6f, 0}, Vector3{}, Vector3::One());
    auto* free = Show<playfield::BillboardEntity>("Effect/MoneyText", bag);
    ASSERT_NE(free, nullptr);
    EXPECT_EQ(free->pivotAxis, PivotAxis::Free);
    Step();
    EXPECT_LT(Angle(free->GetTransform()->Forward(), cam->Forward()), 0.5f);
    EXPECT_LT(Angle(free->GetTransform()->Up(), cam->Up()), 0.5f);

    EntityParams* ybag = EntityParams::Create(Vector3{2, 0, 0}, Vector3{}, Vector3::One());
    ybag->Set<int32_t>("Axis", static_cast<int32_t>(PivotAxis::Y));
    auto* upright = Show<playfield::BillboardEntity>("Effect/MoneyText", ybag);
    ASSERT_NE(upright, nullptr);
    Step();
    EXPECT_LT(Angle(upright->GetTransform()->Up(), {0, 1, 0}), 0.5f) << "it stays upright";
    Vector3 flat = cam->Forward();
    // Dropping y removes the 20-degree tilt and leaves the 30-degree turn, the direction an
    // upright text can reach.
    flat.y = 0;
    EXPECT_LT(Angle(upright->GetTransform()->Forward(), flat), 0.5f) << "and turns towards the camera";
}

TEST_F(EffectEntitiesTest, TheFacingRulesByAxis) {
    auto* g = engine::GameObject::Create("Probe");
    engine::Transform& t = *g->GetTransform();
    // The direction leans sideways as well as down, so a free facing would swing the right axis
    // and fail the X check.
    const Vector3 f = Vector3{0.3f, -0.4f, 1}.Normalized(), u = {0, 1, 0};
    Quaternion q = playfield::FaceCamera(t, f, u, PivotAxis::X);
    EXPECT_LT(Angle(q * Vector3::Right(), {1, 0, 0}), 0.5f) << "X keeps its right axis";
    q = playfield::FaceCamera(t, f, u, static_cast<PivotAxis>(7));
    EXPECT_LT(Angle(q * Vector3::Forward(), f), 0.5f) << "an unknown axis is free";
}

TEST_F(EffectEntitiesTest, AParticleEffectSortsItsSystemsAndHidesAfterItsLife) {
    EntityParams* bag = EntityParams::Create(Vector3{});
    bag->Set("LifeTime", shell::VarFloat(1.f));
    bag->Set<int32_t>("SortLayer", 1010);
    auto* sparks = Show<playfield::ParticleEntity>("Effect/Sparks", bag);
    ASSERT_NE(sparks, nullptr);
    for (auto* r : sparks->GetGameObject()->GetComponentsInChildren<engine::ParticleSystemRenderer>(true))
        EXPECT_EQ(r->SortingOrder(), 1010) << "inactive ones too";
    EXPECT_TRUE(sparks->autoHide);
    // Fifty frames are about 0.83 seconds of a life of 1, and 65 are about 1.08, so the effect
    // must go between the two checks.
    Step(50);
    EXPECT_TRUE(entities->HasEntity(sparks->Id()));
    Step(15);
    EXPECT_FALSE(entities->HasEntity(sparks->Id()));
}

TEST_F(EffectEntitiesTest, AParticleEffectWithoutALifeStaysUntilHidden) {
    EntityParams* bag = EntityParams::Create(Vector3{});
    bag->Set("LifeTime", shell::VarFloat(0.f));
    auto* sparks = Show<playfield::ParticleEntity>("Effect/Sparks", bag);
    ASSERT_NE(sparks, nullptr);
    EXPECT_FALSE(sparks->autoHide);
    // Five seconds of frames show that a life of 0 means no limit and not an instant end.
    Step(300);
    EXPECT_TRUE(entities->HasEntity(sparks->Id()));

    // Shown again before an earlier life ran out, the old timer can't hide the new show.
    shell::EntityExtension::HideEntitySafe(entities, sparks);
    EntityParams* shortLife = EntityParams::Create(Vector3{});
    shortLife->Set("LifeTime", shell::VarFloat(0.5f));
    auto* first = Show<playfield::ParticleEntity>("Effect/Sparks", shortLife);
    shell::EntityExtension::HideEntitySafe(entities, first);
    // Lets the hidden instance return to the pool, so that the next show can reuse it.
    Step();
    EntityParams* longLife = EntityParams::Create(Vector3{});
    longLife->Set("LifeTime", shell::VarFloat(3.f));
    auto* second = Show<playfield::ParticleEntity>("Effect/Sparks", longLife);
    // One second is past the first show's 0.5 and short of the second's 3, so a leftover timer
    // would have hidden the effect by now.
    Step(60);
    EXPECT_TRUE(entities->HasEntity(second->Id()));
}

} // namespace
