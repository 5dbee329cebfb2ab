/*
 * Works out layout heights from chains of device tests in which the first match wins and a last
 * line serves the devices left over. The page height starts from a base for the device and
 * orientation, to which allowances for the header and a hidden status bar may be added. The trend
 * height also depends on which program is running.
 */
#include "forecast/detailMetrics.h"

#include "screen-parts/forecastCommon.h"

#include "settings/cfgService.h"
#include "settings/ewtWidgetType.h"
#include "settings/screen/cfgScreen.h"

#include <cmath>

using namespace forecast_ui;

namespace {

// Whole points: the page height is laid out on the point grid.
double whole(double n)
{
    return std::trunc(n);
}

// Without a settings store the status bar counts as shown.
bool statusBarHidden()
{
    auto cfg = cfgService::sharedCfgService();
    return cfg && cfg->prefersStatusBarHidden();
}

bool notchedPhone()
{
    return cfgService::isIPhoneX() || cfgService::isIPhoneXR_XMax();
}

struct PageHeights {
    double portrait;
    double landscape;
};

PageHeights basePageHeights()
{
    if (cfgService::isIPad()) {
        if (cfgService::isIPadPro105())
            return { whole(s(345)), whole(s(254)) };
        // The pads other than the 10.5-inch one share this page; s() doubles on a pad, so 295
        // becomes 590 points.
        return { whole(s(295)), whole(s(224)) };
    }
    if (cfgService::isiPhone4Inch())
        return { 334, 286 };
    if (cfgService::isIPhone4_7Inch())
        return { 390, 253 };
    if (cfgService::isIPhone5Inch())
        return { 436, 253 };
    if (cfgService::isIPhoneX())
        return { 515, 253 };
    if (cfgService::isIPhoneXR_XMax())
        return { 555, 253 };
    // The 3.5-inch phone ends up here, with one height for both orientations.
    return { 253, 253 };
}

} // namespace

double getDefaultDetailIconHeight()
{
    if (cfgService::isLandscape())
        return s(54);
    if (cfgService::isiPhone3Inch())
        return statusBarHidden() ? s(75) : s(65);
    if (cfgService::isIPhone5Inch())
        return 119;
    if (cfgService::isIPhoneXR_XMax())
        return 145.18;
    return s(94);
}

double getDefaultDetail2WayHeight()
{
    if (cfgService::isIPhone5Inch())
        return 37;
    if (cfgService::isIPhoneXR_XMax())
        return 45.14;
    return s(29);
}

double getDefaultDetailBarHeight()
{
    if (cfgService::isIPhone4_7Inch() || cfgService::isIPhone5Inch() || notchedPhone())
        return 20;
    return s(18);
}

double getDefaultDetailHeight()
{
    PageHeights base = basePageHeights();
    double height = cfgService::isLandscape() ? base.landscape : base.portrait;
    // The notched phones lay their pages out under the sensor housing themselves.
    if (notchedPhone())
        return height;
    // Both allowances can apply together: a 4-inch phone in landscape gets 286, the header's
    // height and 20.
    if (cfgScreen::prefersBlurHeader())
        height += cfgScreen::headerHeight();
    if (statusBarHidden())
        height += 20;
    return height;
}

double getDefaultTrendHeight()
{
    if (cfgService::isIPad())
        return cfgService::isLandscape() ? s(70) : s(100);
    // Pads have returned by now, so only phones draw lower graphs in the widgets.
    if (cfgService::getWidgetType() != ewtApplication) {
        if (cfgService::isIPhone5Inch() || cfgService::isIPhoneXR_XMax())
            return 95;
        if (cfgService::isIPhone4_7Inch() || cfgService::isIPhoneX())
            return 90;
        if (cfgService::isiPhone4Inch())
            return 80;
        return s(70);
    }
    if (cfgService::isIPhoneX())
        return 190;
    if (cfgService::isIPhone5Inch())
        return 120;
    if (cfgService::isIPhoneXR_XMax())
        return 146.4;
    if (cfgService::isIPhone4_7Inch())
        return 120;
    if (cfgService::isiPhone4Inch())
        return 90;
    if (cfgService::isiPhone3Inch())
        return 100;
    return s(70);
}
