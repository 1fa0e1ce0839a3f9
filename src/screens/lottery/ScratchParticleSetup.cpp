/*
 * Copies the prefab's values into the modules of the object's particle system and dresses its
 * renderer. Deserialize has to run before Start for those values to count, and a field changed
 * later has no effect until SetupParticleSystem is called again.
 */
#include "screens/lottery/ScratchParticleSetup.h"

#include <nlohmann/json.hpp>

#include "engine/anim/AnimationCurve.h"
#include "engine/anim/Gradient.h"
#include "engine/assets/Serialization.h"
#include "engine/core/GameObject.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleSystemRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"

namespace screens {

using engine::AnimationCurve;
using engine::MinMaxCurve;
using engine::ParticleSystem;

namespace {
// At the default 50 per second and a life of at most 0.5 s about 25 specks are alive, so the cap
// stays out of reach; at that life it starts to bite above 60 per second.
constexpr int kMaxParticles = 30;
constexpr int kSortingOrder = 100;
} // namespace

void ScratchParticleSetup::SetupParticleSystem() {
    auto* ps = GetGameObject()->GetComponent<ParticleSystem>();
    if (!ps) return;

    ParticleSystem::MainModule& main = ps->main;
    // In these pairs x is the lower bound and y the upper.
    main.startLifetime = MinMaxCurve::Between(lifetime.x, lifetime.y);
    main.startSpeed = MinMaxCurve::Between(startSpeed.x, startSpeed.y);
    main.startSize = MinMaxCurve::Between(particleSize.x, particleSize.y);
    main.startColor = engine::MinMaxGradient(particleColor);
    main.gravityModifier = 0.f;
    main.maxParticles = kMaxParticles;
    main.loop = true;
    main.playOnAwake = false;
    main.simulationSpace = ParticleSystem::SimulationSpace::World;

    ps->emission.enabled = true;
    ps->emission.rateOverTime = emissionRate;

    ParticleSystem::ShapeModule& shape = ps->shape;
    shape.enabled = true;
    shape.shapeType = ParticleSystem::ShapeType::Cone;
    shape.angle = coneAngle;
    shape.radius = emissionRadius;
    shape.rotation = {};

    ps->velocityOverLifetime.enabled = true;
    // A multiplier on the start speed: a speck launched at 3 begins at 6 and ends at 4.2.
    ps->velocityOverLifetime.speedModifier = MinMaxCurve::FromCurve(AnimationCurve{{0.f, 2.f}, {1.f, 1.4f}}, 1.f);

    ps->sizeOverLifetime.enabled = true;
    // Particle life runs from 0 to 1, so the key at 1.7 is not reached; it can matter only through
    // the curve's slope at the key before it.
    ps->sizeOverLifetime.size = MinMaxCurve::FromCurve(AnimationCurve{{0.f, 2.f}, {1.f, 0.f}, {1.7f, 1.8f}}, 1.f);

    ps->colorOverLifetime.enabled = true;
    // Keys are value first, then time. Halfway through the fade, at 0.75 of the life, alpha is
    // 0.5.
    ps->colorOverLifetime.color = engine::Gradient({{engine::Color::White(), 0.f}, {engine::Color::White(), 1.f}},
                                                   {{1.f, 0.f}, {1.f, 0.5f}, {0.f, 1.f}});

    ps->rotationOverLifetime.enabled = true;
    ps->rotationOverLifetime.angularVelocity = MinMaxCurve::Between(-180.f, 180.f);

    if (auto* renderer = GetGameObject()->GetComponent<engine::ParticleSystemRenderer>()) {
        renderer->SetRenderMode(engine::ParticleRenderMode::Billboard);
        // Each run creates another material, which the renderer takes in place of the previous
        // one.
        renderer->SetMaterial(GetDefaultParticleMaterial());
        renderer->SetSortingOrder(kSortingOrder);
    }
}

std::shared_ptr<engine::Material> ScratchParticleSetup::GetDefaultParticleMaterial() {
    if (const engine::Shader* sprite = engine::Shader::Find("Sprites/Default"))
        return std::make_shared<engine::Material>(sprite);
    return std::make_shared<engine::Material>("Particles/Standard Unlit");
}

void ScratchParticleSetup::Deserialize(const nlohmann::json& data, engine::PrefabContext& context) {
    engine::Behaviour::Deserialize(data, context);
    // The current value doubles as the fallback, so a prefab that leaves out a key keeps the
    // default from the class.
    if (auto it = data.find("particleColor"); it != data.end()) particleColor = engine::ReadColor(*it, particleColor);
    if (auto it = data.find("particleSize"); it != data.end()) particleSize = engine::ReadVector2(*it, particleSize);
    if (auto it = data.find("lifetime"); it != data.end()) lifetime = engine::ReadVector2(*it, lifetime);
    if (auto it = data.find("startSpeed"); it != data.end()) startSpeed = engine::ReadVector2(*it, startSpeed);
    // A missing key gives the fallback, but a key holding a value that is not a number makes the
    // JSON library throw.
    emissionRate = data.value("emissionRate", emissionRate);
    gravity = data.value("gravity", gravity);
    emissionRadius = data.value("emissionRadius", emissionRadius);
    coneAngle = data.value("coneAngle", coneAngle);
}

} // namespace screens
