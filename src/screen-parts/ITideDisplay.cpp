/*
 * Looks up the tide display maker in the application context at each call.
 */
#include "screen-parts/ITideDisplay.h"

#include "platform/runtime/AppContext.h"

std::shared_ptr<ITideDisplay> ITideDisplay::make(const zx::Rect& frame)
{
    auto maker = zx::appHook(&Hooks::factory);
    return maker ? maker(frame) : nullptr;
}
