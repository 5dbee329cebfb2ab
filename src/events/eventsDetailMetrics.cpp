/*
 * Turns the device class and orientation into the height of a detail page, then adds what stands
 * around it. Pad heights are scaled to the screen, while phone heights are fixed points. Both
 * public methods build on the same base, so a change in the table moves every size derived from
 * it.
 */
#include "events/eventsDetailMetrics.h"

#include "screen-parts/ctrlItem.h"
#include "settings/cfgService.h"
#include "settings/screen/cfgScreen.h"

namespace {

int scaled(float length)
{
    // Drops the fraction: 300.9 becomes 300. Sums such as 224 + 128 are scaled whole, so this
    // happens once.
    return static_cast<int>(cfgService::scaleX(length));
}

int baseDetailHeight(bool landscape)
{
    if (cfgService::isIPad()) {
        // As the forecast page's: the 12.9-inch pad's page takes the height it
        // has more than the 9.7-inch pad, halved by the pad's scale.
        if (cfgService::isIPadPro129())
            return landscape ? scaled(224 + 128) : scaled(295 + 171);
        if (cfgService::isIPadPro105())
            return landscape ? scaled(254) : scaled(345);
        return landscape ? scaled(224) : scaled(295);
    }
    if (landscape)
        return cfgService::isiPhone4Inch() ? 286 : 253;
    if (cfgService::isiPhone4Inch())
        return 334;
    if (cfgService::isIPhone4_7Inch())
        return 390;
    if (cfgService::isIPhone5Inch())
        return 436;
    if (cfgService::isIPhoneX())
        return 515;
    if (cfgService::isIPhoneXMax() || cfgService::isIPhoneXR())
        return 555;
    return 253;
}

} // namespace

double eventsDetailMetrics::getDefaultDetailHeight()
{
    int height = baseDetailHeight(cfgService::isLandscape());
    // These phones return before the header allowance, so neither the blurred header nor a hidden
    // status bar changes their height.
    if (cfgService::isIPhoneX() || cfgService::isIPhoneXMax() || cfgService::isIPhoneXR())
        return height;
    auto cfg = cfgService::sharedCfgService();
    if (cfgScreen::prefersBlurHeader()) {
        height += cfgScreen::headerHeight();
        if (cfg->prefersStatusBarHidden())
            height += 20;
    }
    return height;
}

double eventsDetailMetrics::getDefaultHeight(int type, bool animationMode)
{
    double height = getDefaultDetailHeight();
    if (type == 3 || (type == 0 && animationMode))
        height += ctrlItem::stripHeight(false);
    return height;
}
