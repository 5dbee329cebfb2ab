// Shows the forecast page of one location (a saved one, or New York) with its
// day strip and detail pager, fed by the weather service of the settings (the
// sample service when ZEPHYRIX_SERVICE_PORT names it). Tap a day for its
// details; drag the pages up and down; a sideways swipe asks for the next
// location, which this demonstration only prints ("next-location 1" for the
// next, 0 for the previous). Run without arguments for a window, or with
// --png <file> for a screenshot; --page 0, 1 or 2 chooses the page shown
// first (the big icon, the details or the events).

#include "DemoPage.h"

#include "app/ForecastPageWiring.h"
#include "forecast/forecastCtrl.h"
#include "settings/cfgService.h"

#include "platform/base/Clock.h"
#include "platform/runtime/ProcessSetup.h"
#include "platform/runtime/ProgramOptions.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Prints also the page's requests for the next location and the detail pages
// it builds.
class PrintingStatus : public DemoStatusPrinter {
public:
    void showNextView(int direction) override
    {
        std::printf("next-location %d\n", direction);
        std::fflush(stdout);
    }
    void detailCreated(int pageType) override
    {
        std::printf("detail-page %d\n", pageType);
        std::fflush(stdout);
    }
};

const zx::ProgramOptions kOptions("zx-forecastdemo", "zx-forecastdemo [--png FILE] [--page 0|1|2]",
    "The forecast page of one location (a saved one, or New York) with its day strip and\ndetail pager, fed by the "
    "weather service of the settings.\n\n  --png FILE    write a screenshot instead of opening a window (also without "
    "a display)\n  --page N      the page shown first: 0 the big icon, 1 the details, 2 the events");

// The page in a window, or its screenshot when png names a file.
int showPage(const std::string& png, int startPage)
{
    DemoHost demo(kOptions, png);

    auto cfg = cfgService::sharedCfgService();
    if (startPage >= 0)
        cfg->setDetail(startPage);
    std::string code = "10001";

    // Outlives the page, which a reload may still hold when this returns.
    static PrintingStatus status;
    return showDemoPage(demo, "Zephyrix forecast demo", status, [&](const zx::Rect& bounds) {
        auto page = forecastCtrl::create(bounds, 0, code, code, cfg, std::nullopt, 0);
        page->setExpiredTime(cfg->getUpdate());
        return page;
    });
}

} // namespace

int main(int argc, char** argv)
{
    zx::ProcessSetup::prepare();
    if (auto answered = kOptions.answerStandard(argc, argv))
        return *answered;
    std::string png;
    int startPage = -1;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--png") && i + 1 < argc)
            png = argv[++i];
        else if (!std::strcmp(argv[i], "--page") && i + 1 < argc)
            startPage = std::atoi(argv[++i]);
        else
            return kOptions.refuseArgument(argv[i]);
    }
    if (startPage > 2)
        return kOptions.refuse("--page takes 0, 1 or 2");
    zx::AppContext context;
    ForecastPageWiring::install(context);
    zx::AppContext::Scope appContext(std::move(context));
    return DemoHost::finish(showPage(png, startPage));
}
