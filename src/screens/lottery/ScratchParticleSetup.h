#pragma once
// ScratchParticleSetup: turns the particle system on its own object into scratch debris, small
// grey specks thrown out in a narrow cone that slow, shrink, fade and spin. It configures once,
// at Start (before the object's first frame), and never plays the system: the card that owns
// the particles plays, stops and re-sorts them (a card's open later sets the sorting order to
// 1000, and that later write wins). Without a particle system on the object nothing happens.
//
// SetupParticleSystem, in order:
//   main       lifetime, speed and size random between the two values, start colour, gravity
//              0 (the gravity field is not read), at most 30 alive, looping, no play on awake,
//              world space
//   emission   emissionRate per second
//   shape      a cone of coneAngle degrees and emissionRadius, no rotation, on
//   velocity   speed multiplier over the life (0, 2) → (1, 1.4), smooth; no extra velocity
//   size       (0, 2), (1, 0), (1.7, 1.8), smooth: from twice the start size down to nothing
//   colour     white throughout; alpha 1 until half the life, then down to 0
//   rotation   a spin random between −180 and 180 degrees per second
//   renderer   billboards with GetDefaultParticleMaterial(), sorting order 100
//
// Prefab fields (defaults): "particleColor" (0.8, 0.8, 0.8, 1), "particleSize" [0.05, 0.1],
// "lifetime" [0.3, 0.5], "emissionRate" 50, "gravity" 0, "startSpeed" [3, 6], "emissionRadius"
// 0.01, "coneAngle" 25.
#include <memory>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {
class Material;
}

namespace screens {

class ScratchParticleSetup : public engine::Behaviour {
public:
    engine::Color particleColor{0.8f, 0.8f, 0.8f, 1.f};
    engine::Vector2 particleSize{0.05f, 0.1f};
    engine::Vector2 lifetime{0.3f, 0.5f};
    float emissionRate = 50.f;
    float gravity = 0.f;
    engine::Vector2 startSpeed{3.f, 6.f};
    float emissionRadius = 0.01f;
    float coneAngle = 25.f;

    void Start() override { SetupParticleSystem(); }
    // Applies the settings to the object's particle system (and its renderer, when there is one).
    void SetupParticleSystem();
    // A new material with the default sprite shader, or the unlit particle shader when that one
    // is missing.
    static std::shared_ptr<engine::Material> GetDefaultParticleMaterial();

    void Deserialize(const nlohmann::json& data, engine::PrefabContext& context) override;
};

} // namespace screens
