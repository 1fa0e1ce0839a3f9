/*
 * Keeps the colliders and bodies registered with an engine, turns variable frame time into fixed
 * steps, and answers point queries. Advance adds dt to the accumulator, runs a Step for each whole
 * step it holds, up to a cap, then places the bodies by the fraction left over. The queries walk
 * the colliders in registration order and pass over layers outside the mask.
 */
#include "engine/physics/Physics2D.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

void PhysicsWorld2D::Add(Collider2D* c) {
    // Adding one twice keeps its first place, so a query can't return it twice.
    if (std::find(m_Colliders.begin(), m_Colliders.end(), c) == m_Colliders.end()) m_Colliders.push_back(c);
}
void PhysicsWorld2D::Remove(Collider2D* c) {
    // erase keeps the others in order, which is the order queries promise.
    std::erase(m_Colliders, c);
}
void PhysicsWorld2D::Add(Rigidbody2D* b) {
    if (std::find(m_Bodies.begin(), m_Bodies.end(), b) == m_Bodies.end()) m_Bodies.push_back(b);
}
void PhysicsWorld2D::Remove(Rigidbody2D* b) {
    std::erase(m_Bodies, b);
}

float PhysicsWorld2D::InterpolationFraction() const {
    const double step = Time::FixedDeltaTime();
    return step > 0 ? static_cast<float>(std::clamp(m_Accumulator / step, 0.0, 1.0)) : 0.f;
}

void PhysicsWorld2D::SyncFromTransforms() {
    for (Rigidbody2D* b : m_Bodies) b->TakeTransform();
}

void PhysicsWorld2D::Step() {
    ++m_Steps;
    SyncFromTransforms();
    for (Rigidbody2D* b : m_Bodies) b->FixedStep();
}

void PhysicsWorld2D::Advance(float dt) {
    const double step = Time::FixedDeltaTime();
    // A zero step would never drain the accumulator, and the loop below would not end.
    if (step <= 0) return;
    m_Accumulator += std::max(0.f, dt);
    int steps = 0;
    // With a 0.02 step, a dt of 0.05 on an empty accumulator runs two steps and leaves 0.01, a
    // fraction of 0.5.
    while (m_Accumulator >= step) {
        m_Accumulator -= step;
        Step();
        if (++steps >= kMaxStepsPerFrame) {
            // A long stall: catch up with the present rather than run a burst of steps.
            m_Accumulator = std::min(m_Accumulator, step * 0.999);
            break;
        }
    }
    if (m_Bodies.empty()) return;
    // Step has already taken up direct transform moves; without a step they must be taken here, or
    // Place would overwrite them.
    if (steps == 0) SyncFromTransforms();
    const float f = InterpolationFraction();
    for (Rigidbody2D* b : m_Bodies) b->Place(f);
}

// ---------------------------------------------------------------------------------------
size_t Physics2D::OverlapPointNonAlloc(Vector2 p, std::vector<Collider2D*>& results, int layerMask) {
    results.clear();
    Engine* e = Engine::Current();
    if (!e) return 0;
    // Only the low five bits of the layer count: layer 3 tests the mask bit of value 8.
    for (Collider2D* c : e->Physics2DWorld().Colliders())
        if ((layerMask & (1 << (c->Layer() & 31))) && c->OverlapPoint(p)) results.push_back(c);
    return results.size();
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vector2 p, int layerMask) {
    std::vector<Collider2D*> results;
    OverlapPointNonAlloc(p, results, layerMask);
    return results;
}

Collider2D* Physics2D::OverlapPoint(Vector2 p, int layerMask) {
    Engine* e = Engine::Current();
    if (!e) return nullptr;
    for (Collider2D* c : e->Physics2DWorld().Colliders())
        if ((layerMask & (1 << (c->Layer() & 31))) && c->OverlapPoint(p)) return c;
    return nullptr;
}

} // namespace engine
