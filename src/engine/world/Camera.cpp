/*
 * Converts points between world, camera, viewport and screen space, and keeps the registry from
 * which the main camera and the draw order are taken. A world point reaches the screen through
 * camera space and then the viewport; the way back undoes those steps in reverse.
 * WorldToScreenMatrix folds the chain into one matrix, and MakeView bundles it with the pixel
 * viewport, clip and culling mask. The point conversions use the current screen size, while the
 * matrix and the view take theirs from the caller.
 */
#include "engine/world/Camera.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "engine/assets/Serialization.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {

namespace {
// Handles, not pointers: a camera destroyed without a disable (engine teardown) just reads empty.
std::vector<Ref<Camera>>& Registry() {
    static std::vector<Ref<Camera>> cameras;
    return cameras;
}
} // namespace

void Camera::OnEnable() {
    Registry().emplace_back(this);
}

void Camera::OnDisable() {
    auto& r = Registry();
    // Also sweeps out handles that have gone empty, such as those of cameras destroyed without a
    // disable.
    std::erase_if(r, [this](const Ref<Camera>& c) { return c.Id() == GetInstanceId() || !c; });
}

std::vector<Camera*> Camera::AllCameras() {
    std::vector<Camera*> out;
    for (auto& ref : Registry())
        if (Camera* c = ref.Get(); c && c->IsActiveAndEnabled()) out.push_back(c);
    return out;
}

// Refills the caller's vector, so its storage can be reused from frame to frame.
void Camera::CollectByDepth(std::vector<Camera*>& out) {
    out.clear();
    for (auto& ref : Registry())
        if (Camera* c = ref.Get(); c && c->IsActiveAndEnabled()) out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->m_Depth < b->m_Depth; });
}

Camera* Camera::Main() {
    for (auto& ref : Registry())
        if (Camera* c = ref.Get(); c && c->IsActiveAndEnabled() && c->GetGameObject()->CompareTag("MainCamera"))
            return c;
    return nullptr;
}

// Clamps the edges rather than the size, so a viewport reaching past the screen is cut off: edges
// at 0.5 and 1.5 on a width of 800 give 400 to 800. The max turns reversed edges into an empty
// rect instead of a negative size.
Rect Camera::PixelRect(int w, int h) const {
    float x0 = math::Clamp01(m_Viewport.xMin()), y0 = math::Clamp01(m_Viewport.yMin());
    float x1 = math::Clamp01(m_Viewport.xMax()), y1 = math::Clamp01(m_Viewport.yMax());
    return Rect::MinMax(x0 * w, y0 * h, std::max(x0, x1) * w, std::max(y0, y1) * h);
}
Rect Camera::PixelRect() const {
    return PixelRect(Screen::Width(), Screen::Height());
}

float Camera::Aspect(int w, int h) const {
    Rect r = PixelRect(w, h);
    return r.width > 0 && r.height > 0 ? r.width / r.height : 1.f;
}
float Camera::Aspect() const {
    return Aspect(Screen::Width(), Screen::Height());
}

Matrix4x4 Camera::WorldToCameraMatrix() const {
    const Transform* t = GetTransform();
    return Matrix4x4::TRS(t->GetPosition(), t->GetRotation(), Vector3::One()).InverseAffine();
}

Vector3 Camera::ViewportFromCamera(Vector3 cs, float aspect) const {
    if (m_Orthographic) {
        float halfH = m_OrthographicSize;
        return {cs.x / (2.f * halfH * aspect) + 0.5f, cs.y / (2.f * halfH) + 0.5f, cs.z};
    }
    // Half the view height at depth 1. At 60 degrees it is about 0.577, so a point 5.77 up at
    // depth 10 lands on the top edge, y = 1.
    float t = std::tan(m_FieldOfView * 0.5f * kDeg2Rad);
    // Keeps the division finite at the camera's plane without changing the sign; the returned z is
    // still the true depth. Behind the camera the negative depth mirrors x and y, so callers must
    // check z before using them.
    float z = std::fabs(cs.z) < 1e-6f ? (cs.z < 0 ? -1e-6f : 1e-6f) : cs.z;
    return {cs.x / (z * t * aspect) * 0.5f + 0.5f, cs.y / (z * t) * 0.5f + 0.5f, cs.z};
}

Vector3 Camera::CameraFromViewport(Vector3 vp, float aspect) const {
    if (m_Orthographic) {
        float halfH = m_OrthographicSize;
        return {(vp.x - 0.5f) * 2.f * halfH * aspect, (vp.y - 0.5f) * 2.f * halfH, vp.z};
    }
    float t = std::tan(m_FieldOfView * 0.5f * kDeg2Rad);
    // The offsets scale with depth, so at z = 0 every viewport point falls on the camera's own
    // position. ScreenToWorldPoint needs a nonzero z to tell screen points apart in perspective.
    return {(vp.x - 0.5f) * 2.f * vp.z * t * aspect, (vp.y - 0.5f) * 2.f * vp.z * t, vp.z};
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    return ViewportFromCamera(WorldToCameraMatrix().MultiplyPoint(world), Aspect());
}

Vector3 Camera::ViewportToWorldPoint(Vector3 vp) const {
    const Transform* t = GetTransform();
    Matrix4x4 camToWorld = Matrix4x4::TRS(t->GetPosition(), t->GetRotation(), Vector3::One());
    return camToWorld.MultiplyPoint(CameraFromViewport(vp, Aspect()));
}

Vector3 Camera::ScreenToViewportPoint(Vector3 s) const {
    Rect r = PixelRect();
    // An empty viewport divides by 1 instead of 0.
    float w = r.width > 0 ? r.width : 1.f, h = r.height > 0 ? r.height : 1.f;
    return {(s.x - r.x) / w, (s.y - r.y) / h, s.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 v) const {
    Rect r = PixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ScreenPointToRay(Vector2 screen) const {
    Vector3 vp = ScreenToViewportPoint({screen.x, screen.y, 0});
    if (m_Orthographic) {
        vp.z = m_Near;
        return {ViewportToWorldPoint(vp), GetTransform()->Forward().Normalized()};
    }
    Vector3 pos = GetTransform()->GetPosition();
    // Any positive depth gives the same direction. Depth 0 would yield the camera position itself
    // and leave nothing to normalize.
    vp.z = 1.f;
    return {pos, (ViewportToWorldPoint(vp) - pos).Normalized()};
}

Matrix4x4 Camera::WorldToScreenMatrix(int w, int h) const {
    Rect pr = PixelRect(w, h);
    float cx = pr.x + pr.width * 0.5f, cy = pr.y + pr.height * 0.5f;
    Matrix4x4 p;
    if (m_Orthographic) {
        // Pixels per world unit: a height of 1080 with size 5 gives 108. The same factor serves x,
        // because the aspect is width over height and the width cancels out.
        float k = pr.height / (2.f * m_OrthographicSize);
        p.At(0, 0) = k;
        p.At(1, 1) = k;
        p.At(0, 3) = cx;
        p.At(1, 3) = cy;
    } else {
        // x and y end up divided by the view depth (w); z stays the depth itself.
        float k = pr.height / (2.f * std::tan(m_FieldOfView * 0.5f * kDeg2Rad));
        p.At(0, 0) = k;
        p.At(1, 1) = k;
        // The centre sits in the depth column because the result is divided by depth: (k * x + cx
        // * z) / z = k * x / z + cx.
        p.At(0, 2) = cx;
        p.At(1, 2) = cy;
        p.At(3, 2) = 1.f;
        p.At(3, 3) = 0.f;
    }
    return p * WorldToCameraMatrix();
}

RenderView Camera::MakeView(int w, int h) const {
    RenderView v;
    v.worldToScreen = WorldToScreenMatrix(w, h);
    Rect pr = PixelRect(w, h);
    // Rounds outwards so that partly covered pixels belong to the viewport: edges at 10.4 and 20.2
    // give a start of 10 and a width of 11.
    v.viewport = {static_cast<int>(std::floor(pr.x)), static_cast<int>(std::floor(pr.y)),
                  static_cast<int>(std::ceil(pr.xMax()) - std::floor(pr.x)),
                  static_cast<int>(std::ceil(pr.yMax()) - std::floor(pr.y))};
    bool full = v.viewport.x <= 0 && v.viewport.y <= 0 && v.viewport.width >= w && v.viewport.height >= h;
    v.clip = full ? RectInt{} : v.viewport;
    v.cullingMask = m_CullingMask;
    v.cameraPosition = GetTransform()->GetPosition();
    v.perspective = !m_Orthographic;
    return v;
}

void Camera::Deserialize(const nlohmann::json& d, PrefabContext&) {
    m_Orthographic = d.value("orthographic", m_Orthographic);
    m_OrthographicSize = d.value("orthographicSize", m_OrthographicSize);
    // Goes through the setter for its clamp. At 180 degrees the half angle would reach 90, where
    // the tangent used by the projections has no finite value.
    SetFieldOfView(d.value("fieldOfView", m_FieldOfView));
    m_Near = d.value("nearClipPlane", m_Near);
    m_Far = d.value("farClipPlane", m_Far);
    m_Depth = d.value("depth", m_Depth);
    m_CullingMask = d.value("cullingMask", m_CullingMask);
    if (auto it = d.find("backgroundColor"); it != d.end()) m_Background = ReadColor(*it, m_Background);
    if (auto it = d.find("clearFlags"); it != d.end() && it->is_string()) {
        const std::string& f = it->get_ref<const std::string&>();
        // Any other string selects SolidColor, whatever was set before; a value that isn't a
        // string leaves the flags alone.
        m_ClearFlags = f == "Depth"     ? CameraClearFlags::Depth
                       : f == "Nothing" ? CameraClearFlags::Nothing
                                        : CameraClearFlags::SolidColor;
    }
    if (auto it = d.find("rect"); it != d.end()) m_Viewport = ReadRect(*it, m_Viewport);
    if (auto it = d.find("enabled"); it != d.end() && it->is_boolean()) SetEnabled(it->get<bool>());
}

} // namespace engine
