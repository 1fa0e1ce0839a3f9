/*
 * Ties the four lottery component classes to the names under which the component registry knows
 * them.
 */
#include "screens/lottery/LotteryTypes.h"

#include "engine/assets/Serialization.h"
#include "screens/lottery/GreenLotteryUIForm.h"
#include "screens/lottery/RedLotteryUIForm.h"
#include "screens/lottery/ScratchParticleSetup.h"
#include "screens/lottery/YellowLotteryUIForm.h"

namespace screens {

void RegisterLotteryTypes() {
    // Prefabs refer to a component by this string, so it has to stay the same even if the class is
    // renamed.
    engine::ComponentRegistry::Register<ScratchParticleSetup>("ScratchParticleSetup");
    engine::ComponentRegistry::Register<RedLotteryUIForm>("RedLotteryUIForm");
    engine::ComponentRegistry::Register<YellowLotteryUIForm>("YellowLotteryUIForm");
    engine::ComponentRegistry::Register<GreenLotteryUIForm>("GreenLotteryUIForm");
}

} // namespace screens
