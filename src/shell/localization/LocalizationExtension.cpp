/*
 * Picks a language file by name and A/B group and has the localization code read it. The three
 * overloads form a chain: the asynchronous one waits for the configuration to learn the file form,
 * the middle one fills in the saved group, and both end in the first, which chooses the file,
 * builds its path and starts the read.
 */
#include "shell/localization/LocalizationExtension.h"

#include <exception>

#include "data/tables/ABTestGroup.h"
#include "data/tables/DataTableExtension.h"
#include "engine/assets/AssetPaths.h"
#include "engine/core/Ref.h"
#include "framework/core/FrameworkLog.h"
#include "framework/core/GameEntry.h"
#include "framework/localization/LocalizationComponent.h"
#include "framework/resource/ResourceComponent.h"
#include "shell/config/AppConfigs.h"
#include "startup/utility/UtilityBuiltin.h"

namespace shell {

using Paths = startup::UtilityBuiltin::AssetsPath;

// With name "Main" and group "B", the file is "Main#B" if that asset exists in the requested form,
// else "Main".
std::string LocalizationExtension::LoadLanguage(framework::LocalizationManager& localization, std::string_view name,
                                                std::string_view abTestGroup, bool useBytes, const void* userData) {
    // The same variant rule as the tables and configurations, so one A/B group switches all three.
    const std::string file = data::DataTableExtension::ChooseFileName(
        name, abTestGroup, useBytes, &Paths::GetLanguagePath, [](std::string_view path) {
            // The resource component answers from the same folders it loads from.
            if (const auto* resources = framework::GameEntry::GetComponent<framework::ResourceComponent>())
                return resources->HasAsset(path);
            // Reached only when no resource component is registered.
            return engine::AssetPaths::Exists(path);
        });
    std::string path = Paths::GetLanguagePath(file, useBytes);
    localization.ReadData(path, userData);
    return path;
}

std::string LocalizationExtension::LoadLanguage(framework::LocalizationManager& localization, std::string_view name,
                                                bool useBytes, const void* userData) {
    return LoadLanguage(localization, name, data::GetABTestGroup(), useBytes, userData);
}

void LocalizationExtension::LoadLanguage(framework::LocalizationComponent& localization, std::string_view name,
                                         const void* userData) {
    // Taken before the wait, so a group saved meanwhile does not change this load.
    std::string group = data::GetABTestGroup();
    // The callback may run after the component is destroyed, so it holds a checked reference, and
    // the name is copied because the caller's view may have ended. userData stays a bare pointer.
    engine::Ref<framework::LocalizationComponent> target(&localization);
    AppConfigs::GetInstanceSync([target, file = std::string(name), group = std::move(group),
                                 userData](const AppConfigs* configs, const std::string& error) {
        if (!configs) {
            framework::Log::Error("Language '{0}' was not loaded: {1}", file, error);
            return;
        }
        framework::LocalizationComponent* loc = target.Get();
        if (!loc) {
            framework::Log::Error("Language '{0}' was not loaded: the localization component is gone.", file);
            return;
        }
        // An exception is turned into an error line here and does not reach the code that runs the
        // callback.
        try {
            LoadLanguage(*loc, file, group, configs->LoadFromBytes(), userData);
        } catch (const std::exception& e) {
            framework::Log::Error("Language '{0}' was not loaded: {1}", file, e.what());
        }
    });
}

} // namespace shell
