// The radar and weather map page of one saved location (the first one, or the
// location code or identifier given), with its options bar, fed by the weather
// service the settings name. --layers sets the map layers shown (the
// settings' layer bits: 1 radar, 2 forecast points, 4 quakes, 16 alerts,
// 32 satellite, 64 water, 128 tides, 256 air quality). In a window, or with
// --png <file> a screenshot once the layers have loaded (at most --wait
// seconds).

#include "DemoScreenshot.h"

#include "map/eqRadarCtrl.h"
#include "map/eqRadarCtrlWithOptions.h"

#include "feeds/CAlertList.h"
#include "forecast/ctrlDetail.h"
#include "settings/cfgService.h"
#include "settings/sLocation.h"

#include "platform/runtime/RunLoop.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SdlHost.h"
#include "platform/ui/Window.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace {

int usage()
{
    std::fprintf(stderr, "usage: zx-radarmap [LOCATION] [--layers BITS] [--png <file> [--wait SECONDS]]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::string png;
    double wait = 10;
    std::optional<std::string> location;
    std::optional<int> layers;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--png") && i + 1 < argc)
            png = argv[++i];
        else if (!std::strcmp(argv[i], "--layers") && i + 1 < argc)
            layers = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--wait") && i + 1 < argc)
            wait = std::atof(argv[++i]);
        else if (argv[i][0] != '-' && !location)
            location = argv[i];
        else
            return usage();
    }
    bool headless = !png.empty() || !zx::SdlHost::isDisplayAvailable();
    if (headless && png.empty())
        png = "zx-radarmap.png";

    CAlertList::registerWithSettings();
    // The point popover's forecast panel shows its detail pages.
    ctrlDetail::install();
    auto cfg = cfgService::sharedCfgService();
    cfg->loadPrefs();
    if (layers) {
        cfg->setAlertAppFeatures(*layers);
        cfg->savePrefs();
    }
    if (!location) {
        auto first = cfg->count() > 0 ? cfg->getLocation(0) : nullptr;
        location = first ? first->m_pGUID() : std::optional<std::string>("10001");
    }

    auto window = zx::Window::create(zx::Screen::mainScreen().bounds());
    window->makeKeyAndVisible();
    auto radar = eqRadarCtrlWithOptions::create(window->bounds(), location, std::nullopt, cfg);
    radar->setExpiredTime(2);
    window->addSubview(radar);
    radar->reloadDataBack();
    radar->viewActivated();

    if (headless) {
        auto& loop = zx::RunLoop::main();
        loop.runUntil([&] { return !radar->getInternalCtrl()->isReloading(); }, wait);
        loop.runFor(1.0);
        return writeDemoScreenshot("zx-radarmap", png, 0.5);
    }

    zx::SdlHost host;
    if (!host.open("Zephyrix radar map")) {
        std::fprintf(stderr, "zx-radarmap: no window could be opened\n");
        return 1;
    }
    return host.run();
}
