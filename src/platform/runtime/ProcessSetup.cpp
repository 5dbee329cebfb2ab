/*
 * Changes process-wide state, one signal's handling and one environment variable that takes hold
 * only once the running program image has been replaced.
 */
#include "platform/runtime/ProcessSetup.h"

#include "platform/base/Log.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace zx {

void ProcessSetup::prepare()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

void ProcessSetup::startWithMallocSlices(char** argv)
{
    if (std::getenv("G_SLICE"))
        return;
    ::setenv("G_SLICE", "always-malloc", 1);
    ::execv("/proc/self/exe", argv);
    // Reached only on failure, since a successful execv never returns.
    logWarning("not started again with malloc slices: %@", std::string(std::strerror(errno)));
}

} // namespace zx
