#include "platform/net/RequestQueue.h"

#include "platform/runtime/RunLoop.h"
#include "platform/runtime/Thread.h"

#include <algorithm>

namespace zx {

RequestQueue::RequestQueue(int maxConcurrentRequests)
    : m_state(std::make_shared<State>())
{
    m_state->maxConcurrent = std::max(1, maxConcurrentRequests);
}

RequestQueue::~RequestQueue()
{
    cancelAllRequests();
}

RequestQueue& RequestQueue::mainQueue()
{
    // Never destroyed: workers may still report while the process exits.
    static RequestQueue& queue = *std::make_unique<RequestQueue>().release();
    return queue;
}

void RequestQueue::addRequest(std::shared_ptr<QueuedRequest> request)
{
    if (!request)
        return;
    {
        std::lock_guard guard(m_state->lock);
        m_state->waiting.push_back(std::move(request));
    }
    startWaiting(m_state);
}

void RequestQueue::startWaiting(const std::shared_ptr<State>& state)
{
    std::lock_guard guard(state->lock);
    while (static_cast<int>(state->running.size()) < state->maxConcurrent && !state->waiting.empty()) {
        auto request = state->waiting.front();
        state->waiting.pop_front();
        if (request->isCancelled())
            continue;
        state->running.push_back(request);
        Thread::detach("zx-net-queue", [state, request] {
            auto outcome = request->perform();
            RunLoop::main().post(
                [request, outcome = std::move(outcome)]() mutable { request->report(std::move(outcome)); });
            {
                std::lock_guard guard(state->lock);
                std::erase(state->running, request);
            }
            startWaiting(state);
        });
    }
}

void RequestQueue::cancelAllRequests()
{
    std::vector<std::shared_ptr<QueuedRequest>> running;
    std::deque<std::shared_ptr<QueuedRequest>> waiting;
    {
        std::lock_guard guard(m_state->lock);
        running = m_state->running;
        waiting.swap(m_state->waiting);
    }
    for (auto& request : running)
        request->cancel();
    for (auto& request : waiting)
        request->cancel();
}

std::vector<std::shared_ptr<QueuedRequest>> RequestQueue::requests() const
{
    std::lock_guard guard(m_state->lock);
    std::vector<std::shared_ptr<QueuedRequest>> all = m_state->running;
    all.insert(all.end(), m_state->waiting.begin(), m_state->waiting.end());
    return all;
}

std::size_t RequestQueue::requestsCount() const
{
    std::lock_guard guard(m_state->lock);
    return m_state->running.size() + m_state->waiting.size();
}

} // namespace zx
