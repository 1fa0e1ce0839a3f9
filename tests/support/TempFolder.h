/*
 * Gives a test a uniquely named folder below the current working directory, with helpers that
 * build paths in it and write or read whole files byte for byte. The folder and its contents go
 * with the object, so paths taken from it must not be used afterwards.
 */
#pragma once
// A fresh folder under the build tree's test folder, removed with the object.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace framework_test {

class TempFolder {
public:
    explicit TempFolder(const char* stem = "tmp") {
        // mkdtemp overwrites the six X's in place with a unique ending, so it needs this writable
        // string.
        std::string pattern = (std::filesystem::current_path() / (std::string(stem) + "-XXXXXX")).string();
        m_Path = mkdtemp(pattern.data());
    }
    ~TempFolder() {
        // With an error code, a failed removal can't throw out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(m_Path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return m_Path; }
    std::string operator/(const std::string& relative) const {
        return (std::filesystem::path(m_Path) / relative).string();
    }

    void Write(const std::string& relative, const std::string& bytes) const {
        std::filesystem::path p = std::filesystem::path(m_Path) / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
    }
    // A file that can't be opened reads as an empty string.
    static std::string Read(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

private:
    std::string m_Path;
};

} // namespace framework_test
