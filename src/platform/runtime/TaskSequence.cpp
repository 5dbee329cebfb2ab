/*
 * Gives each sequence a serial queue of its own, which supplies the one-at-a-time order and the
 * idle wait.
 */
#include "platform/runtime/TaskSequence.h"

#include "platform/runtime/DispatchQueue.h"

namespace zx {

TaskSequence::TaskSequence(const std::string& label)
    : m_queue(DispatchQueue::serial(label))
{ }

TaskSequence::~TaskSequence() = default;

bool TaskSequence::waitUntilIdle(double timeoutSeconds) const
{
    return m_queue->waitUntilIdle(timeoutSeconds);
}

} // namespace zx
