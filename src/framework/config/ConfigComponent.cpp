#include "framework/config/ConfigComponent.h"

#include "engine/core/Log.h"
#include "framework/config/ConfigEvents.h"
#include "framework/core/GameEntry.h"
#include "framework/event/EventComponent.h"
#include "framework/helpers/ITextHelper.h"
#include "framework/reference/ReferencePool.h"

namespace framework {

ConfigComponent::ConfigComponent() = default;

void ConfigComponent::OnAwake() {
    SetReadCallbacks([this](const ReadSuccess& s) { OnReadSuccess(s); },
                     [this](const ReadFailure& f) { OnReadFailure(f); });
}

void ConfigComponent::OnTeardown() {
    SetReadCallbacks({}, {});
}

void ConfigComponent::OnReadSuccess(const ReadSuccess& s) {
    EventComponent* events = GameEntry::GetComponent<EventComponent>();
    if (!events) {
        engine::Log::Info(TextUtility::Format("Load config '{0}' success.", s.ConfigAssetName));
        return;
    }
    auto* e = ReferencePool::Acquire<LoadConfigSuccessEventArgs>();
    e->ConfigAssetName = s.ConfigAssetName;
    e->UserData = s.UserData;
    events->Fire(this, e);
}

// The store has already logged the reason.
void ConfigComponent::OnReadFailure(const ReadFailure& f) {
    EventComponent* events = GameEntry::GetComponent<EventComponent>();
    if (!events) return;
    auto* e = ReferencePool::Acquire<LoadConfigFailureEventArgs>();
    e->ConfigAssetName = f.ConfigAssetName;
    e->ErrorMessage = f.ErrorMessage;
    e->UserData = f.UserData;
    events->Fire(this, e);
}

} // namespace framework
