/*
 * Works out the side of the year chart's square from the device, and the factor for its radii,
 * which is 1 at 320 points.
 */
#include "events/orbit365Ctrl.h"

#include "settings/cfgService.h"

#include "platform/ui/Screen.h"

#include <algorithm>

zx::Size orbit365Ctrl::getCtrlSize()
{
    double side;
    if (cfgService::isIPad()) {
        side = cfgService::isLandscape() ? 500 : 700;
    } else if (cfgService::isiPhone3Inch()) {
        side = 275;
    } else {
        zx::Rect bounds = zx::Screen::mainScreen().bounds();
        side = std::min(bounds.width(), bounds.height());
    }
    return { side, side };
}

double orbit365Ctrl::getScale()
{
    // A side of 275 gives about 0.86, one of 700 about 2.19.
    return getCtrlSize().width / 320;
}
