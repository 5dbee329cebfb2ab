#include "platform/runtime/URLLauncher.h"

#include "platform/runtime/Thread.h"

#include "platform/base/Log.h"

#include <cctype>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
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
    if (argv.empty())
        return false;
    std::vector<char*> arguments;
    for (auto& argument : argv)
        arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    int error = posix_spawnp(&pid, arguments[0], &actions, nullptr, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        logWarning("URLLauncher: could not start %s (%d)", argv[0].c_str(), error);
        return false;
    }
    Thread::detach("url-launch", [pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    });
    return true;
}

bool URLLauncher::isProgramOnPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    if (!path || program.empty() || program.find('/') != std::string::npos)
        return false;
    std::stringstream folders(path);
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        auto candidate = (folder.empty() ? std::string(".") : folder) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0)
            return true;
    }
    return false;
}

} // namespace zx
