/*
 * Keeps a rectangle in local space and answers containment and bounds for the Collider2D base. Its
 * size comes from SetSize, from prefab data or, failing both, from the sprite in Awake.
 */
#include "engine/physics/BoxCollider2D.h"

#include <nlohmann/json.hpp>

#include <cmath>

#include "engine/assets/Serialization.h"
#include "engine/core/GameObject.h"
#include "engine/world/SpriteRenderer.h"

namespace engine {

void BoxCollider2D::SetSize(Vector2 size) {
    m_Size = {std::max(0.f, size.x), std::max(0.f, size.y)};
    m_SizeSet = true;
}

void BoxCollider2D::Awake() {
    // A size must be set before this runs to be kept; otherwise the sprite's rectangle replaces
    // both size and offset. An empty rectangle leaves the default size.
    if (m_SizeSet) return;
    // A box added to a sprite takes the sprite's outline, as one drawn in an editor would.
    if (auto* sprite = GetComponent<SpriteRenderer>()) {
        Rect r = sprite->LocalRect();
        if (r.width > 0 && r.height > 0) {
            m_Size = {r.width, r.height};
            SetOffset(r.center());
        }
    }
}

bool BoxCollider2D::ContainsLocal(Vector2 p) const {
    Vector2 d = p - GetOffset();
    return std::fabs(d.x) <= m_Size.x * 0.5f && std::fabs(d.y) <= m_Size.y * 0.5f;
}

Rect BoxCollider2D::GetBounds() const {
    Vector2 o = GetOffset(), h = m_Size * 0.5f;
    // All four corners are needed because rotation moves the extremes: a 2 by 2 box turned 45
    // degrees is about 2.83 wide.
    const Vector2 corners[4] = {
        {o.x - h.x, o.y - h.y}, {o.x - h.x, o.y + h.y}, {o.x + h.x, o.y + h.y}, {o.x + h.x, o.y - h.y}};
    return BoundsOf(corners, 4);
}

void BoxCollider2D::Deserialize(const nlohmann::json& d, PrefabContext& ctx) {
    Collider2D::Deserialize(d, ctx);
    if (auto it = d.find("size"); it != d.end()) SetSize(ReadVector2(*it, m_Size));
}

} // namespace engine
