#pragma once
// The framework's data row: one row of one data table, keyed by Id. A row kind derives from
// it and reads itself from either form of its table's file.
#include <cstdint>
#include <span>
#include <string_view>

namespace framework {

class DataRowBase {
public:
    virtual ~DataRowBase() = default;

    // The row's key in its table.
    virtual int32_t Id() const = 0;
    // Reads the row from one line of the text form. Returns true; a malformed row throws
    // DataReadError naming the cell, and never returns false.
    virtual bool ParseDataRow(std::string_view dataRowString, const void* userData) = 0;
    // Reads the row from exactly its own bytes of the binary form (bytes after the last column
    // are ignored). Returns true or throws DataReadError, as above.
    virtual bool ParseDataRow(std::span<const uint8_t> dataRowBytes, const void* userData) = 0;
};

} // namespace framework
