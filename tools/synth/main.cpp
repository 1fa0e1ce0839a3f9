// The sound synthesiser: makes every sound the sound table names, from recipes in code (no
// recordings), as 16-bit 44.1 kHz WAV files in the build tree.
//
//   synth --table assets/DataTable/SoundTable.txt --out <build>/assets [--stamp FILE]
//
// Each row's Path becomes <out>/Audio/<Path>. A row whose file has no recipe, a Path that is
// not a plain ".wav" file name, or a file that can't be written stops the synthesiser with a
// message naming the row, so a missing sound fails the build instead of shipping silence.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Sounds.h"

namespace fs = std::filesystem;

namespace {

struct Row {
    int line;
    std::string id;
    std::string path;
};

std::vector<std::string> Split(const std::string& line) {
    std::vector<std::string> cells;
    std::string cell;
    std::istringstream in(line);
    while (std::getline(in, cell, '\t')) cells.push_back(cell);
    return cells;
}

// Rows of the sound table's text form: cell 1 the id, cell 5 the file's name.
std::vector<Row> ReadTable(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("can't read " + file);
    std::vector<Row> rows;
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        auto cells = Split(line);
        if (cells.size() < 6) throw std::runtime_error(file + ":" + std::to_string(n) + ": a row needs 6 cells");
        rows.push_back({n, cells[1], cells[5]});
    }
    return rows;
}

void Put16(std::ofstream& out, uint16_t v) {
    const char b[2] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
    out.write(b, 2);
}
void Put32(std::ofstream& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
}

int16_t ToPcm(float v) {
    v = std::max(-1.f, std::min(1.f, v));
    return static_cast<int16_t>(std::lround(v * 32767.f));
}

void WriteWav(const fs::path& file, const synth::Sound& sound) {
    const uint16_t channels = sound.stereo ? 2 : 1;
    const size_t frames = sound.samples.left.Size();
    const uint32_t dataBytes = static_cast<uint32_t>(frames * channels * 2);
    fs::path temp = file;
    temp += ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) throw std::runtime_error("can't write " + temp.string());
        out.write("RIFF", 4);
        Put32(out, 36 + dataBytes);
        out.write("WAVEfmt ", 8);
        Put32(out, 16);
        Put16(out, 1); // PCM
        Put16(out, channels);
        Put32(out, synth::kRate);
        Put32(out, synth::kRate * channels * 2);
        Put16(out, static_cast<uint16_t>(channels * 2));
        Put16(out, 16);
        out.write("data", 4);
        Put32(out, dataBytes);
        for (size_t i = 0; i < frames; ++i) {
            Put16(out, static_cast<uint16_t>(ToPcm(sound.samples.left.s[i])));
            if (channels == 2) {
                const float r = i < sound.samples.right.Size() ? sound.samples.right.s[i] : 0.f;
                Put16(out, static_cast<uint16_t>(ToPcm(r)));
            }
        }
        if (!out.flush()) throw std::runtime_error("can't write " + temp.string());
    }
    fs::rename(temp, file);
}

bool PlainWavName(const std::string& name) {
    if (name.size() < 5 || name.substr(name.size() - 4) != ".wav") return false;
    return name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find("..") == std::string::npos;
}

} // namespace

int main(int argc, char** argv) {
    std::string table, outDir, stamp;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--table"))
            table = argv[i + 1];
        else if (!std::strcmp(argv[i], "--out"))
            outDir = argv[i + 1];
        else if (!std::strcmp(argv[i], "--stamp"))
            stamp = argv[i + 1];
    }
    if (table.empty() || outDir.empty()) {
        std::fprintf(stderr, "usage: synth --table SoundTable.txt --out DIR [--stamp FILE]\n");
        return 2;
    }
    try {
        const auto rows = ReadTable(table);
        const auto& recipes = synth::Recipes();
        const fs::path audio = fs::path(outDir) / "Audio";
        fs::create_directories(audio);
        std::set<std::string> made;
        for (const Row& row : rows) {
            const std::string where = table + ":" + std::to_string(row.line) + " (id " + row.id + ")";
            if (!PlainWavName(row.path))
                throw std::runtime_error(where + ": '" + row.path + "' is not a plain .wav name");
            auto recipe = recipes.find(row.path);
            if (recipe == recipes.end()) throw std::runtime_error(where + ": no recipe makes '" + row.path + "'");
            if (!made.insert(row.path).second) continue;
            WriteWav(audio / row.path, recipe->second());
        }
        if (!stamp.empty()) std::ofstream(stamp, std::ios::trunc) << made.size() << " sounds\n";
        std::printf("synth: %zu sounds into %s\n", made.size(), audio.string().c_str());
    } catch (const std::exception& ex) {
        std::fprintf(stderr, "synth: %s\n", ex.what());
        return 1;
    }
    return 0;
}
