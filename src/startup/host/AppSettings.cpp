/*
 * Turns the application settings document into one checked object and keeps it for the whole game.
 * Instance() loads the built-in asset on the first call and passes it to FromJson, which returns
 * either a complete set of settings or a reason. The outcome, good or bad, stays in a
 * function-local cache, so the asset is read and a failure logged once, until SetInstance changes
 * the cache.
 */
#include "startup/host/AppSettings.h"

#include <nlohmann/json.hpp>

#include "framework/core/FrameworkLog.h"
#include "framework/resource/BuiltinResources.h"

namespace startup {

namespace {
// Three states: no settings and not failed means nothing was read yet, settings means loaded,
// failed means the read was tried and is not repeated.
struct Cache {
    std::unique_ptr<AppSettings> settings;
    bool failed = false;
};
Cache& TheCache() {
    static Cache c;
    return c;
}

// The length is counted in bytes and only ASCII letters pass, so an accented letter in UTF-8
// fails. "abcdefgH" passes as a mixed-case key and fails when lowercaseOnly is set.
bool IsLetters(const std::string& s, bool lowercaseOnly) {
    if (s.size() != 8) return false;
    for (unsigned char c : s) {
        bool lower = c >= 'a' && c <= 'z';
        bool upper = c >= 'A' && c <= 'Z';
        if (!(lower || (upper && !lowercaseOnly))) return false;
    }
    return true;
}
} // namespace

std::optional<AppSettings> AppSettings::FromJson(const nlohmann::json& doc, std::string* error) {
    // Each refusal leaves through here, so a half-filled s never reaches the caller; a null error
    // just drops the reason.
    auto fail = [error](std::string why) -> std::optional<AppSettings> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    if (!doc.is_object()) return fail("not a JSON object");
    AppSettings s;
    if (auto it = doc.find("DebugMode"); it != doc.end()) {
        if (!it->is_boolean()) return fail("DebugMode is not true or false");
        s.DebugMode = it->get<bool>();
    }
    if (auto it = doc.find("ResourceMode"); it != doc.end()) {
        auto mode = framework::ParseResourceMode(*it);
        if (!mode) return fail("ResourceMode " + it->dump() + " is not a resource mode");
        s.ResourceMode = *mode;
    }
    if (auto it = doc.find("CheckVersionUrl"); it != doc.end()) {
        if (!it->is_string()) return fail("CheckVersionUrl is not a text");
        s.CheckVersionUrl = it->get<std::string>();
    }
    if (auto it = doc.find("DesignResolution"); it != doc.end()) {
        // The order of the tests matters: the size is known to be 2 before the elements are
        // indexed. [750, 1334.5] is refused because its second number is not an integer.
        if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number_integer() || !(*it)[1].is_number_integer())
            return fail("DesignResolution is not two whole numbers");
        s.DesignResolution = {(*it)[0].get<int>(), (*it)[1].get<int>()};
    }
    if (auto it = doc.find("EncryptAOTDlls"); it != doc.end()) {
        if (!it->is_array()) return fail("EncryptAOTDlls is not a list");
        for (const auto& n : *it) {
            if (!n.is_string()) return fail("EncryptAOTDlls holds something that is not a text");
            s.EncryptAOTDlls.push_back(n.get<std::string>());
        }
    }
    // A bad key disables only what uses it (that reports its own failure); the game still starts.
    // The value is never logged: it is a key.
    auto key = [&doc](const char* name, bool lowercaseOnly, std::string& out) {
        auto it = doc.find(name);
        if (it == doc.end()) return;
        if (it->is_string() && IsLetters(it->get<std::string>(), lowercaseOnly)) {
            out = it->get<std::string>();
            return;
        }
        framework::Log::Warning("AppSettings: {0} is not 8 {1}letters; it is left empty.", name,
                                lowercaseOnly ? "lowercase " : "");
    };
    key("DesKey", false, s.DesKey);
    key("AotDllsKey", true, s.AotDllsKey);
    for (auto [key, field] :
         {std::pair{"TapTapClientId", &s.TapTapClientId}, std::pair{"TapTapClientToken", &s.TapTapClientToken},
          std::pair{"TapTapClientPublicKey", &s.TapTapClientPublicKey}}) {
        if (auto it = doc.find(key); it != doc.end()) {
            if (!it->is_string()) return fail(std::string(key) + " is not a text");
            *field = it->get<std::string>();
        }
    }
    if (auto it = doc.find("TapTapRegion"); it != doc.end()) {
        auto region = it->is_string() ? kit::ParseAccountRegion(it->get<std::string>()) : std::nullopt;
        if (!region) return fail("TapTapRegion is not \"MainlandChina\" or \"Overseas\"");
        s.TapTapRegion = *region;
    }
    if (auto it = doc.find("LocalAccountDelay"); it != doc.end()) {
        // The range is tested on the double, before the value is narrowed to float. Both ends are
        // allowed: 10 passes, 10.5 and -0.1 do not.
        if (!it->is_number() || !(it->get<double>() >= 0 && it->get<double>() <= 10))
            return fail("LocalAccountDelay is not a number of seconds from 0 to 10");
        s.LocalAccountDelay = it->get<float>();
    }
    return s;
}

const AppSettings* AppSettings::Instance() {
    Cache& c = TheCache();
    if (c.settings || c.failed) return c.settings.get();
    std::string error;
    std::optional<AppSettings> loaded;
    if (auto doc = framework::BuiltinResources::LoadJson(kAssetName, &error)) loaded = FromJson(*doc, &error);
    if (!loaded) {
        // Later calls return nullptr at the top, without a second read or log line.
        c.failed = true;
        framework::Log::Fatal("AppSettings can't be read from the built-in resources: {0}. The game can't start.",
                              error);
        return nullptr;
    }
    c.settings = std::make_unique<AppSettings>(std::move(*loaded));
    return c.settings.get();
}

// The cache owns the object, so replacing it ends the life of the old settings and of every
// pointer Instance() gave out for them. Clearing failed lets a null argument lead to a fresh read.
void AppSettings::SetInstance(std::unique_ptr<AppSettings> settings) {
    Cache& c = TheCache();
    c.settings = std::move(settings);
    c.failed = false;
}

} // namespace startup
