/*
 * Computes a camera pose each late update and copies it to the output camera. The rig's own
 * transform holds the eased, unshaken position and rotation, so each frame continues from the last
 * one without picking up shake. Position is settled first because the aim direction is measured
 * from it, and the output is written last. Other code steers the rig just by changing its targets,
 * offsets, dampings and field of view between updates.
 */
#include "playfield/camera/VirtualCamera.h"

#include <nlohmann/json.hpp>

#include <cmath>

#include "engine/assets/Serialization.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/world/Camera.h"

namespace playfield {

engine::Camera* VirtualCamera::OutputCamera() const {
    if (engine::Camera* named = m_Output.Get()) return named;
    return engine::Camera::Main();
}

void VirtualCamera::GenerateImpulse(float force) {
    // A new impulse replaces the running one and restarts the full half second; forces don't add
    // up. The sign is dropped.
    m_ShakeForce = std::fabs(force);
    m_ShakeLeft = kShakeSeconds;
}

float VirtualCamera::Damp(float current, float target, float damping, float dt) {
    // Zero damping snaps even when no time has passed, while a positive damping with no time
    // passed stays put.
    if (damping <= 0.f || dt <= 0.f) return damping <= 0.f ? target : current;
    // ln(100): 99% of the gap closed after `damping` seconds.
    const float k = 1.f - std::exp(-4.6051702f * dt / damping);
    // With damping 1 and dt 0.5, k is 1 - exp(-2.303) = 0.9. The exponential form makes two steps
    // of 0.25 s land where one of 0.5 s does, so the motion doesn't depend on frame rate.
    return current + (target - current) * k;
}

void VirtualCamera::LateUpdate() {
    const float dt = m_Primed ? engine::Time::DeltaTime() : 0.f;
    engine::Transform* self = GetTransform();

    engine::Vector3 position = self->GetPosition();
    if (engine::Transform* follow = Follow.Get()) {
        const engine::Vector3 want = follow->GetPosition() + Body.FollowOffset;
        if (!m_Primed) {
            position = want;
        } else {
            position.x = Damp(position.x, want.x, Body.XDamping, dt);
            position.y = Damp(position.y, want.y, Body.YDamping, dt);
            position.z = Damp(position.z, want.z, Body.ZDamping, dt);
        }
        self->SetPosition(position);
    }

    if (engine::Transform* look = LookAt.Get()) {
        const engine::Vector3 want = look->GetPosition() + Aim.TrackedObjectOffset;
        if (!m_Primed) {
            // The eased aim point is kept between frames; starting it on the target avoids a swing
            // from the origin.
            m_AimPoint = want;
        } else {
            m_AimPoint.x = Damp(m_AimPoint.x, want.x, Aim.HorizontalDamping, dt);
            m_AimPoint.y = Damp(m_AimPoint.y, want.y, Aim.VerticalDamping, dt);
            // Depth has no damping setting and follows the target directly.
            m_AimPoint.z = want.z;
        }
        const engine::Vector3 forward = m_AimPoint - position;
        // A point practically at the rig gives no usable direction, so the previous rotation
        // stays.
        if (forward.SqrMagnitude() > 1e-8f) self->SetRotation(engine::Quaternion::LookRotation(forward));
    }
    m_Primed = true;

    engine::Camera* output = OutputCamera();
    // A camera on the rig's own object has already been moved with it; it gets neither the shake
    // nor the rig's field of view.
    if (!output || output->GetGameObject() == GetGameObject()) return;
    engine::Vector3 shake;
    if (m_ShakeLeft > 0.f) {
        m_ShakeClock += engine::Time::DeltaTime();
        m_ShakeLeft = std::max(0.f, m_ShakeLeft - engine::Time::DeltaTime());
        const float fade = m_ShakeLeft / kShakeSeconds;
        // The fade is squared: at force 1 with 0.25 s left, fade is 0.5 and amplitude 0.1 * 0.25 =
        // 0.025. The two different sine rates keep x and y from moving in step.
        const float amplitude = 0.1f * m_ShakeForce * fade * fade;
        shake = {amplitude * std::sin(m_ShakeClock * 47.f), amplitude * std::sin(m_ShakeClock * 61.f + 1.3f), 0.f};
    }
    engine::Transform* out = output->GetTransform();
    // Rotating the shake by the rig's rotation keeps it in the picture plane, sideways and up as
    // the camera sees it.
    out->SetPosition(self->GetPosition() + self->GetRotation() * shake);
    out->SetRotation(self->GetRotation());
    output->SetFieldOfView(FieldOfView);
}

void VirtualCamera::Deserialize(const nlohmann::json& d, engine::PrefabContext& ctx) {
    if (auto it = d.find("follow"); it != d.end())
        if (engine::GameObject* g = ctx.ResolveObject(*it)) Follow = g->GetTransform();
    if (auto it = d.find("lookAt"); it != d.end())
        if (engine::GameObject* g = ctx.ResolveObject(*it)) LookAt = g->GetTransform();
    if (auto it = d.find("outputCamera"); it != d.end()) m_Output = ctx.ResolveComponent<engine::Camera>(*it);
    // Absent keys keep the values already set, here and below.
    FieldOfView = d.value("fieldOfView", FieldOfView);
    if (auto it = d.find("followOffset"); it != d.end())
        Body.FollowOffset = engine::ReadVector3(*it, Body.FollowOffset);
    if (auto it = d.find("damping"); it != d.end()) {
        const engine::Vector3 v = engine::ReadVector3(*it, {Body.XDamping, Body.YDamping, Body.ZDamping});
        Body.XDamping = v.x;
        Body.YDamping = v.y;
        Body.ZDamping = v.z;
    }
    if (auto it = d.find("trackedObjectOffset"); it != d.end())
        Aim.TrackedObjectOffset = engine::ReadVector3(*it, Aim.TrackedObjectOffset);
    Aim.HorizontalDamping = d.value("horizontalDamping", Aim.HorizontalDamping);
    Aim.VerticalDamping = d.value("verticalDamping", Aim.VerticalDamping);
}

} // namespace playfield
