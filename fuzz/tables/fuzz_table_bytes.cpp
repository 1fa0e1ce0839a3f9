// The binary form of a data table, read by one of the 25 row kinds (the first byte picks it).
// Whatever the bytes, the reader stays inside them and allocates nothing from an unchecked count;
// a read either fills the table or leaves it empty with a reason, and the rows read come back
// unchanged from their own binary form.
#include "data/tables/RowKindRegistry.h"
#include "engine/core/Log.h"
#include "framework/datatable/BinaryReader.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetConsoleEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const auto kinds = data::AllRowKinds();
    const data::RowKind& kind = kinds[data[0] % kinds.size()];
    const std::span<const uint8_t> bytes(data + 1, size - 1);
    auto table = kind.MakeTable("");
    framework::DataReadProblem problem;
    if (!table->ParseData(bytes, nullptr, problem)) {
        if (problem.Message.empty() || table->Count() != 0) std::abort();
        return 0;
    }
    // A record is at least its length byte and the Id's byte.
    if (static_cast<size_t>(table->Count()) > bytes.size() / 2) std::abort();
    framework::BinaryWriter file, row;
    for (int i = 0; i < table->Count(); ++i) {
        row.Clear();
        kind.WriteBinary(table->RowAt(static_cast<size_t>(i)), row);
        file.Write7BitEncodedInt32(static_cast<int32_t>(row.Bytes().size()));
        file.WriteBytes(row.Bytes());
    }
    auto again = kind.MakeTable("");
    if (!again->ParseData(std::span<const uint8_t>(file.Bytes()), nullptr, problem)) std::abort();
    for (int i = 0; i < table->Count(); ++i)
        if (!kind.SameRows(table->RowAt(static_cast<size_t>(i)), again->RowAt(static_cast<size_t>(i)))) std::abort();
    return 0;
}
