// The radar and weather map page of one saved location (the first one, or the
// location code or identifier given), with its options bar, fed by the weather
// service the settings name. --layers sets the map layers shown (the
// settings' layer bits: 1 radar, 2 forecast points, 4 quakes, 16 alerts,
// 32 satellite, 64 water, 128 tides, 256 air quality). In a window, or with
// --png <file> a screenshot once the layers have loaded (at most --wait
// seconds). --report prints, once the layers have loaded, where the frame
// bar's play button, frame point and track lie in the window, and then a line
// each time the bar moves to another frame, and where the speed stepper's
// buttons lie with its value whenever either changes, and where each radar
// composite's area lies whenever the map moves (for the window tests).

#include "DemoHost.h"

#include "controls/FXStepper.h"
#include "map/eqRadarCtrl.h"
#include "map/eqRadarCtrlWithOptions.h"
#include "map/eqRadarFrame.h"
#include "map/layers/cRidge.h"
#include "map/layers/cRidgeItem.h"
#include "screen-parts/MapPopoverCards.h"

#include "events/airQualityCtrl.h"
#include "events/buoyCtrl.h"
#include "events/ctrlAlerts.h"
#include "feeds/CAlertList.h"
#include "forecast/ctrlDetail.h"
#include "forecast/forecastCtrl.h"
#include "settings/cfgService.h"
#include "settings/sLocation.h"
#include "tide/UITideDetailsCtrl.h"

#include "platform/base/Format.h"
#include "platform/map/MapView.h"
#include "platform/runtime/AppContext.h"
#include "platform/runtime/ProcessSetup.h"
#include "platform/runtime/ProgramOptions.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/SecondsArgument.h"
#include "platform/runtime/Timer.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace {

const zx::ProgramOptions kOptions("zx-radarmap",
    "zx-radarmap [LOCATION] [--layers BITS] [--report] [--png FILE [--wait SECONDS]]",
    "The radar and weather map page of one saved location (the first one, or the code or\nidentifier given).\n\n  "
    "--layers BITS    layers shown: 1 radar, 2 forecast points, 4 quakes, 16 alerts,\n                   32 satellite, "
    "64 water, 128 tides, 256 air quality\n  --report         print where the frame bar's controls lie once the layers "
    "have loaded\n  --png FILE       write a screenshot once the layers have loaded\n  --wait SECONDS   how long --png "
    "waits for them");

// The map page in a window, or its screenshot when png names a file.
int showMap(
    const std::string& png, double wait, std::optional<std::string> location, std::optional<int> layers, bool report)
{
    DemoHost demo(kOptions, png);

    CAlertList::registerWithSettings();
    // The point popover's forecast panel shows its detail pages.
    zx::AppContext context;
    ctrlDetail::install(context);
    zx::AppContext::Scope appContext(std::move(context));
    MapPopoverCards::install(
        { &forecastCtrl::createForMapPoint, &forecastCtrl::getSH_PortraitOnly, &buoyCtrl::createForMapPoint,
            &UITideDetailsCtrl::create, &airQualityCtrl::create, &ctrlAlerts::createForAlertMap });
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

    if (demo.headless()) {
        auto& loop = zx::RunLoop::main();
        loop.runUntil([&] { return !radar->getInternalCtrl()->isReloading(); }, wait);
        loop.runFor(1.0);
        return demo.writeScreenshot(0.5);
    }

    std::shared_ptr<zx::Timer> reporter;
    if (report) {
        auto* page = radar->getInternalCtrl();
        auto* window_ = window.get();
        reporter = zx::Timer::scheduled(0.1, true,
            [page, window_, reported = false, step = -1, speed = std::string(), areas = std::string()](
                zx::Timer&) mutable {
                eqRadarFrame* bar = page->m_pFrame();
                if (!bar || page->isReloading() || bar->m_iTotalSteps() <= 1)
                    return;
                if (!reported) {
                    reported = true;
                    zx::Rect play = bar->playButton()->convertRectToView(bar->playButton()->bounds(), window_);
                    zx::Rect point = bar->pointView()->convertRectToView(bar->pointView()->bounds(), window_);
                    zx::Rect path = bar->convertRectToView(bar->getPathRect(), window_);
                    std::printf("controls play %d %d point %d %d path %d %d %d frames %d\n", int(play.midX()),
                        int(play.midY()), int(point.midX()), int(point.midY()), int(path.minX()), int(path.maxX()),
                        int(path.midY()), bar->m_iTotalSteps());
                }
                if (bar->m_iStep() != step) {
                    step = bar->m_iStep();
                    std::printf("frame %d\n", step);
                }
                if (FXStepper* stepper = bar->stepper(); stepper && !stepper->isHidden()) {
                    auto* minus = stepper->decreaseStepperButton();
                    auto* plus = stepper->increaseStepperButton();
                    zx::Point less = minus->convertRectToView(minus->bounds(), window_).center();
                    zx::Point more = plus->convertRectToView(plus->bounds(), window_).center();
                    std::string line = zx::format("speed minus %d %d plus %d %d value %d", int(less.x), int(less.y),
                        int(more.x), int(more.y), int(stepper->value()));
                    if (line != speed)
                        std::printf("%s\n", (speed = line).c_str());
                }
                // "area CODE LEFT TOP RIGHT BOTTOM" per composite, in window points.
                if (zx::MapView* map = page->m_mapView()) {
                    std::string lines;
                    for (const auto& item : cRidge::items()) {
                        zx::Point southWest
                            = map->convertCoordinateToPoint({ item->m_dLLlt(), item->m_dLLln() }, window_);
                        zx::Point northEast
                            = map->convertCoordinateToPoint({ item->m_dURlt(), item->m_dURln() }, window_);
                        lines += zx::format("area %s %d %d %d %d\n", item->m_scode().c_str(), int(southWest.x),
                            int(northEast.y), int(northEast.x), int(southWest.y));
                    }
                    if (lines != areas)
                        std::printf("%s", (areas = lines).c_str());
                }
                std::fflush(stdout);
            });
    }

    return demo.run("Zephyrix radar map");
}

} // namespace

int main(int argc, char** argv)
{
    zx::ProcessSetup::prepare();
    if (auto answered = kOptions.answerStandard(argc, argv))
        return *answered;
    std::string png;
    double wait = 10;
    std::optional<std::string> location;
    std::optional<int> layers;
    bool report = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--png") && i + 1 < argc)
            png = argv[++i];
        else if (!std::strcmp(argv[i], "--layers") && i + 1 < argc)
            layers = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--report"))
            report = true;
        else if (!std::strcmp(argv[i], "--wait") && i + 1 < argc) {
            auto seconds = zx::parseSecondsArgument(argv[++i]);
            if (!seconds) {
                return kOptions.refuse(std::string("--wait takes a number of seconds, not \"") + argv[i] + "\"");
            }
            wait = *seconds;
        } else if (argv[i][0] != '-' && !location)
            location = argv[i];
        else
            return kOptions.refuseArgument(argv[i]);
    }
    return DemoHost::finish(showMap(png, wait, location, layers, report));
}
