#pragma once
// The small entity logics of the effects, and the ones nothing in the game shows.
//
//   SampleEntity      the entity base and nothing more ("Effect/Fish").
//   BillboardEntity   a SampleEntity that turns to face the camera every frame ("Effect/
//                     MoneyText"); show key "Axis" (int PivotAxis, Free when absent).
//   BillboardComponent  the same turning as a plain component with a PivotAxis setting
//                     ("pivotAxis": "Free", "X" or "Y").
//   ParticleEntity    show keys "LifeTime" (VarFloat seconds, 2) and "SortLayer" (int): every
//                     particle system below it (inactive ones too) draws at that order; with a
//                     life time above 0 it hides itself after that many seconds of game time
//                     (0 or less: it stays until something hides it).
//   PlayerEntity      hooks that only run the base.
//   BulletEntity      flies along its forward axis at moveSpeed (50) units a second and hides
//                     after "LifeTime" seconds of game time.
//
// Facing, with F and U the forward and up axes of the camera controller's object (nothing
// without a controller): Free looks along F with U up; Y turns only about the object's own up
// axis A (F projected off A); X turns only about its own right axis R (F projected off R, up
// F' x R). Main thread only.
#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "playfield/entity/EntityBase.h"

namespace engine {
class Rigidbody2D;
}
namespace kit {
class Sequence;
}

namespace playfield {

enum class PivotAxis : int32_t { Free = 0, X = 1, Y = 2 };

// The rotation that faces the camera's forward and up for a transform, by pivot axis.
engine::Quaternion FaceCamera(const engine::Transform& t, engine::Vector3 cameraForward, engine::Vector3 cameraUp,
                              PivotAxis axis);
// FaceCamera with the camera controller's axes; false without a controller.
bool FaceControllerCamera(engine::Transform& t, PivotAxis axis);

class SampleEntity : public EntityBase {
public:
    SampleEntity() = default;
    SampleEntity(const SampleEntity&) = default;
};

class BillboardEntity : public SampleEntity {
public:
    static constexpr const char* P_Axis = "Axis";
    PivotAxis pivotAxis = PivotAxis::Free;

    void OnShow(const std::any& userData) override;
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;
};

class BillboardComponent : public engine::Behaviour {
public:
    BillboardComponent() = default;
    BillboardComponent(const BillboardComponent&) = default;
    PivotAxis pivotAxis = PivotAxis::Free;
    void Update() override;
    void Deserialize(const nlohmann::json& data, engine::PrefabContext& context) override;
};

class ParticleEntity : public EntityBase {
public:
    static constexpr const char* LIFE_TIME = "LifeTime";
    static constexpr const char* SORT_LAYER = "SortLayer";
    bool autoHide = false;
    float LifeTime = 2.f;

    void OnShow(const std::any& userData) override;
    void OnHide(bool isShutdown, const std::any& userData) override;

private:
    std::shared_ptr<kit::Sequence> m_HideTimer;
};

class PlayerEntity : public EntityBase {};

class BulletEntity : public EntityBase {
public:
    static constexpr const char* LIFE_TIME = "LifeTime";
    float moveSpeed = 50.f;

    void OnInit(const std::any& userData) override;
    void OnShow(const std::any& userData) override;
    void OnHide(bool isShutdown, const std::any& userData) override;
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;

private:
    engine::Ref<engine::Rigidbody2D> m_Body;
    engine::Vector3 m_Velocity;
    std::shared_ptr<kit::Sequence> m_HideTimer;
};

} // namespace playfield
