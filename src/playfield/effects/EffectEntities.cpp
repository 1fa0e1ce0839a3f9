#include "playfield/effects/EffectEntities.h"

#include <nlohmann/json.hpp>

#include <limits>

#include "engine/core/GameObject.h"
#include "engine/particles/ParticleSystemRenderer.h"
#include "engine/physics/Rigidbody2D.h"
#include "kit/tween/Tweens.h"
#include "playfield/camera/CameraController.h"
#include "shell/entity/EntityExtension.h"
#include "shell/params/Variable.h"
#include "shell/ui/FrameworkComponents.h"

namespace playfield {

namespace {
engine::Vector3 ProjectOff(engine::Vector3 v, engine::Vector3 axis) {
    const float sq = axis.SqrMagnitude();
    if (sq < std::numeric_limits<float>::epsilon()) return v;
    return v - axis * (engine::Vector3::Dot(v, axis) / sq);
}

// Hides the entity shown under this id after `seconds` of game time, unless it went first.
std::shared_ptr<kit::Sequence> HideAfter(float seconds, int entityId) {
    auto timer = kit::Tweens::NewSequence();
    timer->AppendInterval(seconds).AppendCallback(
        [entityId] { shell::EntityExtension::HideEntitySafe(shell::fw::Entity(), entityId); });
    return timer;
}

void Stop(std::shared_ptr<kit::Sequence>& timer) {
    if (timer) timer->Kill();
    timer.reset();
}
} // namespace

engine::Quaternion FaceCamera(const engine::Transform& t, engine::Vector3 forward, engine::Vector3 up, PivotAxis axis) {
    switch (axis) {
    case PivotAxis::Y: {
        const engine::Vector3 a = t.Up();
        return engine::Quaternion::LookRotation(ProjectOff(forward, a).Normalized(), a);
    }
    case PivotAxis::X: {
        const engine::Vector3 r = t.Right();
        const engine::Vector3 f = ProjectOff(forward, r).Normalized();
        return engine::Quaternion::LookRotation(f, engine::Vector3::Cross(f, r));
    }
    case PivotAxis::Free:
        break;
    }
    return engine::Quaternion::LookRotation(forward, up);
}

bool FaceControllerCamera(engine::Transform& t, PivotAxis axis) {
    CameraController* controller = CameraController::Instance();
    if (!controller) return false;
    const engine::Transform* cam = controller->GetTransform();
    t.SetRotation(FaceCamera(t, cam->Forward(), cam->Up(), axis));
    return true;
}

// ---- billboards -------------------------------------------------------------------------
void BillboardEntity::OnShow(const std::any& userData) {
    SampleEntity::OnShow(userData);
    const shell::EntityParams* bag = Params();
    pivotAxis = static_cast<PivotAxis>(bag ? bag->Get<int32_t>(P_Axis, 0) : 0);
}

void BillboardEntity::OnUpdate(float elapseSeconds, float realElapseSeconds) {
    SampleEntity::OnUpdate(elapseSeconds, realElapseSeconds);
    FaceControllerCamera(*GetTransform(), pivotAxis);
}

void BillboardComponent::Update() {
    FaceControllerCamera(*GetTransform(), pivotAxis);
}

void BillboardComponent::Deserialize(const nlohmann::json& data, engine::PrefabContext&) {
    if (auto it = data.find("pivotAxis"); it != data.end() && it->is_string()) {
        const std::string& v = it->get_ref<const std::string&>();
        pivotAxis = v == "X" ? PivotAxis::X : v == "Y" ? PivotAxis::Y : PivotAxis::Free;
    }
}

// ---- particles --------------------------------------------------------------------------
void ParticleEntity::OnShow(const std::any& userData) {
    EntityBase::OnShow(userData);
    Stop(m_HideTimer);
    const shell::EntityParams* bag = Params();
    LifeTime = bag ? bag->Get<shell::VarFloat>(LIFE_TIME, shell::VarFloat(2.f)).Value : 2.f;
    autoHide = LifeTime > 0.f;
    int32_t sortLayer = 0;
    if (bag && bag->TryGet<int32_t>(SORT_LAYER, sortLayer))
        for (auto* r : GetGameObject()->GetComponentsInChildren<engine::ParticleSystemRenderer>(true))
            r->SetSortingOrder(sortLayer);
    if (autoHide) m_HideTimer = HideAfter(LifeTime, Id());
}

void ParticleEntity::OnHide(bool isShutdown, const std::any& userData) {
    Stop(m_HideTimer);
    EntityBase::OnHide(isShutdown, userData);
}

// ---- bullet -----------------------------------------------------------------------------
void BulletEntity::OnInit(const std::any& userData) {
    EntityBase::OnInit(userData);
    m_Body = GetGameObject()->GetComponent<engine::Rigidbody2D>();
}

void BulletEntity::OnShow(const std::any& userData) {
    EntityBase::OnShow(userData);
    Stop(m_HideTimer);
    m_Velocity = GetTransform()->Forward() * moveSpeed;
    const shell::EntityParams* bag = Params();
    const float life = bag ? bag->Get<shell::VarFloat>(LIFE_TIME, shell::VarFloat(0.f)).Value : 0.f;
    m_HideTimer = HideAfter(life, Id());
}

void BulletEntity::OnHide(bool isShutdown, const std::any& userData) {
    Stop(m_HideTimer);
    EntityBase::OnHide(isShutdown, userData);
}

void BulletEntity::OnUpdate(float elapseSeconds, float realElapseSeconds) {
    EntityBase::OnUpdate(elapseSeconds, realElapseSeconds);
    const engine::Vector3 step = m_Velocity * elapseSeconds;
    if (engine::Rigidbody2D* body = m_Body.Get())
        body->MovePosition(body->GetPosition() + engine::Vector2{step.x, step.y});
    else
        GetTransform()->SetPosition(GetTransform()->GetPosition() + step);
}

} // namespace playfield
