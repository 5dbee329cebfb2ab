#pragma once

#include "platform/base/Format.h"

#include <concepts>
#include <functional>
#include <source_location>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zx {

// The programs' log. Lines go through GLib's structured logging writers: to
// the journal when standard error is connected to it (a desktop session's
// programs), else to standard error ("zephyrixclock/net-WARNING **: ..."),
// never to standard output, which --print and the benchmarks read.
//
// Each line belongs to the domain of the library it is written from, named by
// the library's folder under src/ ("net", "feeds", "map-layers",
// "settings-ui"), and carries the file, line and function that wrote it: the
// journal keeps them as GLIB_DOMAIN and CODE_FILE/CODE_LINE/CODE_FUNC, the
// standard error line ends with "(file:line)". Messages therefore say what
// failed and why, without a prefix naming their area.
//
// ZEPHYRIX_LOG chooses the least grave level written (default warning):
// "debug" for every domain, "net:debug" for one, and both together as a
// comma-separated list ("net:debug,feeds:info,error"). Errors are failures the
// user meets (a page that cannot be shown, a file that cannot be written);
// warnings are failures the program gets over (a request that failed and is
// tried again, a caught exception); info marks what the program does
// (requests, page loads); debug is for the developer (cache hits, parse
// details). A part of the value that names no level is reported once, on the
// first line written, and left out.
enum class LogLevel { Error = 0, Warning = 1, Info = 2, Debug = 3 };

// Where a line is written from: its format text and the call's place in the
// source. Made implicitly from the format at the call, so that
// logWarning("...", args) records its file and line without a macro.
class LogSite {
public:
    template<typename Text>
    requires std::convertible_to<const Text&, std::string_view> LogSite(
        const Text& text, std::source_location where = std::source_location::current())
        : m_text(text)
        , m_where(where)
    { }

    std::string_view text() const { return m_text; }
    const std::source_location& where() const { return m_where; }
    std::string domain() const { return domainOfFile(m_where.file_name()); }

    // The library a source file belongs to: its folder under src/, without
    // "platform/", with "/" written "-" ("src/map/layers/x.cpp" is
    // "map-layers"); outside src/ the file's own folder.
    static std::string domainOfFile(std::string_view path);

private:
    std::string_view m_text;
    std::source_location m_where;
};

// One line as the writer and an observer see it.
struct LogRecord {
    LogLevel level { LogLevel::Warning };
    std::string domain;
    std::source_location where;
    std::string message;
};

class Log {
public:
    // Whether lines of that level from that domain are written (or
    // observed); cheap, so that callers can skip building a costly text.
    static bool enabled(LogLevel level, std::string_view domain = {});
    // The level a ZEPHYRIX_LOG item names; `fallback` when it names none.
    static LogLevel levelFromText(std::string_view text, LogLevel fallback = LogLevel::Warning);
    static void write(LogRecord record);

    // Hears every line written, whatever ZEPHYRIX_LOG says, as well as the
    // writer (for tests: see ErrorLogGuard). Answers the observer it replaces.
    using Observer = std::function<void(const LogRecord&)>;
    static Observer setObserver(Observer observer);
};

// What a ZEPHYRIX_LOG value chooses: a level for every domain and levels for
// named ones.
class LogLevels {
public:
    // Reads "net:debug,feeds:info,error"; `problems` gets the items that
    // name no level (empty when all were understood).
    static LogLevels parse(std::string_view text, std::string* problems = nullptr);

    LogLevel levelFor(std::string_view domain) const;
    bool hasDomains() const { return !m_domains.empty(); }

private:
    LogLevel m_default { LogLevel::Warning };
    std::vector<std::pair<std::string, LogLevel>> m_domains;
};

namespace detail {
    bool logEnabled(LogLevel level, const LogSite& site);
    void logWrite(LogLevel level, const LogSite& site, std::string message);
}

// Whether a line of that level written where this is called would be written
// or observed: for a caller whose arguments cost something to build, since
// they are built before the log call looks at the level.
inline bool logWanted(LogLevel level, std::source_location where = std::source_location::current())
{
    return detail::logEnabled(level, LogSite("", where));
}

// printf-style as zx::format writes them: logWarning("%@ answered %d", host, status).
// The text is built only when the level is written or observed.
template<typename... Args> void log(LogLevel level, LogSite site, const Args&... args)
{
    if (detail::logEnabled(level, site))
        detail::logWrite(level, site, format(site.text(), args...));
}
template<typename... Args> void logError(LogSite site, const Args&... args)
{
    log(LogLevel::Error, site, args...);
}
template<typename... Args> void logWarning(LogSite site, const Args&... args)
{
    log(LogLevel::Warning, site, args...);
}
template<typename... Args> void logInfo(LogSite site, const Args&... args)
{
    log(LogLevel::Info, site, args...);
}
template<typename... Args> void logDebug(LogSite site, const Args&... args)
{
    log(LogLevel::Debug, site, args...);
}

} // namespace zx
