/*
 * Connects the store's two read callbacks to pooled events for as long as the component is awake.
 * ReadData or ReportFailure calls back into the handlers here, which copy the result into an event
 * and fire it.
 */
#include "framework/datatable/DataTableComponent.h"

#include "engine/core/Log.h"
#include "framework/core/GameEntry.h"
#include "framework/datatable/DataTableEvents.h"
#include "framework/event/EventComponent.h"
#include "framework/helpers/ITextHelper.h"
#include "framework/reference/ReferencePool.h"

namespace framework {

DataTableComponent::DataTableComponent() = default;

void DataTableComponent::OnAwake() {
    SetReadCallbacks([this](const ReadSuccess& s) { OnReadSuccess(s); },
                     [this](const ReadFailure& f) { OnReadFailure(f); });
}

void DataTableComponent::OnTeardown() {
    // The callbacks capture this, so they are dropped here; a later read still fills its table but
    // fires no event.
    SetReadCallbacks({}, {});
}

void DataTableComponent::OnReadSuccess(const ReadSuccess& s) {
    bool fired = FirePooledEvent<LoadDataTableSuccessEventArgs>(this, [&](LoadDataTableSuccessEventArgs& e) {
        // The name is copied, but UserData stays a bare pointer, so whatever it points to must
        // outlive the queued event if a handler dereferences it.
        e.DataTableAssetName = s.DataTableAssetName;
        e.UserData = s.UserData;
    });
    if (!fired) engine::Log::Info(TextUtility::Format("Load data table '{0}' success.", s.DataTableAssetName));
}

// The store has already logged the reason, at its level.
void DataTableComponent::OnReadFailure(const ReadFailure& f) {
    FirePooledEvent<LoadDataTableFailureEventArgs>(this, [&](LoadDataTableFailureEventArgs& e) {
        e.DataTableAssetName = f.DataTableAssetName;
        e.ErrorMessage = f.ErrorMessage;
        e.UserData = f.UserData;
    });
}

} // namespace framework
