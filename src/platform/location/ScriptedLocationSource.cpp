/*
 * Plays a queue of prepared events into the sink given to start(), using one timer at a time. Each
 * firing of the timer takes the front step, sets the timer for the next one and then reports the
 * event; the emit functions skip the queue and report directly. m_mutex is not recursive, so the
 * sink is copied under the lock and called after its release, which lets a sink call stop() or add
 * steps.
 */
#include "platform/location/ScriptedLocationSource.h"

#include "platform/runtime/Timer.h"

namespace zx {

ScriptedLocationSource::~ScriptedLocationSource()
{
    // The timer's callback holds a raw this, so the timer must be invalidated before the object
    // goes.
    stop();
}

void ScriptedLocationSource::setAvailable(bool available)
{
    std::lock_guard lock(m_mutex);
    m_available = available;
}

bool ScriptedLocationSource::isAvailable() const
{
    std::lock_guard lock(m_mutex);
    return m_available;
}

void ScriptedLocationSource::addLocations(double delay, std::vector<Location> locations)
{
    addStep({ delay, std::move(locations) });
}

void ScriptedLocationSource::addError(double delay, LocationError error)
{
    addStep({ delay, std::move(error) });
}

void ScriptedLocationSource::addAccessDenied(double delay)
{
    addStep({ delay, Denied {} });
}

void ScriptedLocationSource::addStep(Step step)
{
    std::lock_guard lock(m_mutex);
    m_steps.push_back(std::move(step));
    // With a timer pending, playNext() reaches the new step in its turn. Without one the queue had
    // run dry, and the step's delay counts from now.
    if (m_running && !m_timer)
        scheduleNextLocked();
}

void ScriptedLocationSource::emitLocations(std::vector<Location> locations)
{
    Sink sink;
    {
        std::lock_guard lock(m_mutex);
        if (!m_running)
            return;
        sink = m_sink;
    }
    report(Event(std::move(locations)), sink);
}

void ScriptedLocationSource::emitError(LocationError error)
{
    Sink sink;
    {
        std::lock_guard lock(m_mutex);
        if (!m_running)
            return;
        sink = m_sink;
    }
    report(Event(std::move(error)), sink);
}

bool ScriptedLocationSource::isRunning() const
{
    std::lock_guard lock(m_mutex);
    return m_running;
}

int ScriptedLocationSource::startCount() const
{
    std::lock_guard lock(m_mutex);
    return m_starts;
}

int ScriptedLocationSource::stopCount() const
{
    std::lock_guard lock(m_mutex);
    return m_stops;
}

LocationSource::Request ScriptedLocationSource::lastRequest() const
{
    std::lock_guard lock(m_mutex);
    return m_request;
}

std::size_t ScriptedLocationSource::pendingSteps() const
{
    std::lock_guard lock(m_mutex);
    return m_steps.size();
}

void ScriptedLocationSource::start(const Request& request, Sink sink)
{
    std::lock_guard lock(m_mutex);
    ++m_starts;
    m_running = true;
    m_request = request;
    m_sink = std::move(sink);
    // A step interrupted by stop() gets its full delay again: with a delay of 5, stopped after 3,
    // it plays 5 seconds after this start.
    scheduleNextLocked();
}

void ScriptedLocationSource::stop()
{
    std::shared_ptr<Timer> timer;
    {
        std::lock_guard lock(m_mutex);
        if (!m_running)
            return;
        ++m_stops;
        m_running = false;
        m_sink = {};
        timer = std::move(m_timer);
    }
    if (timer)
        timer->invalidate();
}

void ScriptedLocationSource::scheduleNextLocked()
{
    if (m_steps.empty() || m_timer)
        return;
    m_timer = Timer::scheduled(m_steps.front().delay, false, [this] { playNext(); });
}

void ScriptedLocationSource::playNext()
{
    Event event;
    Sink sink;
    {
        std::lock_guard lock(m_mutex);
        // Cleared first, because scheduleNextLocked() does nothing while m_timer is set.
        m_timer.reset();
        if (!m_running || m_steps.empty())
            return;
        event = std::move(m_steps.front().event);
        m_steps.pop_front();
        sink = m_sink;
        scheduleNextLocked();
    }
    report(event, sink);
}

void ScriptedLocationSource::report(const Event& event, const Sink& sink)
{
    // The type of the event alone picks the branch, so an error with no error handler is dropped
    // and does not end up as accessDenied.
    if (auto* locations = std::get_if<std::vector<Location>>(&event)) {
        if (sink.locations)
            sink.locations(*locations);
    } else if (auto* error = std::get_if<LocationError>(&event)) {
        if (sink.error)
            sink.error(*error);
    } else if (sink.accessDenied) {
        sink.accessDenied();
    }
}

} // namespace zx
