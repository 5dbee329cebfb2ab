#include "settings/cfgService.h"

#include "platform/runtime/Timer.h"
#include "platform/services/Altimeter.h"
#include "platform/services/HighContrast.h"

// ---- Deferred calls and device capabilities -----------------------------------------------

void cfgService::runBlock(const std::function<void()>& block)
{
    if (block)
        block();
}

void cfgService::runAfterDelay(float delay, std::function<void()> block)
{
    zx::Timer::scheduled(delay, false, [block = std::move(block)] { runBlock(block); });
}

bool cfgService::isAltimeterPresent()
{
    if (isWidgetType(ewtAnyWidget) || screenFacts().systemVersion < 8.0)
        return false;
    return zx::Altimeter::isRelativeAltitudeAvailable();
}

bool cfgService::isAccessibilityTransparencyDisabled()
{
    // The desktop's nearest preference: who asks for higher contrast wants no see-through panels.
    return zx::HighContrast::isOn();
}
