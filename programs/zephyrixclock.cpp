// ZephyrixClock: the application. In a window it runs once per user: a second
// start hands its URL ("ZephyrixClock://daywidget", ...) to the running one and
// exits. With --png it renders the main screen into a PNG; with --print it
// prints the forecasts of the saved locations instead.
// In the window, the left and right arrow keys page through the saved
// locations, Escape closes the popover, side menu or screen on top, and Ctrl+Q
// quits; for trying things out, Ctrl+Shift+B sends the application to the
// background and back and Ctrl+Shift+U switches the temperature unit. A text
// field with the keyboard keeps the keys it uses, arrows included.
//
// The running instance owns com.tessaly.ZephyrixClock on the session bus: the
// desktop's launcher actions (--action TYPE), voice-shortcut activities
// (--activity TYPE), search results and later starts reach it there. Without
// a session bus each start runs on its own, and says so.
// Started by the bus for the desktop's search alone (--gapplication-service,
// as the service file starts it), it answers the search without a window
// until something asks for the window, and ends after a minute unused.

#include "app/ApplicationBusService.h"
#include "app/DesktopPositionSources.h"
#include "app/DesktopShell.h"
#include "app/RunningInstance.h"
#include "app/SearchService.h"
#include "app/SlidingRightVC.h"
#include "app/SlidingRootVC.h"
#include "app/ZephyrixClockAppDelegate.h"
#include "app/ZephyrixClockViewController.h"
#include "app/ZephyrixClockWiring.h"

#include "clock/clockCtrl.h"
#include "feeds/ForecastSummary.h"
#include "i18n/CTessalyLanguage.h"
#include "settings-kit/SettingsScreenRegistry.h"
#include "settings/cfgService.h"
#include "settings/sLocation.h"

#include "platform/base/Clock.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/PictureMemory.h"
#include "platform/hosts/DesktopScale.h"

#include "platform/accessibility/AccessibilityBus.h"
#include "platform/hosts/OffscreenHost.h"
#include "platform/hosts/SdlHost.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/MemoryPressureMonitor.h"
#include "platform/runtime/PostTask.h"
#include "platform/runtime/ProcessSetup.h"
#include "platform/runtime/ProgramOptions.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/SecondsArgument.h"
#include "platform/runtime/WorkerGroup.h"
#include "platform/services/BusApplication.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace {

// How long the program's end waits for its workers before naming them in the
// log: requests in flight are cancelled at once, so only work that cannot be
// interrupted (a file being written) is waited for.
constexpr double kWorkersEndSeconds = 5;
// Seconds after the window opens when the side menu makes ahead what its
// first opening draws: past the start's own frames.
constexpr double kSideMenuPrepareDelay = 2;

// The most hours --print shows: ten days, more than any forecast holds.
constexpr int kMostPrintedHours = 240;

// The start's requests, and how this start runs.
struct Arguments : StartRequests {
    std::string png;
    double wait { 15 };
    int hours { 6 };
    bool print { false };
    bool service { false };
};

// A push payload file: a regular file holding a property-list dictionary,
// handed on as XML whatever it was written as, since the bus carries text.
// Anything else is refused here with its reason, before it reaches the
// running instance.
std::optional<std::string> pushPayload(const char* path)
{
    auto error = zx::PropertyList::Error::None;
    auto payload = zx::PropertyList::readFile(path, &error);
    if (payload && payload->isDictionary())
        return zx::PropertyList::toXml(*payload);
    std::string why = payload ? "not a dictionary" : zx::PropertyList::errorText(error);
    std::fprintf(stderr, "zephyrixclock: --push %s: %s\n", path, why.c_str());
    return std::nullopt;
}

const zx::ProgramOptions& options()
{
    static const zx::ProgramOptions options("zephyrixclock",
        "zephyrixclock [ZephyrixClock://ROUTE] [--settings SCREEN] [--action TYPE] [--activity TYPE] [--push FILE]\n"
        "       zephyrixclock --png FILE [--wait SECONDS]\n"
        "       zephyrixclock --print [--hours N]\n"
        "       zephyrixclock --gapplication-service",
        "The forecast clock of your saved locations, in a window. A second start hands its\n"
        "request to the running one.\n"
        "\n"
        "  ZephyrixClock://ROUTE  open a view (daywidget, nowwidget, clockwidget, ...)\n"
        "  --settings SCREEN      show a settings screen by its class name over the main screen\n"
        "  --action TYPE          a launcher quick action (com.tessaly.ZephyrixClock.hour, .day,\n"
        "                         .map, .alert)\n"
        "  --activity TYPE        a voice-shortcut activity\n"
        "  --push FILE            deliver a push payload (a property list file)\n"
        "  --png FILE             draw the main screen into a PNG instead of opening a window\n"
        "  --wait SECONDS         how long --png waits for the forecast (default 15)\n"
        "  --print                print the saved locations' forecasts as text\n"
        "  --hours N              hours --print shows (default 6)\n"
        "  --gapplication-service answer the desktop's search without a window until one is\n"
        "                         asked for (the session bus starts it so); it ends after\n"
        "                         ZEPHYRIX_SEARCH_IDLE_SECONDS (default 60) without calls\n"
        "\n"
        "ZEPHYRIX_SERVICE and ZEPHYRIX_SERVICE_PORT point it at a weather service (tools/run\n"
        "starts the bundled sample service); ZEPHYRIX_HOME keeps its files below one folder.");
    return options;
}

std::optional<Arguments> parse(int argc, char** argv)
{
    Arguments arguments;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--print"))
            arguments.print = true;
        else if (!std::strcmp(argv[i], "--gapplication-service"))
            arguments.service = true;
        else if (!std::strcmp(argv[i], "--hours") && i + 1 < argc) {
            auto hours = zx::parseCountArgument(argv[++i], 0, kMostPrintedHours);
            if (!hours) {
                options().refuse(std::string("--hours takes a whole number of hours from 0 to ")
                    + std::to_string(kMostPrintedHours) + ", not \"" + argv[i] + "\"");
                return std::nullopt;
            }
            arguments.hours = *hours;
        } else if (!std::strcmp(argv[i], "--png") && i + 1 < argc)
            arguments.png = argv[++i];
        else if (!std::strcmp(argv[i], "--wait") && i + 1 < argc) {
            auto wait = zx::parseSecondsArgument(argv[++i]);
            if (!wait) {
                options().refuse(std::string("--wait takes a number of seconds, not \"") + argv[i] + "\"");
                return std::nullopt;
            }
            arguments.wait = *wait;
        } else if (!std::strcmp(argv[i], "--settings") && i + 1 < argc)
            arguments.settings = argv[++i];
        else if (!std::strcmp(argv[i], "--action") && i + 1 < argc)
            arguments.action = argv[++i];
        else if (!std::strcmp(argv[i], "--activity") && i + 1 < argc)
            arguments.activity = argv[++i];
        else if (!std::strcmp(argv[i], "--push") && i + 1 < argc) {
            arguments.push = pushPayload(argv[++i]);
            if (!arguments.push)
                return std::nullopt;
        } else if (std::strstr(argv[i], "://") && !arguments.url)
            arguments.url = argv[i];
        else {
            options().refuseArgument(argv[i]);
            return std::nullopt;
        }
    }
    return arguments;
}

double monotonicSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

bool shownPageCompleted(const ZephyrixClockAppDelegate& delegate)
{
    auto* screen = delegate.getWeatherViewController();
    return screen && screen->lastStatus() == clockCtrl::kStatusCompleted;
}

// A desktop that has never run the application opens on the clock of the
// service's sample place rather than on an empty list.
void showSamplePlaceOnFirstRun(const ZephyrixClockAppDelegate& delegate, bool firstRun)
{
    auto cfg = cfgService::sharedCfgService();
    if (!firstRun || cfg->count() > 0)
        return;
    cfg->addLocation(sLocation::init(ForecastSummary::kDefaultLocationCode, ForecastSummary::kDefaultLocationName));
    cfg->setCityPosition(0);
    cfg->savePrefs();
    auto* screen = delegate.getWeatherViewController();
    if (!screen)
        return;
    screen->setWeatherMode(ZephyrixClockViewController::kModeClock);
    screen->preferencesViewControllerDidFinishWithPage(nullptr, 0);
}

// A settings file that could not be read was kept aside (or could not be
// used at all); the user hears of it once. In a window it is an alert that
// stays until it is closed: a passing bezel was covered at once by Add City,
// which an empty location list opens, and the user never saw it.
void tellLoadNotice(const ZephyrixClockAppDelegate& delegate, bool headless)
{
    auto notice = cfgService::sharedCfgService()->takeLoadNotice();
    if (!notice)
        return;
    std::printf("zephyrixclock: %s\n", notice->c_str());
    std::fflush(stdout);
    if (headless)
        return;
    auto* screen = delegate.getWeatherViewController();
    if (!screen)
        return;
    zx::AlertView::create({}, *notice, nullptr, CTessalyLanguage::sharedLanguage()->translateFrom("OK"))->show();
}

// How long the clock's opening animations take to come to rest, and the
// frame rate they are stepped at.
constexpr double kSettleSeconds = 1.5;
constexpr int kSettleFramesPerSecond = 30;

int renderPNG(const ZephyrixClockAppDelegate& delegate, const Arguments& arguments)
{
    zx::OffscreenHost host;
    // Lays the screen out, which starts its loading; nothing needs drawing yet.
    host.compositor().prepareFrame();
    zx::RunLoop::main().runUntil([&] { return shownPageCompleted(delegate); }, arguments.wait);
    // Let the sectors fade in and the dial spin settle: the time is stepped
    // through the settle time from now rather than waited for, and the screen
    // is drawn once at its end.
    zx::Clock::setCurrent(std::make_shared<zx::ManualClock>(zx::Clock::timeNow()));
    auto image = host.renderAfter(kSettleSeconds, kSettleFramesPerSecond);
    // A reload that began while the screen settled (a position that came
    // late, say) is waited for too, so that the picture and the status line
    // printed with it show where the page came to rest.
    double started = monotonicSeconds();
    for (int round = 0; round < 3 && !shownPageCompleted(delegate); ++round) {
        double left = arguments.wait - (monotonicSeconds() - started);
        if (!zx::RunLoop::main().runUntil([&] { return shownPageCompleted(delegate); }, std::max(left, 0.0)))
            break;
        image = host.renderAfter(kSettleSeconds, kSettleFramesPerSecond);
    }
    if (!image || !image->writePNG(arguments.png)) {
        std::fprintf(stderr, "zephyrixclock: could not write %s\n", arguments.png.c_str());
        return 1;
    }
    // For the start-up benchmark: the time the first frame is in its file.
    if (std::getenv("ZX_EXIT_AFTER_FIRST_FRAME"))
        std::printf("first-frame %.6f\n", monotonicSeconds());
    auto* screen = delegate.getWeatherViewController();
    std::string status = screen ? screen->statusText() : std::string();
    std::printf("zephyrixclock: %s: %s\n", status.c_str(), arguments.png.c_str());
    // The picture is written either way: it shows why there is nothing.
    auto page = screen ? screen->getCtrlForCurrentLocationEx(true) : nullptr;
    if (!page || !page->showsForecast()) {
        std::fprintf(stderr, "zephyrixclock: no forecast to show%s%s\n", status.empty() ? "" : ": ", status.c_str());
        return 1;
    }
    return 0;
}

// What a start asked for beyond its URL, done once the application runs (a
// quick action goes with the launch options, as a launcher's would).
void performStartRequests(ZephyrixClockAppDelegate& delegate, const Arguments& arguments)
{
    if (arguments.activity) {
        zx::UserActivity activity;
        activity.activityType = *arguments.activity;
        if (!delegate.continueUserActivity(activity))
            std::fprintf(stderr, "zephyrixclock: no activity %s\n", arguments.activity->c_str());
    }
    if (arguments.push) {
        auto payload = zx::PropertyList::fromXml(*arguments.push);
        if (!payload || !payload->isDictionary() || !delegate.deliverRemoteNotification(payload->asDictionary()))
            std::fprintf(stderr, "zephyrixclock: --push needs a dictionary with an \"aps\" alert\n");
    }
}

// Ctrl+Shift+U switches between Celsius and Fahrenheit until the settings screens can:
// saved at once, so the widgets show it at their next refresh.
void switchTemperatureUnits(ZephyrixClockViewController& screen)
{
    constexpr int kCelsius = 1;
    constexpr int kFahrenheit = 2;
    auto cfg = cfgService::sharedCfgService();
    int units = cfg->getTempUnits() == kCelsius ? kFahrenheit : kCelsius;
    cfg->setTempUnits(units);
    cfg->savePrefs();
    std::fprintf(stderr, "zephyrixclock: debug key: temperature unit %s\n", units == kCelsius ? "C" : "F");
    screen.preferencesViewControllerDidFinishWithPage(nullptr, 0);
}

int runWindow(zx::Application& application, ZephyrixClockAppDelegate& delegate)
{
    zx::SdlHost host;
    DesktopShell shell(application);
    shell.attach(host);
    host.setKeyHandler([&shell, &application, &delegate](const zx::SdlHost::KeyEvent& key) {
        if (!key.down)
            return false;
        // The debugging keys need a chord that no typing makes.
        bool debugChord = key.control && key.shift && !key.alt;
        if (debugChord && key.key == "B") {
            bool toForeground = application.applicationState() != zx::ApplicationState::Active;
            // Said out loud: a window left in the background looks much like a broken one.
            std::fprintf(stderr, "zephyrixclock: debug key: %s\n", toForeground ? "foreground" : "background");
            shell.windowVisibilityChanged(toForeground);
            return true;
        }
        auto* screen = delegate.getWeatherViewController();
        if (debugChord && key.key == "U" && screen) {
            switchTemperatureUnits(*screen);
            return true;
        }
        return screen && screen->keyPressed(key.key);
    });
    // For the start-up benchmark: the time the first frame that shows the
    // forecast is on the screen, then the end.
    if (std::getenv("ZX_EXIT_AFTER_FIRST_FRAME")) {
        host.setFrameHandler([&host, &delegate](unsigned) {
            if (!shownPageCompleted(delegate))
                return;
            std::printf("first-frame %.6f\n", monotonicSeconds());
            std::fflush(stdout);
            host.stop();
        });
    }
    host.setIcon(zx::Image::loadSVG(
        zx::Paths::assets() + "/desktop/" + ApplicationBusService::kApplicationId + ".svg", zx::Size(128, 128)));
    if (!host.open("ZephyrixClock")) {
        std::fprintf(stderr, "zephyrixclock: no window could be opened\n");
        return 1;
    }
    // A screen reader finds the window's views once the window is there.
    zx::AccessibilityBus accessibility("ZephyrixClock");
    accessibility.setPlacement([&host] {
        auto placement = host.desktopPlacement();
        return zx::AccessibleObjects::Placement { placement.origin, placement.scale };
    });
    accessibility.start();
    // The side menu's first opening is to answer its click as soon as later
    // ones do: what the panel draws is made once the window has settled.
    zx::postReplyAfter(zx::kUnowned, kSideMenuPrepareDelay, [&host, &delegate] {
        auto* root = delegate.rootContainer();
        if (auto* menu = root ? dynamic_cast<SlidingRightVC*>(root->underRightViewController()) : nullptr)
            menu->prepareAhead(host.desktopPlacement().scale);
    });
    int status = host.run();
    application.dispatchWillTerminate();
    return status;
}

// The application made and launched, and what the start asked for done.
std::shared_ptr<ZephyrixClockAppDelegate> launchApplication(const Arguments& arguments, bool headless)
{
    cfgService::sharedCfgService()->loadPrefs();
    // A save (a page move keeps the place shown) must not hold up the next frame.
    cfgService::sharedCfgService()->setSavesInBackground(true);
    bool firstRun = !zx::FileUtil::exists(cfgService::sharedCfgService()->prefsFilePath());
    auto& application = zx::Application::shared();
    // A picture written to a file is no use of the application: it counts no
    // launch towards the rating prompt, and so no prompt can cover the picture.
    ZephyrixClockAppDelegate::Services services;
    if (headless)
        services.countLaunch = [] {};
    auto delegate = std::make_shared<ZephyrixClockAppDelegate>(std::move(services));
    application.setDelegate(delegate);
    zx::LaunchOptions launchOptions;
    if (arguments.action) {
        zx::ShortcutItem item;
        item.type = *arguments.action;
        launchOptions[zx::LaunchOptionKey::kShortcutItem] = item;
    }
    application.dispatchDidFinishLaunching(launchOptions);
    showSamplePlaceOnFirstRun(*delegate, firstRun);
    tellLoadNotice(*delegate, headless);
    // The clock's animated icons run only while the application is active.
    application.dispatchDidBecomeActive();
    if (arguments.url)
        application.dispatchOpenURL(*arguments.url);
    if (arguments.settings)
        delegate->showSettingsScreen(*arguments.settings);
    performStartRequests(*delegate, arguments);
    return delegate;
}

int runLaunchedWindow(ZephyrixClockAppDelegate& delegate)
{
    // Memory the system runs short of releases the pages not shown.
    zx::MemoryPressureMonitor memoryPressure(
        [] { zx::RunLoop::main().post([] { zx::Application::shared().dispatchDidReceiveMemoryWarning(); }); });
    memoryPressure.start();
    return runWindow(zx::Application::shared(), delegate);
}

// Started by the bus for the search: the window and the application wait
// until a request asks for them.
int runSearchService(const Arguments& arguments)
{
    zx::BusApplication bus(ApplicationBusService::kApplicationId);
    std::shared_ptr<ZephyrixClockAppDelegate> delegate;
    // The display is opened before the application is made: a request for
    // the window that cannot have one is refused, so its caller hears why,
    // and the service goes on answering the search.
    SearchService service(ApplicationBusService::routesToApplicationDelegate(), [&](std::string* why) {
        if (!zx::SdlHost::openDisplay(why))
            return false;
        delegate = launchApplication(arguments, false);
        return true;
    });
    switch (service.registerOn(bus)) {
    case zx::BusApplication::Registration::Owner:
        break;
    case zx::BusApplication::Registration::Elsewhere:
        // The running instance answers the search itself.
        return 0;
    case zx::BusApplication::Registration::NoBus:
        std::fprintf(stderr, "zephyrixclock: --gapplication-service needs the session bus\n");
        return 1;
    }
    if (!service.waitForWindow(SearchService::idleSecondsFromEnvironment()))
        return 0;
    // From here on the running instance, as a start with the window would be.
    return runLaunchedWindow(*delegate);
}

// The program after its wiring: --print, --png, the search service or the window.
int run(const Arguments& arguments)
{
    if (arguments.print) {
        // A follow-me location waits a few seconds at most for the desktop's position.
        auto position = [] { return waitForDesktopPosition(4.0); };
        // A location without a forecast fails the printout, whatever the
        // others showed: a script reading it must not take a gap for a forecast.
        auto printed = ForecastSummary::print(stdout, arguments.hours, position);
        return printed.shown > 0 && printed.missing == 0 ? 0 : 1;
    }
    if (arguments.service)
        return runSearchService(arguments);
    bool headless = !arguments.png.empty();
    if (!headless && !zx::SdlHost::isDisplayAvailable()) {
        std::fprintf(stderr,
            "zephyrixclock: no display found (DISPLAY or WAYLAND_DISPLAY). Without one, --png FILE draws the main "
            "screen into a picture and --print prints the forecasts as text.\n");
        return 1;
    }
    // Before the bus name: a start that cannot show its window
    // must not become the instance every later start hands over to.
    std::string displayFailure;
    if (!headless && !zx::SdlHost::openDisplay(&displayFailure)) {
        std::fprintf(stderr, "zephyrixclock: %s\n", displayFailure.c_str());
        return 1;
    }
    zx::BusApplication bus(ApplicationBusService::kApplicationId);
    if (!headless) {
        if (auto status = RunningInstance::become(bus, arguments))
            return *status;
    }
    auto delegate = launchApplication(arguments, headless);
    if (headless)
        return renderPNG(*delegate, arguments);
    return runLaunchedWindow(*delegate);
}

} // namespace

int main(int argc, char** argv)
{
    zx::ProcessSetup::prepare();
    if (auto answered = options().answerStandard(argc, argv))
        return *answered;
    // Before any thread starts: it goes into the environment.
    zx::SdlHost::setApplicationId(ApplicationBusService::kApplicationId);
    auto arguments = parse(argc, argv);
    if (!arguments)
        return 2;
    if (arguments->service)
        zx::ProcessSetup::startWithMallocSlices(argv);
    // The window shows the device's screen at the desktop's scale.
    zx::sizePictureMemoryFor(zx::Screen::mainScreen().bounds().size, zx::DesktopScale::current());
    zx::AppContext context;
    ZephyrixClockWiring::install(context);
    // Current until every worker has ended below.
    zx::AppContext::Scope appContext(std::move(context));
    int status = run(*arguments);
    // Settings saves are written on a worker: whatever way the run ended,
    // every one made is on disk before the program goes.
    cfgService::sharedCfgService()->flushSaves();
    // Every worker ends before the static objects go: requests in flight are
    // cancelled, and what cannot be interrupted is waited for.
    zx::WorkerGroup::stopAll(kWorkersEndSeconds);
    return status;
}
