#pragma once
// The game's log file: every engine log line also goes to "catgame.log" in the data folder.
// Each start begins a fresh file and keeps the previous run's as "catgame.1.log", so the log
// of a run that went wrong survives one restart; a file grows to at most 8 MiB before it
// rolls over the same way. A line is on the disk once it is written, so a run that is killed
// or crashes keeps its whole log.
#include <memory>
#include <string>

namespace spdlog {
class logger;
}

namespace app {

class GameLog {
public:
    GameLog() = default;
    ~GameLog();
    GameLog(const GameLog&) = delete;
    GameLog& operator=(const GameLog&) = delete;

    // Opens the file in the folder and adds it as an engine log sink. False (with a line on
    // stderr) when the file can't be opened; the console log works either way.
    bool Open(const std::string& folder);
    const std::string& File() const { return m_File; }

private:
    std::shared_ptr<spdlog::logger> m_Logger;
    int m_Sink = 0;
    std::string m_File;
};

} // namespace app
