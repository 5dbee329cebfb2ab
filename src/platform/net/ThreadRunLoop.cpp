#include "platform/net/ThreadRunLoop.h"

#include "platform/runtime/RunLoop.h"

namespace zx {

std::shared_ptr<RunLoop> ThreadRunLoop::current()
{
    if (RunLoop::isMainThread())
        return std::shared_ptr<RunLoop>(&RunLoop::main(), [](RunLoop*) {});
    thread_local std::shared_ptr<RunLoop> loop = std::make_shared<RunLoop>();
    return loop;
}

} // namespace zx
