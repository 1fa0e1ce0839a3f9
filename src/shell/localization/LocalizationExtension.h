#pragma once
// The game's half of the localization helpers: which language file the localization component
// reads. (The text look-ups, GetText, are the boot layer's half and come along by inheritance.)
//
//   LoadLanguage(loc, name, group, useBytes, userData)
//       reads "Assets/ZIVAvav/Language/{file}.json" (".bytes" with useBytes), where the file is
//       the A/B variant "name#group" when the group is not blank and that variant exists in
//       the same form, else the name itself (no log either way). A group holding "/", "\" or
//       ".." is ignored with a warning, since it becomes part of a path. The component reports
//       the outcome with userData as its dictionary-load events. Returns the path read.
//   LoadLanguage(loc, name, useBytes, userData)
//       the same with the saved A/B group ("Setting.ABTestGroup").
//   LoadLanguage(loc, name, userData)
//       asynchronous: takes the saved group now, waits for the application configuration
//       (at once when it is loaded) and reads with its LoadFromBytes. A configuration that
//       can't be loaded, or a component gone meanwhile, ends it with an error line.
#include <string>
#include <string_view>

#include "startup/utility/LocalizationExtension.h"

namespace framework {
class LocalizationComponent;
class LocalizationManager;
} // namespace framework

namespace shell {

class LocalizationExtension : public startup::LocalizationExtension {
public:
    static std::string LoadLanguage(framework::LocalizationManager& localization, std::string_view name,
                                    std::string_view abTestGroup, bool useBytes, const void* userData);
    static std::string LoadLanguage(framework::LocalizationManager& localization, std::string_view name, bool useBytes,
                                    const void* userData);
    static void LoadLanguage(framework::LocalizationComponent& localization, std::string_view name,
                             const void* userData);
};

} // namespace shell
