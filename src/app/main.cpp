// catgame: reads the command line, sets up the data folder and the log, starts the SDL
// platform (a window, or the dummy drivers when headless) and runs the first scene.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameLog.h"
#include "app/InstanceLock.h"
#include "engine/assets/AssetPaths.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "shell/view/ViewComponents.h"
#include "startup/host/StartupTypes.h"

namespace {

std::string FirstScene(const app::LaunchOptions& options) {
    if (!options.scene.empty()) return options.scene;
    return engine::AssetPaths::Exists("Assets/ZIVAvav/Scene/Login.scene") ? "Login" : "Launch";
}

// A closed terminal quits the game the way SIGTERM and SIGINT do: SDL turns those into a quit
// event, so the main loop ends normally and the game gets its application-quit call.
void QuitOnHangUp(int) {
    std::raise(SIGTERM);
}

// Everything that holds the engine lives in here, so that it is all gone before main logs the
// end of the run, on every way out.
int RunGame(const app::LaunchOptions& options, bool headless) {
    // The platform outlives the engine: objects that are destroyed with the engine's scenes
    // still free their textures and sounds through SDL.
    engine::SdlPlatform platform;
    engine::PlatformConfig config;
    config.headless = headless;
    if (!platform.Init(config)) return 1;
    // After Init: SDL installs its SIGTERM handler there.
    std::signal(SIGHUP, QuitOnHangUp);

    if (!headless && !app::IsVisibleVideoDriver(SDL_GetCurrentVideoDriver())) {
        const char* display = std::getenv("WAYLAND_DISPLAY");
        if (!display || !display[0]) display = std::getenv("DISPLAY");
        engine::Log::Errorf("No window can be shown on the display '{}': SDL could only start its invisible '{}' "
                            "video driver. Check DISPLAY, or run with --headless.",
                            display ? display : "", SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "");
        return 1;
    }

    std::unique_ptr<engine::IClock> clock;
    if (options.fixedStep)
        clock = std::make_unique<engine::ManualClock>();
    else
        clock = std::make_unique<engine::SteadyClock>();
    auto game = std::make_unique<engine::Engine>(std::move(clock));
    platform.Attach(*game);
    // The platform lets go of the engine before the engine goes, however this function ends.
    struct DetachFirst {
        engine::SdlPlatform& platform;
        ~DetachFirst() { platform.Detach(); }
    } detachFirst{platform};

    // The first scene is built before the first frame, so a missing scene stops the game
    // with an error instead of running an empty screen.
    // Scene files may name only registered types: the boot layer's framework and procedures,
    // and the shell's view components (tween sequences, flow layouts).
    startup::RegisterStartupTypes();
    shell::RegisterViewComponents();
    std::string scene = FirstScene(options);
    auto load = game->Scenes().LoadSceneAsync(scene);
    game->Scenes().ProcessPending();
    if (!load->IsDone() || load->Failed()) {
        engine::Log::Errorf("The first scene '{}' couldn't be loaded: {}", scene, load->Error());
        return 1;
    }
    engine::Log::Infof("Scene '{}' loaded", scene);

    engine::MainLoopOptions loop;
    loop.frames = options.frames;
    loop.seconds = options.seconds;
    loop.fixedStep = options.fixedStep;
    loop.screenshot = options.screenshot;
    return platform.Run(*game, loop);
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    app::CommandLineResult parsed = app::ParseCommandLine(args);
    if (!parsed.ok) {
        std::fprintf(stderr, "catgame: %s\n\n%s", parsed.error.c_str(), app::CommandLineUsage().c_str());
        return 2;
    }
    const app::LaunchOptions& options = parsed.options;
    if (options.help) {
        std::fputs(app::CommandLineUsage().c_str(), stdout);
        return 0;
    }

    const bool headless =
        app::ShouldRunHeadless(options.headless, std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"));
    if (headless) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }

    std::string dataDir = options.dataDir.empty()
                              ? app::DefaultDataDir(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"))
                              : options.dataDir;
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (ec || !std::filesystem::is_directory(dataDir)) {
        std::fprintf(stderr, "catgame: the data folder %s couldn't be created: %s\n", dataDir.c_str(),
                     ec ? ec.message().c_str() : "not a folder");
        return 1;
    }
    // Before the log: a second game must not even roll the first one's log over.
    app::InstanceLock lock;
    if (std::string error; !lock.Acquire(dataDir, error)) {
        std::fprintf(stderr, "catgame: %s\n", error.c_str());
        return 1;
    }
    engine::Application::SetPersistentDataPath(dataDir);

    engine::Log::SetMinLevel(options.logLevel.value_or(engine::LogLevel::Info));
    app::GameLog fileLog;
    fileLog.Open(dataDir);
    engine::Log::Infof("catgame {} starting {}; data in {}", engine::Application::Version(),
                       headless ? "headless" : "in a window", dataDir);

    int rc = RunGame(options, headless);
    engine::Log::Infof("catgame ended with code {}", rc);
    return rc;
}
