#pragma once
// The game module's entry, called once per start-up by the boot layer's hand-over (found by the
// name "HotfixEntry"."StartHotfixLogic"), with false: no code was loaded at run time.
//
//   1. logs "Hotfix Enable:{flag}" ("Hotfix Enable:False") and subscribes the awaitable
//      helpers (AwaitExtension::SubscribeEvent);
//   2. destroys the boot procedure machine (this ends the hand-over, the caller);
//   3. waits for the application configuration (AppConfigs::GetInstanceSync; the call returns
//      to the boot layer here when the configuration still has to load);
//   4. creates one procedure per name of its procedure list, in order, from the game's own
//      procedures (GameProcedures.h) and from nothing else;
//   5. builds the new procedure machine from them and starts PreloadProcedure, whatever the
//      order of the list.
// Start-up stops, with a fatal line naming the cause and the boot view's dialog telling the
// player (its button quits), when the configuration can't be read, a name is not one of the
// game's procedures, the list is not a valid machine (empty, a procedure twice) or lacks
// PreloadProcedure. Nothing is entered then.
#include <string>
#include <string_view>

namespace game {

class HotfixEntry {
public:
    static constexpr std::string_view kTypeName = "HotfixEntry";
    static constexpr std::string_view kOperationName = "StartHotfixLogic";

    static void StartHotfixLogic(bool enableHotfix);

private:
    static void StartProcedures();
    static void StopStartUp(const std::string& cause);
};

} // namespace game
