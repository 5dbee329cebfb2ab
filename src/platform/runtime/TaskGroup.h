#pragma once

#include "platform/runtime/WorkerGroup.h"

#include <functional>
#include <stop_token>
#include <string>

namespace zx {

// The tasks one owner started that may wait a long time (a transfer, a
// lookup's own run loop), each on a worker of its own so that none holds up
// the shared queues. They must not outlive their owner: its end (or
// stopAndWait()) stops them and waits for them, and what they captured is
// gone once it returns. The end of the program stops every group too.
//
// A task learns that it should stop from taskStopToken(): a network transfer
// it runs then ends at once as cancelled. Work that cannot be interrupted
// runs to its end and is waited for.
class TaskGroup {
public:
    // The name is each worker thread's name (the system keeps 15 bytes).
    explicit TaskGroup(std::string name);
    // Stops the tasks and waits for them (stopAndWait). From one of the
    // group's own tasks (a task let go of its owner's last reference), that
    // task cannot wait for itself and the runtime joins its worker later.
    ~TaskGroup() = default;
    TaskGroup(const TaskGroup&) = delete;
    TaskGroup& operator=(const TaskGroup&) = delete;

    // Runs task on a worker of the group. Answers false, and runs nothing,
    // once the group or the program is stopping (the caller answers what it
    // promised, usually as cancelled).
    bool post(std::function<void()> task);

    // Tells the tasks to stop, without waiting; later posts are refused.
    void requestStop();
    // Tells the tasks to stop and waits until each has ended.
    void stopAndWait();

    // Tasks posted and not ended yet.
    int running() const;
    // Waits, without telling them to stop, until no task runs; answers false
    // when the real-time limit passed first. Never from a task of the group.
    bool waitUntilIdle(double timeoutSeconds) const;

private:
    WorkerGroup m_workers;
};

// The stop token of the task running on the calling thread, a group's or a
// dispatch queue's: it stops when the task's group is told to stop or the
// program ends. On any other thread a token that never stops.
std::stop_token taskStopToken();

} // namespace zx
