// ZephyrixClock: shows the forecast clock of the first saved location in a
// window, or, without a display (or with --png), renders it into a PNG. With
// --print it prints the forecasts of the saved locations instead. In the
// window, B sends the application to the background and back.

#include "clock/clockCtrl.h"
#include "clock/clockHostController.h"
#include "clock/weatherServiceFeed.h"

#include "feeds/ForecastSummary.h"

#include "settings/cfgService.h"

#include "platform/base/Clock.h"
#include "platform/runtime/Application.h"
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

int main(int argc, char** argv)
{
    std::string png;
    double wait = 15;
    int hours = 6;
    bool print = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--print"))
            print = true;
        else if (!std::strcmp(argv[i], "--hours") && i + 1 < argc)
            hours = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--png") && i + 1 < argc)
            png = argv[++i];
        else if (!std::strcmp(argv[i], "--wait") && i + 1 < argc)
            wait = std::atof(argv[++i]);
        else
            return usage();
    }
    if (print)
        return ForecastSummary::print(stdout, hours) == 0 ? 0 : 1;

    weatherServiceFeed::install();
    // The clock's animated icons run only while the application is active.
    auto& application = zx::Application::shared();
    application.dispatchDidFinishLaunching({});
    application.dispatchDidBecomeActive();
    bool headless = !png.empty() || !zx::SdlHost::isDisplayAvailable();
    if (headless && png.empty())
        png = "zephyrixclock.png";

    auto cfg = cfgService::sharedCfgService();
    auto [code, guid] = firstSavedLocation(*cfg);
    auto controller = std::make_shared<clockHostController>(code, guid, cfg->getUpdate());
    auto window = zx::Window::create(zx::Screen::mainScreen().bounds());
    window->setRootViewController(controller);
    window->makeKeyAndVisible();
    controller->clock()->reloadDataBack();

    if (headless) {
        zx::OffscreenHost host;
        host.renderFrame();
        zx::RunLoop::main().runUntil([&] { return controller->lastStatus() == clockCtrl::kStatusCompleted; }, wait);
        // Let the sectors fade in and the dial spin settle.
        for (int i = 0; i < 45; ++i) {
            zx::RunLoop::main().runFor(1.0 / 30);
            host.renderFrame();
        }
        if (!host.writePNG(png)) {
            std::fprintf(stderr, "zephyrixclock: could not write %s\n", png.c_str());
            return 1;
        }
        std::printf("zephyrixclock: %s: %s\n", controller->statusText().c_str(), png.c_str());
        return 0;
    }
    zx::SdlHost host;
    host.setKeyHandler([&application](const zx::SdlHost::KeyEvent& key) {
        if (key.key != "B" || !key.down)
            return false;
        if (application.applicationState() == zx::ApplicationState::Active)
            application.dispatchMoveToBackground();
        else
            application.dispatchMoveToForeground();
        return true;
    });
    if (!host.open("ZephyrixClock")) {
        std::fprintf(stderr, "zephyrixclock: no window could be opened\n");
        return 1;
    }
    return host.run();
}
