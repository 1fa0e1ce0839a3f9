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
    SetReadCallbacks({}, {});
}

void DataTableComponent::OnReadSuccess(const ReadSuccess& s) {
    EventComponent* events = GameEntry::GetComponent<EventComponent>();
    if (!events) {
        engine::Log::Info(TextUtility::Format("Load data table '{0}' success.", s.DataTableAssetName));
        return;
    }
    auto* e = ReferencePool::Acquire<LoadDataTableSuccessEventArgs>();
    e->DataTableAssetName = s.DataTableAssetName;
    e->UserData = s.UserData;
    events->Fire(this, e);
}

// The store has already logged the reason, at its level.
void DataTableComponent::OnReadFailure(const ReadFailure& f) {
    EventComponent* events = GameEntry::GetComponent<EventComponent>();
    if (!events) return;
    auto* e = ReferencePool::Acquire<LoadDataTableFailureEventArgs>();
    e->DataTableAssetName = f.DataTableAssetName;
    e->ErrorMessage = f.ErrorMessage;
    e->UserData = f.UserData;
    events->Fire(this, e);
}

} // namespace framework
