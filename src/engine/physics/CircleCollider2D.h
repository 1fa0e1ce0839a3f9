#pragma once
// A circle of `radius` around the offset. It stays round under scaling: the radius grows by
// the larger of the object's x and y scale.
//
// Prefab fields: Collider2D's, plus "radius".
#include "engine/physics/Collider2D.h"

namespace engine {

class CircleCollider2D : public Collider2D {
public:
    CircleCollider2D() = default;
    CircleCollider2D(const CircleCollider2D&) = default;

    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius) { m_Radius = radius < 0 ? 0 : radius; }

    Rect GetBounds() const override;
    void Deserialize(const nlohmann::json& data, PrefabContext& context) override;

protected:
    bool ContainsLocal(Vector2 local) const override;

private:
    // Centre and radius in the world.
    void WorldCircle(Vector2& centre, float& radius) const;
    float m_Radius = 0.5f;
};

} // namespace engine
