#pragma once
// What the player sees when the way into the game breaks: the boot view's tips dialog over the
// loading screen, since no form of the game may exist yet.
//
//   ShowLoadFailure(what)    game data that could not be read (a configuration, table or
//                            language file, the extension object, the level): "重试" restarts
//                            the framework, so start-up runs again from the launch scene with
//                            fresh components; "退出游戏" quits. Shown once per start-up: later
//                            failures of the same start-up only add to the log.
//   OnSceneLoadFailed()      the game scene failed to load: the first failure of the run
//                            restarts the framework; from the second on the dialog shows instead
//                            (with the quit button only), so a missing or broken scene can't
//                            loop through start-up for ever. Returns true when it restarted.
//   NewStartUp()             a start-up begins (the preload's entry): the dialog may show again.
// The scene failures are counted for the whole run (process memory); tests reset them.
// Main thread only.
#include <string_view>

namespace game {

class StartUpFailure {
public:
    static void ShowLoadFailure(std::string_view what);
    static bool OnSceneLoadFailed();
    static void NewStartUp();

    static int SceneFailureCount();
    static void ResetForTests();
};

} // namespace game
