// The game as a process: how it ends on signals, a second copy, a missing display, a full disk,
// a missing first scene. Each test runs the real executable headless in its own data folder.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/TestSupport.h"

extern char** environ;

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

size_t CountOf(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

struct Exit {
    bool exited = false; // false: ended by a signal, or still running at the deadline
    int code = -1;
    int signal = 0;
};

// One run of the game. Its console output (stdout and stderr) goes to a file in the test's folder.
class GameProcess {
public:
    struct Options {
        std::vector<std::string> unsetEnv;
        std::vector<std::string> setEnv; // "NAME=value"
        std::optional<rlim_t> fileSizeLimit;
        fs::path workingDir;
    };

    GameProcess(std::vector<std::string> args, fs::path output, Options options = {}) : m_Output(std::move(output)) {
        std::vector<std::string> argv{CATGAME_EXECUTABLE};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            std::string entry = *e;
            std::string name = entry.substr(0, entry.find('='));
            bool dropped = false;
            for (const auto& u : options.unsetEnv) dropped = dropped || u == name;
            for (const auto& s : options.setEnv) dropped = dropped || s.substr(0, s.find('=')) == name;
            if (!dropped) env.push_back(entry);
        }
        env.insert(env.end(), options.setEnv.begin(), options.setEnv.end());

        // Everything the child needs is made before fork: after it, only async-signal-safe calls.
        std::vector<char*> cargv, cenv;
        for (auto& a : argv) cargv.push_back(a.data());
        cargv.push_back(nullptr);
        for (auto& e : env) cenv.push_back(e.data());
        cenv.push_back(nullptr);
        const int out = ::open(m_Output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const std::string dir = options.workingDir.string();
        struct rlimit limit {};
        if (options.fileSizeLimit) limit.rlim_cur = limit.rlim_max = *options.fileSizeLimit;

        m_Pid = ::fork();
        if (m_Pid == 0) {
            ::dup2(out, 1);
            ::dup2(out, 2);
            if (!dir.empty() && ::chdir(dir.c_str()) != 0) ::_exit(126);
            if (options.fileSizeLimit) {
                // Past the limit a write fails with EFBIG instead of the signal ending the game.
                ::signal(SIGXFSZ, SIG_IGN);
                ::setrlimit(RLIMIT_FSIZE, &limit);
            }
            ::execve(cargv[0], cargv.data(), cenv.data());
            ::_exit(127);
        }
        ::close(out);
    }

    ~GameProcess() {
        if (m_Pid > 0 && !m_Reaped) {
            ::kill(m_Pid, SIGKILL);
            ::waitpid(m_Pid, nullptr, 0);
        }
    }

    pid_t Pid() const { return m_Pid; }
    std::string Output() const { return ReadFile(m_Output); }
    void Signal(int sig) { ::kill(m_Pid, sig); }

    // Waits for the process to end; a process still running at the deadline is killed and
    // reported as not exited.
    Exit Wait(std::chrono::seconds deadline = 60s) {
        Exit e;
        int status = 0;
        const auto until = std::chrono::steady_clock::now() + deadline;
        while (::waitpid(m_Pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > until) {
                ::kill(m_Pid, SIGKILL);
                ::waitpid(m_Pid, &status, 0);
                m_Reaped = true;
                return e;
            }
            std::this_thread::sleep_for(20ms);
        }
        m_Reaped = true;
        e.exited = WIFEXITED(status);
        e.code = e.exited ? WEXITSTATUS(status) : -1;
        e.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        return e;
    }

private:
    fs::path m_Output;
    pid_t m_Pid = -1;
    bool m_Reaped = false;
};

// True once the file holds the text; false at the deadline.
bool WaitForText(const fs::path& file, const std::string& text, std::chrono::seconds deadline = 60s) {
    const auto until = std::chrono::steady_clock::now() + deadline;
    while (std::chrono::steady_clock::now() < until) {
        if (ReadFile(file).find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

// A headless run of the engine's demo scene that lasts until it is stopped.
std::vector<std::string> LongRun(const fs::path& data) {
    return {"--headless", "--seconds", "600", "--scene", "EngineDemo", "--data-dir", data.string()};
}

const char* kLoaded = "Scene 'EngineDemo' loaded";

TEST(GameProcessTest, MissingFirstSceneFailsWithItsReasonAndEndsCleanly) {
    const fs::path dir = testing_support::TestOutputDir();
    GameProcess game({"--headless", "--frames", "1", "--fixed-step", "0.016", "--scene", "NoSuchScene", "--data-dir",
                      (dir / "data").string()},
                     dir / "output.txt");
    Exit e = game.Wait();
    const std::string out = game.Output();
    EXPECT_TRUE(e.exited && e.code == 1) << out;
    EXPECT_NE(out.find("The first scene 'NoSuchScene' couldn't be loaded"), std::string::npos) << out;
    // The end line comes after the engine and the platform are gone: the way out is whole.
    EXPECT_NE(out.find("catgame ended with code 1"), std::string::npos) << out;
}

TEST(GameProcessTest, AnOptionIsNeverTakenAsAValue) {
    const fs::path dir = testing_support::TestOutputDir();
    GameProcess::Options options;
    options.workingDir = dir;
    GameProcess game({"--data-dir", "--headless"}, dir / "output.txt", options);
    Exit e = game.Wait();
    const std::string out = game.Output();
    EXPECT_TRUE(e.exited && e.code == 2) << out;
    EXPECT_NE(out.find("--data-dir needs a value, not the option '--headless'"), std::string::npos) << out;
    EXPECT_NE(out.find("usage: catgame"), std::string::npos) << out;
    EXPECT_FALSE(fs::exists(dir / "--headless"));
}

TEST(GameProcessTest, KilledOrCrashedRunKeepsItsLog) {
    for (int sig : {SIGKILL, SIGSEGV, SIGABRT}) {
        SCOPED_TRACE(strsignal(sig));
        const fs::path dir = testing_support::TestOutputDir(std::to_string(sig));
        const fs::path log = dir / "data" / "catgame.log";
        GameProcess game(LongRun(dir / "data"), dir / "output.txt");
        // Info lines reach the file while the game runs, not when a warning or the end comes.
        ASSERT_TRUE(WaitForText(log, kLoaded, 30s)) << "log:\n" << ReadFile(log) << "\nconsole:\n" << game.Output();
        game.Signal(sig);
        Exit e = game.Wait();
        EXPECT_FALSE(e.exited && e.code == 0);
        const std::string text = ReadFile(log);
        EXPECT_NE(text.find("catgame 0.1.0 starting headless"), std::string::npos) << text;
        EXPECT_NE(text.find(kLoaded), std::string::npos) << text;
    }
}

TEST(GameProcessTest, HangUpQuitsTheWayTermAndInterruptDo) {
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(sig));
        const fs::path dir = testing_support::TestOutputDir(std::to_string(sig));
        const fs::path log = dir / "data" / "catgame.log";
        GameProcess game(LongRun(dir / "data"), dir / "output.txt");
        ASSERT_TRUE(WaitForText(log, kLoaded, 30s)) << game.Output();
        game.Signal(sig);
        Exit e = game.Wait();
        EXPECT_TRUE(e.exited && e.code == 0) << "signal " << e.signal << "\n" << game.Output();
        const std::string text = ReadFile(log);
        EXPECT_NE(text.find("Quitting after"), std::string::npos) << text;
        EXPECT_NE(text.find("catgame ended with code 0"), std::string::npos) << text;
    }
}

TEST(GameProcessTest, SecondGameOnOneDataFolderIsTurnedAway) {
    const fs::path dir = testing_support::TestOutputDir();
    const fs::path data = dir / "data";
    GameProcess first(LongRun(data), dir / "first.txt");
    ASSERT_TRUE(WaitForText(data / "catgame.log", kLoaded, 30s)) << first.Output();

    GameProcess second({"--headless", "--frames", "1", "--fixed-step", "0.016", "--data-dir", data.string()},
                       dir / "second.txt");
    Exit e = second.Wait();
    const std::string out = second.Output();
    EXPECT_TRUE(e.exited && e.code == 1) << out;
    EXPECT_NE(out.find("another catgame (process " + std::to_string(first.Pid()) + ") is running on the data folder " +
                       data.string()),
              std::string::npos)
        << out;
    // The first game's log is its own: not rolled over, nothing of the second in it.
    EXPECT_FALSE(fs::exists(data / "catgame.1.log"));
    EXPECT_EQ(CountOf(ReadFile(data / "catgame.log"), "starting headless"), 1u);

    // However the first one ends, the folder is free again.
    first.Signal(SIGKILL);
    first.Wait();
    GameProcess third(
        {"--headless", "--frames", "1", "--fixed-step", "0.016", "--scene", "EngineDemo", "--data-dir", data.string()},
        dir / "third.txt");
    Exit t = third.Wait();
    EXPECT_TRUE(t.exited && t.code == 0) << third.Output();
}

TEST(GameProcessTest, WindowThatCantBeShownFailsInsteadOfRunningInvisible) {
    const fs::path dir = testing_support::TestOutputDir();
    GameProcess::Options options;
    // A display with no X server behind it; SDL would fall back to its offscreen driver.
    options.unsetEnv = {"SDL_VIDEODRIVER", "WAYLAND_DISPLAY"};
    options.setEnv = {"DISPLAY=:4242"};
    GameProcess game({"--frames", "1", "--scene", "EngineDemo", "--data-dir", (dir / "data").string()},
                     dir / "output.txt", options);
    Exit e = game.Wait();
    const std::string out = game.Output();
    EXPECT_TRUE(e.exited && e.code == 1) << out;
    EXPECT_NE(out.find("No window can be shown on the display ':4242'"), std::string::npos) << out;
}

TEST(GameProcessTest, ScreenshotCutOffByAFullDiskIsAFailure) {
    const fs::path dir = testing_support::TestOutputDir();
    const fs::path shot = dir / "shots" / "frame.png";
    fs::create_directories(shot.parent_path());
    GameProcess::Options options;
    // Room for the log, not for a 1920x1080 picture.
    options.fileSizeLimit = 48 * 1024;
    GameProcess game({"--headless", "--frames", "3", "--fixed-step", "0.016", "--scene", "EngineDemo", "--data-dir",
                      (dir / "data").string(), "--screenshot", shot.string()},
                     dir / "output.txt", options);
    Exit e = game.Wait();
    const std::string out = game.Output();
    EXPECT_TRUE(e.exited && e.code == 1) << out;
    EXPECT_NE(out.find("PNG '" + shot.string() + "' couldn't be written: File too large"), std::string::npos) << out;
    // Neither a cut-off picture nor the temporary file is left.
    EXPECT_TRUE(fs::is_empty(shot.parent_path()));
}

} // namespace
