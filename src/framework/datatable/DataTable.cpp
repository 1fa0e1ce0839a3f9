/*
 * Turns the text or binary form of a file into rows. Both ParseData overloads collect rows in a
 * local vector, with a parallel vector of line or record numbers, and hand the two to Commit,
 * which alone adds them to m_Rows and m_Index. The index maps an id to a position in m_Rows, so
 * the two must change together. Reading a second file appends to the rows already there.
 */
#include "framework/datatable/DataTable.h"

#include "framework/datatable/BinaryReader.h"
#include "framework/datatable/TextLines.h"
#include "framework/helpers/ITextHelper.h"

namespace framework {

DataTableBase::DataTableBase(std::type_index rowType, std::string_view rowTypeName, std::string_view name)
    : m_RowType(rowType), m_RowTypeName(rowTypeName), m_Name(name) {}

DataTableBase::~DataTableBase() = default;

std::string DataTableBase::FullName() const {
    return m_Name.empty() ? m_RowTypeName : m_RowTypeName + "_" + m_Name;
}

const DataRowBase* DataTableBase::GetDataRowBase(int32_t id) const {
    const auto it = m_Index.find(id);
    return it == m_Index.end() ? nullptr : m_Rows[it->second].get();
}

void DataTableBase::RemoveAllDataRows() {
    m_Rows.clear();
    m_Index.clear();
    m_MinIdIndex = m_MaxIdIndex = 0;
}

bool DataTableBase::ParseData(std::string_view text, const void* userData, DataReadProblem& problem) {
    std::vector<std::unique_ptr<DataRowBase>> rows;
    std::vector<size_t> lines;
    TextLines reader(text);
    std::string_view line;
    size_t lineNumber = 0;
    while (reader.Next(line, lineNumber)) {
        auto row = CreateDataRow();
        // Any std::exception counts as a malformed row, not just DataReadError, so a standard
        // library conversion error is also reported with its line number.
        try {
            row->ParseDataRow(line, userData);
        } catch (const std::exception& e) {
            problem = {TextUtility::Format("Line {0}: {1}", lineNumber, e.what()), engine::LogLevel::Warning};
            return false;
        }
        rows.push_back(std::move(row));
        lines.push_back(lineNumber);
    }
    return Commit(rows, lines, problem, "Line");
}

bool DataTableBase::ParseData(std::span<const uint8_t> bytes, const void* userData, DataReadProblem& problem) {
    std::vector<std::unique_ptr<DataRowBase>> rows;
    std::vector<size_t> records;
    BinaryReader reader(bytes);
    size_t record = 0;
    while (!reader.AtEnd()) {
        ++record;
        // Taken before the length is read, so messages point at the start of the record: with 10
        // row bytes behind a one-byte length, the next record starts 11 bytes further on.
        const size_t at = reader.Position();
        int32_t length = 0;
        if (!reader.TryRead7BitEncodedInt32(length)) {
            problem = {TextUtility::Format("Record {0} at byte {1}: the row length is cut off or invalid.", record, at),
                       engine::LogLevel::Error};
            return false;
        }
        // The sign is tested first because the cast would turn a negative length into a huge
        // size_t. A length of 0 passes and gives the row an empty span.
        if (length < 0 || static_cast<size_t>(length) > reader.Remaining()) {
            problem = {TextUtility::Format("Record {0} at byte {1}: the row length {2} runs past the end of the file "
                                           "({3} bytes left).",
                                           record, at, length, reader.Remaining()),
                       engine::LogLevel::Error};
            return false;
        }
        const auto rowBytes = reader.ReadBytes(static_cast<size_t>(length));
        auto row = CreateDataRow();
        try {
            row->ParseDataRow(rowBytes, userData);
        } catch (const std::exception& e) {
            problem = {TextUtility::Format("Record {0} at byte {1}: {2}", record, at, e.what()),
                       engine::LogLevel::Warning};
            return false;
        }
        rows.push_back(std::move(row));
        records.push_back(record);
    }
    return Commit(rows, records, problem, "Record");
}

bool DataTableBase::Commit(std::vector<std::unique_ptr<DataRowBase>>& rows, const std::vector<size_t>& where,
                           DataReadProblem& problem, std::string_view unit) {
    std::unordered_map<int32_t, size_t> seen;
    seen.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const int32_t id = rows[i]->Id();
        if (m_Index.count(id)) {
            problem = {TextUtility::Format("{0} {1}: the id {2} is already in the table.", unit, where[i], id),
                       engine::LogLevel::Error};
            return false;
        }
        const auto [it, added] = seen.emplace(id, where[i]);
        if (!added) {
            problem = {TextUtility::Format("{0} {1}: the id {2} was already used by {3} {4}.", unit, where[i], id,
                                           unit == "Line" ? "line" : "record", it->second),
                       engine::LogLevel::Error};
            return false;
        }
    }
    m_Rows.reserve(m_Rows.size() + rows.size());
    for (auto& row : rows) {
        // The size before the push is the position the row is about to take; the id must be read
        // before the row is moved away.
        m_Index.emplace(row->Id(), m_Rows.size());
        m_Rows.push_back(std::move(row));
    }
    // Rescans the whole table, since earlier reads may hold the extremes. Ids 5, 2, 9 give
    // positions 1 and 2; an empty table leaves both at 0, so readers must check for rows first.
    m_MinIdIndex = m_MaxIdIndex = 0;
    for (size_t i = 1; i < m_Rows.size(); ++i) {
        if (m_Rows[i]->Id() < m_Rows[m_MinIdIndex]->Id()) m_MinIdIndex = i;
        if (m_Rows[i]->Id() > m_Rows[m_MaxIdIndex]->Id()) m_MaxIdIndex = i;
    }
    return true;
}

} // namespace framework
