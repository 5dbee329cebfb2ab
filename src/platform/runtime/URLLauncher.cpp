#include "platform/runtime/URLLauncher.h"

#include "platform/base/Log.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace zx {

namespace {

    bool isSchemeCharacter(char c)
    {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
    }

    // Where the program lies, as a shell finds it: the name itself when it
    // names a path, else the first executable file of that name on PATH.
    std::optional<std::string> programPath(const std::string& program)
    {
        if (program.find('/') != std::string::npos)
            return program;
        const char* path = std::getenv("PATH");
        std::stringstream folders(path ? path : "/usr/local/bin:/usr/bin:/bin");
        std::string folder;
        while (std::getline(folders, folder, ':')) {
            auto candidate = (folder.empty() ? std::string(".") : folder) + "/" + program;
            if (access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        return std::nullopt;
    }

    // What execve needs to run argv: the program's path and the argument
    // list (pointing into argv). Nothing, said in the log, when there is no
    // such program.
    struct Launch {
        std::string path;
        std::vector<char*> arguments;
    };

    std::optional<Launch> prepareLaunch(const std::vector<std::string>& argv)
    {
        if (argv.empty())
            return std::nullopt;
        auto path = programPath(argv[0]);
        if (!path) {
            logWarning("could not start %@ (not found)", argv[0]);
            return std::nullopt;
        }
        Launch launch { *path, {} };
        for (auto& argument : argv)
            launch.arguments.push_back(const_cast<char*>(argument.c_str()));
        launch.arguments.push_back(nullptr);
        return launch;
    }

} // namespace

std::optional<std::string> URLLauncher::schemeOf(const std::string& url)
{
    if (url.empty() || url.size() > kMaxURLLength)
        return std::nullopt;
    for (unsigned char c : url) {
        if (c <= 0x20 || c == 0x7F)
            return std::nullopt;
    }
    auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(url[0])))
        return std::nullopt;
    std::string scheme;
    for (std::size_t i = 0; i < colon; ++i) {
        if (!isSchemeCharacter(url[i]))
            return std::nullopt;
        scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(url[i])));
    }
    return scheme;
}

bool URLLauncher::hasHost(const std::string& url)
{
    auto colon = url.find(':');
    if (colon == std::string::npos || url.compare(colon + 1, 2, "//") != 0)
        return false;
    auto hostStart = colon + 3;
    return hostStart < url.size() && url[hostStart] != '/' && url[hostStart] != '?' && url[hostStart] != '#';
}

bool URLLauncher::spawn(const std::vector<std::string>& argv)
{
    auto launch = prepareLaunch(argv);
    if (!launch)
        return false;

    // The started program is not this program's child: a short-lived child
    // starts it and ends at once, so nothing has to wait for the program
    // (a browser may run for hours) and no thread is left to reap it. A pipe
    // closed on exec carries the reason back when it cannot be run.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0)
        return false;
    pid_t child = fork();
    if (child == 0) {
        // The program has other threads: from here on only calls that are
        // safe after fork, and nothing that allocates.
        close(report[0]);
        pid_t program = fork();
        if (program != 0)
            _exit(program < 0 ? 127 : 0);
        int input = open("/dev/null", O_RDONLY);
        if (input > STDIN_FILENO) {
            dup2(input, STDIN_FILENO);
            close(input);
        }
        execve(launch->path.c_str(), launch->arguments.data(), environ);
        int error = errno;
        [[maybe_unused]] ssize_t written = write(report[1], &error, sizeof error);
        _exit(127);
    }
    close(report[1]);
    int status = 0;
    while (child > 0 && waitpid(child, &status, 0) < 0 && errno == EINTR) { }
    int error = 0;
    ssize_t got;
    while ((got = read(report[0], &error, sizeof error)) < 0 && errno == EINTR) { }
    close(report[0]);
    if (child < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        logWarning("could not start %@ (no process)", argv[0]);
        return false;
    }
    if (got == sizeof error) {
        logWarning("could not start %@ (%d)", argv[0], error);
        return false;
    }
    return true;
}

bool URLLauncher::runToEnd(const std::vector<std::string>& argv)
{
    auto launch = prepareLaunch(argv);
    if (!launch)
        return false;
    pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        // Only calls that are safe after fork from here on.
        int input = open("/dev/null", O_RDONLY);
        if (input > STDIN_FILENO) {
            dup2(input, STDIN_FILENO);
            close(input);
        }
        execve(launch->path.c_str(), launch->arguments.data(), environ);
        _exit(127);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return false;
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return true;
    logWarning("%@ did not take the URL (exit %d)", argv[0], WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    return false;
}

bool URLLauncher::isProgramOnPath(const std::string& program)
{
    if (!std::getenv("PATH") || program.empty() || program.find('/') != std::string::npos)
        return false;
    return programPath(program).has_value();
}

} // namespace zx
