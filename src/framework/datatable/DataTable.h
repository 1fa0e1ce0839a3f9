#pragma once
// A data table: the rows of one row kind read from one file, kept in file order with an index by
// Id. A table is made empty by the data-table manager and filled by reading its file; the game
// only reads it.
//
// Reading is all or nothing: the rows of a file are parsed aside and added only when the whole
// file parsed, so a failed read leaves the table exactly as it was (no partial rows). A row whose
// Id is already in the table, or earlier in the same file, fails the read: the id index and the
// file order could not agree otherwise.
//
// Row pointers stay valid until the table is cleared or destroyed. Main thread only.
#include "engine/core/Log.h"
#include "framework/datatable/DataRowBase.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace framework {

// Why a read failed; Level is the level at which the store logs it (a malformed row is a
// warning, broken framing or a repeated id an error).
struct DataReadProblem {
    std::string Message;
    engine::LogLevel Level = engine::LogLevel::Warning;
};

class DataTableBase {
public:
    DataTableBase(std::type_index rowType, std::string_view rowTypeName, std::string_view name);
    virtual ~DataTableBase();
    DataTableBase(const DataTableBase&) = delete;
    DataTableBase& operator=(const DataTableBase&) = delete;

    std::type_index RowType() const { return m_RowType; }
    // The row kind's class name, such as "UITable".
    const std::string& RowTypeName() const { return m_RowTypeName; }
    // The table's name; empty for the row kind's unnamed table.
    const std::string& Name() const { return m_Name; }
    // "UITable" or "UITable_Extra".
    std::string FullName() const;

    int Count() const { return static_cast<int>(m_Rows.size()); }
    bool HasDataRow(int32_t id) const { return m_Index.find(id) != m_Index.end(); }
    // nullptr when absent.
    const DataRowBase* GetDataRowBase(int32_t id) const;
    // Row i in file order; i must be below Count().
    const DataRowBase& RowAt(size_t i) const { return *m_Rows[i]; }

    // Text form (see TextLines.h for the line rules). False with problem set when a line fails;
    // the table is then unchanged.
    bool ParseData(std::string_view text, const void* userData, DataReadProblem& problem);
    // Binary form: records of a 7-bit row length and that many row bytes, to the end. False with
    // problem set when a record or a row fails; the table is then unchanged.
    bool ParseData(std::span<const uint8_t> bytes, const void* userData, DataReadProblem& problem);

    void RemoveAllDataRows();

protected:
    virtual std::unique_ptr<DataRowBase> CreateDataRow() const = 0;

    std::vector<std::unique_ptr<DataRowBase>> m_Rows; // file order
    size_t m_MinIdIndex = 0;
    size_t m_MaxIdIndex = 0;

private:
    bool Commit(std::vector<std::unique_ptr<DataRowBase>>& rows, const std::vector<size_t>& where,
                DataReadProblem& problem, std::string_view unit);

    std::type_index m_RowType;
    std::string m_RowTypeName;
    std::string m_Name;
    std::unordered_map<int32_t, size_t> m_Index;
};

// The typed table. T derives from DataRowBase, is default-constructible and names itself with
// a static kTypeName.
template <class T> class DataTable final : public DataTableBase {
public:
    explicit DataTable(std::string_view name) : DataTableBase(typeid(T), T::kTypeName, name) {}

    // nullptr when the table has no row of that id.
    const T* GetDataRow(int32_t id) const { return static_cast<const T*>(GetDataRowBase(id)); }
    // The rows with the smallest and the largest Id; nullptr when the table is empty.
    const T* GetMinIdDataRow() const { return m_Rows.empty() ? nullptr : Cast(m_Rows[m_MinIdIndex]); }
    const T* GetMaxIdDataRow() const { return m_Rows.empty() ? nullptr : Cast(m_Rows[m_MaxIdIndex]); }
    // Every row in file order, as const T&; valid as long as the row pointers are.
    class RowRange {
    public:
        using Base = std::vector<std::unique_ptr<DataRowBase>>::const_iterator;
        class Iterator {
        public:
            using iterator_category = std::forward_iterator_tag;
            using value_type = T;
            using difference_type = std::ptrdiff_t;
            using pointer = const T*;
            using reference = const T&;

            Iterator() = default;
            explicit Iterator(Base at) : m_At(at) {}
            const T& operator*() const { return *Cast(*m_At); }
            const T* operator->() const { return Cast(*m_At); }
            Iterator& operator++() {
                ++m_At;
                return *this;
            }
            Iterator operator++(int) {
                Iterator before = *this;
                ++m_At;
                return before;
            }
            bool operator==(const Iterator&) const = default;

        private:
            Base m_At;
        };
        RowRange(Base begin, Base end) : m_Begin(begin), m_End(end) {}
        Iterator begin() const { return m_Begin; }
        Iterator end() const { return m_End; }
        bool empty() const { return m_Begin == m_End; }
        // The first row; the range must not be empty.
        const T& front() const { return *m_Begin; }

    private:
        Iterator m_Begin, m_End;
    };
    RowRange Rows() const { return RowRange(m_Rows.begin(), m_Rows.end()); }
    // Every row in file order; empty when the table is.
    std::vector<const T*> GetAllDataRows() const {
        std::vector<const T*> out;
        out.reserve(m_Rows.size());
        for (const auto& r : m_Rows) out.push_back(Cast(r));
        return out;
    }

protected:
    std::unique_ptr<DataRowBase> CreateDataRow() const override { return std::make_unique<T>(); }

private:
    static const T* Cast(const std::unique_ptr<DataRowBase>& r) { return static_cast<const T*>(r.get()); }
};

} // namespace framework
