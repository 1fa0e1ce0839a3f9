#pragma once
// A kinematic 2D body: it moves only where it is told, in the physics world's fixed step
// (see Physics2D.h). Its position is the physics position, in world x and y; the transform
// follows it (keeping its own z).
//
//  - MovePosition(p): the body reaches p at the next fixed step (a later call before that step
//    replaces the target). Reading the position before that step still gives the old one.
//  - SetPosition(p): a teleport, at once, with no interpolation across it.
//  - Moving the transform directly also teleports the body there, at the next step.
//
// Interpolation (on by default): between two fixed steps the transform shows the pose between
// the last two step positions, by how far the clock has run into the next step; so at 60
// frames a second over 50 steps a second a path still looks smooth. With None the transform
// jumps to each step position.
//
// Prefab fields ("type": "Rigidbody2D"): "enabled", "bodyType" (only "Kinematic" is
// simulated; another type is logged and treated as kinematic), "interpolation" ("None",
// "Interpolate").
#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {

enum class RigidbodyInterpolation2D { None, Interpolate };

class Rigidbody2D : public Behaviour {
public:
    Rigidbody2D() = default;
    Rigidbody2D(const Rigidbody2D&) = default;

    // The physics position (after the last fixed step or teleport).
    Vector2 GetPosition() const { return m_Current; }
    void SetPosition(Vector2 position);
    void MovePosition(Vector2 position);
    // Whether a MovePosition waits for the next step.
    bool HasPendingMove() const { return m_HasTarget; }

    RigidbodyInterpolation2D GetInterpolation() const { return m_Interpolation; }
    void SetInterpolation(RigidbodyInterpolation2D mode) { m_Interpolation = mode; }

    void OnEnable() override;
    void OnDisable() override;
    void Deserialize(const nlohmann::json& data, PrefabContext& context) override;

private:
    friend class PhysicsWorld2D;
    void TakeTransform();
    void FixedStep();
    void Place(float fraction);

    RigidbodyInterpolation2D m_Interpolation = RigidbodyInterpolation2D::Interpolate;
    Vector2 m_Previous;
    Vector2 m_Current;
    Vector2 m_Target;
    bool m_HasTarget = false;
    Vector2 m_Written; // where the body last put its transform
};

} // namespace engine
