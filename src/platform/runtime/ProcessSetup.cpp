#include "platform/runtime/ProcessSetup.h"

#include <csignal>

namespace zx {

void ProcessSetup::prepare()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace zx
