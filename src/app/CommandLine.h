#pragma once
// The game's command line. Kept stable: scripts and checks call the game with these options.
//
//   --headless          run on SDL's dummy video and audio drivers with the software renderer
//   --frames N          quit after N frames
//   --seconds S         quit after S seconds of the game's clock (not of the wall clock)
//   --fixed-step SEC    advance the clock by SEC each frame, without sleeping
//   --screenshot F.png  save the last frame before quitting
//   --data-dir DIR      where saved data and the log live
//   --log-level LEVEL   debug, info, warning, error or fatal
//   --scene NAME        the first scene
//   --help              print the usage
//
// Options take their value as the next argument or after '=' ("--frames=60"). A value never
// begins with "--": "--data-dir --headless" forgot the folder. A repeated option keeps its last
// value. Anything else is an error, so a typo never runs the game with a setting silently
// dropped.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace app {

struct LaunchOptions {
    bool headless = false;
    std::optional<int64_t> frames;            // >= 1
    std::optional<double> seconds;            // > 0
    std::optional<double> fixedStep;          // in (0, 1]
    std::string screenshot;                   // empty: none
    std::string dataDir;                      // empty: DefaultDataDir()
    std::optional<engine::LogLevel> logLevel; // empty: info
    std::string scene;                        // empty: the game's default first scene
    bool help = false;
};

struct CommandLineResult {
    bool ok = false;
    LaunchOptions options;
    std::string error; // one line naming the option at fault when !ok
};

// Parses the arguments after the program name.
CommandLineResult ParseCommandLine(const std::vector<std::string>& args);
// The usage text, several lines ending in a newline.
std::string CommandLineUsage();

// "$XDG_DATA_HOME/catgame" when that is an absolute path, else "$HOME/.local/share/catgame",
// else "catgame-data" in the working folder. Null or empty arguments count as unset.
std::string DefaultDataDir(const char* xdgDataHome, const char* home);
// Headless when asked to, or when there is no display to open a window on.
bool ShouldRunHeadless(bool headlessFlag, const char* display, const char* waylandDisplay);
// False for SDL's video drivers that show nothing ("offscreen", "dummy", "evdev"), which SDL
// falls back to when the display named in the environment can't be reached; false for none.
bool IsVisibleVideoDriver(const char* driver);

} // namespace app
