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

    LogLevel configuredLevel()
    {
        static const LogLevel level = [] {
            const char* text = std::getenv("ZEPHYRIX_LOG");
            return Log::levelFromText(text ? text : "", LogLevel::Warning);
        }();
        return level;
    }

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
        static const char* priorities[] = { "3", "4", "6", "7" };
        return priorities[int(level)];
    }

    std::string programName()
    {
        const char* name = program_invocation_short_name;
        return name && *name ? name : "zephyrixclock";
    }

} // namespace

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

bool Log::enabled(LogLevel level)
{
    return level <= configuredLevel() || observed.load(std::memory_order_relaxed);
}

void Log::write(LogLevel level, const std::string& message)
{
    if (observed.load(std::memory_order_relaxed)) {
        // Called outside the lock: an observer may log itself.
        Observer listening;
        {
            std::lock_guard guard(observerLock());
            listening = observer();
        }
        if (listening)
            listening(level, message);
    }
    if (level > configuredLevel())
        return;
    // The writers are called directly rather than through g_log_structured():
    // no handler another library installed, and no fatal levels, stand between.
    static const std::string domain = programName();
    const GLogField fields[] = {
        { "GLIB_DOMAIN", domain.c_str(), -1 },
        { "PRIORITY", priority(level), -1 },
        { "MESSAGE", message.c_str(), -1 },
        { "SYSLOG_IDENTIFIER", domain.c_str(), -1 },
    };
    static const bool toJournal = g_log_writer_is_journald(fileno(stderr));
    auto flags = glibLevel(level);
    if (toJournal && g_log_writer_journald(flags, fields, G_N_ELEMENTS(fields), nullptr) == G_LOG_WRITER_HANDLED)
        return;
    // GLib's own stream writer sends info and debug lines to standard output.
    static const bool colour = g_log_writer_supports_color(fileno(stderr));
    GLibString line(g_log_writer_format_fields(flags, fields, G_N_ELEMENTS(fields), colour));
    std::fprintf(stderr, "%s\n", line.get());
}

Log::Observer Log::setObserver(Observer replacement)
{
    std::lock_guard guard(observerLock());
    Observer previous = std::move(observer());
    observer() = std::move(replacement);
    observed = bool(observer());
    return previous;
}

} // namespace zx
