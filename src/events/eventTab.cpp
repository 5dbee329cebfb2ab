/*
 * Works out which part of the detail page a tab can see, from the panel around it and the shared
 * page heights.
 */
#include "events/eventTab.h"

#include "events/ctrlEvents.h"
#include "events/eventsDetailMetrics.h"
#include "screen-parts/IRequestResync.h"
#include "settings/cfgService.h"
#include "settings/settingModes.h"

#include <cmath>

double eventTab::visibleDetailHeight() const
{
    auto* panel = dynamic_cast<ctrlEvents*>(superview());
    if (!panel)
        return eventsDetailMetrics::getDefaultDetailHeight();
    IRequestResync* owner = panel->delegate();
    return owner ? owner->requestDetailSize().height : 0;
}

double eventTab::visibleTopForDetailPos(double position)
{
    bool animationMode = cfgService::sharedCfgService()->getAnimationMode() != eswOff;
    // With pages of 400, a strip of 60, animation on and position -1000, this is |400 - 1000 +
    // 460| = 140.
    return std::fabs(eventsDetailMetrics::getDefaultHeight(1, animationMode) + position
        + eventsDetailMetrics::getDefaultHeight(0, animationMode));
}
