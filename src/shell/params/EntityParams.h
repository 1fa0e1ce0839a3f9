#pragma once
// The parameter bag of showing an entity; its Id is also the id of the entity it shows. The
// entity base applies, when set: position and eulerAngles (world), localScale, and the layer
// when gameObjectLayer >= 0; it attaches the entity to AttchToEntity under ParentTransform when
// that entity is there. localPosition and localEulerAngles are carried but never applied.
// OnShowCallback and OnHideCallback get the entity's logic. A release resets every field.
#include <cstdint>
#include <functional>
#include <optional>

#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "shell/params/RefParams.h"

namespace engine {
class Transform;
}
namespace framework {
class Entity;
class EntityLogic;
} // namespace framework

namespace shell {

class EntityParams : public RefParams {
public:
    // A bag from the reference pool with a fresh Id and the three optional vectors given.
    static EntityParams* Create(std::optional<engine::Vector3> position = std::nullopt,
                                std::optional<engine::Vector3> eulerAngles = std::nullopt,
                                std::optional<engine::Vector3> localScale = std::nullopt);

    std::optional<engine::Vector3> position;
    std::optional<engine::Vector3> localPosition;
    std::optional<engine::Vector3> localEulerAngles;
    std::optional<engine::Vector3> eulerAngles;
    std::optional<engine::Vector3> localScale;
    // -1 keeps the layer the entity has.
    int32_t gameObjectLayer = -1;
    engine::Ref<framework::Entity> AttchToEntity;
    engine::Ref<engine::Transform> ParentTransform;
    std::function<void(framework::EntityLogic*)> OnShowCallback;
    std::function<void(framework::EntityLogic*)> OnHideCallback;

protected:
    void ResetProperties() override;
};

} // namespace shell
