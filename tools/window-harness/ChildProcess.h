#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zx {

// A program the harness started, in a process group of its own so that
// whatever it starts goes with it. The group is killed when the handle goes,
// and the child dies with the test process even when that crashes.
class ChildProcess {
public:
    using Environment = std::vector<std::pair<std::string, std::string>>;

    ChildProcess() = default;
    ~ChildProcess(); // kills the group if it still runs, and reaps it
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts argv[0] (a path, or a name looked up in PATH) with the current
    // environment changed by `environment` (an empty value removes the
    // variable). Output and errors go to `logPath` ("" discards them). An
    // extra pipe end may be handed to the child as descriptor `keepFd`.
    bool start(const std::vector<std::string>& argv, const Environment& environment, const std::string& logPath,
        int keepFd = -1);

    pid_t pid() const { return m_pid; }
    bool running();
    // The exit status once the program ended within `timeout` seconds
    // (128 + signal number for a program killed by a signal).
    std::optional<int> wait(double timeout);
    void signal(int number);
    void kill(); // SIGKILL to the group, then reaped

private:
    void reap(int status);

    pid_t m_pid { -1 };
    std::optional<int> m_exitStatus;
};

// Runs a short helper program (xdotool, import) to its end and answers its
// exit status and standard output, or nothing when it did not end in time.
struct ToolResult {
    int status { -1 };
    std::string output;
    bool ok() const { return status == 0; }
};
ToolResult runTool(
    const std::vector<std::string>& argv, const ChildProcess::Environment& environment, double timeout = 10);

}
