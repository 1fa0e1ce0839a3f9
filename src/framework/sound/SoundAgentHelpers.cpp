/*
 * Passes a request for an agent helper on to one installed function pointer, and turns a missing
 * function or a thrown std::exception into an error line and nullptr.
 */
#include "framework/sound/SoundAgentHelpers.h"

#include <exception>

#include "framework/core/FrameworkLog.h"

namespace framework {

namespace {
SoundAgentHelpers::AddFunction g_Add = nullptr;
}

void SoundAgentHelpers::SetAddFunction(AddFunction add) {
    g_Add = add;
}

SoundAgentHelpers::AddFunction SoundAgentHelpers::GetAddFunction() {
    return g_Add;
}

SoundAgentHelperBase* SoundAgentHelpers::Add(engine::GameObject& agentObject, std::string_view typeName) {
    if (!g_Add) {
        Log::Error("No sound agent helper registry is installed; the helper '{0}' can't be made.", typeName);
        return nullptr;
    }
    try {
        // SoundComponent::AddSoundGroup tests the result for nullptr, so a bad type name must not
        // leave here as an exception.
        return g_Add(agentObject, typeName);
    } catch (const std::exception& ex) {
        Log::Error(ex.what());
        return nullptr;
    }
}

} // namespace framework
