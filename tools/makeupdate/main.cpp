// Makes a resource update from asset folders, ready for any static web server:
//
//   makeupdate --assets <folder> [--assets <folder>...] --out <folder> --base-uri <address>
//              --internal-version <n> [--applicable "0.1.0|0.1.1"] [--last-app-version 0.1.0]
//              [--force-update-app] [--app-update-url <address>] [--app-update-desc <text>]
//
// Every file below the asset folders becomes one entry of the version list (a name found in two
// folders is taken from the first, as the game's asset root reads them; dot files and the
// built-in resources below "Resources/" are left out). It writes, below <out>:
//   Android/version.json                          what the game asks for first
//   Android/<n>/VersionList.<hash>.dat            the compressed version list
//   Android/<n>/<name>.<hash>.dat                 each file, compressed
// Serve <out> so that <base-uri> is its address, and point the game's CheckVersionUrl there.
// The update addresses must be https; http is accepted for a server on this machine only,
// since the game refuses anything else. The applicable and last app versions default to this
// build's version.
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "framework/resource/VersionList.h"
#include "framework/webrequest/WebUri.h"

namespace fs = std::filesystem;
using framework::VersionList;
using framework::VersionListEntry;

namespace {

struct Options {
    std::vector<fs::path> assets;
    fs::path out;
    std::string baseUri;
    std::optional<int32_t> internalVersion;
    std::string applicable = CATGAME_VERSION;
    std::string lastAppVersion = CATGAME_VERSION;
    bool forceUpdateApp = false;
    std::string appUpdateUrl;
    std::string appUpdateDesc;
};

int Usage(const std::string& why) {
    std::cerr << "makeupdate: " << why << "\n"
              << "usage: makeupdate --assets <folder> [--assets <folder>...] --out <folder> --base-uri <address>\n"
              << "                  --internal-version <n> [--applicable <versions>] [--last-app-version <v>]\n"
              << "                  [--force-update-app] [--app-update-url <address>] [--app-update-desc <text>]\n";
    return 2;
}

std::optional<std::vector<uint8_t>> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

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

std::vector<uint8_t> Bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

bool IsDotName(const std::string& relative) {
    size_t start = 0;
    for (;;) {
        if (start < relative.size() && relative[start] == '.') return true;
        size_t slash = relative.find('/', start);
        if (slash == std::string::npos) return false;
        start = slash + 1;
    }
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= argc) return std::nullopt;
            return std::string(argv[++i]);
        };
        std::optional<std::string> v;
        if (a == "--force-update-app") {
            o.forceUpdateApp = true;
            continue;
        }
        if (!(v = value())) return Usage(a + " needs a value");
        if (a == "--assets")
            o.assets.emplace_back(*v);
        else if (a == "--out")
            o.out = *v;
        else if (a == "--base-uri")
            o.baseUri = *v;
        else if (a == "--internal-version") {
            try {
                size_t used = 0;
                long n = std::stol(*v, &used);
                if (used != v->size() || n < 0 || n > INT32_MAX) return Usage("--internal-version is not a version");
                o.internalVersion = static_cast<int32_t>(n);
            } catch (const std::exception&) {
                return Usage("--internal-version is not a number");
            }
        } else if (a == "--applicable")
            o.applicable = *v;
        else if (a == "--last-app-version")
            o.lastAppVersion = *v;
        else if (a == "--app-update-url")
            o.appUpdateUrl = *v;
        else if (a == "--app-update-desc")
            o.appUpdateDesc = *v;
        else
            return Usage("unknown option " + a);
    }
    if (o.assets.empty() || o.out.empty() || o.baseUri.empty() || !o.internalVersion)
        return Usage("--assets, --out, --base-uri and --internal-version are needed");
    if (!framework::WebUri::IsSecureOrLoopback(o.baseUri))
        return Usage("--base-uri must be https (http only for a server on this machine)");

    // Name -> file, the first folder winning.
    std::map<std::string, fs::path> files;
    for (const fs::path& root : o.assets) {
        std::error_code ec;
        if (!fs::is_directory(root, ec)) return Usage("'" + root.string() + "' is not a folder");
        for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            if (!it->is_regular_file(ec)) continue;
            std::string name = fs::relative(it->path(), root, ec).generic_string();
            // Built-in resources ship with the app and are never read from an update.
            if (IsDotName(name) || name.rfind("Resources/", 0) == 0) continue;
            if (!VersionList::IsValidName(name)) {
                std::cerr << "makeupdate: skipping '" << name << "': not a valid asset name\n";
                continue;
            }
            files.emplace(name, it->path());
        }
        if (ec) return Usage("can't read '" + root.string() + "': " + ec.message());
    }

    const std::string folder = std::to_string(*o.internalVersion);
    const fs::path dir = o.out / "Android" / folder;
    VersionList list;
    list.InternalResourceVersion = *o.internalVersion;
    for (const auto& [name, path] : files) {
        auto plain = ReadFile(path);
        if (!plain || plain->size() > static_cast<size_t>(INT32_MAX)) {
            std::cerr << "makeupdate: can't read '" << path.string() << "'\n";
            return 1;
        }
        std::vector<uint8_t> packed = framework::Compress(*plain);
        VersionListEntry e;
        e.Name = name;
        e.Length = static_cast<int32_t>(plain->size());
        e.HashCode = framework::HashCodeOf(*plain);
        e.CompressedLength = static_cast<int32_t>(packed.size());
        e.CompressedHashCode = framework::HashCodeOf(packed);
        if (!WriteFile(dir / VersionList::FileName(e), packed)) {
            std::cerr << "makeupdate: can't write below '" << dir.string() << "'\n";
            return 1;
        }
        list.Entries.push_back(std::move(e));
    }
    std::vector<uint8_t> listBytes = Bytes(list.Serialize());
    std::vector<uint8_t> listPacked = framework::Compress(listBytes);
    const int32_t listHash = framework::HashCodeOf(listBytes);
    if (!WriteFile(dir / VersionList::ListFileName(listHash), listPacked)) {
        std::cerr << "makeupdate: can't write the version list\n";
        return 1;
    }

    nlohmann::ordered_json info;
    info["InternalResourceVersion"] = *o.internalVersion;
    info["VersionListLength"] = static_cast<int32_t>(listBytes.size());
    info["VersionListHashCode"] = listHash;
    info["VersionListCompressedLength"] = static_cast<int32_t>(listPacked.size());
    info["VersionListCompressedHashCode"] = framework::HashCodeOf(listPacked);
    info["ApplicableGameVersion"] = o.applicable;
    info["UpdatePrefixUri"] = framework::WebUri::JoinUri(o.baseUri, "Android/" + folder);
    info["LastAppVersion"] = o.lastAppVersion;
    info["ForceUpdateApp"] = o.forceUpdateApp;
    info["AppUpdateUrl"] = o.appUpdateUrl;
    info["AppUpdateDesc"] = o.appUpdateDesc;
    if (!WriteFile(o.out / "Android" / "version.json", Bytes(info.dump(2) + "\n"))) {
        std::cerr << "makeupdate: can't write version.json\n";
        return 1;
    }
    std::cout << "makeupdate: " << list.Entries.size() << " files, internal resource version " << folder << ", "
              << (o.out / "Android" / "version.json").string() << "\n";
    return 0;
}
