#pragma once

#include <memory>
#include <optional>
#include <string_view>

namespace zx {

// The source of "now" for the whole program: wall-clock seconds since
// 1970-01-01 00:00:00 UTC. Everything that reads the time (dates, timers,
// animations, cache ages) goes through Clock::current(), so a test can install
// a ManualClock and step time deterministically.
class Clock {
public:
    virtual ~Clock() = default;

    virtual double now() const = 0;

    static Clock& current();
    // The clock the process starts with, whatever a test installed: the
    // system clock, or one running from the moment ZEPHYRIX_TIME names.
    static Clock& processDefault();
    // Installs a clock for the whole process (nullptr restores the system clock).
    static void setCurrent(std::shared_ptr<Clock> clock);
    static double timeNow() { return current().now(); }
};

class SystemClock final : public Clock {
public:
    double now() const override;
};

// A clock that runs at the system clock's pace from a chosen moment, so that
// a program started "at" another time keeps its timers and animations moving.
class ShiftedClock final : public Clock {
public:
    explicit ShiftedClock(double start);

    double now() const override;

private:
    double m_shift { 0 };
};

// The moment a program is told to start at (ZEPHYRIX_TIME): seconds since
// 1970 ("1797301800") or a UTC time ("2026-12-15T02:30:00Z", seconds and the
// Z optional). nullopt when the text is empty or unreadable.
std::optional<double> parseStartTime(std::string_view text);

// A clock that only moves when told to.
class ManualClock final : public Clock {
public:
    explicit ManualClock(double start = 1'700'000'000.0);

    double now() const override;
    void set(double seconds);
    void advance(double seconds);

private:
    struct State;
    std::shared_ptr<State> m_state;
};

// Installs a ManualClock for the lifetime of the guard (tests).
class ScopedManualClock {
public:
    explicit ScopedManualClock(double start = 1'700'000'000.0);
    ~ScopedManualClock();
    ScopedManualClock(const ScopedManualClock&) = delete;
    ScopedManualClock& operator=(const ScopedManualClock&) = delete;

    ManualClock& clock() { return *m_clock; }
    void advance(double seconds) { m_clock->advance(seconds); }

private:
    std::shared_ptr<ManualClock> m_clock;
};

} // namespace zx
