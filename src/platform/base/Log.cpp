/*
 * Decides which log messages are wanted and writes them to the journal or to standard error. The
 * levels come from ZEPHYRIX_LOG, parsed once at first use, and a message's domain from the folder
 * of its source file. logEnabled answers whether a message is wanted, logWrite makes a record of
 * it, and Log::write offers that to the observer before checking the configured level. While an
 * observer is set, messages of every level count as wanted, though the output still holds just
 * what the configuration allows.
 */
#include "platform/base/Log.h"

#include "platform/base/GLibHandles.h"
#include "platform/base/NoDestructor.h"

#include <glib.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <unistd.h>

namespace zx {

namespace {

    // Guards the observer below. The observed flag is changed under this lock too, but read
    // without it.
    std::mutex& observerLock()
    {
        static std::mutex lock;
        return lock;
    }

    Log::Observer& observer()
    {
        static NoDestructor<Log::Observer> current;
        return *current;
    }

    // Set while an observer listens, so that the check in enabled() stays a
    // load rather than a lock.
    std::atomic<bool> observed { false };

    // GLib's own error level ends the program; ours is written as its
    // critical level, which the journal keeps as "err".
    GLogLevelFlags glibLevel(LogLevel level)
    {
        switch (level) {
        case LogLevel::Error:
            return G_LOG_LEVEL_CRITICAL;
        case LogLevel::Warning:
            return G_LOG_LEVEL_WARNING;
        case LogLevel::Info:
            return G_LOG_LEVEL_INFO;
        case LogLevel::Debug:
            break;
        }
        return G_LOG_LEVEL_DEBUG;
    }

    const char* priority(LogLevel level)
    {
        // Indexed by the level's numeric value, so the entries must stay in the enum's order. They
        // are syslog priorities as text, the form the journal's PRIORITY field takes.
        static const char* priorities[] = { "3", "4", "6", "7" };
        return priorities[int(level)];
    }

    const std::string& programName()
    {
        // The fixed name stands in when the C library has no program name or an empty one.
        static const NoDestructor<std::string> name(program_invocation_short_name && *program_invocation_short_name
                ? program_invocation_short_name
                : "zephyrixclock");
        return *name;
    }

    std::string_view baseName(std::string_view path)
    {
        auto slash = path.rfind('/');
        return slash == std::string_view::npos ? path : path.substr(slash + 1);
    }

    // The writers are called directly rather than through g_log_structured():
    // no handler another library installed, and no fatal levels, stand between.
    void writeOut(const LogRecord& record)
    {
        // The fields hold bare pointers, with -1 for null-terminated text, so this string and the
        // record must outlive the writer calls.
        std::string line = std::to_string(record.where.line());
        GLogField fields[] = {
            { "GLIB_DOMAIN", record.domain.c_str(), -1 },
            { "PRIORITY", priority(record.level), -1 },
            { "MESSAGE", record.message.c_str(), -1 },
            { "SYSLOG_IDENTIFIER", programName().c_str(), -1 },
            { "CODE_FILE", record.where.file_name(), -1 },
            { "CODE_LINE", line.c_str(), -1 },
            { "CODE_FUNC", record.where.function_name(), -1 },
        };
        // Asked once for the life of the process, so a later redirection of standard error goes
        // unnoticed.
        static const bool toJournal = g_log_writer_is_journald(fileno(stderr));
        auto flags = glibLevel(record.level);
        // Any result but HANDLED falls through to standard error, so a message the journal did not
        // take still gets written.
        if (toJournal && g_log_writer_journald(flags, fields, G_N_ELEMENTS(fields), nullptr) == G_LOG_WRITER_HANDLED)
            return;
        // GLib's own stream writer sends info and debug lines to standard
        // output, and leaves the program and the place out.
        std::string domain = programName() + "/" + record.domain;
        std::string message = format("%@ (%@:%@)", record.message, baseName(record.where.file_name()), line);
        const GLogField streamFields[] = {
            { "GLIB_DOMAIN", domain.c_str(), -1 },
            { "PRIORITY", priority(record.level), -1 },
            { "MESSAGE", message.c_str(), -1 },
        };
        static const bool colour = g_log_writer_supports_color(fileno(stderr));
        // GLib allocates the text and the handle frees it. It carries no newline of its own, hence
        // the one in the format below.
        GLibString text(g_log_writer_format_fields(flags, streamFields, G_N_ELEMENTS(streamFields), colour));
        std::fprintf(stderr, "%s\n", text.get());
    }

    struct Configured {
        LogLevels levels;
        std::string problems;
    };

    const Configured& configured()
    {
        // The initializer runs once even when threads arrive together; the others wait until the
        // levels are ready.
        static const NoDestructor<Configured> chosen([] {
            Configured result;
            const char* text = std::getenv("ZEPHYRIX_LOG");
            result.levels = LogLevels::parse(text ? text : "", &result.problems);
            // Told at once, on the first line the program considers, so that a
            // mistyped level does not silently keep the default.
            if (!result.problems.empty()) {
                // Goes straight to writeOut because Log::write would call configured() again while
                // its static is still being initialized.
                writeOut(LogRecord { LogLevel::Warning, "base", std::source_location::current(),
                    format(
                        "ZEPHYRIX_LOG: %@ names no level (error, warning, info, debug); left out", result.problems) });
            }
            return result;
        }());
        return *chosen;
    }

} // namespace

// Uses the folder below the last "/src/" or a leading "src/", else the folder's own name, then
// drops a leading "platform/" and joins the rest with hyphens. "src/platform/base/Log.cpp" gives
// "base", and "/a/src/ui/clock/Face.cpp" gives "ui-clock". A path without a folder gets the
// program's name.
std::string LogSite::domainOfFile(std::string_view path)
{
    auto folderEnd = path.rfind('/');
    if (folderEnd == std::string_view::npos)
        return "zephyrixclock";
    std::string_view folder = path.substr(0, folderEnd);
    std::string_view inside;
    if (auto src = folder.rfind("/src/"); src != std::string_view::npos)
        inside = folder.substr(src + 5);
    else if (folder.starts_with("src/"))
        inside = folder.substr(4);
    else
        inside = baseName(folder);
    if (inside.starts_with("platform/"))
        inside.remove_prefix(9);
    std::string domain(inside);
    for (char& c : domain) {
        if (c == '/')
            c = '-';
    }
    return domain.empty() ? std::string("zephyrixclock") : domain;
}

// The match is exact and heeds letter case, so "Debug" gives the fallback.
LogLevel Log::levelFromText(std::string_view text, LogLevel fallback)
{
    struct Name {
        const char* text;
        LogLevel level;
    };
    static const Name names[] = { { "error", LogLevel::Error }, { "warning", LogLevel::Warning },
        { "info", LogLevel::Info }, { "debug", LogLevel::Debug } };
    for (const auto& name : names) {
        if (text == name.text)
            return name.level;
    }
    return fallback;
}

// Reads a comma list in which a bare level sets the default and "domain:level" sets one domain.
// "warning,base:debug" gives Debug for base and Warning elsewhere. Items that name no level are
// skipped and, if problems is given, collected there in quotes.
LogLevels LogLevels::parse(std::string_view text, std::string* problems)
{
    LogLevels levels;
    auto unknown = [&](std::string_view item) {
        if (!problems)
            return;
        *problems += (problems->empty() ? "\"" : ", \"") + std::string(item) + "\"";
    };
    while (!text.empty()) {
        auto comma = text.find(',');
        std::string_view item = text.substr(0, comma);
        // After the last item the text becomes empty, which ends the loop. Doubled commas leave an
        // empty item, passed over without a report.
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
        if (item.empty())
            continue;
        auto colon = item.find(':');
        std::string_view name = colon == std::string_view::npos ? item : item.substr(colon + 1);
        // Lies outside the named levels, so a failed lookup can be told from a real answer.
        constexpr auto kNone = LogLevel(-1);
        LogLevel level = Log::levelFromText(name, kNone);
        // A colon in first place, as in ":debug", leaves the domain empty and is reported like an
        // unknown level.
        if (level == kNone || colon == 0) {
            unknown(item);
            continue;
        }
        if (colon == std::string_view::npos)
            levels.m_default = level;
        else
            levels.m_domains.emplace_back(item.substr(0, colon), level);
    }
    return levels;
}

LogLevel LogLevels::levelFor(std::string_view domain) const
{
    // The last item naming the domain holds, as a later option overrides an earlier one.
    for (auto it = m_domains.rbegin(); it != m_domains.rend(); ++it) {
        if (it->first == domain)
            return it->second;
    }
    return m_default;
}

bool Log::enabled(LogLevel level, std::string_view domain)
{
    // Severer levels have lower values, so with Warning configured Error passes and Info does not.
    return level <= configured().levels.levelFor(domain) || observed.load(std::memory_order_relaxed);
}

void Log::write(LogRecord record)
{
    if (observed.load(std::memory_order_relaxed)) {
        // Called outside the lock: an observer may log itself.
        Observer listening;
        {
            std::lock_guard guard(observerLock());
            // Copied so that it stays callable if setObserver replaces it meanwhile. A replaced
            // observer may therefore still receive a record after setObserver has returned.
            listening = observer();
        }
        // The flag was read before the lock was taken, so the observer may have been removed in
        // between.
        if (listening)
            listening(record);
    }
    // Checked here again because enabled() also says yes for an observer's sake; without this,
    // records wanted by the observer alone would reach the output.
    if (record.level > configured().levels.levelFor(record.domain))
        return;
    writeOut(record);
}

Log::Observer Log::setObserver(Observer replacement)
{
    std::lock_guard guard(observerLock());
    Observer previous = std::move(observer());
    observer() = std::move(replacement);
    // Updated under the same lock as the observer, so the two agree whenever the lock is free.
    observed = bool(observer());
    return previous;
}

namespace detail {

    bool logEnabled(LogLevel level, const LogSite& site)
    {
        if (observed.load(std::memory_order_relaxed))
            return true;
        // Without configured domains, levelFor with an empty name has nothing to match and gives
        // the default level.
        const auto& levels = configured().levels;
        // Most runs name no domain: the file's domain is worked out only when one is.
        if (!levels.hasDomains())
            return level <= levels.levelFor({});
        return level <= levels.levelFor(site.domain());
    }

    void logWrite(LogLevel level, const LogSite& site, std::string message)
    {
        Log::write(LogRecord { level, site.domain(), site.where(), std::move(message) });
    }

} // namespace detail

} // namespace zx
