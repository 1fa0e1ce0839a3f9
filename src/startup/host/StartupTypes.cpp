/*
 * Connects the boot layer to the framework: one call installs the factory and the function through
 * which the framework makes its helpers, then registers component and procedure types under their
 * text names. The factory keeps no state and passes each request to HelperRegistry.
 */
#include "startup/host/StartupTypes.h"

#include "engine/assets/Serialization.h"
#include "framework/FrameworkTypes.h"
#include "framework/procedure/ProcedureRegistry.h"
#include "kit/skeleton/SkeletonGraphic.h"
#include "startup/host/GFBuiltin.h"
#include "startup/login/SkeletonAnimationSequence.h"
#include "startup/login/TapTapLoginManager.h"
#include "startup/login/TapTapLoginSceneController.h"
#include "startup/procedures/LaunchProcedure.h"
#include "startup/procedures/LoadHotfixDllProcedure.h"
#include "startup/procedures/UpdateResourcesProcedure.h"
#include "startup/view/BuiltinViewComponent.h"

#include "framework/helpers/HelperFactory.h"
#include "framework/sound/SoundAgentHelpers.h"
#include "startup/helpers/HelperRegistry.h"

namespace startup {

namespace {
// The framework asks for helpers by the type names in its scene settings; only the boot
// layer's registry can make them.
class RegistryHelperFactory final : public framework::IHelperFactory {
public:
    std::unique_ptr<framework::ITextHelper> CreateTextHelper(std::string_view name) override {
        return HelperRegistry::CreateTextHelper(name);
    }
    std::unique_ptr<framework::IJsonHelper> CreateJsonHelper(std::string_view name) override {
        return HelperRegistry::CreateJsonHelper(name);
    }
    std::unique_ptr<framework::ILocalizationHelper> CreateLocalizationHelper(std::string_view name) override {
        return HelperRegistry::CreateLocalizationHelper(name);
    }
    // Unlike the Create methods, which hand over a unique_ptr, this one takes the group's object
    // and returns a plain pointer.
    framework::IUIGroupHelper* AddUIGroupHelper(engine::GameObject& group, std::string_view name) override {
        return HelperRegistry::AddUIGroupHelper(group, name);
    }
};
} // namespace

void RegisterStartupTypes() {
    // Static because the framework is given its address and uses it after this function has
    // returned; a local object would be gone by then.
    static RegistryHelperFactory factory;
    framework::HelperFactory::Set(&factory);
    framework::SoundAgentHelpers::SetAddFunction(&HelperRegistry::AddSoundAgentHelper);
    framework::RegisterFrameworkTypes();
    // These strings are what scene data refers to, so renaming a class must leave its string alone
    // or the data must change too.
    engine::ComponentRegistry::Register<GFBuiltin>("GFBuiltin");
    engine::ComponentRegistry::Register<BuiltinViewComponent>("BuiltinViewComponent");
    engine::ComponentRegistry::Register<kit::SkeletonGraphic>("SkeletonGraphic");
    engine::ComponentRegistry::Register<SkeletonAnimationSequence>("SkeletonAnimationSequence");
    engine::ComponentRegistry::Register<TapTapLoginManager>("TapTapLoginManager");
    engine::ComponentRegistry::Register<TapTapLoginSceneController>("TapTapLoginSceneController");
    framework::ProcedureRegistry::Register<LaunchProcedure>("LaunchProcedure");
    framework::ProcedureRegistry::Register<LoadHotfixDllProcedure>("LoadHotfixDllProcedure");
    framework::ProcedureRegistry::Register<UpdateResourcesProcedure>("UpdateResourcesProcedure");
}

} // namespace startup
