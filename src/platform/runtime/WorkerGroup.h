#pragma once

#include <functional>
#include <memory>
#include <stop_token>
#include <string>

namespace zx {

// Worker threads that belong to one owner: the owner tells them to stop and
// joins them (its group's destructor does both), so that nothing a worker
// runs outlives what it works for.
//
// Telling a group to stop sets the stop token its workers see
// (currentStopToken()): a network transfer a worker runs ends at once as
// cancelled, sleepUnlessStopped() returns early, and the group starts no new
// worker. Work that cannot be interrupted runs to its end and is waited for.
//
// Every group of the process is known to stopAll(), which a program calls
// before returning from main: the groups of objects that live as long as the
// process (the shared queues, the rating counter) end there, and no worker is
// left running while the static objects are destroyed.
class WorkerGroup {
public:
    // The name is each worker thread's name unless start() is given another.
    explicit WorkerGroup(std::string name);
    // Stops the workers and joins them (stopAndJoin). Called on one of the
    // group's own workers (a worker let go of the group's last owner), that
    // worker cannot wait for itself: it is joined by a later start() of any
    // group or by stopAll().
    ~WorkerGroup();
    WorkerGroup(const WorkerGroup&) = delete;
    WorkerGroup& operator=(const WorkerGroup&) = delete;

    const std::string& name() const;

    // Runs fn on a new thread of the group. Answers false, and runs nothing,
    // once the group was told to stop (or when the system has no thread to
    // give, which is logged). A failure raised by fn is logged.
    bool start(std::function<void()> fn);
    bool start(const std::string& threadName, std::function<void()> fn);

    // Tells every worker to stop; later starts are refused. Any thread.
    void requestStop();
    bool stopRequested() const;
    // Tells the workers to stop and waits until each has ended (a warning is
    // logged when that takes more than a few seconds).
    void stopAndJoin();

    // Workers started and not ended yet (their work and what it captured
    // are gone once a worker counts as ended).
    int running() const;
    // Waits, without telling them to stop, until no worker runs; answers
    // false when the real-time limit passed first. Never from a worker of
    // the group.
    bool waitUntilIdle(double timeoutSeconds) const;

    // The stop token of the calling worker's group; a token that never
    // stops on any other thread.
    static std::stop_token currentStopToken();
    // Sleeps the calling thread for real seconds, or until its group is
    // told to stop: answers whether it slept the whole time.
    static bool sleepUnlessStopped(double seconds);

    // The end of a program: stops the main run loop (so that no worker waits
    // for the main thread any more), tells every group of the process to stop
    // and joins every worker. Answers whether they all ended within
    // graceSeconds; those that did not are named in the log and still waited
    // for. From the main thread, never from a worker.
    static bool stopAll(double graceSeconds);

    // What the group shares with its workers and the process's list of
    // groups (defined in WorkerGroup.cpp).
    struct Core;

private:
    std::shared_ptr<Core> m_core;
};

} // namespace zx
