#pragma once
// The framework's log levels: info, warning, error and fatal. Every line goes to the engine's
// log (the app adds its console and file sinks there).
//
// With arguments, the message is a composite format ("{0}", "{1:F2}", see engine/text/Format.h)
// in the current culture; without arguments it is written as it stands, braces and all. A
// format that does not fit its arguments is a fault of the caller: the line is still written,
// unformatted, followed by an error line naming the fault.
#include <string_view>

#include "engine/core/Log.h"
#include "engine/text/Format.h"

namespace framework {

class Log {
public:
    static void Info(std::string_view message) { Write(engine::LogLevel::Info, message); }
    static void Warning(std::string_view message) { Write(engine::LogLevel::Warning, message); }
    static void Error(std::string_view message) { Write(engine::LogLevel::Error, message); }
    static void Fatal(std::string_view message) { Write(engine::LogLevel::Fatal, message); }

    template <class A, class... R> static void Info(std::string_view format, const A& a, const R&... r) {
        WriteFormat(engine::LogLevel::Info, format, {engine::text::FormatArg(a), engine::text::FormatArg(r)...});
    }
    template <class A, class... R> static void Warning(std::string_view format, const A& a, const R&... r) {
        WriteFormat(engine::LogLevel::Warning, format, {engine::text::FormatArg(a), engine::text::FormatArg(r)...});
    }
    template <class A, class... R> static void Error(std::string_view format, const A& a, const R&... r) {
        WriteFormat(engine::LogLevel::Error, format, {engine::text::FormatArg(a), engine::text::FormatArg(r)...});
    }
    template <class A, class... R> static void Fatal(std::string_view format, const A& a, const R&... r) {
        WriteFormat(engine::LogLevel::Fatal, format, {engine::text::FormatArg(a), engine::text::FormatArg(r)...});
    }

    static void Write(engine::LogLevel level, std::string_view message) { engine::Log::Write(level, message); }
    static void WriteFormat(engine::LogLevel level, std::string_view format,
                            std::initializer_list<engine::text::FormatArg> args);
};

} // namespace framework
