#pragma once
// The framework's resource component. For now it holds the resource mode: the configured mode
// (from the scene's "resourceMode", a member name or number, Package by default) becomes the
// mode in use when the component starts. Code that must decide the mode for a run, such as the
// host with the application settings, sets the configured mode before that start; a change after
// it is refused with a warning, because the resources are already set up by then.
#include "framework/core/FrameworkComponent.h"
#include "framework/resource/ResourceMode.h"

namespace framework {

class ResourceComponent final : public FrameworkComponent {
public:
    ResourceMode ConfiguredResourceMode() const { return m_ResourceMode; }
    // False (with a warning) once the component has started.
    bool SetConfiguredResourceMode(ResourceMode mode);
    // The mode in use; Unspecified until the component has started.
    ResourceMode GetResourceMode() const { return m_CurrentMode; }

    void Deserialize(const nlohmann::json& data, engine::PrefabContext& context) override;
    void Start() override;

private:
    ResourceMode m_ResourceMode = ResourceMode::Package;
    ResourceMode m_CurrentMode = ResourceMode::Unspecified;
    bool m_Started = false;
};

} // namespace framework
