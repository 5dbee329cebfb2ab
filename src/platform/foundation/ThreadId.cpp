#include "platform/foundation/ThreadId.h"

#include <sys/syscall.h>
#include <unistd.h>

namespace zx {

ThreadId ThreadId::current()
{
    thread_local pid_t id = static_cast<pid_t>(::syscall(SYS_gettid));
    return ThreadId(id);
}

ThreadId ThreadId::initial()
{
    // The kernel gives the initial thread the process's id.
    return ThreadId(::getpid());
}

} // namespace zx
