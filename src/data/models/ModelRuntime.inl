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

template <class T, class F> void ForEachRow(const framework::DataTable<T>& table, F&& f) {
    for (size_t i = 0, n = static_cast<size_t>(table.Count()); i < n; ++i) f(static_cast<const T&>(table.RowAt(i)));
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
