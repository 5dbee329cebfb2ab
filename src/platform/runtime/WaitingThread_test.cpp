#include "platform/runtime/WaitingThread.h"

#include "platform/runtime/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using zx::WaitingThread;

// The thread hears what comes on its descriptor, and a stop asked while it
// waits ends the wait (no answer) and joins the thread.
TEST(WaitingThread, HearsItsDescriptorAndStopsWhileWaiting)
{
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0, pair), 0);
    WaitingThread waiting;
    std::atomic<int> heard { 0 };
    std::atomic<bool> ended { false };
    ASSERT_TRUE(waiting.start("zx-wait-test", [&] {
        char byte;
        while (auto ready = waiting.wait(pair[0], POLLIN)) {
            if (*ready & POLLIN && ::read(pair[0], &byte, 1) == 1)
                ++heard;
        }
        ended = true;
    }));
    EXPECT_TRUE(waiting.isRunning());
    EXPECT_FALSE(waiting.start("zx-wait-test", [] {})) << "one thread at a time";
    ASSERT_EQ(::write(pair[1], "x", 1), 1);
    for (int i = 0; i < 500 && heard == 0; ++i)
        ::usleep(2000);
    EXPECT_EQ(heard, 1);

    waiting.stop();
    EXPECT_TRUE(ended);
    EXPECT_FALSE(waiting.isRunning());
    EXPECT_EQ(zx::Thread::running("zx-wait-test"), 0);
    waiting.stop(); // again: nothing to do
    ::close(pair[0]);
    ::close(pair[1]);
}

} // namespace
