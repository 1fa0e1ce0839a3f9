/*
 * Turns failed loads into either a restart of the framework or a dialog on the boot view, using
 * two pieces of state that live in a function-local static and so outlast a framework restart. One
 * flag keeps the dialog from being shown twice in a start-up, and one counter decides when a
 * failed scene no longer earns a restart.
 */
#include "game/StartUpFailure.h"

#include <string>

#include "engine/text/Format.h"
#include "framework/core/GameEntry.h"
#include "startup/host/GFBuiltin.h"
#include "startup/view/BuiltinViewComponent.h"

namespace game {

using startup::GFBuiltin;

namespace {
struct State {
    bool dialogShown = false;
    int sceneFailures = 0;
};
State& S() {
    static State s;
    return s;
}
void Quit() {
    GFBuiltin::Shutdown(framework::ShutdownType::Quit);
}
} // namespace

void StartUpFailure::ShowLoadFailure(std::string_view what) {
    if (S().dialogShown) return;
    startup::BuiltinViewComponent* view = GFBuiltin::BuiltinView();
    // The flag is still unset here, so a later failure can show the dialog once a view exists.
    if (!view) return; // the error line already went to the log
    S().dialogShown = true;
    // The file's name is enough for the player (and for support); the folders are the game's.
    if (size_t slash = what.find_last_of('/'); slash != std::string_view::npos) what.remove_prefix(slash + 1);
    view->ShowDialog(
        "加载失败", engine::text::Format("游戏数据没能读取：{0}\n请检查存储空间后重试。", what), "重试", "退出游戏",
        [] { GFBuiltin::Shutdown(framework::ShutdownType::Restart); }, &Quit);
}

bool StartUpFailure::OnSceneLoadFailed() {
    // The count rises before the comparison: the first failure gives 1 and restarts, the second
    // gives 2 and falls through to the dialog.
    if (++S().sceneFailures < 2) {
        GFBuiltin::Shutdown(framework::ShutdownType::Restart);
        return true;
    }
    if (startup::BuiltinViewComponent* view = GFBuiltin::BuiltinView()) {
        // Setting the flag here also silences ShowLoadFailure until the next start-up begins.
        S().dialogShown = true;
        view->ShowDialog("加载失败", "游戏场景没能打开，游戏文件可能已损坏。\n请重新安装游戏后再试。", "退出游戏", {},
                         &Quit);
    }
    return false;
}

// The scene failure count must stay as it is: cleared here, each start-up's failure would count as
// the first and restart again.
void StartUpFailure::NewStartUp() {
    S().dialogShown = false;
}

int StartUpFailure::SceneFailureCount() {
    return S().sceneFailures;
}

void StartUpFailure::ResetForTests() {
    S() = State{};
}

} // namespace game
