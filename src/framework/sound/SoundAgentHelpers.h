#pragma once
// How the sound component gets an agent helper for the type name of its scene settings. The
// boot layer installs its registry's function at start-up (the framework can't know its
// classes); nothing is ever made from a name outside that registry.
#include <string_view>

namespace engine {
class GameObject;
}

namespace framework {

class SoundAgentHelperBase;

class SoundAgentHelpers {
public:
    // Adds the named helper to the object and returns it; throws FrameworkError for an unknown
    // name. Not owned; a plain function of the boot layer.
    using AddFunction = SoundAgentHelperBase* (*)(engine::GameObject& agentObject, std::string_view typeName);

    static void SetAddFunction(AddFunction add);
    static AddFunction GetAddFunction();

    // The helper, or nullptr with an error line (no function installed, unknown name).
    static SoundAgentHelperBase* Add(engine::GameObject& agentObject, std::string_view typeName);
};

} // namespace framework
