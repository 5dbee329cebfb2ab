#include "screen-parts/ITideDisplay.h"

#include "platform/base/NoDestructor.h"

#include <mutex>

namespace {

std::mutex& factoryLock()
{
    static std::mutex lock;
    return lock;
}

ITideDisplay::Factory& factory()
{
    static zx::NoDestructor<ITideDisplay::Factory> maker;
    return *maker;
}

} // namespace

void ITideDisplay::setFactory(Factory maker)
{
    std::lock_guard guard(factoryLock());
    factory() = std::move(maker);
}

bool ITideDisplay::hasFactory()
{
    std::lock_guard guard(factoryLock());
    return static_cast<bool>(factory());
}

std::shared_ptr<ITideDisplay> ITideDisplay::make(const zx::Rect& frame)
{
    Factory maker;
    {
        std::lock_guard guard(factoryLock());
        maker = factory();
    }
    return maker ? maker(frame) : nullptr;
}
