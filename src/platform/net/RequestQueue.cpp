/*
 * Hands queued requests to a limited number of workers and sends their outcomes back to the main
 * run loop. addRequest() puts a request in the waiting line and starts a worker if there is room;
 * work() moves requests from waiting to running, performs them, posts their reports and ends when
 * the line is empty. State::lock guards both lists and the worker count. The workers share
 * ownership of the State, so it is not tied to the queue object's own life.
 */
#include "platform/net/RequestQueue.h"

#include "platform/runtime/RunLoop.h"

#include "platform/base/NoDestructor.h"

#include <algorithm>

namespace zx {

RequestQueue::RequestQueue(int maxConcurrentRequests)
    : m_state(std::make_shared<State>())
{
    // With 0 or less no worker would ever start and requests would wait for good, so such values
    // become 1.
    m_state->maxConcurrent = std::max(1, maxConcurrentRequests);
}

RequestQueue::~RequestQueue()
{
    cancelAllRequests();
    m_workers.stopAndWait();
}

RequestQueue& RequestQueue::mainQueue()
{
    // Never destroyed: the map layers keep using it until the program ends,
    // whose end stops its workers.
    static NoDestructor<RequestQueue> queue;
    return *queue;
}

void RequestQueue::addRequest(std::shared_ptr<QueuedRequest> request)
{
    if (!request)
        return;
    {
        std::lock_guard guard(m_state->lock);
        m_state->waiting.push_back(std::move(request));
        // With 4 workers out of 4 counted, a fifth request just waits: a worker looks at the line
        // again before it leaves.
        if (m_state->workers >= m_state->maxConcurrent)
            return;
        ++m_state->workers;
    }
    if (m_workers.post([state = m_state] { work(state); }))
        return;
    // The program is ending: what waits is cancelled rather than left unanswered.
    std::lock_guard guard(m_state->lock);
    --m_state->workers;
    for (auto& waiting : m_state->waiting)
        waiting->cancel();
    m_state->waiting.clear();
}

void RequestQueue::work(const std::shared_ptr<State>& state)
{
    auto stop = taskStopToken();
    while (true) {
        std::shared_ptr<QueuedRequest> request;
        {
            std::lock_guard guard(state->lock);
            while (!state->waiting.empty() && !request) {
                request = std::move(state->waiting.front());
                state->waiting.pop_front();
                // A request cancelled while it waited gets its report from cancel(), so it is
                // dropped here and the next one is tried.
                if (request->isCancelled())
                    request.reset();
            }
            if (request && stop.stop_requested()) {
                request->cancel();
                request.reset();
            }
            // Decided under the lock addRequest counts the workers under, so
            // that a request added now finds a worker or starts one.
            if (!request) {
                --state->workers;
                return;
            }
            state->running.push_back(request);
        }
        auto outcome = request->perform();
        // Posted before the request leaves the running list, so one that a worker has taken off
        // already has its report in the main loop's line.
        RunLoop::main().post(
            [request, outcome = std::move(outcome)]() mutable { request->report(std::move(outcome)); });
        std::lock_guard guard(state->lock);
        std::erase(state->running, request);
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
    // Cancelled from local copies, outside the lock. The running ones stay listed until their
    // workers take them off, while the waiting line is already empty.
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
