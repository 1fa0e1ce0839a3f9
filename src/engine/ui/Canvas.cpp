/*
 * Fits a root screen-space canvas to the screen or to its camera's viewport, and finds which
 * canvas governs an object. RefreshLayout() does the fitting; it is called on enable, at start, on
 * each update and by the setters that affect it, and it compares before writing so that a steady
 * frame changes nothing. Loading only fills fields, including a camera name that OnEnable() and
 * Start() turn into a reference. Scale, event camera and sorting queries climb the parent chain
 * past disabled canvases, because a nested canvas follows one above it.
 */
#include "engine/ui/Canvas.h"

#include <nlohmann/json.hpp>

#include "engine/assets/Serialization.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/world/Camera.h"

namespace engine {

namespace {
bool Near(float a, float b) {
    // The tolerance is relative for large values and absolute below 1: at 1920 a difference of up
    // to about 0.192 counts as equal, near zero only 0.0001.
    return std::fabs(a - b) <= 1e-4f * std::max(1.f, std::max(std::fabs(a), std::fabs(b)));
}
bool Near(Vector3 a, Vector3 b) {
    return Near(a.x, b.x) && Near(a.y, b.y) && Near(a.z, b.z);
}
bool Near(Quaternion a, Quaternion b) {
    float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // q and -q are the same rotation, so the sign of the dot product is ignored. Both inputs are
    // taken to be unit quaternions.
    return std::fabs(dot) > 1.f - 1e-6f;
}
} // namespace

Canvas::Canvas() {
    SetExecutionOrder(kExecutionOrder);
}

void Canvas::SetRenderMode(RenderMode mode) {
    m_RenderMode = mode;
    // While the canvas is inactive the layout is left to OnEnable().
    if (IsActiveAndEnabled()) RefreshLayout(Screen::Width(), Screen::Height());
}

Camera* Canvas::GetWorldCamera() const {
    if (m_RenderMode == RenderMode::ScreenSpaceOverlay) return nullptr;
    return m_WorldCamera.Get();
}

void Canvas::SetWorldCamera(Camera* camera) {
    m_WorldCamera = camera;
    // Dropping the name keeps Start() from later replacing this choice, even a null one, with the
    // camera named in the data.
    m_WorldCameraName.clear();
    if (IsActiveAndEnabled()) RefreshLayout(Screen::Width(), Screen::Height());
}

void Canvas::SetPlaneDistance(float d) {
    m_PlaneDistance = d;
    if (IsActiveAndEnabled()) RefreshLayout(Screen::Width(), Screen::Height());
}

void Canvas::SetSortingLayerName(const std::string& name) {
    m_SortingLayer = Renderer::SortingLayerFromName(name);
}

void Canvas::SetScaleFactor(float factor) {
    // The scale is a divisor in RefreshLayout(), so it must stay above zero. In this form of the
    // test a NaN factor also ends up as 1e-4.
    m_ManualScale = factor > 1e-4f ? factor : 1e-4f;
    if (IsActiveAndEnabled()) RefreshLayout(Screen::Width(), Screen::Height());
}

Canvas* Canvas::FindCanvasFor(const GameObject* object) {
    for (const GameObject* g = object; g; g = g->GetParent())
        for (auto& c : g->Components())
            if (auto* canvas = dynamic_cast<Canvas*>(c.get()); canvas && canvas->IsEnabled()) return canvas;
    return nullptr;
}

bool Canvas::IsRootCanvas() const {
    GameObject* go = GetGameObject();
    return !go || !FindCanvasFor(go->GetParent());
}

Canvas* Canvas::GetRootCanvas() {
    Canvas* root = this;
    for (GameObject* g = GetGameObject() ? GetGameObject()->GetParent() : nullptr; g; g = g->GetParent())
        for (auto& c : g->Components())
            if (auto* canvas = dynamic_cast<Canvas*>(c.get()); canvas && canvas->IsEnabled()) {
                // The climb goes on after a match, so the last one found, the topmost, wins. The
                // break only ends the component loop.
                root = canvas;
                break;
            }
    return root;
}

Canvas* Canvas::GetSortingCanvas() {
    if (m_OverrideSorting) return this;
    GameObject* go = GetGameObject();
    Canvas* parent = go ? FindCanvasFor(go->GetParent()) : nullptr;
    // The parent may itself draw inline, so the question passes up until an overriding or root
    // canvas answers.
    return parent ? parent->GetSortingCanvas() : this;
}

float Canvas::GetScaleFactor() const {
    // The cast is needed because GetRootCanvas() is not const, though it changes nothing.
    // RefreshLayout() skips nested canvases, so their own m_CurrentScale is not the one in effect.
    const Canvas* root = const_cast<Canvas*>(this)->GetRootCanvas();
    return root->m_CurrentScale;
}

Camera* Canvas::EventCamera() const {
    const Canvas* root = const_cast<Canvas*>(this)->GetRootCanvas();
    switch (root->m_RenderMode) {
    case RenderMode::ScreenSpaceOverlay:
        return nullptr;
    case RenderMode::ScreenSpaceCamera:
        return root->m_WorldCamera.Get();
    case RenderMode::WorldSpace: {
        Camera* c = root->m_WorldCamera.Get();
        return c ? c : Camera::Main();
    }
    }
    return nullptr;
}

void Canvas::RefreshLayout(int screenWidth, int screenHeight) {
    if (m_RenderMode == RenderMode::WorldSpace || !IsRootCanvas()) return;
    RectTransform* rt = GetRectTransform();
    if (!rt) return;
    int w = std::max(1, screenWidth), h = std::max(1, screenHeight);
    float s = m_ManualScale;
    if (auto* scaler = GetComponent<CanvasScaler>(); scaler && scaler->IsEnabled())
        s = scaler->ComputeScaleFactor(w, h);
    s = std::max(s, 1e-4f);
    m_CurrentScale = s;

    Camera* cam = m_RenderMode == RenderMode::ScreenSpaceCamera ? m_WorldCamera.Get() : nullptr;
    Rect pixels = cam ? cam->PixelRect(w, h) : Rect(0, 0, static_cast<float>(w), static_cast<float>(h));
    // Size in canvas units: an overlay on a 1920x1080 screen at scale 2 is 960x540, centred at
    // (960, 540) with world scale 2.
    Vector2 size{std::max(pixels.width, 1.f) / s, std::max(pixels.height, 1.f) / s};
    Vector3 pos;
    Quaternion rot;
    float worldScale;
    if (cam) {
        const Transform* ct = cam->GetTransform();
        rot = ct->GetRotation();
        pos = ct->GetPosition() + ct->Forward() * m_PlaneDistance;
        float viewHeight = cam->IsOrthographic()
                               ? 2.f * cam->GetOrthographicSize()
                               : 2.f * m_PlaneDistance * std::tan(cam->GetFieldOfView() * 0.5f * kDeg2Rad);
        // The height visible at the plane is spread over size.y units. A field of view of 60 at
        // distance 100 shows about 115.47 world units, so 1080 canvas units need a scale of about
        // 0.107.
        worldScale = viewHeight / size.y;
    } else {
        pos = {pixels.x + pixels.width * 0.5f, pixels.y + pixels.height * 0.5f, 0.f};
        worldScale = s;
    }

    // Setters mark the whole UI tree dirty, so only touch what changed.
    if (rt->AnchorMin() != Vector2{} || rt->AnchorMax() != Vector2{}) rt->SetAnchors({}, {});
    if (rt->Pivot() != Vector2{0.5f, 0.5f}) rt->SetPivot({0.5f, 0.5f});
    Vector2 sd = rt->SizeDelta();
    if (!Near(sd.x, size.x) || !Near(sd.y, size.y)) rt->SetSizeDelta(size);
    Vector3 parentScale = rt->GetParent() ? rt->GetParent()->GetLossyScale() : Vector3::One();
    // The parent's scale multiplies the local one, so it is divided out of the wanted world scale.
    // An axis with a near-zero parent scale keeps the undivided value, which avoids a division by
    // zero.
    auto div = [](float a, float b) { return std::fabs(b) > 1e-8f ? a / b : a; };
    Vector3 local{div(worldScale, parentScale.x), div(worldScale, parentScale.y), div(worldScale, parentScale.z)};
    if (!Near(rt->GetLocalScale(), local)) rt->SetLocalScale(local);
    if (!Near(rt->GetRotation(), rot)) rt->SetRotation(rot);
    if (!Near(rt->GetPosition(), pos)) rt->SetPosition(pos);
}

void Canvas::ResolveCameraByName() {
    // A camera that is already set wins. The name is kept, so a lookup that fails in OnEnable()
    // can be repeated in Start().
    if (m_WorldCameraName.empty() || m_WorldCamera) return;
    if (GameObject* g = GameObject::Find(m_WorldCameraName)) m_WorldCamera = g->GetComponent<Camera>();
}

void Canvas::OnEnable() {
    if (!GetRectTransform())
        Log::Warningf("Canvas on '{}' needs a RectTransform; nothing below it is laid out.", GetName());
    ResolveCameraByName();
    RefreshLayout(Screen::Width(), Screen::Height());
}

void Canvas::Start() {
    // The camera may live in a root object that was attached after this one.
    if (!m_WorldCameraName.empty() && !m_WorldCamera) {
        // OnEnable() stays quiet about a missing camera; only this second try warns.
        ResolveCameraByName();
        if (!m_WorldCamera) Log::Warningf("Canvas '{}': camera '{}' not found.", GetName(), m_WorldCameraName);
    }
    RefreshLayout(Screen::Width(), Screen::Height());
}

void Canvas::Update() {
    // Polling picks up changes in screen size, camera pose and scaler settings.
    RefreshLayout(Screen::Width(), Screen::Height());
}

void Canvas::Deserialize(const nlohmann::json& d, PrefabContext& ctx) {
    DeserializeEnabled(d);
    if (auto it = d.find("renderMode"); it != d.end() && it->is_string()) {
        const std::string& m = it->get_ref<const std::string&>();
        // An unrecognised string selects the overlay mode; a missing or non-string value keeps the
        // current one.
        m_RenderMode = m == "ScreenSpaceCamera" ? RenderMode::ScreenSpaceCamera
                       : m == "WorldSpace"      ? RenderMode::WorldSpace
                                                : RenderMode::ScreenSpaceOverlay;
    }
    if (auto it = d.find("worldCamera"); it != d.end()) {
        // A string is an object name to look up later; any other value is resolved through the
        // context right away.
        if (it->is_string())
            m_WorldCameraName = it->get<std::string>();
        else
            m_WorldCamera = ctx.ResolveComponent<Camera>(*it);
    }
    // value() keeps the current setting when the key is absent, but throws when the stored type
    // cannot be converted.
    m_PlaneDistance = d.value("planeDistance", m_PlaneDistance);
    m_SortingOrder = d.value("sortingOrder", m_SortingOrder);
    if (auto it = d.find("sortingLayer"); it != d.end() && it->is_string()) SetSortingLayerName(it->get<std::string>());
    m_OverrideSorting = d.value("overrideSorting", m_OverrideSorting);
    m_ManualScale = std::max(1e-4f, d.value("scaleFactor", m_ManualScale));
}

void Canvas::OnCloned(const std::function<ObjectId(ObjectId)>& remap) {
    // A copied canvas starts with the source's camera reference, so its id has to go through
    // remap.
    m_WorldCamera = RemapRef(m_WorldCamera, remap);
}

} // namespace engine
