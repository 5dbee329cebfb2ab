#pragma once

#include "platform/net/QueuedRequest.h"
#include "platform/runtime/TaskGroup.h"

#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace zx {

// Runs queued requests a few at a time on worker threads, in the order they
// were added; delegates hear the outcomes on the main thread.
class RequestQueue {
public:
    explicit RequestQueue(int maxConcurrentRequests = 4);
    // Cancels what is left and waits for the workers, whose running
    // transfers end at once.
    ~RequestQueue();

    // The process-wide queue (made on first use).
    static RequestQueue& mainQueue();

    void addRequest(std::shared_ptr<QueuedRequest> request);
    // Cancels the running requests, then the waiting ones, in that order.
    void cancelAllRequests();

    // Running requests first, then the waiting line.
    std::vector<std::shared_ptr<QueuedRequest>> requests() const;
    std::size_t requestsCount() const;
    int maxConcurrentRequests() const { return m_state->maxConcurrent; }

private:
    struct State {
        int maxConcurrent { 4 };
        mutable std::mutex lock;
        std::vector<std::shared_ptr<QueuedRequest>> running;
        std::deque<std::shared_ptr<QueuedRequest>> waiting;
        int workers { 0 };
    };
    // A worker takes the waiting requests one after another until none is left.
    static void work(const std::shared_ptr<State>& state);

    std::shared_ptr<State> m_state;
    TaskGroup m_workers { "zx-net-queue" };
};

} // namespace zx
