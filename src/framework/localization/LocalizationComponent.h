#pragma once
// The framework's localization component: the localization dictionary (LocalizationManager) on
// the framework root. A read's outcome is fired through the event component as
// LoadDictionarySuccessEventArgs or LoadDictionaryFailureEventArgs (queued, so handlers hear it
// at the event component's next update); without an event component the outcome is logged.
//
// The helper is chosen by the boot layer (by type name, from its helper registry) and handed
// over with SetHelper; the component owns it.
#include "framework/core/FrameworkComponent.h"
#include "framework/helpers/ILocalizationHelper.h"
#include "framework/localization/LocalizationManager.h"

#include <memory>
#include <string>

namespace framework {

class LocalizationComponent final : public FrameworkComponent, public LocalizationManager {
public:
    LocalizationComponent();
    LocalizationComponent(const LocalizationComponent&) = delete;
    LocalizationComponent& operator=(const LocalizationComponent&) = delete;

    // The type name of the helper the scene asks for ("localizationHelperTypeName"); empty
    // when the scene names none.
    const std::string& GetHelperTypeName() const { return m_HelperTypeName; }
    // Takes ownership; nullptr removes the helper.
    void SetHelper(std::unique_ptr<ILocalizationHelper> helper);

    void Deserialize(const nlohmann::json& data, engine::PrefabContext& context) override;

protected:
    void OnAwake() override;
    void OnTeardown() override;

private:
    void OnReadSuccess(const ReadSuccess& s);
    void OnReadFailure(const ReadFailure& f);

    std::string m_HelperTypeName;
    std::unique_ptr<ILocalizationHelper> m_OwnedHelper;
};

} // namespace framework
