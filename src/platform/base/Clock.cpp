/*
 * Supplies the current time through one process-wide slot that can hold a replacement clock. A
 * reader asks current(), which takes the clock in the slot or, when that is empty, a default built
 * once from ZEPHYRIX_TIME by way of parseStartTime. The slot is read and written under one mutex.
 * The shifted clock keeps only an offset from system time, while the manual clock keeps its own
 * atomic value, so several threads may step and read it.
 */
#include "platform/base/Clock.h"

#include "platform/base/CivilDate.h"
#include "platform/base/Environment.h"
#include "platform/base/NoDestructor.h"

#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <mutex>

namespace zx {

namespace {

    // Workers read the time until the process ends: neither the installed
    // clock nor the default one is destroyed at exit.
    std::mutex g_clockMutex;

    // Callers hold g_clockMutex while they use the returned reference.
    std::shared_ptr<Clock>& installedClock()
    {
        static NoDestructor<std::shared_ptr<Clock>> clock;
        return *clock;
    }

} // namespace

Clock& Clock::processDefault()
{
    static const NoDestructor<std::shared_ptr<Clock>> clock([]() -> std::shared_ptr<Clock> {
        std::string text = environment("ZEPHYRIX_TIME");
        if (text.empty())
            return std::make_shared<SystemClock>();
        if (auto start = parseStartTime(text))
            return std::make_shared<ShiftedClock>(*start);
        // Said once, at start: a test run at the wrong time would mislead more than a warning.
        std::fprintf(stderr,
            "ZEPHYRIX_TIME: cannot read \"%s\" (seconds since 1970 or YYYY-MM-DDTHH:MM[:SS]Z); "
            "using the system clock\n",
            text.c_str());
        return std::make_shared<SystemClock>();
    }());
    return **clock;
}

Clock& Clock::current()
{
    Clock& fallback = processDefault();
    std::lock_guard lock(g_clockMutex);
    const std::shared_ptr<Clock>& installed = installedClock();
    return installed ? *installed : fallback;
}

void Clock::setCurrent(std::shared_ptr<Clock> clock)
{
    std::lock_guard lock(g_clockMutex);
    installedClock() = std::move(clock);
}

double SystemClock::now() const
{
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

// A start of 1000 while the system clock reads 1500 gives a shift of -500, so at 1510 now()
// returns 1010.
ShiftedClock::ShiftedClock(double start)
    : m_shift(start - SystemClock().now())
{ }

double ShiftedClock::now() const
{
    return SystemClock().now() + m_shift;
}

std::optional<double> parseStartTime(std::string_view text)
{
    double seconds = 0;
    // A plain number must use up the whole text; for a date, reading stops at the first dash and
    // the date form below is tried.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    if (error == std::errc() && end == text.data() + text.size())
        return seconds;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, used = 0;
    std::string copy(text);
    // Each %n stores how much has been read and is not counted in fields: 16 after the minutes,
    // then 19 if seconds follow.
    int fields = std::sscanf(
        copy.c_str(), "%4d-%2d-%2dT%2d:%2d%n:%2d%n", &year, &month, &day, &hour, &minute, &used, &second, &used);
    if (fields < 5 || used <= 0)
        return std::nullopt;
    std::string_view rest = text.substr(static_cast<size_t>(used));
    if (!(rest.empty() || rest == "Z"))
        return std::nullopt;
    // Second 60 admits a leap second, which the sum below carries into the next minute.
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour > 23 || minute > 59 || second > 60)
        return std::nullopt;
    return static_cast<double>(daysFromCivil(year, month, day)) * 86400.0 + hour * 3600 + minute * 60 + second;
}

struct ManualClock::State {
    std::atomic<double> seconds { 0 };
};

ManualClock::ManualClock(double start)
    : m_state(std::make_shared<State>())
{
    m_state->seconds = start;
}

double ManualClock::now() const
{
    return m_state->seconds.load();
}

void ManualClock::set(double seconds)
{
    m_state->seconds = seconds;
}

void ManualClock::advance(double seconds)
{
    double current = m_state->seconds.load();
    // A failed exchange reloads current, so steps made by two threads at once add up.
    while (!m_state->seconds.compare_exchange_weak(current, current + seconds)) { }
}

ScopedManualClock::ScopedManualClock(double start)
    : m_clock(std::make_shared<ManualClock>(start))
{
    Clock::setCurrent(m_clock);
}

ScopedManualClock::~ScopedManualClock()
{
    // Leaves the slot empty, even if another clock was installed before the guard.
    Clock::setCurrent(nullptr);
}

} // namespace zx
