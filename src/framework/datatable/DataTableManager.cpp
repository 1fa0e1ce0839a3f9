/*
 * Owns the tables and drives a read from asset bytes to callback. ReadData fetches the bytes, lets
 * the table parse them, and ends either in the success callback or in ReportFailure, which logs
 * before it calls back. Tables are found by a linear search over row kind and name, and
 * AddDataTable relies on that search to keep each pair unique.
 */
#include "framework/datatable/DataTableManager.h"

#include "framework/helpers/ITextHelper.h"

namespace framework {

DataTableManager::DataTableManager() : m_Source(AssetSource::EngineAssets()) {}
DataTableManager::~DataTableManager() = default;

void DataTableManager::SetAssetSource(AssetSource source) {
    AssetSource engineAssets = AssetSource::EngineAssets();
    // Each function is filled in separately, so a source may replace ReadBytes alone and keep the
    // engine's HasAsset.
    if (!source.HasAsset) source.HasAsset = std::move(engineAssets.HasAsset);
    if (!source.ReadBytes) source.ReadBytes = std::move(engineAssets.ReadBytes);
    m_Source = std::move(source);
}

void DataTableManager::SetReadCallbacks(std::function<void(const ReadSuccess&)> onSuccess,
                                        std::function<void(const ReadFailure&)> onFailure) {
    m_OnSuccess = std::move(onSuccess);
    m_OnFailure = std::move(onFailure);
}

DataTableBase* DataTableManager::AddDataTable(std::unique_ptr<DataTableBase> table) {
    if (!table || GetDataTable(table->RowType(), table->Name())) return nullptr;
    // The vector holds owning pointers, so the raw pointer returned here stays valid when the
    // vector grows, until the table is destroyed.
    m_Tables.push_back(std::move(table));
    return m_Tables.back().get();
}

DataTableBase* DataTableManager::GetDataTable(std::type_index rowType, std::string_view name) const {
    for (const auto& t : m_Tables)
        if (t->RowType() == rowType && t->Name() == name) return t.get();
    return nullptr;
}

bool DataTableManager::DestroyDataTable(std::type_index rowType, std::string_view name) {
    for (auto it = m_Tables.begin(); it != m_Tables.end(); ++it) {
        if ((*it)->RowType() == rowType && (*it)->Name() == name) {
            m_Tables.erase(it);
            return true;
        }
    }
    return false;
}

std::vector<DataTableBase*> DataTableManager::GetAllDataTables() const {
    std::vector<DataTableBase*> out;
    out.reserve(m_Tables.size());
    for (const auto& t : m_Tables) out.push_back(t.get());
    return out;
}

void DataTableManager::ReportFailure(std::string_view assetName, std::string_view message, const void* userData,
                                     engine::LogLevel level) {
    engine::Log::Write(level, message);
    if (m_OnFailure) m_OnFailure(ReadFailure{std::string(assetName), std::string(message), userData});
}

void DataTableManager::ReadData(DataTableBase& table, std::string_view assetPath, const void* userData) {
    const std::optional<std::vector<uint8_t>> asset = m_Source.ReadBytes(assetPath);
    // Tests whether the asset could be read, not whether it has content: a text asset without data
    // lines goes on to parse and succeeds with no rows added.
    if (!asset) {
        ReportFailure(
            assetPath,
            TextUtility::Format("Can not load data table '{0}' from asset '{1}'.", table.FullName(), assetPath),
            userData, engine::LogLevel::Warning);
        return;
    }
    DataReadProblem problem;
    bool ok;
    // The suffix match is case-sensitive: "map.bytes" is parsed as binary, "map.txt" and
    // "map.BYTES" as text. Both forms are parsed from views into the local asset buffer, so a row
    // must copy what it keeps.
    if (assetPath.ends_with(".bytes")) {
        ok = table.ParseData(std::span<const uint8_t>(*asset), userData, problem);
    } else {
        const std::string_view text(reinterpret_cast<const char*>(asset->data()), asset->size());
        ok = table.ParseData(text, userData, problem);
    }
    if (!ok) {
        ReportFailure(assetPath,
                      TextUtility::Format("Can not parse data table '{0}' from asset '{1}': {2}", table.FullName(),
                                          assetPath, problem.Message),
                      userData, problem.Level);
        return;
    }
    if (m_OnSuccess) m_OnSuccess(ReadSuccess{std::string(assetPath), userData});
}

} // namespace framework
