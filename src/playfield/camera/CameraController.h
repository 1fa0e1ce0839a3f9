#pragma once
// The game scene's camera: a component of its camera object that publishes itself, keeps the
// scene's main camera (the camera other code falls back on when the engine reports no main
// camera, through shell::WorldCamera), stacks the UI camera over the main camera, and steers
// the virtual camera rig (VirtualCamera.h) with the camera-view table's rows.
//
// Instance(): the last controller made that still lives; nullptr before one, and again once it
// is destroyed (the world-camera fallback goes with it).
// Enable: the UI camera (the host's, else the root canvas's) becomes an Overlay and joins the
// main camera's stack, once however often the controller is enabled.
// Start: the rig's follow and look-at targets and its field of view as the scene set them are
// the defaults a reset returns to.
//
//   ResetFromPlate()        follow and look at `target` (else the defaults), the default field
//                           of view when it is above 0, the rig at (0, 0, -10), the main camera
//                           perspective, then view 1 at once
//   SetCameraView(id, smooth)  the camera-view row's FollowOffset (kept in initOffset) and
//                           AimOffset through SwitchCameraView; a missing row changes nothing
//   SwitchCameraView(offset, aim, smooth)  follow damping 1 on each axis and aim damping 0.5
//                           when smooth, else 0; the offsets
//   FocusOnPlate, SetViewZoom, SetFollowTarget, ShakeCamera, GetTargetPosition: as named; the
//   game calls none of them.
// Scene fields ("type": "CameraController"): "target", "followerVCamera" (object refs; the
// latter with a VirtualCamera). Main thread only.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/world/Camera.h"

namespace playfield {

class VirtualCamera;

class CameraController : public engine::Behaviour {
public:
    CameraController() = default;
    CameraController(const CameraController&) = default;
    ~CameraController() override;

    static CameraController* Instance();

    engine::Ref<engine::Transform> target;
    engine::Ref<VirtualCamera> followerVCamera;
    engine::Vector3 initOffset;

    // The main camera taken when the controller woke; nullptr once it is gone.
    engine::Camera* mainCam() const { return m_MainCam.Get(); }
    engine::Transform* defaultFollow() const { return m_DefaultFollow.Get(); }
    engine::Transform* defaultLookAt() const { return m_DefaultLookAt.Get(); }
    float defaultFOV() const { return m_DefaultFOV; }

    void ResetFromPlate();
    void SetCameraView(int viewId, bool smooth);
    void SwitchCameraView(engine::Vector3 offset, engine::Vector3 aimOffset, bool smooth);
    void FocusOnPlate(engine::Transform* plateTrans);
    void SetViewZoom(float height);
    void SetFollowTarget(engine::Transform* newTarget);
    void ShakeCamera(float power);
    engine::Vector3 GetTargetPosition() const;

    // The camera the UI is drawn with: the host's UI camera, else the root canvas's camera.
    static engine::Camera* UICamera();

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDestroy() override;
    void Deserialize(const nlohmann::json& data, engine::PrefabContext& context) override;

private:
    void StackUICamera();

    engine::Ref<engine::Camera> m_MainCam;
    engine::Ref<engine::Transform> m_DefaultFollow;
    engine::Ref<engine::Transform> m_DefaultLookAt;
    float m_DefaultFOV = 0.f;
};

} // namespace playfield
