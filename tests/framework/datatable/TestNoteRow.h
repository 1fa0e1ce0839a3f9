#pragma once
// A row kind of the framework tests' own, so the stores are tested without the game's row
// kinds: Id in cell 1 and a note in cell 3 of a text line; Id and note in a binary row.
#include "engine/text/NumberParse.h"
#include "framework/datatable/BinaryReader.h"
#include "framework/datatable/DataReadError.h"
#include "framework/datatable/DataRowBase.h"
#include "framework/datatable/TextLines.h"

#include <string>
#include <utility>
#include <vector>

namespace framework_test {

class NoteRow final : public framework::DataRowBase {
public:
    static constexpr std::string_view kTypeName = "NoteRow";
    int32_t Id() const override { return m_Id; }
    const std::string& Note() const { return m_Note; }

    bool ParseDataRow(std::string_view line, const void*) override {
        std::vector<std::string_view> cells;
        framework::TextLines::Split(line, '\t', [&](size_t, std::string_view c) { cells.push_back(c); });
        if (cells.size() < 4) throw framework::DataReadError("The row has too few cells.");
        if (!engine::text::TryParseInt32(cells[1], m_Id)) throw framework::DataReadError("Bad id.");
        m_Note = std::string(cells[3]);
        return true;
    }
    bool ParseDataRow(std::span<const uint8_t> bytes, const void*) override {
        framework::BinaryReader r(bytes);
        m_Id = r.Read7BitEncodedInt32();
        m_Note = r.ReadString();
        return true;
    }

    // A binary table file of these rows.
    static std::vector<uint8_t> Records(const std::vector<std::pair<int32_t, std::string>>& rows) {
        framework::BinaryWriter file;
        for (const auto& [id, note] : rows) {
            framework::BinaryWriter row;
            row.Write7BitEncodedInt32(id);
            row.WriteString(note);
            file.Write7BitEncodedInt32(static_cast<int32_t>(row.Bytes().size()));
            file.WriteBytes(row.Bytes());
        }
        return file.TakeBytes();
    }

private:
    int32_t m_Id = 0;
    std::string m_Note;
};

} // namespace framework_test
