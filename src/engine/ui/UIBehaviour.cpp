/*
 * Reaches the RectTransform through the owning game object, and applies the shared enabled flag
 * only when the JSON holds a boolean.
 */
#include "engine/ui/UIBehaviour.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"

namespace engine {

RectTransform* UIBehaviour::GetRectTransform() const {
    return GetGameObject() ? GetGameObject()->GetRectTransform() : nullptr;
}

void UIBehaviour::DeserializeEnabled(const nlohmann::json& d) {
    if (auto it = d.find("enabled"); it != d.end() && it->is_boolean()) SetEnabled(it->get<bool>());
}

} // namespace engine
