/*
 * Turns screen points into points on a UI rectangle's plane, and world points into screen points.
 * The containment test asks for the local point, which asks for the world point, which asks for
 * the ray, so the null and parallel checks at the bottom answer for all three. No state is kept
 * between calls.
 */
#include "engine/ui/RectTransformUtility.h"

#include "engine/ui/RectTransform.h"

namespace engine {

Ray RectTransformUtility::ScreenPointToRay(const Camera* cam, Vector2 p) {
    if (cam) return cam->ScreenPointToRay(p);
    return {{p.x, p.y, -10000.f}, {0, 0, 1}};
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 p, const Camera* cam,
                                                              Vector3& world) {
    if (!rect) return false;
    Ray ray = ScreenPointToRay(cam, p);
    const Matrix4x4& m = rect->LocalToWorld();
    Vector3 origin = m.MultiplyPoint({0, 0, 0});
    Vector3 normal = Vector3::Cross(m.MultiplyVector({1, 0, 0}), m.MultiplyVector({0, 1, 0}));
    float denom = Vector3::Dot(ray.direction, normal);
    // Edge-on (or collapsed to zero size): the ray never meets the rectangle.
    float len = normal.Magnitude();
    // The normal is not normalized, so its length follows the rectangle's scale, and the limit on
    // denom is scaled by it to match. At scale 0.01 on both axes a head-on ray gives 0.0001 for
    // both len and denom against a limit of 1e-9, and still hits.
    if (len < 1e-12f || std::fabs(denom) < 1e-5f * len) return false;
    float t = Vector3::Dot(origin - ray.origin, normal) / denom;
    world = ray.GetPoint(t);
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 p, const Camera* cam,
                                                              Vector2& local) {
    Vector3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, p, cam, world)) return false;
    Vector3 l = rect->InverseTransformPoint(world);
    local = {l.x, l.y};
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform* rect, Vector2 p, const Camera* cam) {
    Vector2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, p, cam, local)) return false;
    Rect r = rect->GetRect();
    return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* cam, Vector3 world) {
    if (!cam) return {world.x, world.y};
    Vector3 s = cam->WorldToScreenPoint(world);
    return {s.x, s.y};
}

} // namespace engine
