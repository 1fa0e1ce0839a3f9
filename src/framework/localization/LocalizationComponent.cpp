/*
 * Ties the dictionary's read callbacks to framework events. Deserialize has to run before OnAwake
 * for the scene's type name to choose the helper. OnAwake then installs callbacks that capture
 * this component, and OnTeardown takes them out again. Each outcome is copied into a pooled event,
 * or logged when none was fired.
 */
#include "framework/localization/LocalizationComponent.h"

#include "framework/helpers/HelperFactory.h"

#include "engine/core/Log.h"
#include "framework/core/GameEntry.h"
#include "framework/event/EventComponent.h"
#include "framework/helpers/ITextHelper.h"
#include "framework/localization/LocalizationEvents.h"
#include "framework/reference/ReferencePool.h"

#include <nlohmann/json.hpp>

namespace framework {

LocalizationComponent::LocalizationComponent() = default;

void LocalizationComponent::SetHelper(std::unique_ptr<ILocalizationHelper> helper) {
    // The assignment destroys the previous helper, so the manager's raw pointer is renewed right
    // after it. A helper must therefore not be replaced from inside its own ReadData.
    m_OwnedHelper = std::move(helper);
    SetLocalizationHelper(m_OwnedHelper.get());
}

void LocalizationComponent::Deserialize(const nlohmann::json& data, engine::PrefabContext&) {
    if (auto it = data.find("localizationHelperTypeName"); it != data.end() && it->is_string())
        m_HelperTypeName = it->get<std::string>();
}

void LocalizationComponent::OnAwake() {
    // A helper handed over before awake wins over the type name; without a factory the component
    // stays without one, and ReadData throws.
    if (!m_OwnedHelper && HelperFactory::Get()) SetHelper(HelperFactory::LocalizationHelper(m_HelperTypeName));
    SetReadCallbacks([this](const ReadSuccess& s) { OnReadSuccess(s); },
                     [this](const ReadFailure& f) { OnReadFailure(f); });
}

void LocalizationComponent::OnTeardown() {
    // With empty callbacks, a read after teardown reports nothing.
    SetReadCallbacks({}, {});
}

void LocalizationComponent::OnReadSuccess(const ReadSuccess& s) {
    bool fired = FirePooledEvent<LoadDictionarySuccessEventArgs>(this, [&](LoadDictionarySuccessEventArgs& e) {
        // The name is copied because s is a temporary of ReadData, gone by the time a queued event
        // is handled.
        e.DictionaryAssetName = s.AssetName;
        e.UserData = s.UserData;
    });
    if (!fired) engine::Log::Info(TextUtility::Format("Load dictionary '{0}' success.", s.AssetName));
}

void LocalizationComponent::OnReadFailure(const ReadFailure& f) {
    bool fired = FirePooledEvent<LoadDictionaryFailureEventArgs>(this, [&](LoadDictionaryFailureEventArgs& e) {
        e.DictionaryAssetName = f.AssetName;
        e.ErrorMessage = f.ErrorMessage;
        e.UserData = f.UserData;
    });
    if (!fired)
        engine::Log::Warning(TextUtility::Format("Load dictionary failure, asset name '{0}', error message '{1}'.",
                                                 f.AssetName, f.ErrorMessage));
}

} // namespace framework
