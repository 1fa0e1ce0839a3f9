/*
 * Shared part of the 2D shapes: it converts points between world and local space, and enters the
 * collider in the physics world while enabled. A point query goes from OverlapPoint through
 * WorldToLocal to the shape's own ContainsLocal.
 */
#include "engine/physics/Collider2D.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "engine/assets/Serialization.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

int Collider2D::Layer() const {
    return GetGameObject() ? GetGameObject()->Layer() : 0;
}

Rigidbody2D* Collider2D::GetAttachedRigidbody() const {
    return GetGameObject() ? GetGameObject()->GetComponentInParent<Rigidbody2D>() : nullptr;
}

// Subtracts the translation, then applies the inverse of the matrix's upper-left 2x2 part. With
// scale 2 and position (1, 0), world (5, 4) becomes (4, 4) and then local (2, 2). On false, local
// is left untouched.
bool Collider2D::WorldToLocal(Vector2 w, Vector2& local) const {
    const Matrix4x4& m = GetTransform()->LocalToWorld();
    const float a = m.At(0, 0), b = m.At(0, 1), c = m.At(1, 0), d = m.At(1, 1);
    const float det = a * d - b * c;
    if (std::fabs(det) < 1e-12f) return false;
    const float x = w.x - m.At(0, 3), y = w.y - m.At(1, 3);
    local = {(d * x - b * y) / det, (a * y - c * x) / det};
    return true;
}

Vector2 Collider2D::LocalToWorld(Vector2 p) const {
    const Matrix4x4& m = GetTransform()->LocalToWorld();
    return {m.At(0, 0) * p.x + m.At(0, 1) * p.y + m.At(0, 3), m.At(1, 0) * p.x + m.At(1, 1) * p.y + m.At(1, 3)};
}

Rect Collider2D::BoundsOf(const Vector2* points, size_t count) const {
    // No points gives a zero-sized box at the offset.
    if (count == 0) {
        Vector2 o = LocalToWorld(m_Offset);
        return {o.x, o.y, 0, 0};
    }
    // Starts from the first point, since starting from zero would stretch the box to the world
    // origin.
    Vector2 p = LocalToWorld(points[0]);
    float x0 = p.x, y0 = p.y, x1 = p.x, y1 = p.y;
    for (size_t i = 1; i < count; ++i) {
        p = LocalToWorld(points[i]);
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

bool Collider2D::OverlapPoint(Vector2 worldPoint) const {
    Vector2 local;
    // The order matters: local is only filled in when the conversion succeeds, and a flattened
    // shape contains nothing.
    return WorldToLocal(worldPoint, local) && ContainsLocal(local);
}

void Collider2D::OnEnable() {
    if (Engine* e = Engine::Current()) e->Physics2DWorld().Add(this);
}

void Collider2D::OnDisable() {
    if (Engine* e = Engine::Current()) e->Physics2DWorld().Remove(this);
}

void Collider2D::Deserialize(const nlohmann::json& d, PrefabContext&) {
    if (auto it = d.find("enabled"); it != d.end() && it->is_boolean()) SetEnabled(it->get<bool>());
    if (auto it = d.find("offset"); it != d.end()) m_Offset = ReadVector2(*it);
    if (auto it = d.find("isTrigger"); it != d.end() && it->is_boolean()) m_IsTrigger = it->get<bool>();
}

} // namespace engine
