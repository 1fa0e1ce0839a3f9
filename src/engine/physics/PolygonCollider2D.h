#pragma once
// A polygon through `points` (local space, moved by the offset), closed from the last point
// back to the first. Inside is decided by the even-odd rule, so a polygon that crosses itself
// has holes where it overlaps. Fewer than three points contain nothing. Until points are
// given it is the 1 x 1 square around the origin.
//
// Prefab fields: Collider2D's, plus "points" ([[x, y], ...], at most kMaxPoints).
#include <vector>

#include "engine/physics/Collider2D.h"

namespace engine {

class PolygonCollider2D : public Collider2D {
public:
    static constexpr size_t kMaxPoints = 1024;

    PolygonCollider2D();
    PolygonCollider2D(const PolygonCollider2D&) = default;

    const std::vector<Vector2>& GetPoints() const { return m_Points; }
    // Cut to kMaxPoints.
    void SetPoints(std::vector<Vector2> points);

    Rect GetBounds() const override;
    void Deserialize(const nlohmann::json& data, PrefabContext& context) override;

protected:
    bool ContainsLocal(Vector2 local) const override;

private:
    std::vector<Vector2> m_Points;
};

} // namespace engine
