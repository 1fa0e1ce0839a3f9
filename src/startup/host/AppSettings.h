#pragma once
// The application settings: a data asset of the built-in resources, "AppSettings"
// (assets/Resources/AppSettings.asset), read once on first use and kept for the run.
//
//   { "DebugMode": false, "ResourceMode": "Package", "CheckVersionUrl": "http://...",
//     "DesignResolution": [750, 1334], "EncryptAOTDlls": [], "DesKey": "ABCDefgh",
//     "AotDllsKey": "abcdefgh", "TapTapClientId": "...", "TapTapClientToken": "...",
//     "TapTapClientPublicKey": "", "TapTapRegion": "MainlandChina", "LocalAccountDelay": 0.4 }
//
// A member that is absent keeps its default; a member of the wrong type or an unknown resource
// mode makes the asset invalid. A key that is not 8 letters (AotDllsKey: 8 lowercase letters) is
// left empty with a warning, and the rest of the asset holds.
// The account platform\'s credentials live here and nowhere in the code; nothing logs them, and
// the reasons an asset is refused name fields, never their values.
// The game can't start without it: a missing or invalid asset gives one fatal log line and
// Instance() stays empty, so callers stop instead of crashing.
#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "framework/resource/ResourceMode.h"
#include "kit/account/AccountPlatform.h"

namespace startup {

class AppSettings {
public:
    static constexpr const char* kAssetName = "AppSettings";

    // The settings; nullptr (after one fatal line) when the asset is missing or invalid.
    static const AppSettings* Instance();
    // Installs settings for the run (tests); nullptr makes the next Instance() read the asset
    // again.
    static void SetInstance(std::unique_ptr<AppSettings> settings);
    // The settings a document holds; nothing, with the reason in error, when it is invalid.
    static std::optional<AppSettings> FromJson(const nlohmann::json& doc, std::string* error = nullptr);

    // Shows the framework's debugger window at launch.
    bool DebugMode = false;
    framework::ResourceMode ResourceMode = framework::ResourceMode::Package;
    // Base address of the update server's version check.
    std::string CheckVersionUrl;
    engine::Vector2Int DesignResolution{750, 1334};
    std::vector<std::string> EncryptAOTDlls;
    // The keys behind ConstBuiltin::DES_KEY() and ConstBuiltin::AOT_DLLS_KEY().
    std::string DesKey;
    std::string AotDllsKey;
    // The account platform's credentials for this app (blank: no account login) and region.
    std::string TapTapClientId;
    std::string TapTapClientToken;
    std::string TapTapClientPublicKey;
    kit::AccountRegion TapTapRegion = kit::AccountRegion::MainlandChina;
    // Seconds the desktop's local account platform takes to answer (0 to 10).
    float LocalAccountDelay = 0.4f;
};

} // namespace startup
