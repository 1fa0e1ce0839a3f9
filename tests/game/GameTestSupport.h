#pragma once
// The shipped launch scene with the game module registered, as the app runs it, on a headless
// screen: boots and runs the start-up road frame by frame. Content can be replaced for a test
// through `assets` (a folder searched before the shipped assets).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/assets/Serialization.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/text/Culture.h"
#include "engine/ui/Canvas.h"
#include "framework/procedure/ProcedureComponent.h"
#include "framework/scene/SceneComponent.h"
#include "game/GameModule.h"
#include "game/StartUpFailure.h"
#include "game/procedures/FrameClocks.h"
#include "shell/await/AwaitExtension.h"
#include "shell/config/AppConfigs.h"
#include "shell/sound/SoundExtension.h"
#include "shell/ui/UIExtension.h"
#include "startup/host/AppSettings.h"
#include "startup/host/GFBuiltin.h"
#include "support/FrameworkTestSupport.h"
#include "support/HeadlessScreen.h"
#include "support/ShellTestSupport.h"

namespace game_test {

class GameTest : public testing_support::HeadlessScreenTest {
protected:
    GameTest() {
        game::RegisterGameTypes();
        startup::AppSettings::SetInstance(nullptr);
        shell::AppConfigs::SetInstance(nullptr);
        game::StartUpFailure::ResetForTests();
        game::FrameClocks::SetModels({});
        engine::PrefabLoader::ClearCache();
        shell::SoundExtension::ClearCache();
        shell::UIExtension::ClearSpriteCache();
    }
    ~GameTest() override {
        // A procedure still waiting on a load keeps its coroutine frame until the load answers;
        // let the loads in flight land (a slow, instrumented build needs more frames for them).
        for (int i = 0; i < 600 && shell::AwaitExtension::PendingCount() > 0; ++i) Frame();
        game::FrameClocks::SetModels({});
        game::StartUpFailure::ResetForTests();
        shell::AppConfigs::SetInstance(nullptr);
        shell::AppConfigs::SetLoader(nullptr);
        startup::AppSettings::SetInstance(nullptr);
        engine::PrefabLoader::ClearCache();
        shell::SoundExtension::ClearCache();
        engine::text::Culture::SetCurrent(engine::text::Culture::Invariant());
    }

    // The configuration as the resources would hold it.
    void UseConfiguration(std::string text) {
        shell::AppConfigs::SetLoader([text](const std::string&, shell::AppConfigs::Reply reply) { reply(text, {}); });
    }

    framework::ProcedureBase* Current() const {
        framework::ProcedureComponent* p = startup::GFBuiltin::Procedure();
        return p ? p->CurrentProcedure() : nullptr;
    }
    template <class T> T* Procedure() const {
        framework::ProcedureComponent* p = startup::GFBuiltin::Procedure();
        return p ? p->GetProcedure<T>() : nullptr;
    }
    template <class T> bool IsCurrent() const { return dynamic_cast<T*>(Current()) != nullptr; }

    // One frame of dt seconds, with SDL's events pumped.
    void Frame(double dt = 1.0 / 60.0) {
        platform.PumpEvents();
        Step(1, dt);
    }
    // Frames until done() holds (checked after each); false when it never did in maxFrames.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 600, double dt = 1.0 / 60.0) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            Frame(dt);
        }
        return done();
    }
    // Loads the launch scene; false when it did not load.
    bool LoadLaunch() { return LoadScene("Launch", 2); }
    // The whole start-up road, up to the game procedure with its top bar open.
    template <class GameProcedureT> bool BootToGame(int maxFrames = 900) {
        if (!LoadLaunch()) return false;
        return RunUntil(
            [this] {
                auto* game = dynamic_cast<GameProcedureT*>(Current());
                return game && game->TopbarForm();
            },
            maxFrames);
    }

    shell_test::TempPrefs prefs;
    framework_test::TempAssetRoot assets;
};

} // namespace game_test
