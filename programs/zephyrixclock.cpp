// ZephyrixClock: shows the forecast clock of the first saved location in a
// window, or, without a display (or with --png), renders it into a PNG. With
// --print it prints the forecasts of the saved locations instead.

#include "clockCtrl.h"
#include "clockHostController.h"
#include "weatherServiceFeed.h"

#include "feeds/ForecastSummary.h"

#include "cfgService.h"

#include "platform/base/Clock.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/OffscreenHost.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SdlHost.h"
#include "platform/ui/Window.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

int usage()
{
    std::fprintf(stderr, "usage: zephyrixclock [--png FILE] [--wait SECONDS] | --print [--hours N]\n");
    return 2;
}

struct FirstLocation {
    std::optional<std::string> code;
    std::optional<std::string> guid;
};

FirstLocation firstSavedLocation(cfgService& cfg)
{
    if (cfg.count() > 0) {
        if (auto location = cfg.getLocation(0))
            return { location->m_pCode(), location->m_pGUID() };
    }
    // Without saved locations the clock shows the sample place of the service.
    return { std::string(ForecastSummary::kDefaultLocationCode), std::string(ForecastSummary::kDefaultLocationCode) };
}

} // namespace
