#include "framework/resource/ResourceComponent.h"

#include <nlohmann/json.hpp>

#include "framework/core/FrameworkLog.h"

namespace framework {

void ResourceComponent::Deserialize(const nlohmann::json& data, engine::PrefabContext&) {
    auto it = data.find("resourceMode");
    if (it == data.end()) return;
    if (auto mode = ParseResourceMode(*it))
        m_ResourceMode = *mode;
    else
        Log::Warning("Resource mode '{0}' is not a resource mode; keeping {1}.", it->dump(), m_ResourceMode);
}

bool ResourceComponent::SetConfiguredResourceMode(ResourceMode mode) {
    if (m_Started) {
        Log::Warning("Resource mode can't change to {0}: the resource component has started in {1}.", mode,
                     m_CurrentMode);
        return false;
    }
    m_ResourceMode = mode;
    return true;
}

void ResourceComponent::Start() {
    m_Started = true;
    m_CurrentMode = m_ResourceMode;
}

} // namespace framework
