/*
 * Turns the argument list into LaunchOptions and answers the start-up questions that depend on the
 * environment: where data goes and whether a window can be shown. ParseCommandLine handles the
 * flags itself and looks the other options up in a table of readers, each of which checks its text
 * and stores the value. The first problem stops the parse with an error text and leaves ok false.
 * The environment values come in as arguments, so nothing here reads the environment itself.
 */
#include "app/CommandLine.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <functional>
#include <map>
#include <string_view>

#include "engine/assets/AssetPaths.h"
#include "engine/text/Ascii.h"

namespace app {

namespace {

// The whole text must be the number: for "12x" from_chars stops at the x, so end isn't the end of
// the text and the parse fails. A leading space or '+' and a value too large for int64_t fail as
// well.
bool ParseInt(const std::string& text, int64_t& out) {
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// Works as ParseInt does, with one more check: from_chars accepts "inf" and "nan", which would
// otherwise get past range tests such as s <= 0.
bool ParseDouble(const std::string& text, double& out) {
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && std::isfinite(out);
}

// Wants at least one character of name before the extension: "a.PNG" passes, while ".png" is too
// short and "shots/.png" has a '/' where the name should end.
bool EndsWithPng(const std::string& file) {
    if (file.size() < 5) return false;
    return engine::text::EqualsIgnoreAsciiCase(std::string_view(file).substr(file.size() - 4), ".png") &&
           file[file.size() - 5] != '/';
}

// Each option's reader returns an error text, empty when the value was taken.
using Reader = std::function<std::string(const std::string&, LaunchOptions&)>;

// Built once, on the first call. A new option that takes a value needs only an entry here; a flag
// without one belongs in ParseCommandLine. A reader writes to the options only after its check has
// passed.
const std::map<std::string, Reader, std::less<>>& ValueOptions() {
    static const std::map<std::string, Reader, std::less<>> options = {
        {"--frames",
         [](const std::string& v, LaunchOptions& o) -> std::string {
             int64_t n = 0;
             if (!ParseInt(v, n) || n < 1) return "needs a whole number of frames, 1 or more";
             o.frames = n;
             return {};
         }},
        {"--seconds",
         [](const std::string& v, LaunchOptions& o) -> std::string {
             double s = 0;
             if (!ParseDouble(v, s) || s <= 0) return "needs a number of seconds above 0";
             o.seconds = s;
             return {};
         }},
        {"--fixed-step",
         [](const std::string& v, LaunchOptions& o) -> std::string {
             double s = 0;
             // ParseDouble has already refused NaN, so these comparisons cover what is left: 1
             // passes, 0 and 1.5 don't.
             if (!ParseDouble(v, s) || s <= 0 || s > 1) return "needs a step in seconds above 0 and at most 1";
             o.fixedStep = s;
             return {};
         }},
        {"--screenshot",
         [](const std::string& v, LaunchOptions& o) -> std::string {
             if (!EndsWithPng(v)) return "needs a file name ending in .png";
             o.screenshot = v;
             return {};
         }},
        {"--data-dir",
         [](const std::string& v, LaunchOptions& o) -> std::string {
             if (v.empty()) return "needs a folder";
             o.dataDir = v;
             return {};
         }},
        {"--log-level",
         [](const std::string& v, LaunchOptions& o) -> std::string {
             // Left unset here, and read only after ParseLogLevel has reported success.
             engine::LogLevel level;
             if (!engine::ParseLogLevel(v, level)) return "needs one of debug, info, warning, error, fatal";
             o.logLevel = level;
             return {};
         }},
        {"--scene",
         [](const std::string& v, LaunchOptions& o) -> std::string {
             if (!engine::AssetPaths::IsSafeRelative(v)) return "needs a scene name inside the game's assets";
             o.scene = v;
             return {};
         }},
    };
    return options;
}

} // namespace

CommandLineResult ParseCommandLine(const std::vector<std::string>& args) {
    CommandLineResult r;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> inlineValue;
        // Splits at the first '=', so "--data-dir=/a=b" gives the value "/a=b". Only arguments
        // that begin with "--" are split; "-h=1" stays whole and ends as an unknown option.
        if (size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = name.substr(eq + 1);
            name = name.substr(0, eq);
        }
        if (name == "--headless" || name == "--help" || name == "-h") {
            // Tests for the presence of a value, not its content, so "--headless=" is refused too.
            if (inlineValue) {
                r.error = name + " takes no value";
                return r;
            }
            if (name == "--headless")
                r.options.headless = true;
            else
                r.options.help = true;
            continue;
        }
        auto it = ValueOptions().find(name);
        if (it == ValueOptions().end()) {
            r.error = name.rfind("-", 0) == 0 ? "unknown option " + name : "unexpected argument '" + name + "'";
            return r;
        }
        std::string value;
        // An empty inline value still counts as given: "--scene=" hands the reader an empty text
        // and doesn't take the next argument.
        if (inlineValue) {
            value = *inlineValue;
        } else if (i + 1 < args.size()) {
            // Moves i on to the value, so the loop doesn't read it again as an option.
            value = args[++i];
        } else {
            r.error = name + " needs a value";
            return r;
        }
        // "--data-dir --headless" is a forgotten value, not a folder called "--headless".
        if (value.rfind("--", 0) == 0) {
            r.error = name + " needs a value, not the option '" + value + "'";
            return r;
        }
        // The reader's text is the middle of the sentence: "--frames" with "0" gives "--frames
        // needs a whole number of frames, 1 or more (got '0')".
        if (std::string problem = it->second(value, r.options); !problem.empty()) {
            r.error = name + " " + problem + " (got '" + value + "')";
            return r;
        }
    }
    // Reached only when every argument was taken. After an error the options may hold the values
    // read before it, so callers must check ok first.
    r.ok = true;
    return r;
}

std::string CommandLineUsage() {
    return "usage: catgame [options]\n"
           "  --headless          run without a window (SDL dummy drivers, software renderer)\n"
           "  --frames N          quit after N frames\n"
           "  --seconds S         quit after S seconds of game time\n"
           "  --fixed-step SEC    advance the game clock by SEC each frame, without waiting\n"
           "  --screenshot F.png  save the last frame as a PNG before quitting\n"
           "  --data-dir DIR      folder for saved data and the log\n"
           "                      (default $XDG_DATA_HOME/catgame or ~/.local/share/catgame)\n"
           "  --log-level LEVEL   debug, info, warning, error or fatal (default info)\n"
           "  --scene NAME        first scene (default Login, else Launch when it is missing)\n"
           "  --help              show this text\n";
}

std::string DefaultDataDir(const char* xdgDataHome, const char* home) {
    // The XDG rules say a relative XDG_DATA_HOME is invalid and must be ignored.
    if (xdgDataHome && xdgDataHome[0] == '/') return std::string(xdgDataHome) + "/catgame";
    if (home && home[0]) return std::string(home) + "/.local/share/catgame";
    return "catgame-data";
}

bool IsVisibleVideoDriver(const char* driver) {
    if (!driver || !driver[0]) return false;
    const std::string_view d(driver);
    return d != "offscreen" && d != "dummy" && d != "evdev";
}

// Looks only at whether a display is named, not whether it can be reached; that shows once SDL has
// started and IsVisibleVideoDriver is asked about its driver.
bool ShouldRunHeadless(bool headlessFlag, const char* display, const char* waylandDisplay) {
    if (headlessFlag) return true;
    bool hasDisplay = (display && display[0]) || (waylandDisplay && waylandDisplay[0]);
    return !hasDisplay;
}

} // namespace app
