// The scratch debris settings, applied once before the object's first frame.
#include <gtest/gtest.h>

#include "engine/assets/Serialization.h"
#include "engine/core/GameObject.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleSystemRenderer.h"
#include "engine/render/Shader.h"
#include "screens/lottery/LotteryTypes.h"
#include "screens/lottery/ScratchParticleSetup.h"
#include "support/TestSupport.h"

using engine::ParticleSystem;
using screens::ScratchParticleSetup;

namespace {

// Builds a debris object carrying a particle system, its renderer and the setup component, then
// steps frames to check which settings the setup writes and when. Debris() fills the three fixture
// pointers, which stay null until it runs, so a test that reads them has to call it first. The
// stored-fields test builds its own object instead and fills only the system pointer.
class ScratchParticleSetupTest : public testing_support::EngineTest {
protected:
    engine::GameObject* Debris() {
        auto* go = engine::GameObject::Create("Debris");
        system = go->AddComponent<ParticleSystem>();
        renderer = go->AddComponent<engine::ParticleSystemRenderer>();
        setup = go->AddComponent<ScratchParticleSetup>();
        return go;
    }
    ParticleSystem* system = nullptr;
    engine::ParticleSystemRenderer* renderer = nullptr;
    ScratchParticleSetup* setup = nullptr;
};

TEST_F(ScratchParticleSetupTest, ConfiguresTheSystemBeforeItsFirstFrame) {
    Debris();
    // Reading the old value here proves that the 30 below is written by the first frame and not
    // while the components are being added.
    EXPECT_EQ(system->main.maxParticles, 1000); // nothing until the object's first frame
    Step();
    EXPECT_EQ(system->main.maxParticles, 30);
    EXPECT_FLOAT_EQ(system->emission.rateOverTime.Evaluate(0.f, 0.f), 50.f);
    EXPECT_TRUE(system->shape.enabled);
    EXPECT_EQ(system->shape.shapeType, ParticleSystem::ShapeType::Cone);
    EXPECT_FLOAT_EQ(system->shape.angle, 25.f);
    EXPECT_FLOAT_EQ(system->shape.radius, 0.01f);
    EXPECT_EQ(renderer->SortingOrder(), 100);
    EXPECT_EQ(renderer->GetRenderMode(), engine::ParticleRenderMode::Billboard);
    EXPECT_EQ(&renderer->GetMaterial()->GetShader(), engine::Shader::Find("Sprites/Default"));

    const auto& size = system->sizeOverLifetime.size;
    EXPECT_TRUE(system->sizeOverLifetime.enabled);
    EXPECT_NEAR(size.Evaluate(0.f, 0.f), 2.f, 1e-5);
    EXPECT_NEAR(size.Evaluate(1.f, 0.f), 0.f, 1e-5);
    const auto& speed = system->velocityOverLifetime.speedModifier;
    EXPECT_NEAR(speed.Evaluate(0.f, 0.f), 2.f, 1e-5);
    EXPECT_NEAR(speed.Evaluate(1.f, 0.f), 1.4f, 1e-5);

    // Opaque for the first half of the life, gone at its end.
    EXPECT_NEAR(system->colorOverLifetime.color.Evaluate(0.4f).a, 1.f, 1e-5);
    EXPECT_NEAR(system->colorOverLifetime.color.Evaluate(1.f).a, 0.f, 1e-5);
    // The second argument picks a point in a two-value range: 0 gives the low end and 1 the high
    // end, so both limits are checked without a random draw.
    EXPECT_NEAR(system->main.startLifetime.Evaluate(0.f, 0.f), 0.3f, 1e-5);
    EXPECT_NEAR(system->main.startLifetime.Evaluate(0.f, 1.f), 0.5f, 1e-5);
    // The tolerance is ten times wider than above because floats near 180 lie about 1.5e-5 apart,
    // which is already more than 1e-5.
    EXPECT_NEAR(system->rotationOverLifetime.angularVelocity.Evaluate(0.f, 0.f), -180.f, 1e-4);
    EXPECT_NEAR(system->rotationOverLifetime.angularVelocity.Evaluate(0.f, 1.f), 180.f, 1e-4);
    EXPECT_EQ(system->main.simulationSpace, ParticleSystem::SimulationSpace::World);
    // It sets up and leaves the playing to the card.
    EXPECT_FALSE(system->IsPlaying());
    EXPECT_FALSE(system->main.playOnAwake);
}

TEST_F(ScratchParticleSetupTest, ALaterSortingOrderWins) {
    Debris();
    Step();
    // The setup has written 100 by now. If it wrote its settings again in a later frame, the three
    // steps below would bring the 100 back.
    renderer->SetSortingOrder(1000); // a card's open
    Step(3);
    EXPECT_EQ(renderer->SortingOrder(), 1000);
}

TEST_F(ScratchParticleSetupTest, StoredFieldsComeFromThePrefab) {
    screens::RegisterLotteryTypes();
    auto* go = engine::GameObject::Create("Debris");
    system = go->AddComponent<ParticleSystem>();
    // The component is looked up by its name, so the types have to be registered before this call.
    auto* c = engine::ComponentRegistry::AddTo(*go, "ScratchParticleSetup");
    ASSERT_NE(c, nullptr);
    engine::PrefabContext context(go);
    // The values are loaded before the first Step, because that is when the setup copies its
    // fields into the system. They differ from the 25 degrees and the rate of 50 in the first
    // test, so a setup that ignored them would fail.
    c->Deserialize(nlohmann::json::parse(R"({"coneAngle": 40, "emissionRate": 20, "lifetime": [1, 2]})"), context);
    Step();
    EXPECT_FLOAT_EQ(system->shape.angle, 40.f);
    EXPECT_FLOAT_EQ(system->emission.rateOverTime.Evaluate(0.f, 0.f), 20.f);
    EXPECT_NEAR(system->main.startLifetime.Evaluate(0.f, 1.f), 2.f, 1e-5);
}

TEST_F(ScratchParticleSetupTest, WithoutAParticleSystemNothingHappens) {
    auto* go = engine::GameObject::Create("Lonely");
    go->AddComponent<ScratchParticleSetup>();
    // The setup has to get through its first frame with no system to configure, and it must not
    // add one itself.
    Step(2);
    EXPECT_EQ(go->GetComponent<ParticleSystem>(), nullptr);
}

} // namespace
