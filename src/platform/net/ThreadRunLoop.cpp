#include "platform/net/ThreadRunLoop.h"

#include "platform/runtime/RunLoop.h"

namespace zx {

std::shared_ptr<RunLoop> ThreadRunLoop::current()
{
    // One reference for the process's life, so that a weak reference to the
    // main loop never expires.
    static const std::shared_ptr<RunLoop> main(&RunLoop::main(), [](RunLoop*) {});
    if (RunLoop::isMainThread())
        return main;
    thread_local std::shared_ptr<RunLoop> loop = std::make_shared<RunLoop>();
    return loop;
}

} // namespace zx
