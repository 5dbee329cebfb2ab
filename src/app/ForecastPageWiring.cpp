/*
 * Fills the factory hooks through which the forecast screens create each other's parts, and lists
 * a check for each so that a program or test can find one left unset.
 */
#include "app/ForecastPageWiring.h"

#include "clock/clockCtrl.h"
#include "events/EventsDetailPanel.h"
#include "forecast/ctrlDetail.h"
#include "forecast/ctrlDetailItem.h"
#include "screen-parts/ITideDisplay.h"
#include "screen-parts/weatherServiceFeed.h"
#include "tide/tideCtrl.h"

void ForecastPageWiring::install(zx::AppContext& context)
{
    context.hooks<clockCtrl::Hooks>().serviceFactory = weatherServiceFeed::make;
    ctrlDetail::install(context);
    context.hooks<ctrlDetailItem::Hooks>().eventsPanelFactory = EventsDetailPanel::make;
    tideCtrl::registerWithEventsPanel(context);
}

std::vector<zx::WiringHook> ForecastPageWiring::hooks()
{
    // Each check looks its hook up when isSet is called, not when the list is built, so a list
    // taken before install() still gives the later state.
    return {
        { "the clocks' weather service",
            [] { return static_cast<bool>(zx::appHook(&clockCtrl::Hooks::serviceFactory)); } },
        { "the forecast pages' detail pager", &ctrlDetail::isInstalled },
        { "the events panel on the details' events page",
            [] { return static_cast<bool>(zx::appHook(&ctrlDetailItem::Hooks::eventsPanelFactory)); } },
        { "the tide page in the events panel's tide tab",
            [] { return static_cast<bool>(zx::appHook(&ITideDisplay::Hooks::factory)); } },
    };
}
