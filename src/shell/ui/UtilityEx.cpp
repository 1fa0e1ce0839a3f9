/*
 * The null test comes first, so the ray cast runs only with an event system.
 */
#include "shell/ui/UtilityEx.h"

#include "engine/ui/EventSystem.h"

namespace shell {

bool UtilityEx::IsPointerOverUIObject(engine::Vector2 screenPosition) {
    engine::EventSystem* events = engine::EventSystem::Current();
    return events && !events->RaycastAll(screenPosition).empty();
}

} // namespace shell
