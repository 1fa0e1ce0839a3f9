// Build-time converter: writes the binary form of a shipped text data table or configuration
// file, so that the game can load either form. The build runs it once per file:
//
//   tableconv table  <source.txt> <target.bytes>
//   tableconv config <source.txt> <target.bytes>
//
// A table's row kind comes from its file name ("UITable", "UITable_Extra", "UITable#B" for an
// A/B variant). The text is read by the same row parser as the game's; anything the game would
// refuse, or warn about, fails the build here instead, with the file, the line and the reason.
#include "data/tables/RowKindRegistry.h"
#include "engine/core/Log.h"
#include "engine/text/Culture.h"
#include "framework/config/ConfigManager.h"
#include "framework/datatable/BinaryReader.h"
#include "framework/datatable/TextLines.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>

namespace fs = std::filesystem;

namespace {

std::optional<std::string> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Writes beside the target and renames, so an interrupted build never leaves half a file.
bool WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    const fs::path temp = path.string() + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) return false;
    }
    fs::rename(temp, path, ec);
    return !ec;
}

// "UITable_Extra#B" -> "UITable".
std::string ClassNameOf(const fs::path& source) {
    std::string stem = source.stem().string();
    stem = stem.substr(0, stem.find('#'));
    return stem.substr(0, stem.find('_'));
}

int ConvertTable(const fs::path& source, const fs::path& target) {
    const std::string className = ClassNameOf(source);
    const data::RowKind* kind = data::FindRowKind(className);
    if (!kind) {
        std::cerr << source.string() << ": no row kind is named '" << className << "'\n";
        return 1;
    }
    const std::optional<std::string> text = ReadFile(source);
    if (!text) {
        std::cerr << source.string() << ": cannot be read\n";
        return 1;
    }
    auto table = kind->MakeTable("");
    framework::DataReadProblem problem;
    if (!table->ParseData(std::string_view(*text), nullptr, problem)) {
        std::cerr << source.string() << ": " << problem.Message << "\n";
        return 1;
    }
    framework::BinaryWriter file, row;
    for (int i = 0; i < table->Count(); ++i) {
        row.Clear();
        kind->WriteBinary(table->RowAt(static_cast<size_t>(i)), row);
        file.Write7BitEncodedInt32(static_cast<int32_t>(row.Bytes().size()));
        file.WriteBytes(row.Bytes());
    }
    if (!WriteFile(target, file.Bytes())) {
        std::cerr << target.string() << ": cannot be written\n";
        return 1;
    }
    return 0;
}

int ConvertConfig(const fs::path& source, const fs::path& target) {
    const std::optional<std::string> text = ReadFile(source);
    if (!text) {
        std::cerr << source.string() << ": cannot be read\n";
        return 1;
    }
    // The store checks the file as the game would; the pairs are then written in file order.
    framework::ConfigManager check;
    framework::DataReadProblem problem;
    if (!check.ParseData(std::string_view(*text), problem)) {
        std::cerr << source.string() << ": " << problem.Message << "\n";
        return 1;
    }
    framework::BinaryWriter file;
    framework::TextLines lines(*text);
    std::string_view line;
    size_t number = 0;
    while (lines.Next(line, number)) {
        framework::TextLines::Split(line, '\t', [&](size_t i, std::string_view cell) {
            if (i == 1 || i == 3) file.WriteString(cell);
        });
    }
    if (!WriteFile(target, file.Bytes())) {
        std::cerr << target.string() << ": cannot be written\n";
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4 || (std::string(argv[1]) != "table" && std::string(argv[1]) != "config")) {
        std::cerr << "usage: tableconv table|config <source.txt> <target.bytes>\n";
        return 2;
    }
    engine::text::Culture::SetCurrent(engine::text::Culture::EnGB());
    // A cell the game would only warn about (a misspelt enumeration member) is a data fault.
    int warnings = 0;
    engine::Log::SetConsoleEnabled(false);
    engine::Log::AddSink([&](engine::LogLevel level, std::string_view message) {
        if (level < engine::LogLevel::Warning) return;
        ++warnings;
        std::cerr << argv[2] << ": " << message << "\n";
    });
    const int result =
        std::string(argv[1]) == "table" ? ConvertTable(argv[2], argv[3]) : ConvertConfig(argv[2], argv[3]);
    if (result == 0 && warnings > 0) {
        std::error_code ec;
        fs::remove(argv[3], ec);
        return 1;
    }
    return result;
}
