/*
 * Computes the header height from a device base, 60 on a pad and 45 otherwise, plus the status
 * bar's height.
 */
#include "ClockSupport.h"

#include "platform/base/DeviceProfile.h"

namespace clockSupport {

double headerHeight()
{
    auto profile = zx::DeviceProfile::current();
    return (profile.isPad() ? 60 : 45) + profile.statusBarHeight();
}

} // namespace clockSupport
