/*
 * Stands in for a desktop by recording each notification it accepts and replaying user events to
 * the stored callbacks. show hands out the ids that withdraw, invokeAction and close take, and the
 * mutex guards the shared state.
 */
#include "platform/services/RecordingNotificationPresenter.h"

namespace zx {

void RecordingNotificationPresenter::setAvailable(bool available)
{
    std::lock_guard lock(m_mutex);
    m_available = available;
}

bool RecordingNotificationPresenter::isAvailable() const
{
    std::lock_guard lock(m_mutex);
    return m_available;
}

std::vector<RecordingNotificationPresenter::Entry> RecordingNotificationPresenter::shown() const
{
    std::lock_guard lock(m_mutex);
    return m_shown;
}

std::optional<NotificationPresenter::Id> RecordingNotificationPresenter::show(const DesktopNotification& notification)
{
    std::lock_guard lock(m_mutex);
    // A refused notification leaves no entry and uses up no id.
    if (!m_available)
        return std::nullopt;
    m_shown.push_back({ m_nextId, notification, false });
    // The entry and the caller get the same id: the first shown gets 1, the next 2.
    return m_nextId++;
}

void RecordingNotificationPresenter::withdraw(Id id)
{
    std::lock_guard lock(m_mutex);
    for (auto& entry : m_shown) {
        // The entry stays in the list, only marked, and no closed event is sent.
        if (entry.id == id)
            entry.withdrawn = true;
    }
}

void RecordingNotificationPresenter::setEvents(Events events)
{
    std::lock_guard lock(m_mutex);
    m_events = std::move(events);
}

void RecordingNotificationPresenter::invokeAction(Id id, const std::string& action, const std::string& activationToken)
{
    Events events;
    {
        std::lock_guard lock(m_mutex);
        // Callbacks run on a copy after the lock is released, so they can call show or withdraw
        // without deadlocking on the mutex.
        events = m_events;
    }
    // The token must come before the action that uses it; an empty one is not reported.
    if (!activationToken.empty() && events.activationToken)
        events.activationToken(id, activationToken);
    if (events.actionInvoked)
        events.actionInvoked(id, action);
    if (events.closed)
        events.closed(id, CloseReason::ClosedByCall);
}

void RecordingNotificationPresenter::close(Id id, CloseReason reason)
{
    Events events;
    {
        std::lock_guard lock(m_mutex);
        events = m_events;
    }
    if (events.closed)
        events.closed(id, reason);
}

} // namespace zx
