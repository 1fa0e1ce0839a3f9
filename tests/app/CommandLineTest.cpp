/*
 * Checks how arguments become launch options, how a refused command line is reported, and how the
 * data folder, the visible video drivers and headless mode are chosen. Parsing is driven by two
 * tables: accepted argument lists with a check on the options, and refused lists with text the
 * error must contain. The arguments come without the program name, and the result's ok tells
 * whether its options or its error is to be read. The other helpers take the environment's values
 * as parameters, so these tests never change the process environment.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/CommandLine.h"

using namespace app;
using engine::LogLevel;

namespace {

// The check runs only after a successful parse, so it can read the options without testing ok
// itself.
struct GoodCase {
    const char* what;
    std::vector<std::string> args;
    std::function<void(const LaunchOptions&)> check;
};

// errorMentions is a part of the message: a bare option name leaves the wording free, a longer
// text pins the reason too.
struct BadCase {
    std::vector<std::string> args;
    const char* errorMentions;
};

} // namespace

TEST(CommandLineTest, AcceptedCommandLines) {
    const std::vector<GoodCase> cases = {
        {"nothing",
         {},
         [](const LaunchOptions& o) {
             EXPECT_FALSE(o.headless);
             // An option that wasn't given stays unset instead of holding a default, so the caller
             // can tell the two apart.
             EXPECT_FALSE(o.frames || o.seconds || o.fixedStep || o.logLevel);
             EXPECT_TRUE(o.screenshot.empty() && o.dataDir.empty() && o.scene.empty());
         }},
        {"the headless check run",
         {"--headless", "--frames", "60", "--fixed-step", "0.016", "--screenshot", "out.png"},
         [](const LaunchOptions& o) {
             EXPECT_TRUE(o.headless);
             EXPECT_EQ(o.frames, 60);
             EXPECT_DOUBLE_EQ(*o.fixedStep, 0.016);
             EXPECT_EQ(o.screenshot, "out.png");
         }},
        {"values after '='",
         {"--frames=5", "--seconds=2.5", "--data-dir=/tmp/cat data"},
         [](const LaunchOptions& o) {
             EXPECT_EQ(o.frames, 5);
             EXPECT_DOUBLE_EQ(*o.seconds, 2.5);
             // The space belongs to the value: arguments arrive already separated, and the parser
             // must not split them again.
             EXPECT_EQ(o.dataDir, "/tmp/cat data");
         }},
        {"log level in any case, 'warn' too",
         {"--log-level", "WARN"},
         [](const LaunchOptions& o) { EXPECT_EQ(o.logLevel, LogLevel::Warning); }},
        {"a repeated option keeps the last value",
         {"--frames", "60", "--frames", "10", "--scene", "Launch", "--scene", "EngineDemo"},
         [](const LaunchOptions& o) {
             EXPECT_EQ(o.frames, 10);
             EXPECT_EQ(o.scene, "EngineDemo");
         }},
        {"largest fixed step and an upper-case extension",
         {"--fixed-step", "1", "--screenshot", "shots/Frame.PNG"},
         [](const LaunchOptions& o) {
             // 1 is the inclusive upper end of the fixed step; 1.5 and 0 are in the refused table.
             EXPECT_DOUBLE_EQ(*o.fixedStep, 1.0);
             EXPECT_EQ(o.screenshot, "shots/Frame.PNG");
         }},
        {"help", {"--help"}, [](const LaunchOptions& o) { EXPECT_TRUE(o.help); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CommandLineResult r = ParseCommandLine(c.args);
        // Stops the whole test at the first refused row, because the check would otherwise read
        // the options of a failed parse.
        ASSERT_TRUE(r.ok) << r.error;
        c.check(r.options);
    }
}

TEST(CommandLineTest, RefusedCommandLinesNameTheOption) {
    // A number must fill its whole argument: "60fps" and "1.5" are refused for --frames, not cut
    // down to 60 or 1, and the long run of nines is beyond a 64-bit integer. "nan" needs its own
    // row because comparisons such as nan <= 0 are false, so a plain range check could let it
    // through.
    const std::vector<BadCase> cases = {
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "0"}, "--frames"},
        {{"--frames", "-3"}, "--frames"},
        {{"--frames", "1.5"}, "--frames"},
        {{"--frames", "60fps"}, "--frames"},
        {{"--frames", "99999999999999999999999"}, "--frames"},
        {{"--seconds", "0"}, "--seconds"},
        {{"--seconds", "nan"}, "--seconds"},
        {{"--seconds", "inf"}, "--seconds"},
        {{"--seconds", ""}, "--seconds"},
        {{"--fixed-step", "0"}, "--fixed-step"},
        {{"--fixed-step", "1.5"}, "--fixed-step"},
        {{"--fixed-step", "-0.016"}, "--fixed-step"},
        {{"--screenshot", "out.jpg"}, "--screenshot"},
        {{"--screenshot", "shots/.png"}, "--screenshot"},
        {{"--data-dir", ""}, "--data-dir"},
        {{"--data-dir="}, "--data-dir"},
        {{"--log-level", "loud"}, "--log-level"},
        {{"--scene", "../../etc/passwd"}, "--scene"},
        {{"--scene", "/abs/Game"}, "--scene"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--fullscreen"}, "unknown option --fullscreen"},
        {{"-x"}, "unknown option -x"},
        {{"--headless", "Game"}, "unexpected argument 'Game'"},
        // A forgotten value: the next option is not taken as the value.
        {{"--data-dir", "--headless"}, "--data-dir needs a value, not the option '--headless'"},
        {{"--scene", "--frames", "3"}, "--scene needs a value, not the option '--frames'"},
        {{"--data-dir=--headless"}, "--data-dir needs a value, not the option '--headless'"},
    };
    for (const auto& c : cases) {
        std::string joined;
        // The brackets keep empty arguments visible: the row with an empty --seconds value reads
        // [--seconds][].
        for (auto& a : c.args) joined += "[" + a + "]";
        SCOPED_TRACE(joined);
        CommandLineResult r = ParseCommandLine(c.args);
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error.find(c.errorMentions), std::string::npos) << r.error;
    }
}

TEST(CommandLineTest, UsageListsEveryOption) {
    std::string usage = CommandLineUsage();
    // This list is kept by hand, so a new option is covered only once it is added here.
    for (const char* o : {"--headless", "--frames", "--seconds", "--fixed-step", "--screenshot", "--data-dir",
                          "--log-level", "--scene"})
        EXPECT_NE(usage.find(o), std::string::npos) << o;
}

TEST(CommandLineTest, DefaultDataDirFollowsXdg) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // An absolute XDG folder wins; a null, empty or relative one falls back to the home folder.
    // With no usable home either, the result is a relative name, which depends on the working
    // directory.
    const Case cases[] = {
        {"/xdg", "/home/cat", "/xdg/catgame"},
        {nullptr, "/home/cat", "/home/cat/.local/share/catgame"},
        {"", "/home/cat", "/home/cat/.local/share/catgame"},
        {"relative/dir", "/home/cat", "/home/cat/.local/share/catgame"}, // invalid by the XDG rules
        {nullptr, nullptr, "catgame-data"},
        {nullptr, "", "catgame-data"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DefaultDataDir(c.xdg, c.home), c.expected)
            << (c.xdg ? c.xdg : "null") << " / " << (c.home ? c.home : "null");
}

TEST(CommandLineTest, OnlyDriversThatShowAWindowAreVisible) {
    for (const char* d : {"x11", "wayland", "KMSDRM"}) EXPECT_TRUE(IsVisibleVideoDriver(d)) << d;
    for (const char* d : {"offscreen", "dummy", "evdev", ""}) EXPECT_FALSE(IsVisibleVideoDriver(d)) << d;
    // SDL reports a null driver name while no video driver is running, so null has to count as not
    // visible.
    EXPECT_FALSE(IsVisibleVideoDriver(nullptr));
}

TEST(CommandLineTest, HeadlessWithoutADisplay) {
    // The explicit option wins even with a display present. Without it, either an X or a Wayland
    // display is enough for a window.
    EXPECT_TRUE(ShouldRunHeadless(true, ":0", nullptr));
    EXPECT_FALSE(ShouldRunHeadless(false, ":0", nullptr));
    EXPECT_FALSE(ShouldRunHeadless(false, nullptr, "wayland-0"));
    EXPECT_TRUE(ShouldRunHeadless(false, nullptr, nullptr));
    // A variable that is set but empty counts as no display.
    EXPECT_TRUE(ShouldRunHeadless(false, "", ""));
}
