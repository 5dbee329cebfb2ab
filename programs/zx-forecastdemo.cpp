// Shows the forecast page of one location (a saved one, or New York) with its
// day strip and detail pager, fed by the weather service of the settings (the
// sample service when ZEPHYRIX_SERVICE_PORT names it). Tap a day for its
// details; drag the pages up and down; a sideways swipe asks for the next
// location, which this demonstration only prints ("next-location 1" for the
// next, 0 for the previous). Run without arguments for a window, or with
// --png <file> for a screenshot; --page 0, 1 or 2 chooses the page shown
// first (the big icon, the details or the events).

#include "DemoScreenshot.h"

#include "clock/clockStatusNotify.h"
#include "forecast/forecastCtrl.h"
#include "settings/cfgService.h"
#include "tide/ForecastPageWiring.h"

#include "platform/base/Clock.h"
#include "platform/hosts/SdlHost.h"
#include "platform/runtime/ProgramOptions.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/WorkerGroup.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Prints what the page reports, one line each, for people and window tests.
class PrintingStatus : public clockStatusNotify {
public:
    void statusChanged(int status, const Text& text) override
    {
        std::printf("status %d %s\n", status, text.value_or("").c_str());
        std::fflush(stdout);
    }
    void locationNameChanged(const Text&, const Text&, const Text&, const Text& name, const Text&) override
    {
        std::printf("name %s\n", name.value_or("").c_str());
        std::fflush(stdout);
    }
    void updateCurrentLocationRequest(const Text&) override { }
    void showInfo(int) override { }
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

// How long the program's end waits for its workers before naming them in the log.
constexpr double kWorkersEndSeconds = 5;

const zx::ProgramOptions kOptions("zx-forecastdemo", "zx-forecastdemo [--png FILE] [--page 0|1|2]",
    "The forecast page of one location (a saved one, or New York) with its day strip and\ndetail pager, fed by the "
    "weather service of the settings.\n\n  --png FILE    write a screenshot instead of opening a window (also without "
    "a display)\n  --page N      the page shown first: 0 the big icon, 1 the details, 2 the events");

// The page in a window, or its screenshot when png names a file.
int showPage(std::string png, int startPage)
{
    bool headless = !png.empty() || !zx::SdlHost::isDisplayAvailable();
    if (headless && png.empty())
        png = "zx-forecastdemo.png";

    auto cfg = cfgService::sharedCfgService();
    if (startPage >= 0)
        cfg->setDetail(startPage);
    std::string code = "10001";

    auto window = zx::Window::create(zx::Screen::mainScreen().bounds());
    window->setBackgroundColor(zx::Color::fromRGB8(14, 20, 28));
    auto page = forecastCtrl::create(window->bounds(), 0, code, code, cfg, std::nullopt, 0);
    // Outlives the page, which a reload may still hold when this returns.
    static PrintingStatus status;
    page->setStatusDelegate(&status);
    page->setExpiredTime(cfg->getUpdate());
    window->addSubview(page);
    window->makeKeyAndVisible();
    page->reloadDataBack();

    if (headless) {
        zx::RunLoop::main().runUntil([&] { return page->m_esStatus() == forecastCtrl::kStatusCompleted; }, 20);
        return writeDemoScreenshot("zx-forecastdemo", png, 1.5);
    }
    zx::SdlHost host;
    if (!host.open("Zephyrix forecast demo")) {
        std::fprintf(stderr, "zx-forecastdemo: no window could be opened\n");
        return 1;
    }
    return host.run();
}

} // namespace

int main(int argc, char** argv)
{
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
    ForecastPageWiring::install();
    int status = showPage(png, startPage);
    // Every worker ends before the static objects go: requests in flight are cancelled.
    zx::WorkerGroup::stopAll(kWorkersEndSeconds);
    return status;
}
