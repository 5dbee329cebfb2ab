/*
 * Answers layout questions for the animated icons from the settings service and the main screen.
 * The layout checks combine a device fact with the composition's width, so a narrow icon gets the
 * phone layout on every device. The one state kept here is the registered area height function.
 */
#include "screen-parts/AnimatedIconSupport.h"

#include "settings/cfgService.h"
#include "settings/screen/cfgScreen.h"

#include "platform/ui/Screen.h"

namespace animatedIconSupport {

bool isIPad()
{
    return cfgService::isIPad();
}

bool isIPadRetina()
{
    return isIPad() && screenScale() >= 2;
}

bool isLargePhone()
{
    // The 5.5-inch class and the larger phones draw at three pixels a point.
    return !isIPad() && zx::Screen::mainScreen().scale() >= 3;
}

// Any stored value other than 1 counts as scheme 0.
int getColorScheme()
{
    return cfgService::sharedCfgService()->intSetting(Setting::ColorScheme) == 1 ? 1 : 0;
}

double screenScale()
{
    return zx::Screen::mainScreen().scale();
}

zx::ImagePtr imageNamed(const std::string& name)
{
    return cfgScreen::imageNamedForDevice(name);
}

bool isIPadLayout(double compositionWidth)
{
    return compositionWidth >= kBigCompositionWidth && isIPad();
}

bool isIPadRetinaLayout(double compositionWidth)
{
    return compositionWidth >= kBigCompositionWidth && isIPadRetina();
}

bool isLargePhoneLayout(double compositionWidth)
{
    return compositionWidth >= kBigCompositionWidth && isLargePhone();
}

namespace {

    // Created on first use, so a function can be registered even while other files' statics are
    // still being initialised.
    std::function<double()>& areaHeight()
    {
        static std::function<double()> registered;
        return registered;
    }

} // namespace

void setDefaultAreaHeight(std::function<double()> height)
{
    areaHeight() = std::move(height);
}

double defaultAreaHeight(double fallback)
{
    // The registered function runs on each call, so the height follows the page; an empty one
    // gives the fallback.
    return areaHeight() ? areaHeight()() : fallback;
}

double phoneFrameOffset()
{
    if (cfgService::isiPhone3Inch())
        return -40;
    if (cfgService::isiPhone4Inch() || cfgService::isIPhone4_7Inch() || cfgService::isIPhoneX())
        return -30;
    if (cfgService::isIPhone5Inch() || cfgService::isIPhoneXMax() || cfgService::isIPhoneXR())
        return -20;
    return 0;
}

} // namespace animatedIconSupport
