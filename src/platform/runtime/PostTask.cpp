/*
 * Keeps the run loop calls behind the reply templates out of the header, and waits for both shared
 * queues under one time limit.
 */
#include "platform/runtime/PostTask.h"

#include "platform/runtime/RunLoop.h"

#include <algorithm>
#include <chrono>

namespace zx::task_detail {

void postReply(std::function<void()> reply)
{
    RunLoop::main().post(std::move(reply));
}

void postReplyAfter(double seconds, std::function<void()> reply)
{
    RunLoop::main().postAfter(seconds, std::move(reply));
}

} // namespace zx::task_detail

namespace zx {

bool waitUntilSharedWorkersIdle(double timeoutSeconds)
{
    // One deadline serves both waits: with a limit of 10 seconds, if the first takes 4, the second
    // gets at most 6.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    auto left = [&] {
        return std::max(0.0, std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count());
    };
    bool idle = DispatchQueue::global().waitUntilIdle(left());
    // The wait stands before "&& idle" so that the background queue is waited for even when the
    // first wait timed out.
    return DispatchQueue::global(DispatchQueue::Priority::Background).waitUntilIdle(left()) && idle;
}

} // namespace zx
