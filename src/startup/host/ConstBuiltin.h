#pragma once
// The boot layer's constants, among them the names of the settings-store keys the whole game
// uses. The two keys are settings, not constants: their values live in the application settings
// asset, never in the code.
#include <string_view>

namespace startup {

struct ConstBuiltin {
    static constexpr std::string_view HOT_FIX_DLL_DIR = "ZIVAvav/HotfixDlls";
    static constexpr std::string_view AOT_DLL_DIR = "AotDlls";
    // Last part of the version file's address.
    static constexpr std::string_view VersionFile = "version.json";
    // A failed version request may go on with the resources on the device.
    static constexpr bool NoNetworkAllow = true;
    // The 8-letter key of the DES helpers; empty when the settings asset has none (or is missing).
    static std::string_view DES_KEY();
    // The 8-lowercase-letter key meant for packed code modules; empty like DES_KEY.
    static std::string_view AOT_DLLS_KEY();
    // Between an asset name and its A/B test group name.
    static constexpr char AB_TEST_TAG = '#';

    // Keys of the settings store.
    struct Setting {
        static constexpr std::string_view Language = "Setting.Language";
        static constexpr std::string_view QuitAppTime = "Setting.QuitAppTime";
        static constexpr std::string_view ABTestGroup = "Setting.ABTestGroup";
    };
};

} // namespace startup
