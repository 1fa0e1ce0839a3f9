/*
 * Tests points against a polygon and loads its points from prefab data. ContainsLocal first
 * settles points on an edge, then counts edge crossings; GetBounds covers the same shape with the
 * offset applied.
 */
#include "engine/physics/PolygonCollider2D.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "engine/assets/Serialization.h"
#include "engine/core/Log.h"

namespace engine {

PolygonCollider2D::PolygonCollider2D() : m_Points{{-0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}} {}

void PolygonCollider2D::SetPoints(std::vector<Vector2> points) {
    if (points.size() > kMaxPoints) points.resize(kMaxPoints);
    m_Points = std::move(points);
}

bool PolygonCollider2D::ContainsLocal(Vector2 local) const {
    const size_t n = m_Points.size();
    if (n < 3) return false;
    const Vector2 p = local - GetOffset();
    bool inside = false;
    // j trails i by one and starts at the last point, so the closing edge is tested too.
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const Vector2 a = m_Points[i], b = m_Points[j];
        // A point on an edge counts as inside.
        Vector2 ab = b - a, ap = p - a;
        // A cross product near zero puts p on the edge's line, and a dot product from 0 to the
        // squared length puts it between the ends.
        float cross = ab.x * ap.y - ab.y * ap.x;
        float dot = ab.x * ap.x + ab.y * ap.y;
        if (std::fabs(cross) <= 1e-6f * std::max(1.f, ab.SqrMagnitude()) && dot >= 0 && dot <= ab.SqrMagnitude())
            return true;
        // Flips for each edge that crosses p's height to its right. Level edges fail the first
        // test, which also keeps the divisor from being zero. In the default square, (0, 0) passes
        // only the edge at x = 0.5: one flip, inside.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
}

Rect PolygonCollider2D::GetBounds() const {
    std::vector<Vector2> moved(m_Points);
    for (Vector2& p : moved) p += GetOffset();
    return BoundsOf(moved.data(), moved.size());
}

void PolygonCollider2D::Deserialize(const nlohmann::json& d, PrefabContext& ctx) {
    Collider2D::Deserialize(d, ctx);
    auto it = d.find("points");
    if (it == d.end()) return;
    if (!it->is_array()) {
        Log::Warningf("{}: PolygonCollider2D on '{}' has points that are not a list", ctx.source, GetName());
        return;
    }
    if (it->size() > kMaxPoints)
        Log::Warningf("{}: PolygonCollider2D on '{}' has {} points; the first {} are kept", ctx.source, GetName(),
                      it->size(), kMaxPoints);
    std::vector<Vector2> points;
    for (const auto& p : *it) {
        // Only accepted points count towards the limit; skipped entries don't use it up.
        if (points.size() == kMaxPoints) break;
        if (p.is_array() && p.size() >= 2 && p[0].is_number() && p[1].is_number())
            points.push_back(ReadVector2(p));
        else
            Log::Warningf("{}: PolygonCollider2D on '{}' skips a point that is not [x, y]: {}", ctx.source, GetName(),
                          p.dump());
    }
    m_Points = std::move(points);
}

} // namespace engine
