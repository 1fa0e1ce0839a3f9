#pragma once
// The helpers that a scene's framework settings may name, by type name. The list is fixed at
// compile time: a name that is not in it is refused, and nothing is ever created from a name
// found elsewhere.
//
//   "CustomJsonHelper"        framework::IJsonHelper
//   "JsonLocalizationHelper"  framework::ILocalizationHelper
//   "CustomTextHelper"        framework::ITextHelper
//   "CustomUIGroupHelper"     framework::IUIGroupHelper (a component on the group's object)
//   "CustomSoundAgentHelper"  framework::SoundAgentHelperBase (a component on the agent's object)
#include "framework/helpers/IJsonHelper.h"
#include "framework/helpers/ILocalizationHelper.h"
#include "framework/helpers/ITextHelper.h"
#include "framework/helpers/IUIGroupHelper.h"

#include <memory>
#include <string>
#include <string_view>

namespace engine {
class GameObject;
}

namespace framework {
class SoundAgentHelperBase;
}

namespace startup {

class HelperRegistry {
public:
    // A new helper of that type name; throws framework::FrameworkError ("Can not find {kind}
    // helper type '{name}'.") when the name is not registered for that interface.
    static std::unique_ptr<framework::IJsonHelper> CreateJsonHelper(std::string_view typeName);
    static std::unique_ptr<framework::ILocalizationHelper> CreateLocalizationHelper(std::string_view typeName);
    static std::unique_ptr<framework::ITextHelper> CreateTextHelper(std::string_view typeName);
    // Adds the named helper component to the group's object and returns it; throws likewise.
    static framework::IUIGroupHelper* AddUIGroupHelper(engine::GameObject& group, std::string_view typeName);
    static framework::SoundAgentHelperBase* AddSoundAgentHelper(engine::GameObject& agent, std::string_view typeName);

    // True when some interface has a helper of that name.
    static bool IsRegistered(std::string_view typeName);
};

} // namespace startup
