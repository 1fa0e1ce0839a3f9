/*
 * Loads the two mask components from prefab data; without a showMaskGraphic key the current
 * setting stays.
 */
#include "engine/ui/Mask.h"

#include <nlohmann/json.hpp>

namespace engine {

void Mask::Deserialize(const nlohmann::json& d, PrefabContext&) {
    DeserializeEnabled(d);
    m_ShowMaskGraphic = d.value("showMaskGraphic", m_ShowMaskGraphic);
}

void RectMask2D::Deserialize(const nlohmann::json& d, PrefabContext&) {
    DeserializeEnabled(d);
}

} // namespace engine
