#pragma once
// The framework's configuration component: the configuration store (ConfigManager) on the
// framework root. A read's outcome is fired through the event component as
// LoadConfigSuccessEventArgs or LoadConfigFailureEventArgs (queued); without an event component
// the outcome is only logged.
#include "framework/config/ConfigManager.h"
#include "framework/core/FrameworkComponent.h"

namespace framework {

class ConfigComponent final : public FrameworkComponent, public ConfigManager {
public:
    ConfigComponent();
    ConfigComponent(const ConfigComponent&) = delete;
    ConfigComponent& operator=(const ConfigComponent&) = delete;

protected:
    void OnAwake() override;
    void OnTeardown() override;

private:
    void OnReadSuccess(const ReadSuccess& s);
    void OnReadFailure(const ReadFailure& f);
};

} // namespace framework
