/*
 * Joins the clocks, forecast pages, events panel and tide page by having them register with one
 * another, and lists a check for the links so that a caller can tell which are in place.
 */
#include "tide/ForecastPageWiring.h"

#include "tide/tideCtrl.h"

#include "clock/clockCtrl.h"
#include "clock/weatherServiceFeed.h"
#include "events/EventsDetailPanel.h"
#include "events/ITideDisplay.h"
#include "forecast/ctrlDetail.h"
#include "forecast/ctrlDetailItem.h"

void ForecastPageWiring::install()
{
    weatherServiceFeed::install();
    ctrlDetail::install();
    EventsDetailPanel::install();
    tideCtrl::registerWithEventsPanel();
}

std::vector<zx::WiringHook> ForecastPageWiring::hooks()
{
    // The checks are handed over as functions, so they report the state at the time they are run.
    return {
        { "the clocks' weather service", &clockCtrl::hasServiceFactory },
        { "the forecast pages' detail pager", &ctrlDetail::isInstalled },
        { "the events panel on the details' events page", &ctrlDetailItem::hasEventsPanelFactory },
        { "the tide page in the events panel's tide tab", &ITideDisplay::hasFactory },
    };
}
