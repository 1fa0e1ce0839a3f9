#pragma once
// The play field's small camera rig: a virtual camera that places and aims the camera that
// renders (its output camera, the main camera unless named) each late update.
//
//   Position: with a Follow target, the target's position plus the follow offset, each axis
//     eased by its damping; without one, where the rig's own object stands.
//   Aim: with a LookAt target, turned to face the target's position plus the tracked-object
//     offset, that point eased horizontally (x) and vertically (y) by the aim's damping;
//     without one, the rig object's own rotation.
//   Lens: the output camera's field of view is the lens's.
//   Shake: GenerateImpulse(force) shakes the output for half a second, dying away.
// A damping of d seconds covers 99% of the way in d seconds; 0 snaps. The first frame snaps
// whatever the damping, so a scene never opens with the camera gliding in.
//
// Scene fields ("type": "VirtualCamera"): "follow", "lookAt" (object refs), "outputCamera"
// (an object ref with a Camera), "fieldOfView", "followOffset", "damping" ([x, y, z]),
// "trackedObjectOffset", "horizontalDamping", "verticalDamping". Main thread only.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/world/Camera.h"

namespace playfield {

struct FollowStage {
    engine::Vector3 FollowOffset{0, 0, -10};
    float XDamping = 0, YDamping = 0, ZDamping = 0;
};

struct AimStage {
    engine::Vector3 TrackedObjectOffset;
    float HorizontalDamping = 0, VerticalDamping = 0;
};

class VirtualCamera : public engine::Behaviour {
public:
    VirtualCamera() = default;
    VirtualCamera(const VirtualCamera&) = default;

    static constexpr float kShakeSeconds = 0.5f;

    engine::Ref<engine::Transform> Follow;
    engine::Ref<engine::Transform> LookAt;
    float FieldOfView = 60.f;
    FollowStage Body;
    AimStage Aim;

    // The camera this rig drives; the main camera when none was named.
    engine::Camera* OutputCamera() const;
    void SetOutputCamera(engine::Camera* camera) { m_Output = camera; }

    void GenerateImpulse(float force);
    bool IsShaking() const { return m_ShakeLeft > 0.f; }

    // Moves current towards target by the damping over dt seconds.
    static float Damp(float current, float target, float damping, float dt);

    void LateUpdate() override;
    void Deserialize(const nlohmann::json& data, engine::PrefabContext& context) override;

private:
    engine::Ref<engine::Camera> m_Output;
    engine::Vector3 m_AimPoint;
    bool m_Primed = false;
    float m_ShakeForce = 0, m_ShakeLeft = 0, m_ShakeClock = 0;
};

} // namespace playfield
