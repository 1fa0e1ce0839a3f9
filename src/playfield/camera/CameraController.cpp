/*
 * Chooses what the virtual camera rig follows, looks at and how softly it moves, while the rig
 * itself does the moving in its late update. Awake publishes the controller and captures the main
 * camera, OnEnable stacks the UI camera on it, and Start records the rig's scene settings for
 * later resets. View changes run from a table row through SetCameraView into SwitchCameraView,
 * which writes the offsets and dampings the rig reads next. Rig, cameras and targets are held as
 * references that may become empty, so each use checks them first.
 */
#include "playfield/camera/CameraController.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "data/models/ModelRuntime.h"
#include "data/tables/rows/CameraViewTable.h"
#include "engine/assets/Serialization.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/world/Camera.h"
#include "playfield/camera/CameraStack.h"
#include "playfield/camera/VirtualCamera.h"
#include "shell/ui/FrameworkComponents.h"
#include "shell/view/WorldCamera.h"
#include "startup/host/GFBuiltin.h"

namespace playfield {

namespace {
engine::Ref<CameraController>& Current() {
    static engine::Ref<CameraController> current;
    return current;
}
} // namespace

CameraController* CameraController::Instance() {
    return Current().Get();
}

CameraController::~CameraController() {
    // A newer controller may have replaced this one, and its registration must survive the older
    // one's destruction.
    if (Current().Get() == this) Current().Reset();
}

engine::Camera* CameraController::UICamera() {
    if (engine::Camera* host = startup::GFBuiltin::UICamera()) return host;
    engine::Canvas* root = shell::fw::RootCanvas();
    return root ? root->GetWorldCamera() : nullptr;
}

void CameraController::Awake() {
    // The latest controller to wake takes over from an earlier one that is still alive.
    Current() = this;
    m_MainCam = engine::Camera::Main();
    // The main camera may be this very object's, not yet enabled when the controller wakes.
    if (!m_MainCam) m_MainCam = GetGameObject()->GetComponent<engine::Camera>();
    // Looks the controller up at call time instead of capturing this, so the fallback follows a
    // replacement and returns null once none is registered.
    shell::WorldCamera::SetFallback([] {
        CameraController* controller = Instance();
        return controller ? controller->mainCam() : nullptr;
    });
}

void CameraController::OnEnable() {
    StackUICamera();
}

void CameraController::StackUICamera() {
    engine::Camera* main = m_MainCam.Get();
    engine::Camera* ui = UICamera();
    // When UI and main share one camera there is nothing to stack, and marking it Overlay would
    // stop it from acting as a base.
    if (!main || !ui || ui == main) return;
    CameraStack* overlay = CameraStack::Of(ui);
    if (overlay->renderType != CameraRenderType::Overlay) overlay->renderType = CameraRenderType::Overlay;
    CameraStack* base = CameraStack::Of(main);
    if (!base->Contains(ui)) base->Append(ui);
}

void CameraController::Start() {
    // These are read in Start, so a reset that runs earlier finds empty targets and a default
    // field of view of 0, which ResetFromPlate leaves unapplied.
    if (VirtualCamera* vcam = followerVCamera.Get()) {
        m_DefaultFollow = vcam->Follow;
        m_DefaultLookAt = vcam->LookAt;
        m_DefaultFOV = vcam->FieldOfView;
    }
}

void CameraController::OnDestroy() {
    // Only the current controller withdraws the fallback; an older one going away must not take it
    // from its successor.
    if (Current().Get() == this) {
        Current().Reset();
        shell::WorldCamera::SetFallback({});
    }
}

void CameraController::ResetFromPlate() {
    if (VirtualCamera* vcam = followerVCamera.Get()) {
        if (engine::Transform* t = target.Get()) {
            vcam->Follow = t;
            vcam->LookAt = t;
        } else {
            vcam->Follow = m_DefaultFollow;
            vcam->LookAt = m_DefaultLookAt;
        }
        if (m_DefaultFOV > 0.f) vcam->FieldOfView = m_DefaultFOV;
        // Lasting only without a follow target: otherwise the rig's next late update moves it
        // towards the target plus the offset.
        vcam->GetTransform()->SetPosition({0, 0, -10});
    }
    if (engine::Camera* main = m_MainCam.Get()) main->SetOrthographic(false);
    // Runs last because the unsmoothed view sets the dampings to 0, which makes the rig jump to
    // the targets assigned above.
    SetCameraView(1, false);
}

void CameraController::SetCameraView(int viewId, bool smooth) {
    const auto* table = data::FindTable<data::CameraViewTable>();
    const data::CameraViewTable* row = table ? table->GetDataRow(viewId) : nullptr;
    if (!row) return;
    // Remembered as the lowest height SetViewZoom may use. SwitchCameraView leaves it alone, so
    // repeated zooms don't build on each other.
    initOffset = row->FollowOffset();
    SwitchCameraView(row->FollowOffset(), row->AimOffset(), smooth);
}

void CameraController::SwitchCameraView(engine::Vector3 offset, engine::Vector3 aimOffset, bool smooth) {
    VirtualCamera* vcam = followerVCamera.Get();
    if (!vcam) return;
    // Damping is the time in seconds to close 99% of the gap, so smooth moves settle in about 1 s
    // and the aim in about 0.5 s.
    const float follow = smooth ? 1.f : 0.f;
    vcam->Body.XDamping = follow;
    vcam->Body.YDamping = follow;
    vcam->Body.ZDamping = follow;
    const float aim = smooth ? 0.5f : 0.f;
    vcam->Aim.HorizontalDamping = aim;
    vcam->Aim.VerticalDamping = aim;
    vcam->Body.FollowOffset = offset;
    vcam->Aim.TrackedObjectOffset = aimOffset;
}

void CameraController::FocusOnPlate(engine::Transform* plateTrans) {
    VirtualCamera* vcam = followerVCamera.Get();
    if (!vcam || !plateTrans) return;
    // Both targets must go first, or the rig's next late update would pull it back from the
    // position set below and turn it again.
    vcam->Follow.Reset();
    vcam->LookAt.Reset();
    vcam->FieldOfView = 7.f;
    if (engine::Camera* main = m_MainCam.Get()) main->SetOrthographic(false);
    const engine::Vector3 p = plateTrans->GetPosition();
    vcam->GetTransform()->SetPosition({p.x, p.y, -10});
}

void CameraController::SetViewZoom(float height) {
    // tan 15°: the rig rises so that a table of this height stays in view.
    const float y = std::max(initOffset.y, height * 0.2679492f + height);
    // With height 10 and initOffset.y 8, y is max(8, 2.679 + 10) = 12.679 and the offset is (0,
    // 12.679, -12.679). Equal rise and distance give a 45 degree slope at any height.
    SwitchCameraView({0, y, -y}, {0, 0, 0}, true);
}

// A null target is accepted: it clears follow and look-at, and the rig then keeps its own pose.
void CameraController::SetFollowTarget(engine::Transform* newTarget) {
    target = newTarget;
    if (VirtualCamera* vcam = followerVCamera.Get()) {
        // The rig's object may be inactive, and its late update has to run for the new target to
        // take effect.
        vcam->GetGameObject()->SetActive(true);
        vcam->LookAt = newTarget;
        vcam->Follow = newTarget;
    }
    if (engine::Camera* main = m_MainCam.Get()) main->SetOrthographic(false);
    SetCameraView(1, false);
}

void CameraController::ShakeCamera(float power) {
    if (VirtualCamera* vcam = followerVCamera.Get()) vcam->GenerateImpulse(power);
}

engine::Vector3 CameraController::GetTargetPosition() const {
    const engine::Transform* t = target.Get();
    return t ? t->GetPosition() : engine::Vector3{};
}

void CameraController::Deserialize(const nlohmann::json& d, engine::PrefabContext& ctx) {
    // A reference that doesn't resolve leaves the present target as it was.
    if (auto it = d.find("target"); it != d.end())
        if (engine::GameObject* g = ctx.ResolveObject(*it)) target = g->GetTransform();
    if (auto it = d.find("followerVCamera"); it != d.end()) followerVCamera = ctx.ResolveComponent<VirtualCamera>(*it);
}

} // namespace playfield
