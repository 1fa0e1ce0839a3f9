#pragma once
// The row kinds' common parser. A row kind lists its columns once, in file order, as
// (name, member) pairs; the member's type is the column's cell kind. That one list drives the
// text parse, the binary parse and the binary and text writers of the table converter, so the
// two forms cannot drift apart.
//
//   class UIGroupTable final : public DataRow<UIGroupTable> {
//   public:
//       static constexpr std::string_view kTypeName = "UIGroupTable";
//       const std::string& Name() const { return m_Name; }
//       int32_t Depth() const { return m_Depth; }
//   private:
//       friend DataRow<UIGroupTable>;
//       static constexpr auto Columns() {
//           return std::tuple{Col("Name", &UIGroupTable::m_Name), Col("Depth", &UIGroupTable::m_Depth)};
//       }
//       std::string m_Name;
//       int32_t m_Depth = 0;
//   };
//
// Text row: split at tabs keeping empty cells, every leading and trailing '"' removed from each
// cell (nothing else trimmed); cell 0 and cell 2 are ignored, cell 1 is Id, cells 3, 4, ... are
// the columns; extra cells are ignored and a missing one fails the row.
// Binary row: Id as a 7-bit integer, then the columns, read from exactly the row's bytes.
// Cell rules: DataTableExtension.h. A failed cell throws framework::DataReadError that names
// the cell and the column.
#include "data/tables/DataTableExtension.h"
#include "framework/datatable/DataRowBase.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

namespace data {

enum class CellKind { Int, Float, Bool, Text, Vector3, Enum };

// The codec of one cell kind, chosen by the member's type.
template <class M, class = void> struct CellCodec;

template <> struct CellCodec<int32_t> {
    static constexpr CellKind Kind = CellKind::Int;
    static int32_t Parse(std::string_view v) { return DataTableExtension::ParseInt32(v); }
    static int32_t Read(framework::BinaryReader& r) { return DataTableExtension::ReadInt32(r); }
    static void Write(framework::BinaryWriter& w, int32_t v) { w.Write7BitEncodedInt32(v); }
    static void AppendText(std::string& out, int32_t v) { out += std::to_string(v); }
};
template <> struct CellCodec<float> {
    static constexpr CellKind Kind = CellKind::Float;
    static float Parse(std::string_view v) { return DataTableExtension::ParseFloat(v); }
    static float Read(framework::BinaryReader& r) { return DataTableExtension::ReadFloat(r); }
    static void Write(framework::BinaryWriter& w, float v) { w.WriteSingle(v); }
    static void AppendText(std::string& out, float v) {
        char buf[32];
        const auto res = std::to_chars(buf, buf + sizeof buf, v); // shortest text that reads back the same
        out.append(buf, res.ptr);
    }
};
template <> struct CellCodec<bool> {
    static constexpr CellKind Kind = CellKind::Bool;
    static bool Parse(std::string_view v) { return DataTableExtension::ParseBool(v); }
    static bool Read(framework::BinaryReader& r) { return DataTableExtension::ReadBool(r); }
    static void Write(framework::BinaryWriter& w, bool v) { w.WriteBoolean(v); }
    static void AppendText(std::string& out, bool v) { out += v ? "True" : "False"; }
};
template <> struct CellCodec<std::string> {
    static constexpr CellKind Kind = CellKind::Text;
    static std::string Parse(std::string_view v) { return DataTableExtension::ParseString(v); }
    static std::string Read(framework::BinaryReader& r) { return DataTableExtension::ReadString(r); }
    static void Write(framework::BinaryWriter& w, const std::string& v) { w.WriteString(v); }
    static void AppendText(std::string& out, const std::string& v) { out += v; }
};
template <> struct CellCodec<engine::Vector3> {
    static constexpr CellKind Kind = CellKind::Vector3;
    static engine::Vector3 Parse(std::string_view v) { return DataTableExtension::ParseVector3(v); }
    static engine::Vector3 Read(framework::BinaryReader& r) { return DataTableExtension::ReadVector3(r); }
    static void Write(framework::BinaryWriter& w, const engine::Vector3& v) {
        w.WriteSingle(v.x);
        w.WriteSingle(v.y);
        w.WriteSingle(v.z);
    }
    static void AppendText(std::string& out, const engine::Vector3& v) {
        CellCodec<float>::AppendText(out, v.x);
        out += ',';
        CellCodec<float>::AppendText(out, v.y);
        out += ',';
        CellCodec<float>::AppendText(out, v.z);
    }
};
template <class E> struct CellCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static constexpr CellKind Kind = CellKind::Enum;
    static E Parse(std::string_view v) { return DataTableExtension::ParseEnum<E>(v); }
    static E Read(framework::BinaryReader& r) { return DataTableExtension::ReadEnum<E>(r); }
    static void Write(framework::BinaryWriter& w, E v) { w.Write7BitEncodedInt32(static_cast<int32_t>(v)); }
    // "Enumeration.Member"; a value that is no member (neither form reads one, only code can
    // make it) is written as its parts.
    static void AppendText(std::string& out, E v) {
        const EnumInfo& info = EnumTraits<E>::Info();
        const int32_t value = static_cast<int32_t>(v);
        if (info.IsDefined(value)) {
            out.append(info.Name).append(".").append(info.NameOf(value));
            return;
        }
        bool first = true;
        for (const EnumMember& m : info.Members) {
            if (m.Value == 0 || (value & m.Value) != m.Value) continue;
            if (!first) out += '|';
            out.append(info.Name).append(".").append(m.Name);
            first = false;
        }
    }
};

template <class Owner, class M> struct Column {
    std::string_view Name;
    M Owner::*Member;
    static constexpr CellKind Kind = CellCodec<M>::Kind;
};

template <class Owner, class M> constexpr Column<Owner, M> Col(std::string_view name, M Owner::*member) {
    return {name, member};
}

template <class Derived> class DataRow : public framework::DataRowBase {
public:
    int32_t Id() const override { return m_Id; }

    bool ParseDataRow(std::string_view dataRowString, const void* userData) override;
    bool ParseDataRow(std::span<const uint8_t> dataRowBytes, const void* userData) override;

    static constexpr size_t ColumnCount() { return std::tuple_size_v<decltype(Derived::Columns())>; }
    // The columns' names and cell kinds, in file order.
    static constexpr auto ColumnNames() {
        std::array<std::string_view, ColumnCount()> out{};
        ForEachColumn([&](size_t i, const auto& col) { out[i] = col.Name; });
        return out;
    }
    static constexpr auto ColumnKinds() {
        std::array<CellKind, ColumnCount()> out{};
        ForEachColumn([&](size_t i, const auto& col) { out[i] = std::remove_cvref_t<decltype(col)>::Kind; });
        return out;
    }

    // The row's bytes in the binary form, without the record's length.
    void WriteBinary(framework::BinaryWriter& writer) const;
    // The row as one line of the text form: empty cell 0, Id, the note, then the columns.
    std::string ToTextLine(std::string_view note = {}) const;
    // Every column and the Id equal (floats compared by value).
    bool SameAs(const Derived& other) const;

protected:
    int32_t m_Id = 0;

private:
    template <class F> static constexpr void ForEachColumn(F&& f) {
        std::apply(
            [&](const auto&... col) {
                size_t i = 0;
                (f(i++, col), ...);
            },
            Derived::Columns());
    }
    Derived& Self() { return static_cast<Derived&>(*this); }
    const Derived& Self() const { return static_cast<const Derived&>(*this); }
};

// Removes every leading and trailing double quote (DataTableExtension::DataTrimSeparators).
inline std::string_view TrimCellQuotes(std::string_view cell) {
    const char quote = DataTableExtension::DataTrimSeparators[0];
    while (!cell.empty() && cell.front() == quote) cell.remove_prefix(1);
    while (!cell.empty() && cell.back() == quote) cell.remove_suffix(1);
    return cell;
}

template <class Derived> bool DataRow<Derived>::ParseDataRow(std::string_view line, const void*) {
    constexpr size_t kCells = 3 + ColumnCount();
    std::array<std::string_view, kCells> cells{};
    size_t count = 0, start = 0;
    while (true) {
        const size_t end = line.find(DataTableExtension::DataSplitSeparators[0], start);
        if (count < kCells)
            cells[count] = TrimCellQuotes(
                line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        ++count;
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    if (count < kCells)
        throw framework::DataReadError(
            framework::TextUtility::Format("The row has {0} cells; {1} needs {2}.", count, Derived::kTypeName, kCells));
    try {
        m_Id = DataTableExtension::ParseInt32(cells[1]);
    } catch (const framework::DataReadError& e) {
        throw framework::DataReadError(framework::TextUtility::Format("Cell 1 (Id): {0}", e.what()));
    }
    ForEachColumn([&](size_t i, const auto& col) {
        using M = std::remove_cvref_t<decltype(Self().*(col.Member))>;
        try {
            Self().*(col.Member) = CellCodec<M>::Parse(cells[3 + i]);
        } catch (const framework::DataReadError& e) {
            throw framework::DataReadError(
                framework::TextUtility::Format("Cell {0} ({1}): {2}", 3 + i, col.Name, e.what()));
        }
    });
    return true;
}

template <class Derived> bool DataRow<Derived>::ParseDataRow(std::span<const uint8_t> bytes, const void*) {
    framework::BinaryReader reader(bytes);
    try {
        m_Id = reader.Read7BitEncodedInt32();
    } catch (const framework::DataReadError& e) {
        throw framework::DataReadError(framework::TextUtility::Format("Id: {0}", e.what()));
    }
    ForEachColumn([&](size_t, const auto& col) {
        using M = std::remove_cvref_t<decltype(Self().*(col.Member))>;
        try {
            Self().*(col.Member) = CellCodec<M>::Read(reader);
        } catch (const framework::DataReadError& e) {
            throw framework::DataReadError(framework::TextUtility::Format("{0}: {1}", col.Name, e.what()));
        }
    });
    return true;
}

template <class Derived> void DataRow<Derived>::WriteBinary(framework::BinaryWriter& writer) const {
    writer.Write7BitEncodedInt32(m_Id);
    ForEachColumn([&](size_t, const auto& col) {
        using M = std::remove_cvref_t<decltype(Self().*(col.Member))>;
        CellCodec<M>::Write(writer, Self().*(col.Member));
    });
}

template <class Derived> std::string DataRow<Derived>::ToTextLine(std::string_view note) const {
    std::string out = "\t" + std::to_string(m_Id) + "\t" + std::string(note);
    ForEachColumn([&](size_t, const auto& col) {
        using M = std::remove_cvref_t<decltype(Self().*(col.Member))>;
        out += '\t';
        CellCodec<M>::AppendText(out, Self().*(col.Member));
    });
    return out;
}

template <class Derived> bool DataRow<Derived>::SameAs(const Derived& other) const {
    bool same = m_Id == other.m_Id;
    ForEachColumn([&](size_t, const auto& col) { same = same && Self().*(col.Member) == other.*(col.Member); });
    return same;
}

} // namespace data
