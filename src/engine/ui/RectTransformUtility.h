#pragma once
// Conversions between screen points and UI rectangles. "cam" is the camera that shows the
// rectangle's canvas: nullptr for a screen-space overlay canvas, whose world space is the
// screen itself. A screen point is cast as a ray (straight into the screen for overlay) onto the
// rectangle's plane, so rotated and tilted rectangles work too.
#include "engine/math/Math.h"
#include "engine/world/Camera.h"

namespace engine {

class RectTransform;

class RectTransformUtility {
public:
    // The ray a screen point casts: from the camera, or along +z from z = -10000 for overlay.
    static Ray ScreenPointToRay(const Camera* cam, Vector2 screenPoint);
    // False (world untouched) when the ray runs parallel to the rectangle's plane or rect is null.
    static bool ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screenPoint, const Camera* cam,
                                                   Vector3& world);
    // The point in the rectangle's local space (pivot at the origin); false as above.
    static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint, const Camera* cam,
                                                   Vector2& local);
    // Whether the point lies inside the rectangle (edges included).
    static bool RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint,
                                             const Camera* cam = nullptr);
    // The screen point of a world position: through the camera, or the world x, y for overlay.
    static Vector2 WorldToScreenPoint(const Camera* cam, Vector3 world);
};

} // namespace engine
