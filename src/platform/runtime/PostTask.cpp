#include "platform/runtime/PostTask.h"

#include "platform/runtime/RunLoop.h"

namespace zx::task_detail {

void postReply(std::function<void()> reply)
{
    RunLoop::main().post(std::move(reply));
}

} // namespace zx::task_detail
