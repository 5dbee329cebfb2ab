#pragma once

#include <memory>
#include <string>

namespace zx {

class DispatchQueue;

// Tasks run one at a time, in the order they were posted (with postTask and
// its kin), on a worker of their own. The worker ends once the sequence is
// gone and the tasks posted to it have run.
class TaskSequence {
public:
    // The label names the worker thread.
    explicit TaskSequence(const std::string& label);
    ~TaskSequence();
    TaskSequence(const TaskSequence&) = delete;
    TaskSequence& operator=(const TaskSequence&) = delete;

    // Waits until every task posted so far has run; answers false when the
    // real-time limit passed first.
    bool waitUntilIdle(double timeoutSeconds) const;

    // The runtime's side: where postTask queues the sequence's work.
    DispatchQueue& queue() const { return *m_queue; }

private:
    std::shared_ptr<DispatchQueue> m_queue;
};

} // namespace zx
