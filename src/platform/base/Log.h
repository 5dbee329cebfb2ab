#pragma once

#include "platform/base/Format.h"

#include <functional>
#include <string>
#include <string_view>

namespace zx {

// The programs' log. Lines go through GLib's structured logging writers: to
// the journal when standard error is connected to it (a desktop session's
// programs), else to standard error ("zephyrixclock-WARNING **: ..."), never
// to standard output, which --print and the benchmarks read.
//
// ZEPHYRIX_LOG=error|warning|info|debug chooses the least grave level written
// (default warning). Errors are failures the user meets (a page that cannot be
// shown, a file that cannot be written); warnings are failures the program
// gets over (a request that failed and is tried again, a caught exception);
// info marks what the program does (requests, page loads); debug is for the
// developer (cache hits, parse details).
enum class LogLevel { Error = 0, Warning = 1, Info = 2, Debug = 3 };

class Log {
public:
    // Whether lines of that level are written (or observed); cheap, so that
    // callers can skip building a costly text.
    static bool enabled(LogLevel level);
    // The level ZEPHYRIX_LOG names; `fallback` when it names none.
    static LogLevel levelFromText(std::string_view text, LogLevel fallback = LogLevel::Warning);
    static void write(LogLevel level, const std::string& message);

    // Hears every line written, whatever ZEPHYRIX_LOG says, as well as the
    // writer (for tests: see ErrorLogGuard). Answers the observer it replaces.
    using Observer = std::function<void(LogLevel, const std::string&)>;
    static Observer setObserver(Observer observer);
};

// printf-style as zx::format writes them: logWarning("%@ answered %d", host, status).
// The text is built only when the level is written or observed.
template<typename... Args> void log(LogLevel level, std::string_view fmt, const Args&... args)
{
    if (Log::enabled(level))
        Log::write(level, format(fmt, args...));
}
template<typename... Args> void logError(std::string_view fmt, const Args&... args)
{
    log(LogLevel::Error, fmt, args...);
}
template<typename... Args> void logWarning(std::string_view fmt, const Args&... args)
{
    log(LogLevel::Warning, fmt, args...);
}
template<typename... Args> void logInfo(std::string_view fmt, const Args&... args)
{
    log(LogLevel::Info, fmt, args...);
}
template<typename... Args> void logDebug(std::string_view fmt, const Args&... args)
{
    log(LogLevel::Debug, fmt, args...);
}

} // namespace zx
