/*
 * Connects the configuration store to the event component. Waking installs callbacks that turn
 * read outcomes into pooled events, and teardown removes them, so reads outside that span fire
 * none.
 */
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
    // The callbacks capture this, so they must not outlive the component; the store skips empty
    // ones.
    SetReadCallbacks({}, {});
}

void ConfigComponent::OnReadSuccess(const ReadSuccess& s) {
    bool fired = FirePooledEvent<LoadConfigSuccessEventArgs>(this, [&](LoadConfigSuccessEventArgs& e) {
        // The name is copied, but UserData stays a bare pointer that must remain valid until the
        // queued event is handled.
        e.ConfigAssetName = s.ConfigAssetName;
        e.UserData = s.UserData;
    });
    if (!fired) engine::Log::Info(TextUtility::Format("Load config '{0}' success.", s.ConfigAssetName));
}

// The store has already logged the reason.
void ConfigComponent::OnReadFailure(const ReadFailure& f) {
    FirePooledEvent<LoadConfigFailureEventArgs>(this, [&](LoadConfigFailureEventArgs& e) {
        e.ConfigAssetName = f.ConfigAssetName;
        e.ErrorMessage = f.ErrorMessage;
        e.UserData = f.UserData;
    });
}

} // namespace framework
