#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

int main(int argc, char** argv) {
    // Headless everywhere: tests never open a window or an audio device.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    engine::Log::SetConsoleEnabled(false);
    // Nor a browser: an address the game would open is only logged.
    engine::Application::SetUrlOpener([](const std::string& url) {
        engine::Log::Infof("OpenURL (not opened in tests): {}", url);
        return true;
    });
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
