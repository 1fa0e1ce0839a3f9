#pragma once
// The engine's log. Every layer writes here; sinks decide where lines go (console and log
// file in the game, a capturing sink in tests). Thread-safe: lines may come from worker threads.
#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3, Fatal = 4 };

const char* LogLevelName(LogLevel level);
// "debug", "info", "warning", "error", "fatal" (case-insensitive); false when unknown.
bool ParseLogLevel(std::string_view text, LogLevel& out);

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Write(LogLevel level, std::string_view message);
    static void Debug(std::string_view m) { Write(LogLevel::Debug, m); }
    static void Info(std::string_view m) { Write(LogLevel::Info, m); }
    static void Warning(std::string_view m) { Write(LogLevel::Warning, m); }
    static void Error(std::string_view m) { Write(LogLevel::Error, m); }
    static void Fatal(std::string_view m) { Write(LogLevel::Fatal, m); }

    template <class... A> static void Infof(fmt::format_string<A...> f, A&&... a) {
        Write(LogLevel::Info, fmt::format(f, std::forward<A>(a)...));
    }
    template <class... A> static void Warningf(fmt::format_string<A...> f, A&&... a) {
        Write(LogLevel::Warning, fmt::format(f, std::forward<A>(a)...));
    }
    template <class... A> static void Errorf(fmt::format_string<A...> f, A&&... a) {
        Write(LogLevel::Error, fmt::format(f, std::forward<A>(a)...));
    }

    // Lines below this level are dropped before any sink sees them.
    static void SetMinLevel(LogLevel level);
    static LogLevel MinLevel();

    // Returns an id for RemoveSink. The console sink is installed by default; RemoveConsole
    // takes it away (tests keep output quiet unless a test fails).
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
    static void SetConsoleEnabled(bool enabled);
};

} // namespace engine
