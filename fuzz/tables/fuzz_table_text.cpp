// The text form of a data table, read by one of the 25 row kinds (the first byte picks it). A
// read either fills the table or leaves it empty with a reason; rows that were read give the same
// rows again from their own binary and text forms.
#include "data/tables/RowKindRegistry.h"
#include "engine/core/Log.h"
#include "engine/text/Culture.h"
#include "framework/datatable/BinaryReader.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetConsoleEnabled(false);
    engine::text::Culture::SetCurrent(engine::text::Culture::EnGB());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const auto kinds = data::AllRowKinds();
    const data::RowKind& kind = kinds[data[0] % kinds.size()];
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    auto table = kind.MakeTable("");
    framework::DataReadProblem problem;
    if (!table->ParseData(text, nullptr, problem)) {
        if (problem.Message.empty() || table->Count() != 0) std::abort();
        return 0;
    }
    framework::BinaryWriter file, row;
    std::string lines;
    for (int i = 0; i < table->Count(); ++i) {
        row.Clear();
        kind.WriteBinary(table->RowAt(static_cast<size_t>(i)), row);
        file.Write7BitEncodedInt32(static_cast<int32_t>(row.Bytes().size()));
        file.WriteBytes(row.Bytes());
        lines += kind.ToTextLine(table->RowAt(static_cast<size_t>(i))) + "\n";
    }
    auto fromBytes = kind.MakeTable(""), fromText = kind.MakeTable("");
    if (!fromBytes->ParseData(std::span<const uint8_t>(file.Bytes()), nullptr, problem)) std::abort();
    if (!fromText->ParseData(std::string_view(lines), nullptr, problem)) std::abort();
    if (fromBytes->Count() != table->Count() || fromText->Count() != table->Count()) std::abort();
    for (int i = 0; i < table->Count(); ++i) {
        const size_t at = static_cast<size_t>(i);
        if (!kind.SameRows(table->RowAt(at), fromBytes->RowAt(at))) std::abort();
        if (!kind.SameRows(table->RowAt(at), fromText->RowAt(at))) std::abort();
    }
    return 0;
}
