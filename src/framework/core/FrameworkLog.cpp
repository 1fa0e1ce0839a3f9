/*
 * Formats the whole message before writing, so a format that fails leaves no half-written line.
 */
#include "framework/core/FrameworkLog.h"

#include <span>
#include <string>

namespace framework {

void Log::WriteFormat(engine::LogLevel level, std::string_view format,
                      std::initializer_list<engine::text::FormatArg> args) {
    std::string text;
    try {
        text = engine::text::FormatList(format, std::span<const engine::text::FormatArg>(args.begin(), args.size()));
    } catch (const engine::text::FormatError& e) {
        // The raw format goes out at the caller's level; the fault then follows at Error, whatever
        // that level was.
        engine::Log::Write(level, format);
        engine::Log::Write(engine::LogLevel::Error, std::string("Log format is invalid: ") + e.what());
        return;
    }
    engine::Log::Write(level, text);
}

} // namespace framework
