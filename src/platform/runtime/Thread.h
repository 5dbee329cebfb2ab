#pragma once

#include <functional>
#include <string>
#include <thread>

namespace zx {

// Named threads, for work that runs on a thread of its own. Results go back
// through RunLoop::main().post(). A worker belongs to an owner that tells it
// to end and joins it (WorkerGroup does both), so that nothing it runs
// outlives the owner or the program's static objects.
class Thread {
public:
    // Starts fn on a new thread with the given name (the system keeps at
    // most 15 bytes of it), for its owner to join. A failure raised by fn is
    // logged and stops only that thread.
    static std::thread start(const std::string& name, std::function<void()> fn);
    // How many threads started with this name have not ended yet (a test
    // waits for a screen's reloads before its process ends).
    static int running(const std::string& name);
    static void setCurrentName(const std::string& name);
    static std::string currentName();
    // Real sleep of the calling thread (never on the main thread's loop),
    // cut short when the worker's group is told to stop (the program ends):
    // answers whether it slept the whole time.
    static bool sleep(double seconds);
};

} // namespace zx
