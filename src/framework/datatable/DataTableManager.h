#pragma once
// The data-table store: one table per row kind and optional name, each filled from its file.
// The framework's data-table component is this store plus the load events; the store itself
// needs no framework object, so it can be used and tested on its own.
//
// Reading: ReadData(table, assetPath, userData) reads the asset through the asset source (the
// resource facade), parses it as the binary form when the asset name ends in ".bytes" and as
// UTF-8 text otherwise, and then calls exactly one of the two callbacks with the asset path and
// the userData it was given. A failed read leaves the table as it was, logs the asset, the line
// or record and the reason (a malformed row at warning level, broken framing or a repeated id at
// error level) and reports the same text through the failure callback. The component delivers
// the callbacks as queued events, so loaders see the outcome at a later update.
//
// Main thread only.
#include "framework/datatable/AssetSource.h"
#include "framework/datatable/DataTable.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace framework {

class DataTableManager {
public:
    struct ReadSuccess {
        std::string DataTableAssetName;
        const void* UserData = nullptr;
    };
    struct ReadFailure {
        std::string DataTableAssetName;
        std::string ErrorMessage;
        const void* UserData = nullptr;
    };

    DataTableManager();
    ~DataTableManager();

    // Replaces the asset source; a source with an empty function takes the engine's for it.
    void SetAssetSource(AssetSource source);
    // False when the asset source does not have the asset.
    bool HasAsset(std::string_view assetPath) const { return m_Source.HasAsset(assetPath); }
    void SetReadCallbacks(std::function<void(const ReadSuccess&)> onSuccess,
                          std::function<void(const ReadFailure&)> onFailure);

    // Makes an empty table; nullptr when one of that row kind and name exists already.
    template <class T> DataTable<T>* CreateDataTable(std::string_view name = {}) {
        return static_cast<DataTable<T>*>(AddDataTable(std::make_unique<DataTable<T>>(name)));
    }
    // Takes the table; nullptr (and the table dropped) when one of its row kind and name exists.
    DataTableBase* AddDataTable(std::unique_ptr<DataTableBase> table);

    // nullptr when there is no such table.
    template <class T> DataTable<T>* GetDataTable(std::string_view name = {}) const {
        return static_cast<DataTable<T>*>(GetDataTable(typeid(T), name));
    }
    DataTableBase* GetDataTable(std::type_index rowType, std::string_view name = {}) const;
    template <class T> bool HasDataTable(std::string_view name = {}) const { return GetDataTable<T>(name) != nullptr; }
    // False when there was no such table.
    template <class T> bool DestroyDataTable(std::string_view name = {}) { return DestroyDataTable(typeid(T), name); }
    bool DestroyDataTable(std::type_index rowType, std::string_view name = {});
    size_t Count() const { return m_Tables.size(); }
    std::vector<DataTableBase*> GetAllDataTables() const;

    // Reads a file into the table (see above); exactly one callback per call.
    void ReadData(DataTableBase& table, std::string_view assetPath, const void* userData = nullptr);
    // Reports a load that could not even start (a refused table name): logs the message at the
    // level given and calls the failure callback, so that whoever counts loads hears of it.
    void ReportFailure(std::string_view assetName, std::string_view message, const void* userData,
                       engine::LogLevel level = engine::LogLevel::Error);

private:
    AssetSource m_Source;
    std::function<void(const ReadSuccess&)> m_OnSuccess;
    std::function<void(const ReadFailure&)> m_OnFailure;
    std::vector<std::unique_ptr<DataTableBase>> m_Tables;
};

} // namespace framework
