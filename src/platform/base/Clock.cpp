#include "platform/base/Clock.h"

#include <atomic>
#include <chrono>
#include <mutex>

namespace zx {

namespace {

std::mutex g_clockMutex;
std::shared_ptr<Clock> g_clock;

} // namespace

Clock& Clock::current()
{
    static SystemClock systemClock;
    std::lock_guard lock(g_clockMutex);
    return g_clock ? *g_clock : systemClock;
}

void Clock::setCurrent(std::shared_ptr<Clock> clock)
{
    std::lock_guard lock(g_clockMutex);
    g_clock = std::move(clock);
}

double SystemClock::now() const
{
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

struct ManualClock::State {
    std::atomic<double> seconds { 0 };
};

ManualClock::ManualClock(double start)
    : m_state(std::make_shared<State>())
{
    m_state->seconds = start;
}

double ManualClock::now() const { return m_state->seconds.load(); }

void ManualClock::set(double seconds) { m_state->seconds = seconds; }

void ManualClock::advance(double seconds)
{
    double current = m_state->seconds.load();
    while (!m_state->seconds.compare_exchange_weak(current, current + seconds)) { }
}

ScopedManualClock::ScopedManualClock(double start)
    : m_clock(std::make_shared<ManualClock>(start))
{
    Clock::setCurrent(m_clock);
}

ScopedManualClock::~ScopedManualClock() { Clock::setCurrent(nullptr); }

} // namespace zx
