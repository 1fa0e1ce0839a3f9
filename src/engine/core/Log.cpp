/*
 * Filters log lines by level and fans them out to spdlog's default logger and to registered sinks.
 * One mutex guards the shared LogState; Write copies what it needs under it and delivers after
 * unlocking, so sinks may call back into Log.
 */
#include "engine/core/Log.h"

#include "engine/text/Ascii.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace engine {
namespace {
struct LogState {
    std::mutex mutex;
    std::vector<std::pair<int, Log::Sink>> sinks;
    // Ids start at 1 and aren't reused after a removal.
    int nextId = 1;
    LogLevel minLevel = LogLevel::Info;
    bool console = true;
};
LogState& State() {
    // Built on first use, so logging works even during static initialization.
    static LogState s;
    return s;
}
} // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Debug:
        return "debug";
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    case LogLevel::Fatal:
        return "fatal";
    }
    return "info";
}

// out is written only on a match. "WARN" is lowered to "warn", matches no level name, and is then
// accepted as an alias for Warning.
bool ParseLogLevel(std::string_view text, LogLevel& out) {
    const std::string t = text::ToAsciiLower(text);
    for (LogLevel l : {LogLevel::Debug, LogLevel::Info, LogLevel::Warning, LogLevel::Error, LogLevel::Fatal}) {
        if (t == LogLevelName(l)) {
            out = l;
            return true;
        }
    }
    if (t == "warn") {
        out = LogLevel::Warning;
        return true;
    }
    return false;
}

void Log::Write(LogLevel level, std::string_view message) {
    LogState& s = State();
    std::vector<Sink> sinks;
    bool console;
    {
        std::lock_guard lock(s.mutex);
        if (level < s.minLevel) return;
        console = s.console;
        sinks.reserve(s.sinks.size());
        // Calling a sink under this non-recursive mutex would deadlock if it logged. The cost is
        // that a sink removed meanwhile may still get this line.
        for (auto& [id, sink] : s.sinks) sinks.push_back(sink);
    }
    if (console) {
        switch (level) {
        case LogLevel::Debug:
            // The message is passed as an argument, so braces in it aren't parsed as a format.
            spdlog::debug("{}", message);
            break;
        case LogLevel::Info:
            spdlog::info("{}", message);
            break;
        case LogLevel::Warning:
            spdlog::warn("{}", message);
            break;
        case LogLevel::Error:
            spdlog::error("{}", message);
            break;
        case LogLevel::Fatal:
            spdlog::critical("{}", message);
            break;
        }
    }
    for (auto& sink : sinks) sink(level, message);
}

void Log::SetMinLevel(LogLevel level) {
    std::lock_guard lock(State().mutex);
    State().minLevel = level;
    // spdlog only has to let debug lines through when asked; higher thresholds are applied in
    // Write.
    spdlog::set_level(level == LogLevel::Debug ? spdlog::level::debug : spdlog::level::info);
}

LogLevel Log::MinLevel() {
    std::lock_guard lock(State().mutex);
    return State().minLevel;
}

int Log::AddSink(Sink sink) {
    std::lock_guard lock(State().mutex);
    int id = State().nextId++;
    State().sinks.emplace_back(id, std::move(sink));
    return id;
}

void Log::RemoveSink(int id) {
    std::lock_guard lock(State().mutex);
    auto& v = State().sinks;
    // An unknown id removes nothing.
    v.erase(std::remove_if(v.begin(), v.end(), [id](auto& p) { return p.first == id; }), v.end());
}

void Log::SetConsoleEnabled(bool enabled) {
    std::lock_guard lock(State().mutex);
    State().console = enabled;
}

} // namespace engine
