#pragma once
// Base of the 2D shapes that point queries find (see Physics2D.h): BoxCollider2D,
// CircleCollider2D, PolygonCollider2D. A shape lives in its object's local space, moved by
// its offset, and follows the transform (position, rotation about z, scale in x and y).
// A collider's layer is its object's layer; disabling it (or its object) takes it out of
// every query.
//
// Prefab fields common to all: "enabled", "offset" ([x, y]), "isTrigger".
#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {

class Rigidbody2D;

class Collider2D : public Behaviour {
public:
    Vector2 GetOffset() const { return m_Offset; }
    void SetOffset(Vector2 offset) { m_Offset = offset; }
    bool IsTrigger() const { return m_IsTrigger; }
    void SetIsTrigger(bool trigger) { m_IsTrigger = trigger; }
    // The object's layer.
    int Layer() const;
    // The body on this object or the nearest parent; nullptr when none.
    Rigidbody2D* GetAttachedRigidbody() const;

    // Whether the shape contains the world point (x, y); edges count as inside.
    bool OverlapPoint(Vector2 worldPoint) const;
    // The smallest world rectangle (x, y) around the shape.
    virtual Rect GetBounds() const = 0;

    void OnEnable() override;
    void OnDisable() override;
    void Deserialize(const nlohmann::json& data, PrefabContext& context) override;

protected:
    Collider2D() = default;
    Collider2D(const Collider2D&) = default;
    // The point in the shape's local space (offset not yet removed).
    virtual bool ContainsLocal(Vector2 local) const = 0;
    // Local to world and back in the plane; false when the transform squashes the plane flat.
    bool WorldToLocal(Vector2 world, Vector2& local) const;
    Vector2 LocalToWorld(Vector2 local) const;
    // The world box around local points.
    Rect BoundsOf(const Vector2* points, size_t count) const;

private:
    Vector2 m_Offset;
    bool m_IsTrigger = false;
};

} // namespace engine
