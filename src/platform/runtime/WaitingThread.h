#pragma once

#include <functional>
#include <optional>
#include <string>
#include <thread>

namespace zx {

// A thread of its own that waits on a file descriptor (a kernel notice: a
// socket, a trigger, an inotify watch), which its owner can stop while it
// waits: stop() wakes the wait, which then answers nothing, and joins.
class WaitingThread {
public:
    WaitingThread() = default;
    ~WaitingThread() { stop(); }
    WaitingThread(const WaitingThread&) = delete;
    WaitingThread& operator=(const WaitingThread&) = delete;

    // Starts body on a thread with the given name; false, with nothing
    // started, when no wake-up can be made for it.
    bool start(const std::string& name, std::function<void()> body);
    // On the thread: waits until fd has one of `events`, and answers the
    // events it has (errors and hang-ups among them); nothing once stop() is
    // asked, or when waiting fails (logged).
    std::optional<short> wait(int fd, short events);
    // Wakes the wait and joins the thread.
    void stop();
    bool isRunning() const { return m_thread.joinable(); }

private:
    int m_wakeFd { -1 };
    std::string m_name;
    std::thread m_thread;
};

} // namespace zx
