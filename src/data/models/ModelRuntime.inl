#pragma once
#include "framework/core/FrameworkLog.h"
#include "framework/core/TypeName.h"
#include "framework/datatable/DataTableComponent.h"
#include "shell/datamodel/DataModelComponent.h"

namespace data {

template <class T> const framework::DataTable<T>* FindTable() {
    framework::DataTableComponent* tables = ModelDataTables();
    return tables ? tables->GetDataTable<T>() : nullptr;
}

template <class T> T* GetModel() {
    shell::DataModelComponent* registry = ModelRegistry();
    if (!registry) {
        framework::Log::Error("No data-model registry: {0} can't be reached.", framework::ShortTypeName(typeid(T)));
        return nullptr;
    }
    return registry->GetOrCreate<T>();
}

} // namespace data
