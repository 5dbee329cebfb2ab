#pragma once

#include "platform/foundation/WeakPtr.h"
#include "platform/runtime/DispatchQueue.h"
#include "platform/runtime/TaskGroup.h"
#include "platform/runtime/TaskSequence.h"

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

// The one way work leaves the main thread and comes back.
//
// A task runs on a worker (a global queue unless another queue is given, or
// the owner's TaskGroup for work that may wait long and must end with it); its
// reply, with the task's result, runs later on the main thread through the
// main run loop. The worker only queues the reply: it never waits for the
// main thread, so a busy or stopped main loop holds no worker, and a worker
// cannot deadlock against a main thread that waits for it.
//
// Every task has an owner, given as a weak handle (a std::weak_ptr or a
// zx::WeakPtr from the owner's WeakPtrFactory), never as its address: an
// owner that goes drops what it started. Work still queued does not start
// (the check is cheap and saves a network request for a screen already
// closed); the reply of work that ran is dropped. The reply's check runs on
// the main thread, where owners are destroyed, so an owner found alive stays
// alive while its reply runs. A task that already started runs to its end
// with what it captured, which must therefore be its own copies.
//
// Work that answers a caller's completion and belongs to no object says so
// with kUnowned: it always starts and its reply always runs.
//
// Where the task runs: the shared workers unless told otherwise; kBackground,
// the shared workers kept for work that may wait until nothing more pressing
// runs; a TaskSequence, one task at a time in order; a TaskGroup, a worker of
// its own that ends with the group's owner.
namespace zx {

struct Unowned { };
inline constexpr Unowned kUnowned {};

struct BackgroundWork { };
inline constexpr BackgroundWork kBackground {};

namespace task_detail {

    inline bool isAlive(Unowned)
    {
        return true;
    }
    inline bool mayStart(Unowned)
    {
        return true;
    }

    template<typename T> bool isAlive(const std::weak_ptr<T>& owner)
    {
        return !owner.expired();
    }
    template<typename T> bool isAlive(const WeakPtr<T>& owner)
    {
        return owner.get() != nullptr;
    }
    template<typename T> bool mayStart(const std::weak_ptr<T>& owner)
    {
        return !owner.expired();
    }
    template<typename T> bool mayStart(const WeakPtr<T>& owner)
    {
        return !owner.expired();
    }

    void postReply(std::function<void()> reply);

    inline void start(DispatchQueue& queue, std::function<void()> work)
    {
        queue.async(std::move(work));
    }
    inline void start(const BackgroundWork&, std::function<void()> work)
    {
        DispatchQueue::global(DispatchQueue::Priority::Background).async(std::move(work));
    }
    inline void start(TaskSequence& sequence, std::function<void()> work)
    {
        sequence.queue().async(std::move(work));
    }
    void postReplyAfter(double seconds, std::function<void()> reply);
    // A group that is stopping refuses the work: its owner is going, which
    // drops what it started anyway.
    inline void start(TaskGroup& group, std::function<void()> work)
    {
        group.post(std::move(work));
    }

} // namespace task_detail

// Runs task on a worker; nothing comes back.
template<typename Owner, typename Task, typename Runner = DispatchQueue>
void postTask(const Owner& owner, Task task, Runner& runner = DispatchQueue::global())
{
    task_detail::start(runner, [owner, task = std::move(task)]() mutable {
        if (task_detail::mayStart(owner))
            task();
    });
}

// Runs task on a worker, then reply on the main thread while the owner lives.
template<typename Owner, typename Task, typename Reply, typename Runner = DispatchQueue>
void postTaskAndReply(const Owner& owner, Task task, Reply reply, Runner& runner = DispatchQueue::global())
{
    task_detail::start(runner, [owner, task = std::move(task), reply = std::move(reply)]() mutable {
        if (!task_detail::mayStart(owner))
            return;
        task();
        task_detail::postReply([owner, reply = std::move(reply)]() mutable {
            if (task_detail::isAlive(owner))
                reply();
        });
    });
}

// Runs task on a worker, then reply(result) on the main thread while the
// owner lives. The result is moved to the main thread, not shared.
template<typename Owner, typename Task, typename Reply, typename Runner = DispatchQueue>
void postTaskAndReplyWithResult(const Owner& owner, Task task, Reply reply, Runner& runner = DispatchQueue::global())
{
    using Result = std::decay_t<std::invoke_result_t<Task&>>;
    task_detail::start(runner, [owner, task = std::move(task), reply = std::move(reply)]() mutable {
        if (!task_detail::mayStart(owner))
            return;
        auto result = std::make_shared<Result>(task());
        task_detail::postReply([owner, result, reply = std::move(reply)]() mutable {
            if (task_detail::isAlive(owner))
                reply(std::move(*result));
        });
    });
}

// The main thread's side alone: reply runs in a later turn of the main loop
// while the owner lives (a worker hands over this way without waiting).
template<typename Owner, typename Reply> void postReply(const Owner& owner, Reply reply)
{
    task_detail::postReply([owner, reply = std::move(reply)]() mutable {
        if (task_detail::isAlive(owner))
            reply();
    });
}

// The same, once the given seconds have passed on zx::Clock (the delay is
// kept by the main run loop, so a manual clock drives it in tests).
template<typename Owner, typename Reply> void postReplyAfter(const Owner& owner, double seconds, Reply reply)
{
    task_detail::postReplyAfter(seconds, [owner, reply = std::move(reply)]() mutable {
        if (task_detail::isAlive(owner))
            reply();
    });
}

// Waits until the work posted to the shared workers (either kind) has run;
// answers false when the real-time limit passed first. For tests that settle
// what screens handed to workers.
bool waitUntilSharedWorkersIdle(double timeoutSeconds);

} // namespace zx
