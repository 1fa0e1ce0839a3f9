#pragma once
// A camera looks along its transform's forward (+z) with +y up; scale is ignored. It is
// orthographic (half the view height is the orthographic size, in world units) or perspective
// (vertical field of view in degrees). Its viewport rect is a fraction of the screen.
//
// Coordinates: screen points are pixels from the lower-left corner of the screen; viewport
// points are 0..1 across the camera's viewport; the z of a screen or viewport point is the
// distance in front of the camera along its forward axis, in world units.
//
// Drawing: every enabled camera draws each frame, lower depth first (see RenderPipeline.h).
// A camera that clears fills its viewport with its background colour before it draws.
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/render/Renderer.h"

namespace engine {

struct Ray {
    Vector3 origin;
    Vector3 direction; // unit length
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

enum class CameraClearFlags { SolidColor, Depth, Nothing };

class Camera : public Behaviour {
public:
    Camera() = default;
    Camera(const Camera&) = default;

    // The first enabled camera tagged "MainCamera" (in the order cameras were enabled); nullptr when none.
    static Camera* Main();
    // Every enabled camera on an active object, in the order they were enabled.
    static std::vector<Camera*> AllCameras();
    // The same, sorted by depth (stable), the order in which they draw.
    static void CollectByDepth(std::vector<Camera*>& out);

    bool IsOrthographic() const { return m_Orthographic; }
    void SetOrthographic(bool v) { m_Orthographic = v; }
    float GetOrthographicSize() const { return m_OrthographicSize; }
    void SetOrthographicSize(float v) { m_OrthographicSize = v; }
    float GetFieldOfView() const { return m_FieldOfView; }
    void SetFieldOfView(float degrees) { m_FieldOfView = math::Clamp(degrees, 0.01f, 179.f); }
    float GetNearClipPlane() const { return m_Near; }
    void SetNearClipPlane(float v) { m_Near = v; }
    float GetFarClipPlane() const { return m_Far; }
    void SetFarClipPlane(float v) { m_Far = v; }
    float GetDepth() const { return m_Depth; }
    void SetDepth(float v) { m_Depth = v; }
    // Bit n set: objects on layer n are drawn.
    int GetCullingMask() const { return m_CullingMask; }
    void SetCullingMask(int mask) { m_CullingMask = mask; }
    Color GetBackgroundColor() const { return m_Background; }
    void SetBackgroundColor(Color c) { m_Background = c; }
    CameraClearFlags GetClearFlags() const { return m_ClearFlags; }
    void SetClearFlags(CameraClearFlags f) { m_ClearFlags = f; }
    // Viewport as fractions of the screen, (0, 0, 1, 1) by default.
    Rect GetRect() const { return m_Viewport; }
    void SetRect(Rect r) { m_Viewport = r; }

    // The viewport in pixels, for the current screen or a given screen size.
    Rect PixelRect() const;
    Rect PixelRect(int screenWidth, int screenHeight) const;
    // Width over height of the pixel viewport (1 when it is empty).
    float Aspect() const;
    float Aspect(int screenWidth, int screenHeight) const;

    // Conversions on the current screen size.
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;
    // The ray from the camera through a screen point (for an orthographic camera it starts on the near plane).
    Ray ScreenPointToRay(Vector2 screen) const;

    // World to camera space (x right, y up, z forward), ignoring scale.
    Matrix4x4 WorldToCameraMatrix() const;
    // World position to screen pixels as a projective matrix: x and y are divided by w, z is
    // the view depth (see RenderView::WorldToScreen).
    Matrix4x4 WorldToScreenMatrix(int screenWidth, int screenHeight) const;
    // The view the render pipeline hands to world renderers.
    RenderView MakeView(int screenWidth, int screenHeight) const;

    void OnEnable() override;
    void OnDisable() override;
    void Deserialize(const nlohmann::json& data, PrefabContext& context) override;

private:
    Vector3 ViewportFromCamera(Vector3 camSpace, float aspect) const;
    Vector3 CameraFromViewport(Vector3 viewport, float aspect) const;

    bool m_Orthographic = true;
    float m_OrthographicSize = 5.f;
    float m_FieldOfView = 60.f;
    float m_Near = 0.3f;
    float m_Far = 1000.f;
    float m_Depth = 0.f;
    int m_CullingMask = ~0;
    Color m_Background{0.19f, 0.3f, 0.47f, 1.f};
    CameraClearFlags m_ClearFlags = CameraClearFlags::SolidColor;
    Rect m_Viewport{0, 0, 1, 1};
};

} // namespace engine
