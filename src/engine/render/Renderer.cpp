/*
 * Reads a renderer's sorting settings and enabled flag from JSON, turning layer names into the
 * numbers that draw order compares.
 */
#include "engine/render/Renderer.h"

#include <nlohmann/json.hpp>

namespace engine {

int Renderer::SortingLayerFromName(const std::string& name) {
    if (name == "Background") return -1;
    if (name == "Foreground") return 5;
    if (name == "UI") return 10;
    return 0;
}

void Renderer::SetSortingLayerName(const std::string& name) {
    m_SortingLayer = SortingLayerFromName(name);
}

// A key that is absent or of another type leaves the current value: a sortingOrder of 2.0 is a
// float, so it is ignored.
void Renderer::Deserialize(const nlohmann::json& d, PrefabContext&) {
    if (auto it = d.find("sortingLayer"); it != d.end() && it->is_string()) SetSortingLayerName(it->get<std::string>());
    if (auto it = d.find("sortingOrder"); it != d.end() && it->is_number_integer()) m_SortingOrder = it->get<int>();
    if (auto it = d.find("enabled"); it != d.end() && it->is_boolean()) SetEnabled(it->get<bool>());
}

} // namespace engine
