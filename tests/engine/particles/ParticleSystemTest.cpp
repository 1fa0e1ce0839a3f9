/*
 * Drives particle systems through frames or by hand and checks how many particles live, where they
 * are and what gets drawn. A system emits from its rate, its bursts or a direct Emit call, then
 * ages and moves its particles as time advances. Step runs whole frames for everything in the
 * scene, while Simulate advances one system by a given time. Most tests start from a silent system
 * with fixed values, so that each particle counted comes from what the test itself switched on.
 * The renderer reads the living particles and adds quads to a draw list.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <map>

#include "engine/assets/Serialization.h"
#include "engine/core/GameObject.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleSystemRenderer.h"
#include "support/TestSupport.h"

using namespace engine;
using testing_support::EngineTest;

namespace {
// A stopped system with no emission of its own, fixed lifetimes and sizes.
ParticleSystem* MakeSystem(const char* name = "fx", Transform* parent = nullptr) {
    // Speed 0 keeps particles where they were born, and life 1 makes their age in seconds equal to
    // the fraction of life used up, which the curve tests count on. Play on awake is off, so
    // nothing runs until a test calls Play or Emit. The fixed seed makes random counts and
    // directions repeat from run to run.
    GameObject* g = GameObject::Create(name, parent);
    auto* ps = g->AddComponent<ParticleSystem>();
    ps->main.playOnAwake = false;
    ps->main.startLifetime = 1.f;
    ps->main.startSpeed = 0.f;
    ps->main.startSize = 1.f;
    ps->emission.rateOverTime = 0.f;
    ps->SetRandomSeed(7);
    return ps;
}

// With the identity matrix one world unit is one pixel, so vertex positions can be checked against
// world coordinates directly.
RenderView PixelView() {
    RenderView v;
    v.worldToScreen = Matrix4x4::Identity();
    v.viewport = {0, 0, 1920, 1080};
    return v;
}

using ParticleSystemTest = EngineTest;
} // namespace

// The times are picked so that only one burst is alive at each check. At 0.1 s it is the first
// burst, dead by about 0.3 s. At 0.6 s it is the second, born at 0.5 s and gone by about 0.8 s. At
// 1.1 s the loop has started over at 1.0 s and the first burst is back.
TEST_F(ParticleSystemTest, BurstsEmitBetweenMinAndMaxOncePerCycle) {
    auto* ps = MakeSystem();
    ps->main.duration = 1.f;
    ps->main.loop = true;
    ps->main.startLifetime = 0.3f;
    ps->emission.bursts = {{0.f, 3, 5}, {0.5f, 10, 10}};
    ps->Play();
    Step(1, 0.1);
    int first = ps->ParticleCount();
    EXPECT_GE(first, 3);
    EXPECT_LE(first, 5);
    Step(5, 0.1); // 0.6 s: the first burst died, the second is alive
    EXPECT_EQ(ps->ParticleCount(), 10);
    Step(5, 0.1); // the next cycle fires the first burst again
    EXPECT_GE(ps->ParticleCount(), 3);
    EXPECT_LE(ps->ParticleCount(), 5);
}

TEST_F(ParticleSystemTest, BurstCountsAreUniform) {
    // Chi-squared over 4000 bursts of 2..5: four equally likely counts, 3 degrees of freedom.
    auto* ps = MakeSystem();
    ps->emission.bursts = {{0.f, 2, 5}};
    ps->main.maxParticles = 100;
    std::map<int, int> counts;
    const int n = 4000;
    // Clear and Stop bring the system back to its start, so Play reaches the burst at time 0
    // again, and Simulate(0) fires it without ageing anything. The random stream must run on
    // across these restarts. If Play seeded it afresh, all bursts would have the same size and the
    // check for four different counts would fail.
    for (int i = 0; i < n; ++i) {
        ps->Clear();
        ps->Stop();
        ps->Play();
        ps->Simulate(0.f);
        counts[ps->ParticleCount()]++;
    }
    // The sum below only visits counts that did occur, so a missing one would go unnoticed without
    // this check.
    ASSERT_EQ(counts.size(), 4u);
    double chi2 = 0;
    for (auto& [k, c] : counts) {
        EXPECT_GE(k, 2);
        EXPECT_LE(k, 5);
        // A thousand bursts are expected for each count. A count seen 1050 times, for example,
        // adds 50 * 50 / 1000 = 2.5 to the sum.
        double e = n / 4.0;
        chi2 += (c - e) * (c - e) / e;
    }
    EXPECT_LT(chi2, 16.27); // p = 0.001
}

TEST_F(ParticleSystemTest, RateOverTimeAndTheCap) {
    auto* ps = MakeSystem();
    ps->emission.rateOverTime = 50.f;
    // Longer than the two seconds simulated, so no particle dies and the count shows emission
    // alone.
    ps->main.startLifetime = 10.f;
    ps->Play();
    Step(10, 0.1);
    EXPECT_NEAR(ps->ParticleCount(), 50, 1);
    // The cap can change while the system runs. Another second at 50 per second would bring about
    // 100 particles, yet the count stops at 60, and a direct Emit is held to the same limit.
    ps->main.maxParticles = 60;
    Step(10, 0.1);
    EXPECT_EQ(ps->ParticleCount(), 60);
    ps->Emit(5);
    EXPECT_EQ(ps->ParticleCount(), 60);
}

// Playing outlasts emitting. At 0.5 s emission ends, but particles born in the last 0.4 s are
// still alive, so IsPlaying stays true. The last of them is gone by about 0.9 s, before the second
// check at 1.0 s.
TEST_F(ParticleSystemTest, NonLoopingSystemStopsEmittingAfterItsDurationThenComesToRest) {
    auto* ps = MakeSystem();
    ps->main.loop = false;
    ps->main.duration = 0.5f;
    ps->main.startLifetime = 0.4f;
    ps->emission.rateOverTime = 20.f;
    ps->Play();
    Step(5, 0.1);
    EXPECT_FALSE(ps->IsEmitting());
    EXPECT_TRUE(ps->IsPlaying());
    int alive = ps->ParticleCount();
    EXPECT_GT(alive, 0);
    Step(5, 0.1);
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_FALSE(ps->IsPlaying());
    EXPECT_FALSE(ps->IsAlive());
}

TEST_F(ParticleSystemTest, StopLetsParticlesFinishAndStopAndClearRemovesThemWithChildren) {
    auto* parent = MakeSystem("parent");
    auto* child = MakeSystem("child", parent->GetTransform());
    parent->emission.rateOverTime = 100.f;
    child->emission.rateOverTime = 100.f;
    parent->Play(); // the child too
    Step(3, 0.1);
    EXPECT_TRUE(child->IsEmitting());
    EXPECT_GT(child->ParticleCount(), 0);
    // By default Stop reaches the children and only ends emission. The count stays the same over
    // the next frame because the oldest particle is at most 0.4 s into its life of 1 s.
    parent->Stop();
    EXPECT_FALSE(child->IsEmitting());
    int before = child->ParticleCount();
    Step(1, 0.1);
    EXPECT_EQ(child->ParticleCount(), before);
    parent->Stop(true, ParticleSystem::StopBehavior::StopEmittingAndClear);
    EXPECT_EQ(parent->ParticleCount(), 0);
    EXPECT_EQ(child->ParticleCount(), 0);
    // Emit works on a stopped system too. Clear(false) then leaves the child alone, so its three
    // particles survive.
    child->Emit(3);
    parent->Clear(false);
    EXPECT_EQ(child->ParticleCount(), 3);
}

TEST_F(ParticleSystemTest, PlayOnAwakeStartsAtTheFirstFrameUnlessStoppedFirst) {
    GameObject* g = GameObject::Create("auto");
    // Added directly rather than through MakeSystem, because play on awake has to keep its default
    // here. The rate is set to 0 so that only the burst of four is counted.
    auto* ps = g->AddComponent<ParticleSystem>();
    ps->emission.rateOverTime = 0.f;
    ps->emission.bursts = {{0.f, 4, 4}};
    Step();
    EXPECT_EQ(ps->ParticleCount(), 4);
    GameObject* h = GameObject::Create("stopped");
    auto* quiet = h->AddComponent<ParticleSystem>();
    quiet->emission.bursts = {{0.f, 4, 4}};
    // Comes before the first frame, so it cancels the automatic start, and the burst as well as
    // the default rate stay silent.
    quiet->Stop(true, ParticleSystem::StopBehavior::StopEmittingAndClear);
    Step();
    EXPECT_EQ(quiet->ParticleCount(), 0);
}

// The first part is plain motion: 1 + 3 * 0.1 = 1.3. In the second, gravity changes the velocity
// before the position is moved, giving -9.81 * 0.1 = -0.981 and then -0.981 * 2 * 0.1 = -0.1962.
// Moving first would leave y at 0. The speed modifier scales the distance covered but not the
// stored velocity.
TEST_F(ParticleSystemTest, EmitWithVelocityMovesUnderGravityAndTheSpeedCurve) {
    auto* ps = MakeSystem();
    ps->Emit(Vector3{1, 2, 0}, Vector3{3, 0, 0});
    Step(1, 0.1);
    ASSERT_EQ(ps->ParticleCount(), 1);
    EXPECT_NEAR(ps->Particles()[0].position.x, 1.3f, 1e-4f);
    ps->Clear();
    ps->main.gravityModifier = 1.f;
    ps->velocityOverLifetime.enabled = true;
    ps->velocityOverLifetime.speedModifier = 2.f;
    ps->Emit(Vector3{0, 0, 0}, Vector3{1, 0, 0});
    ps->Simulate(0.1f);
    const Particle& p = ps->Particles()[0];
    EXPECT_NEAR(p.position.x, 0.2f, 1e-4f);
    EXPECT_NEAR(p.velocity.y, -0.981f, 1e-4f);
    EXPECT_NEAR(p.position.y, -0.1962f, 1e-4f);
}

TEST_F(ParticleSystemTest, LocalParticlesFollowTheSystemAndWorldParticlesStayBehind) {
    auto* local = MakeSystem("local");
    auto* world = MakeSystem("world");
    world->main.simulationSpace = ParticleSystem::SimulationSpace::World;
    for (auto* ps : {local, world}) {
        // Without a shape particles are born exactly at the system's position, so the two results
        // can be given as exact numbers.
        ps->shape.enabled = false;
        ps->GetTransform()->SetPosition({5, 0, 0});
        ps->Emit(1);
        ps->GetTransform()->SetPosition({10, 0, 0});
    }
    auto worldPos = [](ParticleSystem* ps) {
        // A local particle is stored at 0 and follows the transform to 10. A world particle is
        // stored at 5, and its matrix must not add the later move.
        return ps->SimulationToWorld().MultiplyPoint(ps->Particles()[0].position);
    };
    EXPECT_NEAR(worldPos(local).x, 10.f, 1e-4f);
    EXPECT_NEAR(worldPos(world).x, 5.f, 1e-4f);
}

// The cone rises along y from a disc of radius 0.5 in the x-z plane. At speed 1 the upward part of
// the velocity is the cosine of the tilt, at least cos 25°, about 0.906. The rectangle's scale is
// its full size, so positions reach half of it: 2 across and 1 up.
TEST_F(ParticleSystemTest, ShapesPlaceAndAimParticles) {
    auto* cone = MakeSystem("cone");
    cone->shape.shapeType = ParticleSystem::ShapeType::Cone;
    cone->shape.radius = 0.5f;
    cone->shape.angle = 25.f;
    cone->main.startSpeed = 1.f;
    cone->Emit(200);
    for (const Particle& p : cone->Particles()) {
        EXPECT_LE(Vector2(p.position.x, p.position.z).Magnitude(), 0.5f + 1e-4f);
        EXPECT_NEAR(p.position.y, 0.f, 1e-5f);
        // Up the cone's axis, never wider than its angle.
        EXPECT_GE(p.velocity.y, std::cos(25.f * kDeg2Rad) - 1e-4f);
    }
    auto* rect = MakeSystem("rect");
    rect->shape.shapeType = ParticleSystem::ShapeType::Rectangle;
    rect->shape.scale = {4, 2, 0.01f};
    rect->shape.randomDirectionAmount = 1.f;
    rect->main.startSpeed = 1.f;
    rect->Emit(300);
    int down = 0;
    for (const Particle& p : rect->Particles()) {
        EXPECT_LE(std::fabs(p.position.x), 2.f);
        EXPECT_LE(std::fabs(p.position.y), 1.f);
        EXPECT_NEAR(p.velocity.Magnitude(), 1.f, 1e-4f);
        if (p.velocity.y < 0) ++down;
    }
    // Of 300 particles about 150 should fly down, with a standard deviation near 8.7, so the
    // limits lie almost seven deviations away on either side.
    EXPECT_GT(down, 90); // fully random: about half fly downwards
    EXPECT_LT(down, 210);
}

// At 0.75 of its life the size curve, falling from 1 to 0, is at 0.25, so the start size 2 becomes
// 0.5. Alpha holds at 1 until half of the life and is halfway down to 0 by then, which gives 0.5.
// The gradient has no colour keys and so leaves the red start colour as it is.
TEST_F(ParticleSystemTest, SizeAndColourOverLifetime) {
    auto* ps = MakeSystem();
    ps->main.startSize = 2.f;
    ps->sizeOverLifetime.enabled = true;
    ps->sizeOverLifetime.size = MinMaxCurve::FromCurve(AnimationCurve::Linear(0, 1, 1, 0));
    ps->colorOverLifetime.enabled = true;
    ps->colorOverLifetime.color = Gradient({}, {{1.f, 0.f}, {1.f, 0.5f}, {0.f, 1.f}});
    ps->main.startColor = Color(1, 0, 0, 1);
    ps->Emit(1);
    ps->Simulate(0.75f);
    const Particle& p = ps->Particles()[0];
    EXPECT_NEAR(ps->SizeOf(p), 0.5f, 1e-4f);
    Color c = ps->ColorOf(p);
    EXPECT_NEAR(c.r, 1.f, 1e-4f);
    EXPECT_NEAR(c.a, 0.5f, 1e-4f);
}

TEST_F(ParticleSystemTest, RendererDrawsOneTintedQuadPerParticleAndSkipsHiddenLayers) {
    auto* ps = MakeSystem();
    // Puts the three particles on the same spot, so it doesn't matter whose vertices come first. A
    // size of 10 around (100, 50) spans x 95 to 105 and y 45 to 55.
    ps->shape.enabled = false;
    ps->main.startSize = 10.f;
    ps->main.startColor = Color(0, 1, 0, 1);
    ps->GetTransform()->SetPosition({100, 50, 0});
    auto* r = ps->GetGameObject()->AddComponent<ParticleSystemRenderer>();
    r->SetMaterial(std::make_shared<Material>("Legacy Shaders/Particles/Additive"));
    ps->Emit(3);
    DrawList list;
    r->Draw(list, PixelView());
    ASSERT_EQ(list.QuadCount(), 3u);
    EXPECT_EQ(list.Commands().front().blend, BlendMode::Additive);
    EXPECT_EQ(list.Vertices()[0].color, (Color32{0, 255, 0, 255}));
    EXPECT_NEAR(list.Vertices()[0].position.x, 95.f, 1e-3f);
    EXPECT_NEAR(list.Vertices()[2].position.y, 55.f, 1e-3f);
    RenderView hidden = PixelView();
    // An empty mask shows no layer, so the particles stay alive but add nothing to the list.
    hidden.cullingMask = 0;
    DrawList none;
    r->Draw(none, hidden);
    EXPECT_EQ(none.QuadCount(), 0u);
}

TEST_F(ParticleSystemTest, TextureSheetStepsThroughTheGridOverLife) {
    auto* ps = MakeSystem();
    ps->shape.enabled = false;
    ps->textureSheetAnimation.enabled = true;
    ps->textureSheetAnimation.tilesX = 2;
    ps->textureSheetAnimation.tilesY = 2;
    auto* r = ps->GetGameObject()->AddComponent<ParticleSystemRenderer>();
    r->SetSprite(Sprite::FromTexture(std::make_shared<Texture2D>(4, 4)));
    ps->Emit(1);
    // The frame is the fraction of life times the tile count, rounded down: 0.6 * 4 = 2.4 gives 2.
    // Frames run row by row from the top while v grows upwards, so this tile covers 0 to 0.5 in
    // both directions.
    ps->Simulate(0.6f); // frame 2 of 4: the bottom-left tile
    EXPECT_EQ(ps->FrameOf(ps->Particles()[0]), 2);
    DrawList list;
    r->Draw(list, PixelView());
    ASSERT_EQ(list.QuadCount(), 1u);
    EXPECT_NEAR(list.Vertices()[0].uv.x, 0.f, 1e-5f);
    EXPECT_NEAR(list.Vertices()[0].uv.y, 0.f, 1e-5f);
    EXPECT_NEAR(list.Vertices()[2].uv.x, 0.5f, 1e-5f);
    EXPECT_NEAR(list.Vertices()[2].uv.y, 0.5f, 1e-5f);
}

TEST_F(ParticleSystemTest, ModulesComeFromPrefabJson) {
    RegisterEngineComponents();
    auto doc = nlohmann::json::parse(R"({
        "name": "Stars",
        "components": [
          { "type": "ParticleSystem",
            "main": { "duration": 0.8, "loop": false, "playOnAwake": false, "startLifetime": [0.35, 0.75],
                      "startSpeed": [220, 520], "startSize": [18, 40], "startRotation": [0, 6.2831855],
                      "simulationSpace": "Local", "scalingMode": "Hierarchy", "maxParticles": 200 },
            "emission": { "rateOverTime": 0, "bursts": [[0, 60, 110], "broken"] },
            "shape": { "shapeType": "Rectangle", "scale": [300, 200, 0.01], "randomDirectionAmount": 1 },
            "colorOverLifetime": { "enabled": true, "color": { "alphaKeys": [[0, 1], [1, 0]] } },
            "sizeOverLifetime": { "enabled": true, "size": { "curve": [[0, 1], [1, 0.5]] } } },
          { "type": "ParticleSystemRenderer", "sortingLayer": "UI", "sortingOrder": 9999,
            "material": "Legacy Shaders/Particles/Additive" } ]
    })");
    GameObject* g = PrefabLoader::Instantiate(doc, nullptr);
    ASSERT_NE(g, nullptr);
    auto* ps = g->GetComponent<ParticleSystem>();
    ASSERT_NE(ps, nullptr);
    // The malformed burst is reported and skipped, and the valid one beside it is kept.
    EXPECT_TRUE(log.Contains("is not [time, min, max]"));
    EXPECT_FALSE(ps->main.loop);
    EXPECT_EQ(ps->main.scalingMode, ParticleSystem::ScalingMode::Hierarchy);
    ASSERT_EQ(ps->emission.bursts.size(), 1u);
    EXPECT_EQ(ps->emission.bursts[0].maxCount, 110);
    ps->Play();
    Step();
    // The range holds as long as this one frame is shorter than the smallest lifetime, 0.35 s. The
    // cap of 200 is too high to interfere.
    EXPECT_GE(ps->ParticleCount(), 60);
    EXPECT_LE(ps->ParticleCount(), 110);
    auto* r = g->GetComponent<ParticleSystemRenderer>();
    EXPECT_EQ(r->SortingOrder(), 9999);
    EXPECT_EQ(r->SortingLayer(), Renderer::SortingLayerFromName("UI"));
    EXPECT_EQ(r->GetBlendMode(), BlendMode::Additive);
}
