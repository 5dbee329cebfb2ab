/*
 * Hands each call on to the one WorkerGroup it holds and keeps no other state. The stop token
 * comes from a static call, so it depends on the calling thread, not on a group.
 */
#include "platform/runtime/TaskGroup.h"

namespace zx {

TaskGroup::TaskGroup(std::string name)
    : m_workers(std::move(name))
{ }

bool TaskGroup::post(std::function<void()> task)
{
    return m_workers.start(std::move(task));
}

void TaskGroup::requestStop()
{
    m_workers.requestStop();
}

void TaskGroup::stopAndWait()
{
    m_workers.stopAndJoin();
}

int TaskGroup::running() const
{
    return m_workers.running();
}

bool TaskGroup::waitUntilIdle(double timeoutSeconds) const
{
    return m_workers.waitUntilIdle(timeoutSeconds);
}

std::stop_token taskStopToken()
{
    return WorkerGroup::currentStopToken();
}

} // namespace zx
