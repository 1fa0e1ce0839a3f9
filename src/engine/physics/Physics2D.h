#pragma once
// 2D physics for a game whose bodies only move where they are told: kinematic bodies
// (Rigidbody2D) and shapes for point queries (Collider2D: box, circle, polygon). There are no
// forces, contacts or dynamic bodies.
//
// Fixed step: each frame, before the behaviours update, the scaled frame time is added up and
// the world advances in steps of Time::FixedDeltaTime() (0.02 s): at each step every body
// takes the position its MovePosition asked for. Between steps an interpolating body's
// transform shows the pose between its last two steps, by how far the clock has run into the
// next step, so that motion looks smooth at any frame rate (see Rigidbody2D.h). A frame runs
// at most kMaxStepsPerFrame steps and drops the rest of a long stall.
//
// Queries see every enabled collider on an active object, where its transform is now, in a
// stable order: the order in which the colliders were enabled (a collider that is disabled and
// enabled again moves to the end). Pointers returned stay valid until the end of the frame
// unless the collider is destroyed or disabled; keep a Ref to hold one longer.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

class Collider2D;
class Rigidbody2D;

// The per-engine world; reach it through Physics2D or Engine::Physics2DWorld().
class PhysicsWorld2D {
public:
    static constexpr int kMaxStepsPerFrame = 8;

    // Runs the fixed steps that dt completes, then places interpolating bodies.
    void Advance(float dt);
    // One fixed step (tests and tools).
    void Step();

    void Add(Collider2D* collider);
    void Remove(Collider2D* collider);
    void Add(Rigidbody2D* body);
    void Remove(Rigidbody2D* body);

    const std::vector<Collider2D*>& Colliders() const { return m_Colliders; }
    const std::vector<Rigidbody2D*>& Bodies() const { return m_Bodies; }
    // How far the clock has run into the next step, 0..1.
    float InterpolationFraction() const;
    // Fixed steps run since the world was made.
    uint64_t StepCount() const { return m_Steps; }

private:
    void SyncFromTransforms();
    std::vector<Collider2D*> m_Colliders;
    std::vector<Rigidbody2D*> m_Bodies;
    double m_Accumulator = 0;
    uint64_t m_Steps = 0;
};

// Queries on the current engine's world.
class Physics2D {
public:
    // Every collider whose layer is in layerMask and whose shape contains the point, in the
    // world's stable order. Empty without an engine.
    static std::vector<Collider2D*> OverlapPointAll(Vector2 point, int layerMask = ~0);
    // The same into results (cleared first), without allocating once it has grown; the count.
    static size_t OverlapPointNonAlloc(Vector2 point, std::vector<Collider2D*>& results, int layerMask = ~0);
    // The first of them; nullptr when none.
    static Collider2D* OverlapPoint(Vector2 point, int layerMask = ~0);
};

} // namespace engine
