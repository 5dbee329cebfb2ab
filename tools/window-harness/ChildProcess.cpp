/*
 * Runs programs in process groups of their own, so that one signal ends a program together with
 * its helpers. start() forks a child that writes to a log; running() polls it, and wait(),
 * signal() and kill() build on that, with reap() recording the status once it is collected.
 * runTool() is the one-shot form: it gathers standard output through a pipe until end of file or a
 * deadline, then collects the child.
 */
#include "window-harness/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <thread>

extern char** environ;

namespace zx {

namespace {

    using SteadyClock = std::chrono::steady_clock;

    // Everything the child needs is made before fork: between fork and exec only
    // async-signal-safe calls are allowed in a process with threads.
    struct PreparedExec {
        std::vector<std::string> argvText;
        std::vector<std::string> envText;
        std::vector<char*> argv;
        std::vector<char*> envp;

        // Lays the given variables over the current environment; an empty value removes the
        // variable instead of setting it to nothing.
        PreparedExec(const std::vector<std::string>& arguments, const ChildProcess::Environment& environment)
            : argvText(arguments)
        {
            std::map<std::string, std::string> variables;
            for (char** entry = environ; entry && *entry; ++entry) {
                const char* equals = std::strchr(*entry, '=');
                if (equals)
                    variables[std::string(*entry, static_cast<size_t>(equals - *entry))] = equals + 1;
            }
            for (const auto& [name, value] : environment) {
                if (value.empty())
                    variables.erase(name);
                else
                    variables[name] = value;
            }
            for (const auto& [name, value] : variables)
                envText.push_back(name + "=" + value);
            // The pointers refer to the strings held in this object, so both text vectors must be
            // complete before their addresses are taken. exec needs each array to end in a null
            // pointer.
            for (auto& text : argvText)
                argv.push_back(text.data());
            argv.push_back(nullptr);
            for (auto& text : envText)
                envp.push_back(text.data());
            envp.push_back(nullptr);
        }
    };

    // Follows the shell's convention: exit code 3 stays 3, and death by SIGKILL (9) becomes 137.
    int statusOf(int waitStatus)
    {
        if (WIFEXITED(waitStatus))
            return WEXITSTATUS(waitStatus);
        if (WIFSIGNALED(waitStatus))
            return 128 + WTERMSIG(waitStatus);
        return -1;
    }

    void execChild(const PreparedExec& prepared, int outputFd, int keepFd)
    {
        // A group of its own, and death with the test process.
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The parent may have died before prctl took effect, and then no death signal would ever
        // arrive; a parent of 1 reveals that.
        if (getppid() == 1)
            _exit(127);
        int nullFd = open("/dev/null", O_RDONLY);
        if (nullFd >= 0)
            dup2(nullFd, 0);
        if (outputFd >= 0) {
            dup2(outputFd, 1);
            dup2(outputFd, 2);
        }
        // Comes after the dup2 calls because it closes outputFd as well. The descriptor keepFd
        // stays open for the program.
        for (int fd = 3; fd < 1024; ++fd) {
            if (fd != keepFd)
                close(fd);
        }
        // Returns on failure alone. _exit then skips the exit handlers and buffered output copied
        // from the parent.
        execvpe(prepared.argv[0], prepared.argv.data(), prepared.envp.data());
        _exit(127);
    }

}

ChildProcess::~ChildProcess()
{
    kill();
}

bool ChildProcess::start(
    const std::vector<std::string>& argv, const Environment& environment, const std::string& logPath, int keepFd)
{
    // No method here clears m_pid, so an object that has started a program refuses another start
    // even after that program ended.
    if (argv.empty() || m_pid > 0)
        return false;
    PreparedExec prepared(argv, environment);
    const char* path = logPath.empty() ? "/dev/null" : logPath.c_str();
    // Appending keeps what an earlier run wrote to the same log.
    int outputFd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    pid_t pid = fork();
    if (pid == 0)
        execChild(prepared, outputFd, keepFd);
    if (outputFd >= 0)
        close(outputFd);
    if (pid < 0)
        return false;
    // Also from this side, so that a signal to the group cannot race the child's own setpgid.
    setpgid(pid, pid);
    m_pid = pid;
    m_exitStatus.reset();
    return true;
}

void ChildProcess::reap(int status)
{
    // Once this is set, running() returns early and no longer calls waitpid for the process.
    m_exitStatus = statusOf(status);
    // Whatever the program left running in its group goes too.
    ::kill(-m_pid, SIGKILL);
}

// Not a pure query: it collects the status of a program that has ended. With WNOHANG, waitpid
// gives 0 while the child still runs.
bool ChildProcess::running()
{
    if (m_pid <= 0 || m_exitStatus)
        return false;
    int status = 0;
    if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
        reap(status);
        return false;
    }
    return true;
}

// Polls every 10 ms. On timeout the result is empty and the program runs on; it is also empty when
// nothing was started.
std::optional<int> ChildProcess::wait(double timeout)
{
    auto deadline = SteadyClock::now() + std::chrono::duration<double>(timeout);
    while (running()) {
        if (SteadyClock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return m_exitStatus;
}

void ChildProcess::signal(int number)
{
    // Reaches the program itself, not its group, and asks running() first so that a process
    // already collected is not signalled.
    if (running())
        ::kill(m_pid, number);
}

void ChildProcess::kill()
{
    if (!running())
        return;
    ::kill(-m_pid, SIGKILL);
    // SIGKILL cannot be caught, so this blocking wait is expected to be short.
    int status = 0;
    if (waitpid(m_pid, &status, 0) == m_pid)
        reap(status);
}

ToolResult runTool(const std::vector<std::string>& argv, const ChildProcess::Environment& environment, double timeout)
{
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return {};
    PreparedExec prepared(argv, environment);
    pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The copy on descriptor 1 does not inherit close-on-exec, so it survives exec while both
        // original pipe ends close.
        dup2(pipeFds[1], 1);
        int nullFd = open("/dev/null", O_WRONLY);
        if (nullFd >= 0)
            dup2(nullFd, 2);
        execvpe(prepared.argv[0], prepared.argv.data(), prepared.envp.data());
        _exit(127);
    }
    // While the parent held the write end, read() would never report end of file.
    close(pipeFds[1]);
    if (pid < 0) {
        close(pipeFds[0]);
        return {};
    }
    ToolResult result;
    auto deadline = SteadyClock::now() + std::chrono::duration<double>(timeout);
    bool timedOut = false;
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
        if (left <= 0) {
            timedOut = true;
            break;
        }
        pollfd readable { pipeFds[0], POLLIN, 0 };
        // A timeout or an interrupted poll leads back to the deadline check, which recomputes the
        // time left.
        if (poll(&readable, 1, int(left)) <= 0)
            continue;
        char buffer[4096];
        ssize_t count = read(pipeFds[0], buffer, sizeof buffer);
        if (count <= 0)
            break;
        result.output.append(buffer, size_t(count));
    }
    close(pipeFds[0]);
    // The group must be killed before the blocking waitpid, or a hung tool would hold up the
    // caller.
    if (timedOut)
        ::kill(-pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    // A timeout is reported as -1, with the output read so far kept.
    result.status = timedOut ? -1 : statusOf(status);
    return result;
}

}
