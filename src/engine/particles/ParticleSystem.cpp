// [SECTION] Start values (MinMaxCurve, MinMaxGradient)
// [SECTION] Playing, stopping, clearing
// [SECTION] Shapes and emission
// [SECTION] Per-particle values for the renderer
// [SECTION] Simulation (movement, ageing, rate and bursts)
// [SECTION] Prefab fields
#include "engine/particles/ParticleSystem.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/assets/Serialization.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

// The bounds may come in either order, because Evaluate interpolates between them rather than
// drawing from a sorted range.
MinMaxCurve MinMaxCurve::Between(float a, float b) {
    MinMaxCurve c;
    c.mode = Mode::TwoConstants;
    c.constantMin = a;
    c.constantMax = b;
    return c;
}

MinMaxCurve MinMaxCurve::FromCurve(AnimationCurve curve, float multiplier) {
    MinMaxCurve c;
    c.mode = Mode::Curve;
    c.curve = std::move(curve);
    c.curveMultiplier = multiplier;
    return c;
}

float MinMaxCurve::Evaluate(float t, float random) const {
    switch (mode) {
    case Mode::Constant:
        return constantMax;
    case Mode::TwoConstants:
        return math::Lerp(constantMin, constantMax, random);
    case Mode::Curve:
        return curve.Evaluate(t) * curveMultiplier;
    }
    return constantMax;
}

MinMaxGradient MinMaxGradient::Between(Color a, Color b) {
    MinMaxGradient g;
    g.colorMin = a;
    g.colorMax = b;
    g.twoColors = true;
    return g;
}

// One random number drives all four channels, so the result lies on the straight line between the
// two colours and does not mix channels independently.
Color MinMaxGradient::Evaluate(float random) const {
    return twoColors ? colorMin + (colorMax - colorMin) * random : colorMax;
}

// ---------------------------------------------------------------------------------------
namespace {
// Each system draws from its own generator; distinct default seeds keep copies from moving alike.
std::atomic<uint32_t> g_SeedCounter{0x9E3779B9u};
// Multiplied by main.gravityModifier in Simulate, where it acts along negative Y.
constexpr float kGravity = 9.81f;
} // namespace

// fetch_add hands out the old value and advances the counter in one atomic step, so systems built
// on different threads still get different seeds. The step is odd, so the counter runs through all
// 32-bit values before one repeats.
ParticleSystem::ParticleSystem() : m_Rng(g_SeedCounter.fetch_add(0x6D2B79F5u)) {}

// Copies the module settings but takes no living particles, clock, burst marks or generator state
// from o. The copy gets a fresh seed, so a member added to the settings has to be added to this
// list as well.
ParticleSystem::ParticleSystem(const ParticleSystem& o)
    : Behaviour(o), main(o.main), emission(o.emission), shape(o.shape), velocityOverLifetime(o.velocityOverLifetime),
      colorOverLifetime(o.colorOverLifetime), sizeOverLifetime(o.sizeOverLifetime),
      rotationOverLifetime(o.rotationOverLifetime), textureSheetAnimation(o.textureSheetAnimation),
      m_Rng(g_SeedCounter.fetch_add(0x6D2B79F5u)) {}

// Every call advances the generator. With a fixed seed, adding, removing or reordering draws
// changes all values that follow.
float ParticleSystem::Random01() {
    return std::uniform_real_distribution<float>(0.f, 1.f)(m_Rng);
}

// Without a game object there is no hierarchy to search, so the system stands alone even if
// children were asked for.
std::vector<ParticleSystem*> ParticleSystem::Family(bool withChildren) {
    if (!withChildren || !GetGameObject()) return {this};
    return GetGameObject()->GetComponentsInChildren<ParticleSystem>(true);
}

void ParticleSystem::Play(bool withChildren) {
    for (ParticleSystem* ps : Family(withChildren)) {
        ps->m_AutoPlayPending = false;
        // The clock, the fractional rate and the burst marks restart only if emission was off.
        // Calling Play on a system that is already emitting does not disturb its cycle, and living
        // particles are kept in both cases.
        if (!ps->m_Emitting) {
            ps->m_Time = 0;
            ps->m_RateCarry = 0;
            ps->m_BurstDone.assign(ps->emission.bursts.size(), false);
        }
        ps->m_Playing = true;
        ps->m_Emitting = true;
    }
}

void ParticleSystem::Stop(bool withChildren, StopBehavior behavior) {
    for (ParticleSystem* ps : Family(withChildren)) {
        // Cancels a start still waiting from OnEnable; otherwise the next Update would undo this
        // stop.
        ps->m_AutoPlayPending = false;
        ps->m_Emitting = false;
        if (behavior == StopBehavior::StopEmittingAndClear) ps->m_Particles.clear();
        // Playing ends here even if particles remain. Update looks at m_Emitting and the particle
        // list instead, so the remaining ones still move and age until they die.
        ps->m_Playing = false;
    }
}

void ParticleSystem::Clear(bool withChildren) {
    for (ParticleSystem* ps : Family(withChildren)) {
        ps->m_Particles.clear();
        // A system that is still emitting goes on playing and fills up again; one that had stopped
        // has nothing left to show.
        if (!ps->m_Emitting) ps->m_Playing = false;
    }
}

// Takes emitter space to world space. Hierarchy scaling uses the full transform including the
// parents' scale, while the other mode combines world position and rotation with the object's own
// scale only.
Matrix4x4 ParticleSystem::EmitterMatrix() const {
    Transform* t = GetTransform();
    if (!t) return Matrix4x4::Identity();
    if (main.scalingMode == ScalingMode::Hierarchy) return t->LocalToWorld();
    return Matrix4x4::TRS(t->GetPosition(), t->GetRotation(), t->GetLocalScale());
}

// World-space particles already store world positions, so they need no further transform. Local
// ones are carried along whenever the emitter moves.
Matrix4x4 ParticleSystem::SimulationToWorld() const {
    return main.simulationSpace == SimulationSpace::Local ? EmitterMatrix() : Matrix4x4::Identity();
}

float ParticleSystem::ScaleFactor() const {
    Transform* t = GetTransform();
    if (!t) return 1.f;
    // Only the x scale is used, as one factor for the whole system. The absolute value keeps a
    // mirrored object from giving a negative factor.
    return std::fabs(main.scalingMode == ScalingMode::Hierarchy ? t->GetLossyScale().x : t->GetLocalScale().x);
}

// Yields a point and a unit direction in emitter space. With the shape disabled that is the origin
// and +Y, and no random numbers are drawn.
void ParticleSystem::ShapePoint(Vector3& pos, Vector3& dir) {
    pos = {};
    dir = Vector3::Up();
    if (!shape.enabled) return;
    switch (shape.shapeType) {
    case ShapeType::Cone: {
        float radius = std::max(0.f, shape.radius);
        // The square root spreads points evenly over the disc's area; without it they would crowd
        // at the centre.
        float u = std::sqrt(Random01());
        float phi = Random01() * 2.f * kPi;
        float r = radius * u;
        pos = {r * std::cos(phi), 0.f, r * std::sin(phi)};
        // The same u tilts the direction, so particles leave straight up at the centre and at the
        // full angle on the rim. With an angle of 30 and a draw of 0.25, u is 0.5: half the radius
        // and a 15 degree tilt.
        float theta = std::clamp(shape.angle, 0.f, 90.f) * kDeg2Rad * u;
        dir = {std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
        break;
    }
    // The box is centred on the origin, so a scale of 2 spans -1 to 1. The direction stays +Y, as
    // it does for the rectangle.
    case ShapeType::Box:
        pos = {(Random01() - 0.5f) * shape.scale.x, (Random01() - 0.5f) * shape.scale.y,
               (Random01() - 0.5f) * shape.scale.z};
        break;
    case ShapeType::Rectangle:
        pos = {(Random01() - 0.5f) * shape.scale.x, (Random01() - 0.5f) * shape.scale.y, 0.f};
        break;
    }
    // Box and rectangle have used the scale as their size already; scaling them here would apply
    // it twice. The cone's direction is left unscaled.
    if (shape.shapeType == ShapeType::Cone) pos = Vector3::Scale(pos, shape.scale);
    // The shape's own rotation turns both point and direction about the emitter's origin, and the
    // offset is added afterwards so that it is not rotated.
    Quaternion rot = Quaternion::Euler(shape.rotation);
    pos = shape.position + rot * pos;
    dir = rot * dir;
    if (shape.randomDirectionAmount > 0.f) {
        // Uniform on the sphere: z uniform in [-1, 1], angle uniform around it.
        float z = Random01() * 2.f - 1.f;
        float a = Random01() * 2.f * kPi;
        // Rounding may leave 1 - z * z slightly negative, which sqrt would turn into NaN.
        float s = std::sqrt(std::max(0.f, 1.f - z * z));
        Vector3 random{s * std::cos(a), s * std::sin(a), z};
        float k = math::Clamp01(shape.randomDirectionAmount);
        Vector3 blended = dir * (1.f - k) + random * k;
        // A random direction nearly opposite to dir can cancel it at a blend of 0.5. Such a sum
        // has no usable direction, so the random one is taken.
        dir = blended.SqrMagnitude() > 1e-10f ? blended.Normalized() : random;
    }
}

// Creates at most one particle. Start values come from the modules first, then the shape gives
// place and direction, and the set fields of params override the result last. params may be null.
void ParticleSystem::EmitOne(const EmitParams* params) {
    // At the limit the request is dropped, not queued. A negative maxParticles counts as 0.
    if (static_cast<int>(m_Particles.size()) >= std::max(0, main.maxParticles)) return;
    // Start curves are read at the system's position in its cycle, not at the particle's age,
    // which is still zero.
    float cycle = main.duration > 0 ? math::Clamp01(m_Time / main.duration) : 0.f;
    Particle p;
    // Kept for the particle's whole life and passed to the size and speed curves. A value between
    // two constants therefore stays the same from frame to frame instead of flickering.
    p.random = Random01();
    p.lifetime = main.startLifetime.Evaluate(cycle, Random01());
    p.startSize = main.startSize.Evaluate(cycle, Random01());
    p.rotation = main.startRotation.Evaluate(cycle, Random01());
    p.startColor = main.startColor.Evaluate(Random01());
    float speed = main.startSpeed.Evaluate(cycle, Random01());
    // The spin is fixed at birth: a curve contributes only its value at 0.
    if (rotationOverLifetime.enabled) p.angularVelocity = rotationOverLifetime.angularVelocity.Evaluate(0, Random01());

    // The shape can be skipped only if both position and velocity are given. With just one of
    // them, the shape still supplies the other.
    bool needShape = !(params && params->position && params->velocity);
    Vector3 pos, dir{0, 1, 0};
    if (needShape) ShapePoint(pos, dir);
    Vector3 vel = dir * speed;
    // World-space particles leave emitter space once, at birth. The position takes the full
    // matrix, but the velocity is only rotated, so the emitter's scale does not change the speed.
    if (main.simulationSpace == SimulationSpace::World && needShape) {
        Matrix4x4 m = EmitterMatrix();
        pos = m.MultiplyPoint(pos);
        Transform* t = GetTransform();
        vel = t ? t->GetRotation() * vel : vel;
    }
    // Overrides come after the conversion above, so a given position and velocity are taken
    // directly in simulation space.
    if (params) {
        if (params->position) pos = *params->position;
        if (params->velocity) vel = *params->velocity;
        if (params->startSize) p.startSize = *params->startSize;
        if (params->startLifetime) p.lifetime = *params->startLifetime;
        if (params->startColor) p.startColor = *params->startColor;
        if (params->rotation) p.rotation = *params->rotation;
    }
    // Written as a negation so that NaN is refused too. SizeOf, ColorOf and FrameOf divide by the
    // lifetime and depend on this check.
    if (!(p.lifetime > 0.f)) return; // a particle without a lifetime is gone at once
    p.position = pos;
    p.velocity = vel;
    m_Particles.push_back(p);
}

// A count of zero or less emits nothing.
void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) EmitOne(nullptr);
}

void ParticleSystem::Emit(const EmitParams& params, int count) {
    for (int i = 0; i < count; ++i) EmitOne(&params);
}

// Both place and motion are given, so the shape is not consulted; size, lifetime and colour still
// come from the main module.
void ParticleSystem::Emit(Vector3 position, Vector3 velocity) {
    EmitParams p;
    p.position = position;
    p.velocity = velocity;
    EmitOne(&p);
}

// Both ends are included. The bounds are sorted and raised to at least 0 because the distribution
// requires lo <= hi: a burst with minimum 5 and maximum 3 yields 3 to 5.
int ParticleSystem::RandomCount(const Burst& b) {
    int lo = std::max(0, std::min(b.minCount, b.maxCount));
    int hi = std::max(0, std::max(b.minCount, b.maxCount));
    return std::uniform_int_distribution<int>(lo, hi)(m_Rng);
}

// Simulate removes a particle once its age reaches its lifetime, so the ratio stays below 1 for
// those it leaves. A curve that dips below zero gives size 0.
float ParticleSystem::SizeOf(const Particle& p) const {
    float size = p.startSize;
    if (sizeOverLifetime.enabled) size *= sizeOverLifetime.size.Evaluate(p.age / p.lifetime, p.random);
    return std::max(0.f, size);
}

Color ParticleSystem::ColorOf(const Particle& p) const {
    if (!colorOverLifetime.enabled) return p.startColor;
    // A componentwise product, so the gradient tints the start colour and its alpha fades the
    // start alpha.
    return p.startColor * colorOverLifetime.color.Evaluate(p.age / p.lifetime);
}

int ParticleSystem::FrameOf(const Particle& p) const {
    if (!textureSheetAnimation.enabled) return 0;
    int frames = textureSheetAnimation.sprites.empty()
                     ? std::max(1, textureSheetAnimation.tilesX) * std::max(1, textureSheetAnimation.tilesY)
                     : static_cast<int>(textureSheetAnimation.sprites.size());
    float t = math::Clamp01(p.age / p.lifetime) * std::max(0.f, textureSheetAnimation.cycleCount);
    int f = static_cast<int>(std::floor(t * static_cast<float>(frames)));
    return ((f % frames) + frames) % frames;
}

void ParticleSystem::Simulate(float dt) {
    // Time does not run backwards; a negative step is treated as a pause.
    if (dt < 0) dt = 0;
    // Move and age the living first; the newborn of this frame start where they are born.
    if (!m_Particles.empty()) {
        Vector3 gravity{0, -kGravity * main.gravityModifier, 0};
        // Local particles are later turned by the emitter's matrix, so gravity is brought into
        // emitter space first. It then still pulls down in the world when the emitter is tilted.
        if (main.simulationSpace == SimulationSpace::Local && main.gravityModifier != 0)
            gravity = EmitterMatrix().InverseAffine().MultiplyVector(gravity);
        bool speedCurve = velocityOverLifetime.enabled;
        bool spin = rotationOverLifetime.enabled;
        for (size_t i = 0; i < m_Particles.size();) {
            Particle& p = m_Particles[i];
            p.age += dt;
            if (p.age >= p.lifetime) {
                // Filling the gap with the last particle makes removal cheap but does not keep the
                // order. The index stays put, because the particle moved in has not been updated
                // yet.
                p = m_Particles.back();
                m_Particles.pop_back();
                continue;
            }
            float mul = speedCurve ? velocityOverLifetime.speedModifier.Evaluate(p.age / p.lifetime, p.random) : 1.f;
            // Velocity changes before the position, so this frame's gravity already affects this
            // frame's movement.
            p.velocity += gravity * dt;
            // The modifier scales the distance covered, not the stored velocity. Writing it back
            // would compound it on every frame.
            p.position += p.velocity * (mul * dt);
            // angularVelocity is in degrees per second, while rotation is kept in radians.
            if (spin) p.rotation += p.angularVelocity * kDeg2Rad * dt;
            ++i;
        }
    }
    if (m_Emitting) {
        // The burst list may have changed length since Play. The marks are then reset, which also
        // lets bursts already fired in this cycle fire again.
        if (m_BurstDone.size() != emission.bursts.size()) m_BurstDone.assign(emission.bursts.size(), false);
        float remaining = dt;
        // Walk the cycle in pieces so that bursts and the rate see every cycle boundary.
        for (int guard = 0; guard < 64; ++guard) {
            float duration = std::max(main.duration, 0.0001f);
            float step;
            // With duration 1, clock 0.9 and dt 0.3, the first piece covers 0.1 up to the end. If
            // the system loops, the second covers 0.2 of the next cycle.
            if (remaining >= duration - m_Time) {
                // Lands on the cycle's end exactly, so that the end is never missed by rounding.
                step = std::max(0.f, duration - m_Time);
                m_Time = duration;
            } else {
                step = remaining;
                m_Time += step;
            }
            remaining -= step;
            if (emission.enabled) {
                // The mark makes each burst fire once per cycle. The clock does not pass duration,
                // so a burst timed later than that does not fire.
                for (size_t b = 0; b < emission.bursts.size(); ++b)
                    if (!m_BurstDone[b] && emission.bursts[b].time <= m_Time) {
                        m_BurstDone[b] = true;
                        Emit(RandomCount(emission.bursts[b]));
                    }
                float rate = emission.rateOverTime.Evaluate(m_Time / duration, Random01());
                // The fraction is carried over so that low rates work at high frame rates. At 10
                // per second and steps of 0.016, each adds 0.16; the seventh reaches 1.12, emits
                // one and keeps 0.12.
                m_RateCarry += std::max(0.f, rate) * step;
                int n = static_cast<int>(m_RateCarry);
                m_RateCarry -= static_cast<float>(n);
                Emit(n);
            }
            if (m_Time < duration) break;
            // A single-run system stops emitting here, but particles already born live out their
            // time.
            if (!main.loop) {
                m_Emitting = false;
                break;
            }
            // The next cycle begins now; its bursts at time 0 fire in this same pass.
            m_Time = 0;
            m_BurstDone.assign(emission.bursts.size(), false);
        }
    }
    // Playing ends only when emission is over and the last particle has gone.
    if (!m_Emitting && m_Particles.empty()) m_Playing = false;
}

// Only notes the wish to start; the next Update carries it out. Play or Stop called in between
// clears the note and wins.
void ParticleSystem::OnEnable() {
    m_AutoPlayPending = main.playOnAwake;
}

void ParticleSystem::Update() {
    if (m_AutoPlayPending) {
        m_AutoPlayPending = false;
        // playOnAwake is checked again in case it was switched off since OnEnable. Children are
        // left out here because each system keeps its own pending flag.
        if (main.playOnAwake) Play(false);
    }
    // An idle system costs nothing more than this test, while one that has stopped goes on until
    // its last particle is gone.
    if (!m_Emitting && m_Particles.empty()) return;
    Simulate(main.useUnscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime());
}

// ---------------------------------------------------------------------------------------
// Prefab fields, one object per module:
//   "main": {"duration", "loop", "playOnAwake", "startLifetime", "startSpeed", "startSize",
//            "startRotation", "startColor", "gravityModifier", "simulationSpace": "Local"|"World",
//            "scalingMode": "Hierarchy"|"Local", "maxParticles", "useUnscaledTime", "randomSeed"}
//   "emission": {"enabled", "rateOverTime", "bursts": [[time, min, max], ...]}
//   "shape": {"enabled", "shapeType": "Cone"|"Box"|"Rectangle", "angle", "radius", "position",
//             "rotation", "scale", "randomDirectionAmount"}
//   "velocityOverLifetime": {"enabled", "speedModifier"}, "colorOverLifetime": {"enabled", "color"},
//   "sizeOverLifetime": {"enabled", "size"}, "rotationOverLifetime": {"enabled", "angularVelocity"},
//   "textureSheetAnimation": {"enabled", "tilesX", "tilesY", "cycleCount", "sprites": [paths]}
// A number is a constant, [a, b] random between a and b, {"curve": keys, "multiplier": m} a curve.
// Colours: "#RRGGBBAA" or [r, g, b, a]; two of them in an array for random between them.
namespace {
// The JSON type selects the mode: 3 is a constant, [2, 5] a range and an object with "curve" a
// curve. Any other form returns the fallback, so the caller keeps its present value.
MinMaxCurve ReadMinMax(const nlohmann::json& j, const MinMaxCurve& fallback) {
    if (j.is_number()) return MinMaxCurve(j.get<float>());
    if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number())
        return MinMaxCurve::Between(j[0].get<float>(), j[1].get<float>());
    if (j.is_object() && j.contains("curve"))
        return MinMaxCurve::FromCurve(ReadAnimationCurve(j["curve"]), j.value("multiplier", 1.f));
    return fallback;
}

MinMaxGradient ReadMinMaxColor(const nlohmann::json& j, const MinMaxGradient& fallback) {
    // Two elements are ambiguous only until the first is looked at: a number there means the
    // channels of one colour, anything else means two colours.
    if (j.is_array() && j.size() == 2 && !j[0].is_number())
        return MinMaxGradient::Between(ReadColor(j[0]), ReadColor(j[1]));
    if (j.is_string() || j.is_array()) return MinMaxGradient(ReadColor(j, fallback.colorMax));
    return fallback;
}

// A missing or null key leaves out as it was. A value that cannot be converted to T makes get
// throw.
template <class T> void Field(const nlohmann::json& obj, const char* key, T& out) {
    if (auto it = obj.find(key); it != obj.end() && !it->is_null()) out = it->get<T>();
}
} // namespace

// Applies only what the prefab mentions. Sections that are missing or not objects are skipped, so
// their settings keep the values they had before the call.
void ParticleSystem::Deserialize(const nlohmann::json& d, PrefabContext& ctx) {
    if (auto it = d.find("enabled"); it != d.end() && it->is_boolean()) SetEnabled(it->get<bool>());
    if (auto m = d.find("main"); m != d.end() && m->is_object()) {
        Field(*m, "duration", main.duration);
        Field(*m, "loop", main.loop);
        Field(*m, "playOnAwake", main.playOnAwake);
        if (m->contains("startLifetime")) main.startLifetime = ReadMinMax((*m)["startLifetime"], main.startLifetime);
        if (m->contains("startSpeed")) main.startSpeed = ReadMinMax((*m)["startSpeed"], main.startSpeed);
        if (m->contains("startSize")) main.startSize = ReadMinMax((*m)["startSize"], main.startSize);
        if (m->contains("startRotation")) main.startRotation = ReadMinMax((*m)["startRotation"], main.startRotation);
        if (m->contains("startColor")) main.startColor = ReadMinMaxColor((*m)["startColor"], main.startColor);
        Field(*m, "gravityModifier", main.gravityModifier);
        // Each known word is tested by itself, so an absent or unknown word leaves the current
        // space unchanged; scalingMode below works alike.
        if (m->value("simulationSpace", std::string()) == "World") main.simulationSpace = SimulationSpace::World;
        if (m->value("simulationSpace", std::string()) == "Local") main.simulationSpace = SimulationSpace::Local;
        if (m->value("scalingMode", std::string()) == "Hierarchy") main.scalingMode = ScalingMode::Hierarchy;
        if (m->value("scalingMode", std::string()) == "Local") main.scalingMode = ScalingMode::Local;
        Field(*m, "maxParticles", main.maxParticles);
        Field(*m, "useUnscaledTime", main.useUnscaledTime);
        // Only a non-negative integer is accepted. Otherwise the generator keeps the seed it was
        // given on construction.
        if (auto s = m->find("randomSeed"); s != m->end() && s->is_number_unsigned()) SetRandomSeed(s->get<uint32_t>());
    }
    if (auto e = d.find("emission"); e != d.end() && e->is_object()) {
        Field(*e, "enabled", emission.enabled);
        if (e->contains("rateOverTime"))
            emission.rateOverTime = ReadMinMax((*e)["rateOverTime"], emission.rateOverTime);
        if (auto b = e->find("bursts"); b != e->end() && b->is_array()) {
            // A given list replaces the old one completely, and an empty array removes all bursts.
            // A malformed entry is logged and skipped without losing the others.
            emission.bursts.clear();
            for (auto& x : *b) {
                if (x.is_array() && x.size() >= 3 && x[0].is_number() && x[1].is_number() && x[2].is_number())
                    emission.bursts.push_back({x[0].get<float>(), x[1].get<int>(), x[2].get<int>()});
                else
                    Log::Warningf("{}: a particle burst of '{}' is not [time, min, max]", ctx.source, GetName());
            }
        }
    }
    if (auto s = d.find("shape"); s != d.end() && s->is_object()) {
        Field(*s, "enabled", shape.enabled);
        std::string type = s->value("shapeType", std::string());
        if (type == "Cone")
            shape.shapeType = ShapeType::Cone;
        else if (type == "Box")
            shape.shapeType = ShapeType::Box;
        else if (type == "Rectangle")
            shape.shapeType = ShapeType::Rectangle;
        else if (!type.empty())
            Log::Warningf("{}: unknown particle shape '{}' on '{}'", ctx.source, type, GetName());
        Field(*s, "angle", shape.angle);
        Field(*s, "radius", shape.radius);
        if (s->contains("position")) shape.position = ReadVector3((*s)["position"]);
        if (s->contains("rotation")) shape.rotation = ReadVector3((*s)["rotation"]);
        if (s->contains("scale")) shape.scale = ReadVector3((*s)["scale"], Vector3::One());
        Field(*s, "randomDirectionAmount", shape.randomDirectionAmount);
    }
    if (auto v = d.find("velocityOverLifetime"); v != d.end() && v->is_object()) {
        Field(*v, "enabled", velocityOverLifetime.enabled);
        if (v->contains("speedModifier"))
            velocityOverLifetime.speedModifier = ReadMinMax((*v)["speedModifier"], velocityOverLifetime.speedModifier);
    }
    if (auto c = d.find("colorOverLifetime"); c != d.end() && c->is_object()) {
        Field(*c, "enabled", colorOverLifetime.enabled);
        if (c->contains("color")) colorOverLifetime.color = ReadGradient((*c)["color"]);
    }
    if (auto s = d.find("sizeOverLifetime"); s != d.end() && s->is_object()) {
        Field(*s, "enabled", sizeOverLifetime.enabled);
        if (s->contains("size")) sizeOverLifetime.size = ReadMinMax((*s)["size"], sizeOverLifetime.size);
    }
    if (auto r = d.find("rotationOverLifetime"); r != d.end() && r->is_object()) {
        Field(*r, "enabled", rotationOverLifetime.enabled);
        if (r->contains("angularVelocity"))
            rotationOverLifetime.angularVelocity =
                ReadMinMax((*r)["angularVelocity"], rotationOverLifetime.angularVelocity);
    }
    if (auto t = d.find("textureSheetAnimation"); t != d.end() && t->is_object()) {
        Field(*t, "enabled", textureSheetAnimation.enabled);
        Field(*t, "tilesX", textureSheetAnimation.tilesX);
        Field(*t, "tilesY", textureSheetAnimation.tilesY);
        Field(*t, "cycleCount", textureSheetAnimation.cycleCount);
        if (auto s = t->find("sprites"); s != t->end() && s->is_array()) {
            // Only sprites that load are added, so a failed path shifts later frames forward. If
            // none load, the list is empty and FrameOf counts tiles instead.
            textureSheetAnimation.sprites.clear();
            for (auto& p : *s)
                if (p.is_string())
                    if (auto sprite = Sprite::LoadAsset(p.get<std::string>()))
                        textureSheetAnimation.sprites.push_back(sprite);
        }
    }
}

} // namespace engine
