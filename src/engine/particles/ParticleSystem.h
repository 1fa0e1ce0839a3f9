#pragma once
// A CPU particle system: emits particles from a shape, moves them each frame and lets them
// die at the end of their lifetime. A ParticleSystemRenderer on the same object draws them.
//
// Modules (public members, set them before or while playing):
//  - main: cycle duration and looping, play on awake, start lifetime, speed, size, rotation
//    (radians) and colour of new particles, gravity (world down, 9.81 units/s^2 per unit of
//    modifier), simulation space, scaling mode, the live-particle cap, unscaled time.
//  - emission: particles per second over the cycle, and bursts of a random count (min..max,
//    both included) at times in the cycle.
//  - shape: where particles start and which way they fly. Cone: from a disc of `radius`
//    across the local up axis (+Y), flying up, tilted outwards by up to `angle` degrees the
//    further from the centre they start. Box: anywhere in a box of size `scale`, flying up.
//    Rectangle: anywhere in a rectangle of `scale` x by y, flying up. randomDirectionAmount
//    blends the direction towards a uniformly random one (1: fully random). Off: particles
//    start at the system's origin and fly up.
//  - velocityOverLifetime: the speed multiplied by a curve over the particle's life (0..1).
//  - colorOverLifetime: the start colour multiplied by a gradient over the particle's life.
//  - sizeOverLifetime: the start size multiplied by a curve over the particle's life.
//  - rotationOverLifetime: a spin in degrees per second.
//  - textureSheetAnimation: the particle's picture steps through the tiles of a grid laid
//    over the renderer's sprite (row by row from the top left), or through a list of sprites,
//    `cycleCount` times over its life.
//
// Simulation space: Local keeps particles in the system's own space (they move with it);
// World releases them into the world where they were born. Scaling: Hierarchy scales local
// particles, shape and sizes by the whole parent chain, Local by the object's own scale only.
//
// Playing: Play starts a cycle (and children's, by default); a non-looping system stops
// emitting after its duration. Stop stops emitting, and with StopEmittingAndClear removes the
// live particles too. Emit works whether or not the system plays. Particles move while the
// object is active, also after emission stopped, until the last one dies. An emission that
// would pass maxParticles is cut at the cap.
//
// Prefab fields: see Deserialize in the .cpp for the JSON names (one object per module).
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/anim/Gradient.h"
#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/render/Texture2D.h"

namespace engine {

// A number for a particle: a constant, random between two constants, or a curve over the
// particle's life (or over the cycle, for start values) times a multiplier.
struct MinMaxCurve {
    enum class Mode { Constant, TwoConstants, Curve };
    Mode mode = Mode::Constant;
    float constantMin = 0;
    float constantMax = 0;
    AnimationCurve curve;
    float curveMultiplier = 1;

    MinMaxCurve() = default;
    MinMaxCurve(float constant) : constantMin(constant), constantMax(constant) {}
    static MinMaxCurve Between(float a, float b);
    static MinMaxCurve FromCurve(AnimationCurve curve, float multiplier = 1);
    // t: the particle's life fraction (0..1); random: the particle's own draw in [0, 1).
    float Evaluate(float t, float random) const;
};

// A colour for a particle: a constant or random between two colours.
struct MinMaxGradient {
    Color colorMin = Color::White();
    Color colorMax = Color::White();
    bool twoColors = false;

    MinMaxGradient() = default;
    MinMaxGradient(Color c) : colorMin(c), colorMax(c) {}
    static MinMaxGradient Between(Color a, Color b);
    Color Evaluate(float random) const;
};

struct Particle {
    Vector3 position; // in the simulation space
    Vector3 velocity; // units per second, before the speed modifier
    float age = 0;
    float lifetime = 1;
    float startSize = 1;
    float rotation = 0;        // radians
    float angularVelocity = 0; // degrees per second
    Color startColor;
    float random = 0; // the particle's own draw for curves between values
};

class ParticleSystem : public Behaviour {
public:
    enum class SimulationSpace { Local, World };
    enum class ScalingMode { Hierarchy, Local };
    enum class StopBehavior { StopEmittingAndClear, StopEmitting };
    enum class ShapeType { Cone, Box, Rectangle };

    struct MainModule {
        float duration = 5;
        bool loop = true;
        bool playOnAwake = true;
        MinMaxCurve startLifetime = 5.f;
        MinMaxCurve startSpeed = 5.f;
        MinMaxCurve startSize = 1.f;
        MinMaxCurve startRotation = 0.f;
        MinMaxGradient startColor;
        float gravityModifier = 0;
        SimulationSpace simulationSpace = SimulationSpace::Local;
        ScalingMode scalingMode = ScalingMode::Local;
        int maxParticles = 1000;
        bool useUnscaledTime = false;
    };
    struct Burst {
        float time = 0;
        int minCount = 0;
        int maxCount = 0;
    };
    struct EmissionModule {
        bool enabled = true;
        MinMaxCurve rateOverTime = 10.f;
        std::vector<Burst> bursts;
    };
    struct ShapeModule {
        bool enabled = true;
        ShapeType shapeType = ShapeType::Cone;
        float angle = 25;
        float radius = 1;
        Vector3 position;
        Vector3 rotation; // Euler degrees
        Vector3 scale = Vector3::One();
        float randomDirectionAmount = 0;
    };
    struct VelocityOverLifetimeModule {
        bool enabled = false;
        MinMaxCurve speedModifier = 1.f;
    };
    struct ColorOverLifetimeModule {
        bool enabled = false;
        Gradient color;
    };
    struct SizeOverLifetimeModule {
        bool enabled = false;
        MinMaxCurve size = 1.f;
    };
    struct RotationOverLifetimeModule {
        bool enabled = false;
        MinMaxCurve angularVelocity = 0.f; // degrees per second
    };
    struct TextureSheetAnimationModule {
        bool enabled = false;
        int tilesX = 1;
        int tilesY = 1;
        // When not empty, the frames are these sprites instead of the grid.
        std::vector<std::shared_ptr<Sprite>> sprites;
        float cycleCount = 1;
    };

    // What Emit(params) overrides; each unset field comes from the modules. Position and
    // velocity are in the simulation space.
    struct EmitParams {
        std::optional<Vector3> position;
        std::optional<Vector3> velocity;
        std::optional<float> startSize;
        std::optional<float> startLifetime;
        std::optional<Color> startColor;
        std::optional<float> rotation;
    };

    ParticleSystem();
    ParticleSystem(const ParticleSystem& other);

    MainModule main;
    EmissionModule emission;
    ShapeModule shape;
    VelocityOverLifetimeModule velocityOverLifetime;
    ColorOverLifetimeModule colorOverLifetime;
    SizeOverLifetimeModule sizeOverLifetime;
    RotationOverLifetimeModule rotationOverLifetime;
    TextureSheetAnimationModule textureSheetAnimation;

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, StopBehavior behavior = StopBehavior::StopEmitting);
    void Clear(bool withChildren = true);
    void Emit(int count);
    void Emit(const EmitParams& params, int count = 1);
    void Emit(Vector3 position, Vector3 velocity);

    // Playing: started and not stopped; a non-looping system plays until its cycle has ended
    // and its last particle has died.
    bool IsPlaying() const { return m_Playing; }
    bool IsEmitting() const { return m_Emitting; }
    // Emitting or holding live particles.
    bool IsAlive() const { return m_Emitting || !m_Particles.empty(); }
    int ParticleCount() const { return static_cast<int>(m_Particles.size()); }
    // Valid until the next frame, Emit, Clear or Stop.
    const std::vector<Particle>& Particles() const { return m_Particles; }
    // Seconds into the current cycle.
    float CycleTime() const { return m_Time; }
    void SetRandomSeed(uint32_t seed) { m_Rng.seed(seed); }

    // The particle's life fraction, size, colour and tile index as the renderer draws them.
    float SizeOf(const Particle& p) const;
    Color ColorOf(const Particle& p) const;
    int FrameOf(const Particle& p) const;
    // Maps the simulation space to the world, and the size multiplier of the scaling mode.
    Matrix4x4 SimulationToWorld() const;
    float ScaleFactor() const;

    // Advances the system by dt: moves and ages particles, then emits (Update calls it with
    // the frame's time).
    void Simulate(float dt);

    void OnEnable() override;
    void Update() override;
    void Deserialize(const nlohmann::json& data, PrefabContext& context) override;

private:
    float Random01();
    void EmitOne(const EmitParams* params);
    void ShapePoint(Vector3& position, Vector3& direction);
    int RandomCount(const Burst& b);
    Matrix4x4 EmitterMatrix() const;
    std::vector<ParticleSystem*> Family(bool withChildren);

    std::vector<Particle> m_Particles;
    std::mt19937 m_Rng;
    float m_Time = 0;
    float m_RateCarry = 0;
    std::vector<bool> m_BurstDone;
    bool m_Playing = false;
    bool m_Emitting = false;
    bool m_AutoPlayPending = false;
};

} // namespace engine
