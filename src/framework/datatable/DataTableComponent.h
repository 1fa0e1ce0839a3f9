#pragma once
// The framework's data-table component: the data-table store (DataTableManager) on the
// framework root. A read's outcome is fired through the event component as
// LoadDataTableSuccessEventArgs or LoadDataTableFailureEventArgs (queued, so handlers hear it at
// the event component's next update, never inside the load call); without an event component
// the outcome is only logged.
#include "framework/core/FrameworkComponent.h"
#include "framework/datatable/DataTableManager.h"

namespace framework {

class DataTableComponent final : public FrameworkComponent, public DataTableManager {
public:
    DataTableComponent();
    DataTableComponent(const DataTableComponent&) = delete;
    DataTableComponent& operator=(const DataTableComponent&) = delete;

protected:
    void OnAwake() override;
    void OnTeardown() override;

private:
    void OnReadSuccess(const ReadSuccess& s);
    void OnReadFailure(const ReadFailure& f);
};

} // namespace framework
