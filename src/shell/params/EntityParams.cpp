/*
 * Takes entity bags from the reference pool and returns their fields to the unset state on
 * release.
 */
#include "shell/params/EntityParams.h"

namespace shell {

EntityParams* EntityParams::Create(std::optional<engine::Vector3> position, std::optional<engine::Vector3> eulerAngles,
                                   std::optional<engine::Vector3> localScale) {
    // Only the id and three vectors are set here; the other fields rely on the reset made when the
    // bag was last released.
    auto* bag = framework::ReferencePool::Acquire<EntityParams>();
    bag->CreateRoot();
    bag->position = position;
    bag->eulerAngles = eulerAngles;
    bag->localScale = localScale;
    return bag;
}

void EntityParams::ResetProperties() {
    RefParams::ResetProperties();
    position.reset();
    localPosition.reset();
    localEulerAngles.reset();
    eulerAngles.reset();
    localScale.reset();
    gameObjectLayer = -1;
    AttchToEntity.Reset();
    ParentTransform.Reset();
    OnShowCallback = nullptr;
    OnHideCallback = nullptr;
}

} // namespace shell
