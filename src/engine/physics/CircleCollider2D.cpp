/*
 * Tests and bounds a circle in world space, both through WorldCircle so that they agree on centre
 * and radius.
 */
#include "engine/physics/CircleCollider2D.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"

namespace engine {

void CircleCollider2D::WorldCircle(Vector2& centre, float& radius) const {
    centre = LocalToWorld(GetOffset());
    Vector3 s = GetTransform()->GetLossyScale();
    // Absolute values keep mirrored objects positive: radius 0.5 under scale (-3, 2) gives 1.5.
    radius = m_Radius * std::max(std::fabs(s.x), std::fabs(s.y));
}

bool CircleCollider2D::ContainsLocal(Vector2 local) const {
    // Round in the world whatever the scale, so measure there.
    Vector2 centre;
    float radius;
    WorldCircle(centre, radius);
    // OverlapPoint hands over a local point, so it is mapped back; comparing in local space would
    // give an ellipse under uneven scale.
    Vector2 w = LocalToWorld(local);
    return (w - centre).SqrMagnitude() <= radius * radius;
}

Rect CircleCollider2D::GetBounds() const {
    Vector2 c;
    float r;
    WorldCircle(c, r);
    return {c.x - r, c.y - r, 2 * r, 2 * r};
}

void CircleCollider2D::Deserialize(const nlohmann::json& d, PrefabContext& ctx) {
    Collider2D::Deserialize(d, ctx);
    if (auto it = d.find("radius"); it != d.end() && it->is_number()) SetRadius(it->get<float>());
}

} // namespace engine
