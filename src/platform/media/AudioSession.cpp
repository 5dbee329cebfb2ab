/*
 * Keeps one process-wide audio category and active flag, with a mutex around each access so that
 * threads can share them. The setters only store the value and report success.
 */
#include "platform/media/AudioSession.h"

#include "platform/base/NoDestructor.h"

namespace zx {

AudioSession& AudioSession::sharedInstance()
{
    // Built on first use and never destroyed.
    static NoDestructor<AudioSession> session;
    return *session;
}

bool AudioSession::setCategory(const std::string& category)
{
    std::lock_guard lock(m_mutex);
    m_category = category;
    return true;
}

std::string AudioSession::category() const
{
    std::lock_guard lock(m_mutex);
    return m_category;
}

bool AudioSession::setActive(bool active)
{
    std::lock_guard lock(m_mutex);
    m_active = active;
    return true;
}

bool AudioSession::isActive() const
{
    std::lock_guard lock(m_mutex);
    return m_active;
}

} // namespace zx
