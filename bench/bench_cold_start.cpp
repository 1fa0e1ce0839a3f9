// Cold start of the game, headless on SDL's dummy drivers with the software renderer at
// 1920x1080 and a fixed step of 0.016 s: from loading the launch scene (the framework, the boot
// procedures, the resource step and the hand-over) through the preload of every table,
// configuration and the language, the scene change and the menu, to the first frame of the
// game procedure with its top bar open. Each iteration is a fresh engine and settings store.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/assets/Serialization.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "framework/procedure/ProcedureComponent.h"
#include "game/GameModule.h"
#include "game/procedures/GameProcedure.h"
#include "shell/config/AppConfigs.h"
#include "shell/sound/SoundExtension.h"
#include "startup/host/AppSettings.h"
#include "startup/host/GFBuiltin.h"

namespace {

constexpr double kStep = 0.016;
constexpr int kMaxFrames = 2000;

bool InGame() {
    framework::ProcedureComponent* p = startup::GFBuiltin::Procedure();
    auto* game = p ? dynamic_cast<game::GameProcedure*>(p->CurrentProcedure()) : nullptr;
    return game && game->TopbarForm();
}

void BM_ColdStartToGame(benchmark::State& state) {
    engine::Log::SetMinLevel(engine::LogLevel::Warning);
    game::RegisterGameTypes();
    const std::string prefsFile = (std::filesystem::temp_directory_path() / "catgame-bench-cold-start.json").string();
    engine::SdlPlatform platform;
    engine::PlatformConfig config;
    config.headless = true;
    config.width = 1920;
    config.height = 1080;
    config.audio = false;
    if (!platform.Init(config)) {
        state.SkipWithError("no headless SDL");
        return;
    }
    int frames = 0;
    for (auto _ : state) {
        std::filesystem::remove(prefsFile);
        engine::PlayerPrefs::SetStore(std::make_unique<engine::PreferenceStore>(prefsFile));
        startup::AppSettings::SetInstance(nullptr);
        shell::AppConfigs::SetInstance(nullptr);
        shell::SoundExtension::ClearCache();
        engine::PrefabLoader::ClearCache();
        auto e = std::make_unique<engine::Engine>(std::make_unique<engine::ManualClock>());
        platform.Attach(*e);
        e->Scenes().LoadSceneAsync("Launch");
        frames = 0;
        while (!InGame() && frames < kMaxFrames) {
            platform.PumpEvents();
            e->Step(1, kStep);
            ++frames;
        }
        if (!InGame()) state.SkipWithError("the game procedure was never reached");
        platform.Detach();
        e.reset();
    }
    state.counters["frames"] = frames;
    engine::PlayerPrefs::SetStore(nullptr);
    std::filesystem::remove(prefsFile);
}
BENCHMARK(BM_ColdStartToGame)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
