// Loading all 25 shipped data tables, from their text form and from their binary form. The files
// are read into memory first, so the figures are the parsing and the table building alone.
#include <benchmark/benchmark.h>

#include "data/tables/DataTableExtension.h"
#include "data/tables/RowKindRegistry.h"
#include "engine/core/Log.h"
#include "engine/text/Culture.h"
#include "framework/datatable/DataTableManager.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

// Contents of the shipped files under the asset paths the store asks for, with a separate byte
// total for each form, since each benchmark reports its throughput on its own form.
struct Files {
    std::map<std::string, std::vector<uint8_t>> byPath;
    size_t textBytes = 0, binaryBytes = 0;
};

// Reads the disk once, on the first call; both benchmarks then share the same static object.
// LoadAll calls it ahead of the timed loop, which keeps the disk out of the figures.
const Files& Shipped() {
    static const Files files = [] {
        Files f;
        for (const data::RowKind& kind : data::AllRowKinds()) {
            for (const bool bytes : {false, true}) {
                const std::string name = std::string(kind.ClassName) + (bytes ? ".bytes" : ".txt");
                const std::filesystem::path file =
                    std::filesystem::path(bytes ? CATGAME_ASSET_BAKED_DIR : CATGAME_ASSET_SOURCE_DIR) / "DataTable" /
                    name;
                // A file that can't be opened gives empty content, adds 0 to the total and still
                // gets its map entry, so the store's existence check answers yes for it.
                std::ifstream in(file, std::ios::binary);
                std::vector<uint8_t> content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                (bytes ? f.binaryBytes : f.textBytes) += content.size();
                f.byPath["Assets/ZIVAvav/DataTable/" + name] = std::move(content);
            }
        }
        return f;
    }();
    return files;
}

void LoadAll(benchmark::State& state, bool useBytes) {
    engine::Log::SetConsoleEnabled(false);
    engine::text::Culture::SetCurrent(engine::text::Culture::EnGB());
    const Files& files = Shipped();
    int rows = 0, failures = 0;
    for (auto _ : state) {
        // A new store for each iteration, so the tables are built from nothing every time.
        framework::DataTableManager store;
        store.SetAssetSource({[&](std::string_view p) { return files.byPath.count(std::string(p)) > 0; },
                              [&](std::string_view p) -> std::optional<std::vector<uint8_t>> {
                                  const auto it = files.byPath.find(std::string(p));
                                  if (it == files.byPath.end()) return std::nullopt;
                                  // Hands over a copy, so the map stays intact for the next
                                  // iteration; the copying is part of the measured time.
                                  return it->second;
                              }});
        store.SetReadCallbacks({}, [&](const framework::DataTableManager::ReadFailure&) { ++failures; });
        for (const data::RowKind& kind : data::AllRowKinds())
            data::DataTableExtension::LoadDataTable(store, kind.ClassName, "", useBytes, nullptr);
        // Reset on each pass, so the counter shows the rows of one load, while failures add up
        // over the whole run.
        rows = 0;
        for (const auto* t : store.GetAllDataTables()) rows += t->Count();
        benchmark::DoNotOptimize(rows);
    }
    if (failures > 0) state.SkipWithError("a shipped table did not load (build the table_bytes target first)");
    state.counters["rows"] = rows;
    // Each iteration loads the same files, so the total is iterations times one form's size, from
    // which the library works out bytes per second.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(useBytes ? files.binaryBytes : files.textBytes));
}

void BM_LoadAllTablesText(benchmark::State& state) {
    LoadAll(state, false);
}
void BM_LoadAllTablesBinary(benchmark::State& state) {
    LoadAll(state, true);
}

} // namespace

BENCHMARK(BM_LoadAllTablesText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadAllTablesBinary)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
