#pragma once
// The 25 row kinds by class name, known at compile time. Loading a table looks its row kind up
// here by the class name in the table's name; a name that is not listed creates nothing.
// Each entry also carries what the table converter and the tests need to handle a row without
// knowing its type: making a table, writing a row in either form and comparing two rows.
#include "data/tables/DataRow.h"
#include "framework/datatable/DataTable.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace framework {
class DataTableManager;
}

namespace data {

struct RowKind {
    std::string_view ClassName;
    std::span<const std::string_view> ColumnNames;
    std::span<const CellKind> ColumnKinds;
    // Makes the table in the store; nullptr when one of that kind and name exists already.
    framework::DataTableBase* (*CreateTable)(framework::DataTableManager& store, std::string_view name);
    // A table of this kind outside any store.
    std::unique_ptr<framework::DataTableBase> (*MakeTable)(std::string_view name);
    // The row (which must be of this kind) in the binary form without its length, and as a text line.
    void (*WriteBinary)(const framework::DataRowBase& row, framework::BinaryWriter& writer);
    std::string (*ToTextLine)(const framework::DataRowBase& row);
    bool (*SameRows)(const framework::DataRowBase& a, const framework::DataRowBase& b);
};

// nullptr when no row kind has that class name (exact letter case).
const RowKind* FindRowKind(std::string_view className);
// All 25, in the order of their description.
std::span<const RowKind> AllRowKinds();

// The "#" header line of a text table of that kind: "#", "Id", "Comment", then the column names.
std::string HeaderLine(const RowKind& kind);

} // namespace data
