#include "ClockSupport.h"

#include "cfgService.h"

#include "platform/base/DeviceProfile.h"

namespace clockSupport {

namespace {

    using SC = zx::DeviceProfile::ScreenClass;

    bool screenIs(SC screenClass)
    {
        return zx::DeviceProfile::current().screenClass() == screenClass;
    }

} // namespace

bool isIPad()
{
    return zx::DeviceProfile::current().isPad();
}
bool isIPhone5Inch()
{
    return screenIs(SC::Phone5_5);
}
bool isIPhoneXMax()
{
    return screenIs(SC::PhoneXSMax);
}
bool isIPhoneXR()
{
    return screenIs(SC::PhoneXR);
}
bool isIPhone4_7Inch()
{
    return screenIs(SC::Phone4_7);
}
bool isIPhoneX()
{
    return screenIs(SC::PhoneX);
}
bool isiPhone3Inch()
{
    return screenIs(SC::Phone3_5);
}
bool isiPhone4Inch()
{
    return screenIs(SC::Phone4);
}
bool isLandscape()
{
    return zx::DeviceProfile::current().isLandscape();
}

double cfgScaleX(double length)
{
    return isIPad() ? length * 2 : length;
}

double headerHeight()
{
    auto profile = zx::DeviceProfile::current();
    return (profile.isPad() ? 60 : 45) + profile.statusBarHeight();
}

int getColorScheme()
{
    return cfgService::sharedCfgService()->intForKey("colorscheme", 0) == 1 ? 1 : 0;
}

int getColorTheme()
{
    return cfgService::sharedCfgService()->intForKey("colortheme", 0);
}

zx::ImagePtr imageNamedForDevice(const std::string& name)
{
    return zx::Image::named(name);
}

} // namespace clockSupport
