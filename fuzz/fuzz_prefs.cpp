// The preferences file, as the store finds it on the disk. Whatever the bytes, a load either
// takes the file or sets it aside unchanged; a file it takes saves to a file that loads and saves
// to the same bytes again.
#include "engine/core/Log.h"
#include "engine/platform/PlayerPrefs.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {
// In the working folder: the test run gives each target its own, below the build folder.
fs::path g_Dir;

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetConsoleEnabled(false);
    g_Dir = fs::current_path() / ("prefs-" + std::to_string(::getpid()));
    fs::create_directories(g_Dir);
    std::atexit([] {
        std::error_code ec;
        fs::remove_all(g_Dir, ec);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (const auto& e : fs::directory_iterator(g_Dir)) fs::remove_all(e.path());
    const fs::path file = g_Dir / "prefs.json";
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::ofstream(file, std::ios::binary) << input;

    engine::PreferenceStore store(file.string());
    switch (store.Load()) {
    case engine::PreferenceStore::LoadResult::MovedAside:
        if (fs::exists(file) || store.Count() != 0 || ReadFile(store.MovedAsidePath()) != input) std::abort();
        return 0;
    case engine::PreferenceStore::LoadResult::Loaded: {
        if (!store.Save()) std::abort();
        const std::string saved = ReadFile(file);
        engine::PreferenceStore again(file.string());
        if (again.Load() != engine::PreferenceStore::LoadResult::Loaded || again.Count() != store.Count()) std::abort();
        if (!again.Save() || ReadFile(file) != saved) std::abort();
        return 0;
    }
    default:
        std::abort(); // the file was there and can be moved
    }
}
