/*
 * Holds one listener callback between start and stop and passes pushed pressure readings to it on
 * the pushing thread.
 */
#include "platform/services/ScriptedAltimeterSource.h"

namespace zx {

void ScriptedAltimeterSource::start(std::function<void(double)> reading)
{
    std::lock_guard lock(m_mutex);
    m_reading = std::move(reading);
    // Counts every start, even one that replaces a listener, and stop never lowers it.
    ++m_starts;
}

void ScriptedAltimeterSource::stop()
{
    std::lock_guard lock(m_mutex);
    m_reading = nullptr;
}

bool ScriptedAltimeterSource::push(double kilopascals)
{
    std::function<void(double)> reading;
    {
        std::lock_guard lock(m_mutex);
        // The copy keeps the callback alive if stop clears the member during the call, so a push
        // already under way can still deliver its reading after stop.
        reading = m_reading;
    }
    // Outside the lock: the reading may stop the source.
    if (!reading)
        return false;
    reading(kilopascals);
    return true;
}

bool ScriptedAltimeterSource::isStarted() const
{
    std::lock_guard lock(m_mutex);
    return m_reading != nullptr;
}

int ScriptedAltimeterSource::startCount() const
{
    std::lock_guard lock(m_mutex);
    return m_starts;
}

} // namespace zx
