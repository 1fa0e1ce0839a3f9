#include "game/GameModule.h"

#include <vector>

#include "data/models/SignInRewardDataModel.h"
#include "game/HotfixEntry.h"
#include "playfield/PlayfieldTypes.h"
#include "scratch/ScratchTypes.h"
#include "screens/hud/HudTypes.h"
#include "screens/lottery/LotteryTypes.h"
#include "shell/ShellTypes.h"
#include "shell/datamodel/DataModelBase.h"
#include "shell/host/GF.h"
#include "startup/entry/EntryPoints.h"
#include "startup/host/StartupTypes.h"

namespace game {

namespace {

// The models the exit sequence gets or creates and saves again once the registry has let go of
// every model: the sign-in and online-time model, which stamps its save time there.
std::vector<shell::DataModelType> ModelsSavedAfterRelease() {
    return {shell::DataModelType::Of<data::SignInRewardDataModel>()};
}

} // namespace

void RegisterGameTypes() {
    startup::RegisterStartupTypes();
    shell::RegisterShellTypes();
    playfield::RegisterPlayfieldTypes();
    scratch::RegisterScratchTypes();
    screens::RegisterHudTypes();
    screens::RegisterLotteryTypes();
    startup::EntryPoints::Register(HotfixEntry::kTypeName, HotfixEntry::kOperationName, &HotfixEntry::StartHotfixLogic);
    shell::GF::SetModelsSavedAfterRelease(ModelsSavedAfterRelease());
}

namespace {
// Before main: the boot's hand-over finds the entry however the app is started.
[[maybe_unused]] const bool g_Registered = (RegisterGameTypes(), true);
} // namespace

} // namespace game
