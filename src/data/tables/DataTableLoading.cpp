/*
 * Loads a data table whose name also says what rows it holds. The name is split into a row class
 * and an optional table name, the class is looked up among the row kinds, and the table is created
 * in the manager before its file is read into it. An A/B test group can swap the file for a
 * variant, but not the table's name. Both a refusal and a started read return a path, so the
 * return value alone does not tell them apart.
 */
#include "data/tables/DataTableExtension.h"

#include "data/tables/ABTestGroup.h"
#include "data/tables/RowKindRegistry.h"
#include "engine/core/Log.h"
#include "framework/datatable/DataTableManager.h"
#include "framework/helpers/ITextHelper.h"
#include "startup/utility/UtilityBuiltin.h"

// The loading half of DataTableExtension; the cell rules live in DataTableExtension.cpp, which
// needs nothing of the framework's components.
namespace data {

using framework::TextUtility;

// A blank group is turned down without a warning, unlike one with forbidden characters.
bool DataTableExtension::IsUsableABTestGroup(std::string_view group) {
    if (IsBlank(group)) return false;
    // The group becomes part of a file name, so a separator or ".." could lead to another folder.
    // A single dot passes, as in "v1.2".
    if (group.find('/') != std::string_view::npos || group.find('\\') != std::string_view::npos ||
        group.find("..") != std::string_view::npos) {
        engine::Log::Warning(
            TextUtility::Format("A/B test group '{0}' is ignored: it must not hold '/', '\\' or '..'.", group));
        return false;
    }
    return true;
}

// For the name "UITable" and the group "B" this asks for the path of "UITable#B" and returns that
// name only if the asset exists, otherwise "UITable". The result is a name, not a path.
std::string DataTableExtension::ChooseFileName(std::string_view name, std::string_view group, bool useBytes,
                                               std::string (*pathOf)(std::string_view, bool),
                                               const std::function<bool(std::string_view)>& hasAsset) {
    if (!IsUsableABTestGroup(group)) return std::string(name);
    std::string variant = std::string(name) + "#" + std::string(group);
    if (hasAsset(pathOf(variant, useBytes))) return variant;
    return std::string(name);
}

std::string DataTableExtension::LoadDataTable(framework::DataTableManager& dataTableComponent,
                                              std::string_view dataTableName, std::string_view abTestGroupName,
                                              bool useBytes, const void* userData) {
    using Paths = startup::UtilityBuiltin::AssetsPath;
    // Built before the checks so that every refusal has a path to report; it never carries the
    // group.
    const std::string requested = Paths::GetDataTablePath(dataTableName, useBytes);
    const auto refuse = [&](const std::string& message) {
        dataTableComponent.ReportFailure(requested, message, userData, engine::LogLevel::Error);
        return requested;
    };
    if (IsBlank(dataTableName)) return refuse("Data table name is invalid.");
    const size_t underscore = dataTableName.find('_');
    // One underscore at most: "A_B" passes, "A_B_C" is refused.
    if (underscore != std::string_view::npos && dataTableName.find('_', underscore + 1) != std::string_view::npos)
        return refuse("Data table name is invalid.");
    std::string_view className = dataTableName.substr(0, underscore);
    // "Sub/UITable_Shop" gives the class "UITable" and the table name "Shop". Only the part before
    // the underscore loses its folders, so a folder name must not hold an underscore.
    if (const size_t slash = className.rfind('/'); slash != std::string_view::npos) className.remove_prefix(slash + 1);
    const std::string_view tableName =
        underscore == std::string_view::npos ? std::string_view() : dataTableName.substr(underscore + 1);

    const RowKind* kind = FindRowKind(className);
    if (!kind) return refuse(TextUtility::Format("Can not get data row type with class name '{0}'.", className));
    framework::DataTableBase* table = kind->CreateTable(dataTableComponent, tableName);
    if (!table) return refuse(TextUtility::Format("Data table '{0}' already exists.", dataTableName));

    // The whole name goes in, folder and table name included, so a variant is
    // "Sub/UITable_Shop#B".
    const std::string fileName = ChooseFileName(dataTableName, abTestGroupName, useBytes, &Paths::GetDataTablePath,
                                                [&](std::string_view p) { return dataTableComponent.HasAsset(p); });
    std::string path = Paths::GetDataTablePath(fileName, useBytes);
    dataTableComponent.ReadData(*table, path, userData);
    return path;
}

std::string DataTableExtension::LoadDataTable(framework::DataTableManager& dataTableComponent,
                                              std::string_view dataTableName, bool useBytes, const void* userData) {
    return LoadDataTable(dataTableComponent, dataTableName, GetABTestGroup(), useBytes, userData);
}

} // namespace data
