/*
 * Runs the application's life around one main weather screen: it builds the window at launch,
 * moves position updates, timers and reloads between foreground and background, and turns
 * notifications, URLs, quick actions, search results and voice shortcuts into a mode or a location
 * on that screen. The screen is looked up through getWeatherViewController at the time of use,
 * because it can be absent or replaced. The resign, background and foreground hooks leave a state
 * and an away time behind, from which the activation hook picks its kind of reload. Slow work goes
 * through the runInBackground service and hands its result back on the main loop, where TaskEnd
 * closes the system's background task. The launch hook has to come first, since it creates the
 * window and root screen that the others use.
 */
#include "app/ZephyrixClockAppDelegate.h"

#include "app/DesktopPositionSources.h"
#include "app/SlidingRightVC.h"
#include "app/ZephyrixClockViewController.h"

#include "controls/Ratewise.h"
#include "feeds/feedInfo.h"
#include "feeds/weatherService.h"
#include "i18n/CTessalyLanguage.h"
#include "settings-kit/PreferencesScreen.h"
#include "settings-kit/SettingsListCells.h"
#include "settings-kit/SettingsScreenRegistry.h"
#include "settings/cfgFileManager.h"
#include "settings/cfgService.h"
#include "settings/eclColorScheme.h"

#include "platform/base/Clock.h"
#include "platform/base/Date.h"
#include "platform/base/DateFormatter.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/DownloadCache.h"
#include "platform/net/Reachability.h"
#include "platform/runtime/PostTask.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/Thread.h"
#include "platform/runtime/Timer.h"
#include "platform/services/GooglePlusClient.h"
#include "platform/services/UserNotificationCenter.h"
#include "platform/services/VoiceShortcutCenter.h"
#include "platform/services/WatchSession.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "platform/views/View.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <sstream>
#include <strings.h>
#include <thread>

namespace {

// Start modes and main-screen modes of the routes.
constexpr int kModeClock = 0;
constexpr int kModeDays = 1;
constexpr int kModeRadar = 3;
constexpr int kDetailPage = 1;
// Colour-theme slots.
constexpr int kDaySlot = 2;
constexpr int kNightSlot = 4;
// Seconds away after which a return counts as a launch and reloads fully.
constexpr double kLongAbsence = 300.0;
// The disk-cache janitor's map-layer image cache: entries older than six hours go, about 200 a call.
constexpr double kMapCacheAge = 21600;
constexpr int kMapCacheRemovalsPerCall = 200;
// A step of the application's hooks that failed: the hook goes on without it.
void logFailure(const char* what, const std::string& detail)
{
    zx::logError("%s: %@", what, detail);
}

std::string lowerCased(std::string text)
{
    // The lambda takes an unsigned char because std::tolower is undefined for negative values,
    // which bytes above 127 would be where char is signed.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// Reads an entry as text whether it was sent as a string or as an integer, so 42 and "42" both
// give "42". A missing key and a value of another kind both give nullopt, and callers cannot tell
// the two apart.
std::optional<std::string> textEntry(const zx::PlistDict& dict, const std::string& key)
{
    auto found = dict.find(key);
    if (found == dict.end())
        return std::nullopt;
    if (found->second.isString())
        return found->second.asString();
    if (found->second.isInteger())
        return std::to_string(found->second.asInteger());
    return std::nullopt;
}

bool hasEntry(const zx::PlistDict& dict, const std::string& key)
{
    return dict.find(key) != dict.end();
}

zx::BackgroundFetchResult fetchResultOf(int reloadResult)
{
    switch (reloadResult) {
    case ZephyrixClockAppDelegate::kReloadNewFeed:
        return zx::BackgroundFetchResult::NewData;
    case ZephyrixClockAppDelegate::kReloadNothingNew:
        return zx::BackgroundFetchResult::NoData;
    // Takes kReloadFailed and also a value unknown here, so an unexpected result is told to the
    // system as a failure.
    default:
        return zx::BackgroundFetchResult::Failed;
    }
}

// What a route, quick action or voice shortcut does: the start mode (and page)
// it stores, the main screen's mode, and the title of the shown location it
// selects, if any.
struct ModeRoute {
    // How the key is compared depends on the table: anywhere in the URL for kURLRoutes, the exact
    // type for kQuickActions, and the intent class or the activity type for kActivities.
    const char* key;
    int startMode;
    // Without a value the stored detail page stays as it was, because switchMode then does not
    // touch it.
    std::optional<int> startDetail;
    int mode;
    std::optional<int> subMode;
    // Null for a route that only changes the mode; otherwise handed to selectShownLocation once
    // the mode has been switched.
    const char* selectTitle;
};

constexpr ModeRoute kClockRoute { "", kModeClock, std::nullopt, kModeClock, std::nullopt, nullptr };
constexpr ModeRoute kDaysRoute { "", kModeDays, kDetailPage, kModeDays, kDetailPage, nullptr };

// Searched from the top, and the first key found anywhere in the URL wins, so a new key that
// contains an older one must stand before it.
const ModeRoute kURLRoutes[] = {
    { "clockwidget", kModeClock, std::nullopt, kModeClock, std::nullopt, nullptr },
    { "daywidget", kModeDays, kDetailPage, kModeDays, kDetailPage, nullptr },
    { "nowwidget", kModeDays, kDetailPage, kModeDays, kDetailPage, nullptr },
};

const ModeRoute kQuickActions[] = {
    { "com.tessaly.ZephyrixClock.hour", kModeClock, std::nullopt, kModeClock, std::nullopt, nullptr },
    { "com.tessaly.ZephyrixClock.day", kModeDays, kDetailPage, kModeDays, kDetailPage, nullptr },
    { "com.tessaly.ZephyrixClock.map", kModeRadar, std::nullopt, kModeRadar, std::nullopt, nullptr },
    { "com.tessaly.ZephyrixClock.alert", kModeDays, std::nullopt, kModeDays, std::nullopt, "alert" },
};

// Voice shortcuts, by intent class or activity type.
const ModeRoute kActivities[] = {
    { "NowIntent", kModeDays, kDetailPage, kModeDays, kDetailPage, nullptr },
    { "HoursIntent", kModeClock, std::nullopt, kModeClock, std::nullopt, nullptr },
    { "DaysIntent", kModeDays, kDetailPage, kModeDays, kDetailPage, nullptr },
    { "MapsIntent", kModeRadar, std::nullopt, kModeRadar, std::nullopt, nullptr },
    { "AlertsIntent", kModeDays, std::nullopt, kModeDays, std::nullopt, "alert" },
    { "QuakesIntent", kModeDays, std::nullopt, kModeDays, std::nullopt, "QuakesIntent" },
    { "AirIntent", kModeDays, std::nullopt, kModeDays, std::nullopt, "AirIntent" },
    { "BuoyIntent", kModeDays, std::nullopt, kModeDays, std::nullopt, "BuoyIntent" },
    { "TideIntent", kModeDays, std::nullopt, kModeDays, std::nullopt, "TideIntent" },
};

// The intents recognised by their class; the other activities by type only.
bool isIntentClass(const std::string& name)
{
    // The quake, air, buoy and tide entries of kActivities are left out, so they match by activity
    // type and not by class name.
    return name == "NowIntent" || name == "HoursIntent" || name == "DaysIntent" || name == "MapsIntent"
        || name == "AlertsIntent";
}

} // namespace

// One background task, ended exactly once by whichever of its end paths comes first.
struct ZephyrixClockAppDelegate::TaskEnd {
    zx::BackgroundTaskIdentifier task { zx::kInvalidBackgroundTask };
    // A plain bool without a lock, which is why the workers below post their call of end() to the
    // main loop instead of making it themselves.
    bool ended { false };
    std::function<void(int)> onEnd; // the fetch's answer to the system

    // The first caller's result is the one that counts. In a fetch, for example, a reload that
    // finishes after the time limit still calls end(), but its result is dropped because the limit
    // has already answered with a failure.
    void end(int result)
    {
        if (ended)
            return;
        // Set before the two calls below, so that an end() reached from within them returns at
        // once.
        ended = true;
        zx::Application::shared().endBackgroundTask(task);
        if (onEnd)
            onEnd(result);
    }
};

// Runs the step immediately and logs whatever it throws instead of passing it on. The rest of the
// failed step is skipped, but the code after the guarded call still runs; several hooks count on
// that to end a task or answer a completion.
template<typename Step> void ZephyrixClockAppDelegate::guarded(const char* what, Step&& step)
{
    try {
        step();
    } catch (const std::exception& failure) {
        logFailure(what, failure.what());
    } catch (...) {
        logFailure(what, "unknown failure");
    }
}

ZephyrixClockAppDelegate::ZephyrixClockAppDelegate()
    : ZephyrixClockAppDelegate(Services {})
{ }

ZephyrixClockAppDelegate::ZephyrixClockAppDelegate(Services services)
    : m_services(std::move(services))
{
    fillDefaultServices();
}

ZephyrixClockAppDelegate::~ZephyrixClockAppDelegate()
{
    if (m_launchCountTimer)
        m_launchCountTimer->invalidate();
    // Zero means that no sound is loaded. Termination sets the field back to zero after disposing
    // of the sound, so it is not disposed of a second time here.
    if (m_notificationSound)
        zx::SystemSound::dispose(m_notificationSound);
    if (m_services.reachability)
        m_services.reachability->stopNotifier();
}

// Fills only the empty slots, so a caller can replace one service and keep the defaults for the
// rest. makeMainScreen and backgroundReload are not filled in here: an empty one is allowed, and
// the places that use them choose the built-in way themselves.
void ZephyrixClockAppDelegate::fillDefaultServices()
{
    auto& s = m_services;
    if (!s.settings)
        s.settings = cfgService::sharedCfgService();
    // The getter and the monitor come as a pair from one call, so both are made even when just one
    // is missing, and the one the caller supplied is kept.
    if (!s.positionGetter || !s.backgroundMonitor) {
        // The sources live as long as the delegate that owns them.
        auto desktop = DesktopPositionSources::make({
            [this](const zx::Location& location) { newPhysicalLocation(location); },
            [this](const zx::LocationError& error) { gpsError(error); },
            [this](const std::optional<zx::Placemark>& placemark) { reverseGeocoderEvent(placemark); },
        });
        if (!s.positionGetter)
            s.positionGetter = desktop.getter;
        if (!s.backgroundMonitor)
            s.backgroundMonitor = desktop.monitor;
    }
    if (!s.countLaunch)
        s.countLaunch = [] { Ratewise::appLaunched(true); };
    if (!s.reachability)
        s.reachability = zx::Reachability::forInternetConnection();
    if (!s.watchSession)
        s.watchSession = zx::WatchSession::defaultSession();
    if (!s.notificationCenter)
        s.notificationCenter = &zx::UserNotificationCenter::current();
    if (!s.runInBackground)
        s.runInBackground = [](std::function<void()> work) { zx::postTask(zx::kUnowned, std::move(work)); };
}

// ---- Launch and root screen

bool ZephyrixClockAppDelegate::applicationDidFinishLaunchingWithOptions(
    zx::Application& application, const zx::LaunchOptions& options)
{
    auto& cfg = *m_services.settings;
    // The activation hook reloads only from kResignedActive, so the first activation after a
    // launch starts the position updates but asks for no reload.
    m_easState_ = kLaunched;
    m_enteredBackground.reset();
    m_tsBackgroundInterval = 0;
    m_lastFetchCall = 0;
    m_lastFetchReloadCall = 0;

    // A relaunch for a location event restarts the background monitor only.
    m_services.backgroundMonitor->setAfterResume(false);
    bool locationLaunch = false;
    if (application.backgroundRefreshStatus() == zx::BackgroundRefreshStatus::Available) {
        if (options.count(zx::LaunchOptionKey::kLocation)) {
            locationLaunch = true;
            // The flag is set before monitoring starts, so the monitor already knows that it was
            // woken by a location event; the next activation clears it again.
            m_services.backgroundMonitor->setAfterResume(true);
            m_services.backgroundMonitor->startMonitoringLocation();
        }
    } else {
        zx::logInfo("background refresh is not available");
    }

    // Comes before installRootScreen, which reads the colour scheme for the root view's
    // background, so first-run defaults are already stored by then.
    applyFirstRunThemeDefaults();
    m_window = zx::Window::create(zx::Screen::mainScreen().bounds());
    // A quiet launch is one that is not counted. It starts out true when the system opened the
    // application for a location event or in the background, and the notification and quick-action
    // steps below can still change it before the count timer is set.
    m_quietLaunch = locationLaunch || application.applicationState() == zx::ApplicationState::Background;
    configureSocialClients(application, options);
    installRootScreen();
    m_colorSchemeObserver
        = std::make_unique<NamedObserver>(kColorSchemeChanged, nullptr, [this] { guiRestartEvent(); });

    m_lastKnownLocation.reset();
    // A negative index means there is no current-position entry, and then position updates are not
    // started. The background and activation hooks and requestLocationUpdate make the same test.
    if (cfg.getCurrentLocationIndex() >= 0)
        m_services.positionGetter->startUpdates();
    registerForNotifications();
    application.setMinimumBackgroundFetchInterval(zx::kBackgroundFetchIntervalMinimum);
    if (m_services.watchSession->isSupported()) {
        m_services.watchSession->setDelegate(this);
        m_services.watchSession->activateSession();
    }
    // Needs the root screen from installRootScreen. The remote location is cleared here and not
    // later, because the notification payload handled further down may set a new one that must
    // survive.
    if (auto* screen = getWeatherViewController()) {
        screen->setRemoteLocation(std::nullopt);
        screen->setM_ILocationDelegate(this);
    }
    startReachability();
    m_window->setBackgroundColor(zx::Color::black());
    m_window->makeKeyAndVisible();

    if (auto payload = options.find(zx::LaunchOptionKey::kRemoteNotification); payload != options.end()) {
        // The pointer form of any_cast gives null for a value of another type, so an unexpected
        // payload is passed over. A payload that selects no location leaves the launch as it was.
        if (auto* dict = std::any_cast<zx::PlistDict>(&payload->second); dict && selectLocationFromPayload(*dict))
            m_quietLaunch = true;
    }
    if (auto item = options.find(zx::LaunchOptionKey::kShortcutItem); item != options.end()) {
        bool before = m_quietLaunch;
        try {
            // The handler's answer replaces the flag: a recognised action makes the launch quiet,
            // and one that is not recognised lets it be counted.
            if (auto* shortcut = std::any_cast<zx::ShortcutItem>(&item->second))
                m_quietLaunch = handleShortCutItem(*shortcut);
        } catch (const std::exception& failure) {
            m_quietLaunch = before;
            logFailure("quick action at launch", failure.what());
        }
    }
    m_services.runInBackground([] { cfgService::setupSpotlight(); });
    m_services.runInBackground([] { cfgService::setupQuickactions(); });
    zx::VoiceShortcutCenter::requestSiriAuthorization(
        [](zx::SiriAuthorizationStatus status) { zx::logDebug("voice shortcuts authorisation %d", int(status)); });
    if (!m_quietLaunch) {
        // The timer must not keep the delegate alive, hence the weak pointer. weak_from_this only
        // works while a shared_ptr owns the delegate; otherwise lock() gives null and the launch
        // is not counted.
        std::weak_ptr<ZephyrixClockAppDelegate> weak = weak_from_this();
        m_launchCountTimer = zx::Timer::scheduled(1.0, false, [weak] {
            if (auto self = weak.lock())
                self->appLaunched();
        });
    }
    return true;
}

void ZephyrixClockAppDelegate::applyFirstRunThemeDefaults()
{
    auto& cfg = *m_services.settings;
    // Settings with a count of one or more are left alone, so the defaults do not overwrite what a
    // user has already set up.
    if (cfg.count() >= 1)
        return;
    cfg.setThemeNightMode(1);
    // The value -1 marks a slot without a theme. One filled slot is enough to keep both as they
    // are, although the night mode above has been set by then; with both at -1, slot 4 gets 4 and
    // slot 2 gets 2.
    if (cfg.getColorThemeForTime(kDaySlot) != -1 || cfg.getColorThemeForTime(kNightSlot) != -1)
        return;
    cfg.setTimeForColorTheme(kNightSlot, 4);
    cfg.setTimeForColorTheme(kDaySlot, 2);
}

// Builds one of two shapes. With the right panel, a SlidingRootVC is the root and owns the main
// screen, and m_viewController is not set; without it, the main screen is itself the root and is
// held in both m_viewController and m_root. rootContainer and getWeatherViewController tell the
// two apart later.
void ZephyrixClockAppDelegate::installRootScreen()
{
    auto& cfg = *m_services.settings;
    if (cfgService::prefersRightPanel()) {
        // An empty factory may be passed on, because the container then makes a
        // ZephyrixClockViewController by itself.
        m_root = std::make_shared<SlidingRootVC>(m_services.makeMainScreen);
    } else {
        m_viewController
            = m_services.makeMainScreen ? m_services.makeMainScreen() : std::make_shared<ZephyrixClockViewController>();
        m_root = m_viewController;
    }
    m_window->setRootViewController(m_root);
    m_root->view()->setBackgroundColor(cfg.getColorScheme() != eclDark ? zx::Color::white() : zx::Color::black());
}

void ZephyrixClockAppDelegate::configureSocialClients(zx::Application&, const zx::LaunchOptions&)
{
    zx::GooglePlusClient::shared().setClientID(m_services.settings->nonEmptyText(Setting::SignInClientIdentifier));
}

void ZephyrixClockAppDelegate::startReachability()
{
    std::weak_ptr<ZephyrixClockAppDelegate> weak = weak_from_this();
    m_services.reachability->startNotifier([weak](zx::Reachability& reachability) {
        if (auto self = weak.lock())
            self->reachabilityChanged(reachability);
    });
    // Stores the present state at once, so that the connection type is known without waiting for
    // the first change to be notified.
    cfgService::setConnectionType(static_cast<int>(m_services.reachability->currentFlags()));
}

void ZephyrixClockAppDelegate::reachabilityChanged(zx::Reachability& reachability)
{
    // Notices from any reachability object other than the delegate's own must not overwrite the
    // stored connection type.
    if (&reachability != m_services.reachability.get())
        return;
    cfgService::setConnectionType(static_cast<int>(reachability.currentFlags()));
}

// Null when the main screen is itself the root or no root has been installed yet, so callers use
// it to ask which of the two shapes is in place.
SlidingRootVC* ZephyrixClockAppDelegate::rootContainer() const
{
    return dynamic_cast<SlidingRootVC*>(m_root.get());
}

// Reaches the menu through the container's right panel. Nothing happens when there is no
// container, when it has no main screen, or when the panel holds something other than a
// SlidingRightVC.
void ZephyrixClockAppDelegate::showPostToigViewController()
{
    auto* root = rootContainer();
    if (!root || !root->m_pQuorvadialVC())
        return;
    if (auto* menu = dynamic_cast<SlidingRightVC*>(root->underRightViewController()))
        menu->share(ISharingCommands::kInstagramPublish);
}

// May return nullptr, and callers must test for it: with the side panel the main screen counts
// only while it is on top, so a screen opened from the menu hides it from the hooks here. Do not
// keep the pointer across a return to the main loop, because a colour-scheme change replaces the
// screen. When the setting asks for the panel but the root is no container, m_viewController is
// the fallback.
ZephyrixClockViewController* ZephyrixClockAppDelegate::getWeatherViewController() const
{
    if (cfgService::prefersRightPanel()) {
        if (auto* root = rootContainer())
            return root->topMainScreen();
    }
    return m_viewController.get();
}

void ZephyrixClockAppDelegate::observeValueForKeyPathEx(
    const std::string& keyPath, const void* object, const zx::PlistDict& change, const std::string& context)
{
    if (auto* screen = getWeatherViewController())
        screen->observeValueForKeyPathEx(keyPath, object, change, context);
}

void ZephyrixClockAppDelegate::guiRestartEvent()
{
    restartRootViewController();
}

// Reloads the settings first, so that the colours used below are the new ones. The old screen is
// then told to free memory and hidden while it can still be reached. A container replaces its own
// main screen; without one, a new main screen is made here and becomes the window's root.
void ZephyrixClockAppDelegate::restartRootViewController()
{
    auto& cfg = *m_services.settings;
    cfg.loadPrefs();
    if (m_window)
        m_window->setBackgroundColor(cfg.getColorScheme() != eclDark ? zx::Color::white() : zx::Color::black());
    if (auto* screen = getWeatherViewController()) {
        screen->releaseMemory(3);
        screen->view()->setHidden(true);
    }
    if (auto* root = rootContainer()) {
        root->restartTopViewController();
        return;
    }
    m_viewController
        = m_services.makeMainScreen ? m_services.makeMainScreen() : std::make_shared<ZephyrixClockViewController>();
    // Both pointers have to move together, because the root view and the main screen are the same
    // object in this shape.
    m_root = m_viewController;
    if (m_window)
        m_window->setRootViewController(m_root);
}

// Called one second after a launch that is not quiet, and again when the user comes back after
// kLongAbsence or more.
void ZephyrixClockAppDelegate::appLaunched()
{
    m_services.countLaunch();
}

// ---- Life cycle

void ZephyrixClockAppDelegate::applicationWillResignActive(zx::Application&)
{
    m_easState_ = kResignedActive;
    // Clears the away time, so that losing and regaining the focus without entering the background
    // counts as zero seconds away.
    m_tsBackgroundInterval = 0;
    m_enteredBackground.reset();
}

void ZephyrixClockAppDelegate::applicationDidEnterBackground(zx::Application& application)
{
    guarded("entering the background", [&] {
        auto& cfg = *m_services.settings;
        if (auto* screen = getWeatherViewController()) {
            screen->stopLocationUpdateTimer();
            screen->stopReloadTimer();
        }
        // The two position sources take turns: the getter stops here and the monitor goes on in
        // the background. Activation starts the getter again.
        if (cfg.getCurrentLocationIndex() >= 0) {
            m_services.positionGetter->stopUpdates();
            m_services.backgroundMonitor->restartMonitoringLocation();
        }
        m_tsBackgroundInterval = 0;
        // Read by applicationWillEnterForeground to work out how long the application was away.
        m_enteredBackground = zx::Clock::timeNow();
        if (auto* screen = getWeatherViewController())
            screen->releaseMemory(2);
        checkAndClearCache(false);
        if (auto* screen = getWeatherViewController())
            screen->stopTimer(true);
    });
    // Let the disk-cache janitor run one pass inside a background task.
    auto task = std::make_shared<TaskEnd>();
    // The handler ends the task when the system's time runs out, and the janitor's own end later
    // finds it already ended. This stands outside the guarded block, so the cache pass runs even
    // if one of the steps above has thrown.
    task->task = application.beginBackgroundTask("cache janitor", [task] { task->end(kReloadNothingNew); });
    m_services.runInBackground([task] {
        auto janitor = cfgService::sharedFileManager();
        janitor->start();
        // At the program's end the janitor's run may never start: stop waiting then.
        while (janitor->isActive() && zx::Thread::sleep(0.01)) { }
        // The worker polls the janitor every hundredth of a second and only then posts the end, so
        // the task stays open for as long as the pass is active.
        zx::RunLoop::main().post([task] { task->end(kReloadNothingNew); });
    });
}

void ZephyrixClockAppDelegate::applicationWillEnterForeground(zx::Application&)
{
    // Without a recorded entry into the background the interval is 0, which the activation hook
    // treats as a short absence.
    m_tsBackgroundInterval = m_enteredBackground ? zx::Clock::timeNow() - *m_enteredBackground : 0;
    if (auto* screen = getWeatherViewController()) {
        screen->stopTimer(false);
        screen->onThemeTimer();
    }
}

void ZephyrixClockAppDelegate::applicationDidBecomeActive(zx::Application&)
{
    guarded("becoming active", [&] {
        auto& cfg = *m_services.settings;
        if (cfg.getCurrentLocationIndex() >= 0) {
            m_services.positionGetter->startUpdates();
            // Takes back the mark that a relaunch for a location event set, since the user is now
            // in the application.
            m_services.backgroundMonitor->setAfterResume(false);
            m_services.backgroundMonitor->startMonitoringLocation();
        }
        // Passes only after a resignation, so the reload below happens once for each return and
        // not on the first activation after launch.
        if (m_easState_ != kResignedActive)
            return;
        m_easState_ = kActiveAgain;
        double away = m_tsBackgroundInterval;
        if (away >= kLongAbsence)
            appLaunched();
        if (cfg.hasFollowByLocations())
            requestLocationUpdate();
        auto* screen = getWeatherViewController();
        if (!screen)
            return;
        screen->didBecomeActive();
        double sinceFetchReload = zx::Clock::timeNow() - m_lastFetchReloadCall;
        // True when a background fetch has refreshed the screen within the user's own update
        // interval. With an interval of 1800 seconds, a fetch reload 600 seconds ago counts as
        // recent and one 2000 seconds ago does not.
        bool fetchedLately = sinceFetchReload < cfgService::update2Seconds(cfg.getUpdate());
        // After 400 seconds away with a recent fetch the lighter tapReloadEx is used, as it is for
        // 100 seconds away; after 400 seconds without one, tapReload runs. The launch was counted
        // above in both long cases.
        if (away < kLongAbsence || fetchedLately)
            screen->tapReloadEx(ReloadSender::Application, true);
        else
            screen->tapReload(ReloadSender::Application);
    });
}

void ZephyrixClockAppDelegate::applicationDidReceiveMemoryWarning(zx::Application&)
{
    // The argument depends on the occasion: 1 for a memory warning, 2 on entering the background
    // and 3 just before the screen is replaced.
    if (auto* screen = getWeatherViewController())
        screen->releaseMemory(1);
}

void ZephyrixClockAppDelegate::applicationWillTerminate(zx::Application&)
{
    guarded("terminating", [&] {
        m_colorSchemeObserver.reset();
        if (m_notificationSound)
            zx::SystemSound::dispose(m_notificationSound);
        // Zero tells the destructor, which makes the same test, that there is nothing left to
        // dispose of.
        m_notificationSound = 0;
        checkAndClearCache(true);
        // A desktop program ends when its window closes: what the user changed
        // since the last save must not be lost with it.
        m_services.settings->savePrefs();
        // Saves are written on a worker: every one made lands before the end.
        m_services.settings->flushSaves();
    });
}

void ZephyrixClockAppDelegate::checkAndClearCache(bool)
{
    auto cache = zx::DownloadCache::sharedCache();
    if (!cache)
        return;
    // The age is set before the removal, which goes by it. Without a shared cache the method has
    // already returned.
    cache->setInvalidationAge(kMapCacheAge);
    // The limit keeps a single call short, so a large backlog goes over several of them: some 500
    // expired entries need about three.
    cache->removeAllExpired(kMapCacheRemovalsPerCall);
}

// ---- Background fetch and positions

void ZephyrixClockAppDelegate::applicationPerformFetch(zx::Application& application, FetchCompletion completion)
{
    m_lastFetchCall = zx::Clock::timeNow();
    auto task = std::make_shared<TaskEnd>();
    // The system hears what the fetch brought, once: the result of the
    // reload, or a failure when the time ran out first.
    task->onEnd = [completion](int result) {
        if (completion)
            completion(fetchResultOf(result));
    };
    // Goes through the main loop, so that running out of time and finishing the reload are handled
    // one after the other on the same thread.
    task->task = application.beginBackgroundTask(
        "background fetch", [task] { zx::RunLoop::main().post([task] { task->end(kReloadFailed); }); });
    // This call cannot be withdrawn, so it also fires after a fetch that ended in time; end() then
    // returns without doing anything.
    zx::RunLoop::main().postAfter(kFetchTimeLimit, [task] { task->end(kReloadFailed); });

    auto& cfg = *m_services.settings;
    // Read here, before the worker starts. With no location the guid stays empty, the reload gives
    // kReloadNothingNew, and the system is told that there was no new data.
    Text guid;
    if (auto location = cfg.getLocation(cfg.getCityPosition()))
        guid = location->m_pGUID();
    std::weak_ptr<ZephyrixClockAppDelegate> weak = weak_from_this();
    m_services.runInBackground([weak, task, guid] {
        // The worker owns the delegate only while the reload runs. If the delegate has gone by
        // then the result is a failure, and the task is still ended.
        auto self = weak.lock();
        int result = self ? self->startBackReloadDataWithOptions(0, kServiceModeFetch, guid) : kReloadFailed;
        zx::RunLoop::main().post([weak, task, result] {
            // The screen's reload is started before the task ends, because the system may suspend
            // the application once no background task is open.
            if (result == kReloadNewFeed) {
                if (auto self = weak.lock())
                    self->reloadFetchData();
            }
            task->end(result);
        });
    });
}

// Exceptions do not leave this method but turn into kReloadFailed. The workers that call it rely
// on this to reach the code that ends their task and, for follow-me reloads, passes on the turn. A
// missing guid is no failure, just nothing new.
int ZephyrixClockAppDelegate::startBackReloadDataWithOptions(int, int serviceMode, const Text& locationGUID)
{
    if (!locationGUID)
        return kReloadNothingNew;
    try {
        // A reload supplied with the services takes the place of the built-in one and gets the
        // same protection against exceptions.
        if (m_services.backgroundReload)
            return m_services.backgroundReload(*locationGUID, serviceMode);
        return backgroundReload(*locationGUID, serviceMode);
    } catch (const std::exception& failure) {
        logFailure("background reload", failure.what());
    } catch (...) {
        logFailure("background reload", "unknown failure");
    }
    return kReloadFailed;
}

// Asks the stored feed first and downloads only if that is not good enough. The result tells three
// things apart: a feed worth showing, nothing new, and a download that brought only an outdated
// feed.
int ZephyrixClockAppDelegate::backgroundReload(const std::string& guid, int serviceMode)
{
    auto& cfg = *m_services.settings;
    int update = cfg.getUpdate();
    weatherService service;
    service.setM_ewsmMode(static_cast<uint32_t>(serviceMode));
    service.setFeedDisableOptions(static_cast<uint32_t>(cfg.getFeedDisableOptions()));
    bool fresh = false;
    // Stays true unless a stored feed with a time is found, so a location never loaded before
    // counts as having none.
    bool noStoredTime = true;
    if (service.checkLocation(guid) == 1) {
        if (auto stored = service.requestService(guid, weatherService::kOptionStoredIndexOnly, update)) {
            noStoredTime = !stored->getFeedTime();
            // Fresh needs both: the stored feed has not expired and the lowest bit of its load
            // result is clear. A feed with that bit set is downloaded again even within its time.
            fresh = !stored->isFeedExpired() && (stored->m_FeedLoadResult() & 1) == 0;
        }
    }
    // Without a connection the feed is treated as fresh, which skips a download that could not
    // work; the result is then kReloadNothingNew and not a failure.
    if (!m_services.reachability->isReachable())
        fresh = true;
    int result = kReloadNothingNew;
    if (!fresh) {
        if (auto downloaded = service.requestService(guid, weatherService::kOptionDownload, update)) {
            bool hasTime = downloaded->getFeedTime().has_value();
            // With a stored time, a download without one is ignored and stays kReloadNothingNew,
            // while one that has a time but is already expired gives kReloadFailed. With no stored
            // time, whatever was downloaded counts as new. An update setting of 0 turns the expiry
            // test off.
            if (hasTime || noStoredTime)
                result = (!noStoredTime && update != 0 && downloaded->isFeedExpired()) ? kReloadFailed : kReloadNewFeed;
        }
    }
    // The service's error is only logged; the result worked out above is returned unchanged.
    if (int error = service.getLastErrorCode(); error != 0) {
        zx::logWarning(error == weatherService::WSERR_NOLASTKNOWNLOCATION
                ? "the background reload has no last known position (%d)"
                : "the background reload failed with service error %d",
            error);
    }
    return result;
}

void ZephyrixClockAppDelegate::reloadFetchData()
{
    auto* screen = getWeatherViewController();
    if (!screen)
        return;
    // The time that applicationDidBecomeActive compares with the update interval. It is set only
    // when there is a screen to reload, so a fetch without one does not make the next return a
    // light reload.
    m_lastFetchReloadCall = zx::Clock::timeNow();
    screen->tapReload(ReloadSender::Application);
}

void ZephyrixClockAppDelegate::reloadDataBackForFollowMeLocation()
{
    auto task = std::make_shared<TaskEnd>();
    task->task = zx::Application::shared().beginBackgroundTask(
        "follow-me reload", [task] { zx::RunLoop::main().post([task] { task->end(kReloadNothingNew); }); });
    // Which location is read here, on the main thread; the download runs on
    // a worker (it may wait for four domains to time out), and follow-me
    // reloads run one at a time in the order they were asked for, so an
    // older position's feed never lands after a newer one's.
    auto& cfg = *m_services.settings;
    int index = cfg.getCurrentLocationIndex();
    auto location = cfg.hasFollowByLocations() ? cfg.getLocation(index) : nullptr;
    // With nothing to follow the task must still be ended, or it would stay open until the
    // system's time ran out.
    if (!location || !location->m_pGUID()) {
        zx::RunLoop::main().post([task] { task->end(kReloadNothingNew); });
        return;
    }
    std::string guid = *location->m_pGUID();
    auto turns = m_followMeReloads;
    // Taken here and not in the worker, so the tickets follow the order of the calls whichever
    // worker happens to start first.
    unsigned long ticket = turns->take();
    std::weak_ptr<ZephyrixClockAppDelegate> weak = weak_from_this();
    m_services.runInBackground([weak, task, guid, index, turns, ticket] {
        // Holds this worker until the reloads asked for earlier have called done(). If two
        // positions arrive close together, the second download starts only after the first has
        // finished.
        turns->wait(ticket);
        int result = kReloadFailed;
        if (auto self = weak.lock())
            result = self->startBackReloadDataWithOptions(0, kServiceModeFollowMe, guid);
        // Has to be reached even when the delegate has gone, because the next ticket's worker
        // would otherwise wait without end.
        turns->done();
        zx::RunLoop::main().post([weak, task, index, result] {
            auto self = weak.lock();
            // The user may have moved to another location during the download. The new feed is
            // then in store, but the screen is left alone because it shows something else.
            if (self && result == kReloadNewFeed && index == self->m_services.settings->getCityPosition())
                self->reloadFetchData();
            task->end(kReloadNothingNew);
        });
    });
}

void ZephyrixClockAppDelegate::newPhysicalLocation(const zx::Location& location)
{
    m_lastKnownLocation = location;
    if (auto* screen = getWeatherViewController())
        screen->newPhysicalLocation(location);
}

void ZephyrixClockAppDelegate::gpsError(const zx::LocationError& error)
{
    // An error drops the last position, so the field holds one only while the latest news from the
    // getter was good.
    m_lastKnownLocation.reset();
    if (auto* screen = getWeatherViewController())
        screen->gpsError(error);
}

void ZephyrixClockAppDelegate::reverseGeocoderEvent(const std::optional<zx::Placemark>& placemark)
{
    if (!getWeatherViewController())
        return;
    std::weak_ptr<ZephyrixClockAppDelegate> weak = weak_from_this();
    zx::RunLoop::main().post([weak, placemark] {
        if (auto self = weak.lock()) {
            // Looked up again, because the screen that was there when the call was posted may have
            // been replaced or covered since.
            if (auto* screen = self->getWeatherViewController())
                screen->reverseGeocoderEvent(placemark);
        }
    });
}

void ZephyrixClockAppDelegate::requestLocationUpdate()
{
    if (m_services.positionGetter && m_services.settings->getCurrentLocationIndex() >= 0)
        m_services.positionGetter->startUpdates();
}

// ---- Notifications

void ZephyrixClockAppDelegate::registerForNotifications()
{
    auto* center = m_services.notificationCenter;
    center->setDelegate(this);
    std::weak_ptr<ZephyrixClockAppDelegate> weak = weak_from_this();
    // The older form's notifications (the alerts re-posted in the foreground)
    // come back here, shown in the application or opened from the desktop.
    center->setLocalNotificationHandler([weak](const zx::LocalNotification& notification, bool wasActive) {
        if (auto self = weak.lock())
            self->didReceiveLocalNotification(notification, wasActive);
    });
    center->requestAuthorization(
        zx::NotificationOption::kBadge | zx::NotificationOption::kSound | zx::NotificationOption::kAlert,
        [center, weak](bool, const std::optional<std::string>& error) {
            // Only an error stops the registration. The granted flag is not looked at, so a plain
            // refusal by the user still goes on to the categories and the remote registration.
            if (error) {
                zx::logWarning("notifications were not authorised: %@", *error);
                return;
            }
            // The desktop shows the actions' titles as they are given: in the interface language.
            auto language = CTessalyLanguage::sharedLanguage();
            zx::NotificationCategory category { kAlertCategory,
                { { kAlertAcknowledgeAction, language->translateFrom("Acknowledge"),
                      zx::NotificationActionOption::kNone },
                    { kAlertDetailsAction, language->translateFrom("Details"),
                        zx::NotificationActionOption::kForeground } },
                {}, zx::NotificationCategoryOption::kCustomDismissAction };
            center->setNotificationCategories({ category });
            zx::RunLoop::main().post([center, weak] {
                center->registerForRemoteNotifications(
                    [weak](const std::optional<std::string>& token, const std::optional<std::string>& error) {
                        // Logs the error but passes the token on either way; a missing token is
                        // dropped by the method that receives it.
                        if (error)
                            zx::logInfo("remote notifications are not registered: %@", *error);
                        if (auto self = weak.lock())
                            self->didRegisterForRemoteNotificationsWithDeviceToken(token);
                    });
            });
        });
}

void ZephyrixClockAppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(
    const std::optional<std::string>& tokenText)
{
    if (!tokenText)
        return;
    std::string token;
    // Strips the brackets and blanks of a printed token, so "<0a1b 2c3d>" becomes "0a1b2c3d" and
    // compares equal however it was written.
    for (char c : *tokenText) {
        if (c != '<' && c != '>' && c != ' ')
            token += c;
    }
    auto& cfg = *m_services.settings;
    // The same token may come with each registration, so the settings are written only when it has
    // changed.
    if (cfg.getPushToken() == token)
        return;
    cfg.setPushToken(token);
    cfg.savePrefs();
}

void ZephyrixClockAppDelegate::userNotificationCenterWillPresentNotification(
    zx::UserNotificationCenter&, const zx::UserNotification&, std::function<void(unsigned options)> completion)
{
    // Answers for a notification that arrives while the application is in front, and asks for it
    // to be shown in full there too.
    completion(zx::NotificationOption::kBadge | zx::NotificationOption::kSound | zx::NotificationOption::kAlert);
}

void ZephyrixClockAppDelegate::userNotificationCenterDidReceiveNotificationResponse(
    zx::UserNotificationCenter&, const zx::NotificationResponse& response, std::function<void()> completion)
{
    guarded(
        "notification response", [&] { selectLocationFromPayload(response.notification.request.content.userInfo); });
    // Outside the guarded block, so the system gets its answer even when the payload could not be
    // handled.
    completion();
}

// Picks the location by priority: an alert location with a position, then an alert location alone,
// then a plain location. A plain location is stored as the remote location in all three cases, but
// it is selected only when there is no alert location. The answer says whether something was
// selected, which makes a launch quiet.
bool ZephyrixClockAppDelegate::selectLocationFromPayload(const zx::PlistDict& payload)
{
    auto* screen = getWeatherViewController();
    if (!screen)
        return false;
    auto location = textEntry(payload, "location");
    auto alertLocation = textEntry(payload, "alocation");
    auto title = textEntry(payload, "atitle");
    if (location)
        screen->setRemoteLocation(lowerCased(*location));
    if (alertLocation && hasEntry(payload, "apos")) {
        const zx::PlistValue& slot = payload.at("apos");
        // A position that is not a number gives no code, and the alert location from the payload
        // is used instead.
        Text code
            = slot.isNumber() ? m_services.settings->getLocationWithPushAlertEx(int(slot.asInteger())) : std::nullopt;
        // If the settings know the code "ABC" for the position, "abc" is selected; if they know
        // none, an alert location "US123" gives "us123". Codes are lowered before they reach the
        // screen.
        std::string chosen = lowerCased(code ? *code : *alertLocation);
        screen->setRemoteAlertLocation(chosen, title);
        screen->selectedLocationRemote(chosen);
        return true;
    }
    if (alertLocation) {
        screen->setRemoteAlertLocation(lowerCased(*alertLocation), title);
        screen->selectedLocationRemote(lowerCased(*alertLocation));
        return true;
    }
    if (location) {
        screen->selectedLocationRemote(lowerCased(*location));
        return true;
    }
    return false;
}

void ZephyrixClockAppDelegate::didReceiveRemoteNotification(const zx::PlistDict& payload)
{
    // Forgets the time away, so that an activation following this one counts as a short return and
    // does not reload in full over the location chosen here.
    m_tsBackgroundInterval = 0;
    m_enteredBackground.reset();
    if (m_easState_ == kActiveAgain) {
        // In the foreground: show the alert as a local notification.
        if (!hasEntry(payload, "alocation"))
            return;
        auto aps = payload.find("aps");
        if (aps == payload.end() || !aps->second.isDictionary())
            return;
        Text message;
        std::string title = kAlertTitle;
        for (const auto& [key, value] : aps->second.asDictionary()) {
            // Entries that are plain values are passed over. Without an alert body the message
            // stays empty and nothing is posted.
            if (!value.isDictionary())
                continue;
            auto body = textEntry(value.asDictionary(), "body");
            if (key == "alert")
                message = body;
            else if (key == "atitle" && body)
                title = *body;
        }
        if (message)
            postNotification(title, *message, payload);
        return;
    }
    // Outside the foreground the payload goes straight to the screen, with the alert location
    // ahead of the plain one as in selectLocationFromPayload, but without looking at a position.
    auto* screen = getWeatherViewController();
    if (!screen)
        return;
    auto location = textEntry(payload, "location");
    auto alertLocation = textEntry(payload, "alocation");
    if (location)
        screen->setRemoteLocation(lowerCased(*location));
    if (alertLocation) {
        screen->setRemoteAlertLocation(lowerCased(*alertLocation), textEntry(payload, "atitle"));
        screen->selectedLocationRemote(lowerCased(*alertLocation));
        return;
    }
    if (location)
        screen->selectedLocationRemote(lowerCased(*location));
}

// Turns a pushed payload into a notification request. The alert may be a dictionary with title and
// body or a bare text; "alert": "Storm" gives the body "Storm" under the default title. False
// means that nothing was shown, because the system part or the body was missing.
bool ZephyrixClockAppDelegate::deliverRemoteNotification(const zx::PlistDict& payload)
{
    auto aps = payload.find("aps");
    if (aps == payload.end() || !aps->second.isDictionary())
        return false;
    const zx::PlistDict& system = aps->second.asDictionary();
    zx::NotificationRequest request;
    request.content.title = kAlertTitle;
    if (auto alert = system.find("alert"); alert != system.end() && alert->second.isDictionary()) {
        request.content.title = textEntry(alert->second.asDictionary(), "title").value_or(kAlertTitle);
        request.content.body = textEntry(alert->second.asDictionary(), "body").value_or("");
    } else if (auto text = textEntry(system, "alert")) {
        request.content.body = *text;
    }
    if (request.content.body.empty())
        return false;
    request.content.sound = textEntry(system, "sound").value_or("");
    // Falls back to the category registered at launch, which is what gives the notification its
    // two action buttons.
    request.content.categoryIdentifier = textEntry(system, "category").value_or(kAlertCategory);
    // The whole payload travels along, so that a response to the notification can find the
    // location in it.
    request.content.userInfo = payload;
    m_services.notificationCenter->addNotificationRequest(std::move(request));
    return true;
}

void ZephyrixClockAppDelegate::postNotification(
    const Text&, const std::string& message, const std::optional<zx::PlistDict>& userInfo)
{
    zx::LocalNotification notification;
    notification.alertBody = message;
    // One second ahead, so the notification is delivered shortly after this call and not within
    // it.
    notification.fireDate = zx::Clock::timeNow() + 1.0;
    int soundType = m_services.settings->getPushAlertSoundType();
    // Keeps the file name only: "sounds/ding.wav" gives "ding.wav". For a path without a slash the
    // search gives npos, adding 1 wraps round to 0, and the whole text is kept.
    if (auto sound = cfgService::getSoundByIndex(soundType))
        notification.soundName = sound->substr(sound->find_last_of('/') + 1);
    auto defaults = zx::UserDefaults::standard();
    // A running number kept in the user defaults, so it goes on counting after a restart. It is
    // stored before the notification is scheduled, so that the receiving side can tell whether a
    // newer one exists.
    std::int64_t index = defaults->integer(kLocalNotificationIndexKey) + 1;
    defaults->setInteger(kLocalNotificationIndexKey, index);
    defaults->synchronize();
    if (userInfo) {
        notification.userInfo = *userInfo;
        notification.userInfo[kLocalNotificationIndexKey] = zx::PlistValue(index);
    }
    m_services.notificationCenter->scheduleLocalNotification(notification);
}

void ZephyrixClockAppDelegate::didReceiveLocalNotification(
    const zx::LocalNotification& notification, bool applicationWasActive)
{
    // The user opened the notification from outside, so its payload is handled as if it had just
    // been pushed. One without a payload only brings the application up.
    if (!applicationWasActive) {
        if (!notification.userInfo.empty())
            didReceiveRemoteNotification(notification.userInfo);
        return;
    }
    std::int64_t last = zx::UserDefaults::standard()->integer(kLocalNotificationIndexKey);
    // Answers only the newest of a quick series: if 8, 9 and 10 were posted before the first is
    // shown, the stored number is 10 and only that one sounds and shows the alert. A notification
    // without a number always passes.
    if (auto index = notification.userInfo.find(kLocalNotificationIndexKey);
        index != notification.userInfo.end() && index->second.isNumber() && index->second.asInteger() != last)
        return;
    int soundType = m_services.settings->getPushAlertSoundType();
    // The loaded sound is reused until the setting changes. If loading fails the field stays zero,
    // so the next notification tries again.
    if (!m_notificationSound || soundType != m_defaultSoundType) {
        if (m_notificationSound)
            zx::SystemSound::dispose(m_notificationSound);
        m_notificationSound = 0;
        m_defaultSoundType = soundType;
        if (auto path = cfgService::getSoundByIndex(soundType))
            m_notificationSound = zx::SystemSound::create(*path).value_or(0);
    }
    if (m_notificationSound)
        zx::SystemSound::play(m_notificationSound);
    m_lastInAppAlertMessage
        = CTessalyLanguage::sharedLanguage()->translateFrom("You have new weather alerts in Notification Center");
    auto alert = zx::AlertView::create(kAlertTitle, m_lastInAppAlertMessage, nullptr, "Ok");
    alert->show();
}

// ---- URL routes, quick actions, search results and voice shortcuts

void ZephyrixClockAppDelegate::switchMode(
    int startMode, std::optional<int> startDetail, int mode, std::optional<int> subMode)
{
    auto& cfg = *m_services.settings;
    cfg.setGUIMode(startMode);
    if (startDetail)
        cfg.setDetail(*startDetail);
    // Saved before the switch, so that the next start opens in the same mode.
    cfg.savePrefs();
    // With no main screen on top only the settings are changed, and the stored mode is all that
    // remains of the request.
    auto* screen = getWeatherViewController();
    if (!screen)
        return;
    if (subMode)
        screen->setWeatherMode(mode, *subMode);
    else
        screen->setWeatherMode(mode);
}

// Selects again the location that is already shown, now with a title that tells the screen what to
// open there, such as "alert". Without a screen or a location it does nothing.
void ZephyrixClockAppDelegate::selectShownLocation(const std::string& title)
{
    auto& cfg = *m_services.settings;
    auto* screen = getWeatherViewController();
    auto location = cfg.getLocation(cfg.getCityPosition());
    if (!screen || !location)
        return;
    screen->setRemoteAlertLocation(location->m_pCode(), title);
    screen->selectedLocationRemote(location->m_pCode());
}

namespace {

constexpr const char* kSettingsRoute = "://settings/";

}

// Builds the address that settingsScreenIn takes apart again, so the two must go on sharing the
// same scheme and route text.
std::string ZephyrixClockAppDelegate::settingsURL(const std::string& className)
{
    return std::string(kURLScheme) + kSettingsRoute + className;
}

std::optional<std::string> ZephyrixClockAppDelegate::settingsScreenIn(const std::string& url)
{
    auto at = url.find(kSettingsRoute);
    // The route must follow directly on the scheme. A route that is missing or stands further
    // along gives another position and is refused, and the comparison after it is then not
    // reached. The scheme is compared without regard to case, while the class name is returned
    // exactly as written.
    if (at != std::strlen(kURLScheme) || strncasecmp(url.c_str(), kURLScheme, at))
        return std::nullopt;
    return url.substr(at + std::strlen(kSettingsRoute));
}

// Shows one settings screen by itself over the main screen. It needs the main screen both to make
// it and to present it, so the answer is false while another screen covers the main one or when
// the class name is not registered.
bool ZephyrixClockAppDelegate::showSettingsScreen(const std::string& className)
{
    auto* main = getWeatherViewController();
    if (!main)
        return false;
    auto screen = SettingsScreenRegistry::makeScreen(className, main);
    if (!screen) {
        std::fprintf(stderr, "zephyrixclock: no settings screen %s\n", className.c_str());
        return false;
    }
    if (auto* settings = dynamic_cast<PreferencesScreen*>(screen.get())) {
        settings->setOpenedAlone(true);
    } else if (screen->navigationItem().leftBarButtonItems().empty()) {
        // Another kind of screen (the alert-type list) keeps its own bar
        // buttons on the right; "OK" takes the back button's place.
        std::weak_ptr<zx::ViewController> shown = screen;
        // The button belongs to the screen it closes, so it holds that screen weakly; a shared
        // pointer would keep the two alive through each other.
        screen->navigationItem().setLeftBarButtonItem(SettingsListCells::okButton([main, shown] {
            if (auto alive = shown.lock())
                main->preferencesViewControllerDidFinish(alive.get());
        }));
    }
    // The navigation controller supplies the bar in which the "OK" button appears.
    main->presentViewController(std::make_shared<zx::NavigationController>(screen), false);
    return true;
}

bool ZephyrixClockAppDelegate::applicationOpenURL(zx::Application&, const std::string& url, const std::string&)
{
    try {
        // Before the mode routes, which look for their names anywhere in the URL.
        if (auto className = settingsScreenIn(url))
            return showSettingsScreen(*className);
        // Tested before the table, whose "clockwidget" key is also found in this longer address
        // and would switch the mode instead. The URL counts as handled even when there is no
        // screen to show the page.
        if (url.find("clockwidget/cfg") != std::string::npos) {
            if (auto* screen = getWeatherViewController())
                screen->displayWidgetCfg(2);
            return true;
        }
        for (const auto& route : kURLRoutes) {
            if (url.find(route.key) == std::string::npos)
                continue;
            switchMode(route.startMode, route.startDetail, route.mode, route.subMode);
            return true;
        }
        // Answers of the social networks' sign-in pages.
        if (zx::GooglePlusClient::shared().handleURL(url))
            return true;
        return false;
    } catch (const std::exception& failure) {
        logFailure("open URL", failure.what());
        return false;
    }
}

bool ZephyrixClockAppDelegate::handleShortCutItem(const std::optional<zx::ShortcutItem>& item)
{
    if (!item)
        return false;
    try {
        for (const auto& action : kQuickActions) {
            // The type must match exactly, unlike the URL routes. An unknown type falls through to
            // false, as does a missing item or a failure on the way.
            if (item->type != action.key)
                continue;
            switchMode(action.startMode, action.startDetail, action.mode, action.subMode);
            if (action.selectTitle)
                selectShownLocation(action.selectTitle);
            // Handled: the launch it started is a quiet one.
            return true;
        }
    } catch (const std::exception& failure) {
        logFailure("quick action", failure.what());
    }
    return false;
}

void ZephyrixClockAppDelegate::performActionForShortcutItem(
    const zx::ShortcutItem& item, std::function<void(bool)> completion)
{
    bool handled = handleShortCutItem(item);
    if (completion)
        completion(handled);
}

bool ZephyrixClockAppDelegate::continueUserActivity(const zx::UserActivity& activity)
{
    auto& cfg = *m_services.settings;
    if (activity.activityType == zx::kSearchableItemActionType) {
        auto identifier = textEntry(activity.userInfo, zx::kSearchableItemActivityIdentifier);
        // A missing identifier and one that is not among the stored locations both end as a
        // negative index, and the activity is then refused without changing a setting.
        int index = identifier ? cfg.getLocationIndex(*identifier) : -1;
        if (index < 0)
            return false;
        cfg.setCityPosition(index);
        // Saved before the screen is asked, so the choice is kept even when no main screen is on
        // top to show it.
        cfg.savePrefs();
        if (auto* screen = getWeatherViewController())
            screen->selectedLocationRemote(identifier);
        return true;
    }
    for (const auto& route : kActivities) {
        // Either way in is enough: an activity of some other type still matches when its intent
        // class is "NowIntent", while "TideIntent" has to be the activity type itself.
        bool byIntent = isIntentClass(route.key) && activity.interactionIntentClassName == route.key;
        if (!byIntent && activity.activityType != route.key)
            continue;
        switchMode(route.startMode, route.startDetail, route.mode, route.subMode);
        if (route.selectTitle)
            selectShownLocation(route.selectTitle);
        return true;
    }
    return false;
}

void ZephyrixClockAppDelegate::handleIntent(const std::string& intentClassName, std::function<void()> completion)
{
    zx::logDebug("intent %@", intentClassName);
    // The voice assistant waits for this answer; the intent itself reaches the
    // application again as a user activity.
    if (completion)
        completion();
}

// ---- Watch session

void ZephyrixClockAppDelegate::sessionActivationDidComplete(
    zx::WatchSession&, zx::WatchSessionActivationState state, const std::optional<std::string>& error)
{
    zx::logDebug("watch session activated in state %d %@", int(state), error.value_or(""));
}

void ZephyrixClockAppDelegate::sessionDidBecomeInactive(zx::WatchSession&)
{
    zx::logDebug("watch session inactive");
}

void ZephyrixClockAppDelegate::sessionDidDeactivate(zx::WatchSession& session)
{
    // A session that was deactivated because the user changed watches has to be activated again
    // before it can talk to the new one.
    session.activateSession();
}

void ZephyrixClockAppDelegate::sessionWatchStateDidChange(zx::WatchSession& session)
{
    zx::logDebug(
        "watch %s%s", session.isPaired() ? "paired" : "not paired", session.isWatchAppInstalled() ? ", installed" : "");
}

void ZephyrixClockAppDelegate::sessionDidReceiveMessage(
    zx::WatchSession&, const zx::PlistDict& message, ReplyHandler replyHandler)
{
    guarded("watch message", [&] {
        // Only the "getConfig" request causes a save. Other messages, including those without a
        // request, just get the empty answer below, and so does one whose save has failed.
        if (textEntry(message, "request") == std::optional<std::string>("getConfig"))
            m_services.settings->savePrefsEx(true);
    });
    // The watch waits for an answer to every message; the settings themselves
    // travel with the save's own transfer.
    if (replyHandler)
        replyHandler({});
}

void ZephyrixClockAppDelegate::sessionDidReceiveUserInfo(zx::WatchSession&, const zx::PlistDict&)
{
    zx::logDebug("watch user info");
}

void ZephyrixClockAppDelegate::sessionDidReceiveFile(zx::WatchSession&, const zx::WatchSessionFile& file)
{
    guarded("watch file", [&] {
        std::ifstream in(file.path, std::ios::binary);
        std::stringstream contents;
        contents << in.rdbuf();
        // The name goes down to the minute, so two files received within the same minute share one
        // name.
        zx::DateFormatter formatter("yyyy-MM-dd-HH-mm");
        std::string name = "woslog-" + formatter.stringFromDate(zx::Date::now()) + ".log";
        zx::FileUtil::writeAtomically(zx::Paths::documents() + "/" + name, contents.str());
    });
}
