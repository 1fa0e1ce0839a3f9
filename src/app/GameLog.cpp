/*
 * Copies engine log lines into a rotating file through spdlog. Open creates the file logger and
 * registers a callback with the engine's log; the callback translates the level and passes the
 * text on. The destructor undoes this in reverse.
 */
#include "app/GameLog.h"

#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/spdlog.h>

#include <cstdio>
#include <filesystem>

#include "engine/core/Log.h"

namespace app {

// The sink goes first, so the engine is no longer handing lines to the logger when it is flushed.
// An m_Sink of 0 means that none was registered.
GameLog::~GameLog() {
    if (m_Sink) engine::Log::RemoveSink(m_Sink);
    if (m_Logger) m_Logger->flush();
}

bool GameLog::Open(const std::string& folder) {
    m_File = (std::filesystem::path(folder) / "catgame.log").string();
    try {
        auto sink = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(m_File, 8u * 1024u * 1024u, 1, true);
        m_Logger = std::make_shared<spdlog::logger>("file", sink);
    } catch (const spdlog::spdlog_ex& e) {
        std::fprintf(stderr, "catgame: the log file %s couldn't be opened: %s\n", m_File.c_str(), e.what());
        return false;
    }
    // The engine filters by level before any sink sees a line.
    m_Logger->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] %v");
    m_Logger->set_level(spdlog::level::trace);
    // Flushed line by line: then a fatal signal finds nothing in a buffer that it could lose.
    m_Logger->flush_on(spdlog::level::trace);
    // The callback holds its own reference to the logger and doesn't capture this.
    auto logger = m_Logger;
    m_Sink = engine::Log::AddSink([logger](engine::LogLevel level, std::string_view text) {
        spdlog::level::level_enum l = spdlog::level::info;
        switch (level) {
        case engine::LogLevel::Debug:
            l = spdlog::level::debug;
            break;
        case engine::LogLevel::Info:
            l = spdlog::level::info;
            break;
        case engine::LogLevel::Warning:
            l = spdlog::level::warn;
            break;
        case engine::LogLevel::Error:
            l = spdlog::level::err;
            break;
        case engine::LogLevel::Fatal:
            l = spdlog::level::critical;
            break;
        }
        // The text goes in as an argument, so braces in a log line aren't read as format fields.
        logger->log(l, "{}", text);
    });
    return true;
}

} // namespace app
