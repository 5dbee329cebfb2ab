#pragma once

#include <functional>
#include <string>
#include <thread>

namespace zx {

// Detached worker threads, for work that runs on a thread of its own (each
// reload of a screen, for one). Results go back through RunLoop::main().post().
class Thread {
public:
    // Starts fn on a new detached thread with the given name (the system
    // keeps at most 15 bytes of it). A failure raised by fn is logged and
    // stops only that thread.
    static void detach(const std::string& name, std::function<void()> fn);
    // The same on a thread its owner keeps and joins (after telling it to
    // end), so that nothing it runs outlives the owner.
    static std::thread start(const std::string& name, std::function<void()> fn);
    // How many threads started by detach with this name have not ended yet
    // (a test waits for a screen's reloads before its process ends).
    static int running(const std::string& name);
    static void setCurrentName(const std::string& name);
    static std::string currentName();
    // Real sleep of the calling thread (never on the main thread's loop).
    static void sleep(double seconds);
};

} // namespace zx
