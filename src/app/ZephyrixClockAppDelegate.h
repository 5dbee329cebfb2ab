#pragma once

#include "app/IInstagramAppDelegate.h"
#include "app/ILocationServicesClient.h"
#include "app/NamedObserver.h"
#include "app/PositionSources.h"
#include "app/SlidingRootVC.h"
#include "settings/observerServiceClient.h"

#include "platform/foundation/PlistValue.h"
#include "platform/location/Location.h"
#include "platform/location/LocationError.h"
#include "platform/location/Placemark.h"
#include "platform/media/SystemSound.h"
#include "platform/runtime/Application.h"
#include "platform/services/QuickActions.h"
#include "platform/services/UserActivity.h"
#include "platform/services/UserNotificationCenterDelegate.h"
#include "platform/services/WatchSessionDelegate.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

class cfgService;
class ZephyrixClockViewController;
namespace zx {
class Reachability;
class UserNotificationCenter;
class WatchSession;
class Window;
}

// The one object the system talks to: it builds the window and the root
// screen at launch, follows the life cycle, runs background fetches and
// follow-me reloads, registers for and answers notifications, routes the
// application's URLs, quick actions, search results and voice shortcuts, and
// answers the watch. Everything that concerns the shown weather it forwards to
// the main screen, and does nothing while another screen is on top.
//
// Every hook runs on the main thread unless its comment says otherwise; each
// one catches a failure raised inside it, logs it and goes on.
class ZephyrixClockAppDelegate : public zx::ApplicationDelegate,
                                 public zx::UserNotificationCenterDelegate,
                                 public zx::WatchSessionDelegate,
                                 public ILocationServicesClient,
                                 public IInstagramAppDelegate,
                                 public observerServiceClient,
                                 public std::enable_shared_from_this<ZephyrixClockAppDelegate> {
public:
    using Text = std::optional<std::string>;

    // Background reload results.
    static constexpr int kReloadNewFeed = 0;
    static constexpr int kReloadNothingNew = 1;
    static constexpr int kReloadFailed = 2;
    // Service modes of the background reloads.
    static constexpr int kServiceModeFetch = 1;
    static constexpr int kServiceModeFollowMe = 4;
    // The background fetch's own time limit, seconds.
    static constexpr double kFetchTimeLimit = 25.0;
    static constexpr const char* kAlertCategory = "wxAlertContent";
    static constexpr const char* kAlertAcknowledgeAction = "wxAlertContent.Ack";
    static constexpr const char* kAlertDetailsAction = "wxAlertContent.Details";
    static constexpr const char* kLocalNotificationIndexKey = "localNotificationIndex";
    static constexpr const char* kURLScheme = "ZephyrixClock";
    static constexpr const char* kColorSchemeChanged = "Color scheme has been changed";
    static constexpr const char* kAlertTitle = "Zephyrix HD";

    // What the delegate works with; anything left empty is the real thing.
    struct Services {
        std::shared_ptr<cfgService> settings;
        SlidingRootVC::MainScreenFactory makeMainScreen;
        std::shared_ptr<IForegroundPositionGetter> positionGetter;
        std::shared_ptr<IBackgroundPositionMonitor> backgroundMonitor;
        // Counts one launch for the rating prompt.
        std::function<void()> countLaunch;
        // Runs one background reload of a location (identifier, service mode)
        // and answers its result; the default downloads through the weather service.
        std::function<int(const std::string& guid, int serviceMode)> backgroundReload;
        std::shared_ptr<zx::Reachability> reachability;
        std::shared_ptr<zx::WatchSession> watchSession;
        zx::UserNotificationCenter* notificationCenter { nullptr };
        // Where background work runs (default: the default-priority global queue).
        std::function<void(std::function<void()>)> runInBackground;
    };

    ZephyrixClockAppDelegate();
    explicit ZephyrixClockAppDelegate(Services services);
    ~ZephyrixClockAppDelegate() override;

    // ---- Launch and root screen
    bool applicationDidFinishLaunchingWithOptions(
        zx::Application& application, const zx::LaunchOptions& options) override;
    ZephyrixClockViewController* getWeatherViewController() const;
    // The map's annotation selection changes go to the page on show.
    void observeValueForKeyPathEx(const std::string& keyPath, const void* object, const zx::PlistDict& change,
        const std::string& context) override;
    const std::shared_ptr<zx::Window>& window() const { return m_window; }
    SlidingRootVC* rootContainer() const;
    // The photo network's login was confirmed: the side menu opens its publish screen.
    void showPostToigViewController() override;
    void guiRestartEvent();
    void restartRootViewController();
    void appLaunched();
    void reachabilityChanged(zx::Reachability& reachability);
    // Whether the launch being finished is counted for the rating prompt (tests).
    bool quietLaunch() const { return m_quietLaunch; }

    // ---- Life cycle
    void applicationWillResignActive(zx::Application& application) override;
    void applicationDidEnterBackground(zx::Application& application) override;
    void applicationWillEnterForeground(zx::Application& application) override;
    void applicationDidBecomeActive(zx::Application& application) override;
    void applicationDidReceiveMemoryWarning(zx::Application& application) override;
    void applicationWillTerminate(zx::Application& application) override;
    void checkAndClearCache(bool clearAll);
    bool isReselectionRequired() const { return m_tsBackgroundInterval > 60.0; }
    int m_easState() const { return m_easState_; }
    double m_tsBackgroundInterval_() const { return m_tsBackgroundInterval; }

    // ---- Background fetch and positions
    void applicationPerformFetch(zx::Application& application, FetchCompletion completion) override;
    int startBackReloadDataWithOptions(int options, int serviceMode, const Text& locationGUID);
    void reloadFetchData();
    void reloadDataBackForFollowMeLocation();
    void newPhysicalLocation(const zx::Location& location);
    void gpsError(const zx::LocationError& error);
    void reverseGeocoderEvent(const std::optional<zx::Placemark>& placemark);
    void requestLocationUpdate() override;
    const std::optional<zx::Location>& m_plastKnownLocation() const { return m_lastKnownLocation; }
    double m_dLastFetchReloadCall() const { return m_lastFetchReloadCall; }
    double m_dLastFetchCall() const { return m_lastFetchCall; }

    // ---- Notifications
    void registerForNotifications();
    void didRegisterForRemoteNotificationsWithDeviceToken(const std::optional<std::string>& tokenText);
    void userNotificationCenterWillPresentNotification(zx::UserNotificationCenter& center,
        const zx::UserNotification& notification, std::function<void(unsigned options)> completion) override;
    void userNotificationCenterDidReceiveNotificationResponse(zx::UserNotificationCenter& center,
        const zx::NotificationResponse& response, std::function<void()> completion) override;
    void didReceiveRemoteNotification(const zx::PlistDict& userInfo);
    // A push payload, shown as the push service's notification would be
    // (alert category, payload as user info); the desktop has no push
    // service, so this is the way one arrives. False for a payload with no
    // alert text.
    bool deliverRemoteNotification(const zx::PlistDict& payload);
    void postNotification(const Text& title, const std::string& message, const std::optional<zx::PlistDict>& userInfo);
    void didReceiveLocalNotification(const zx::LocalNotification& notification, bool applicationWasActive);
    // Selects the location a notification payload names; answers whether one was.
    bool selectLocationFromPayload(const zx::PlistDict& userInfo);
    // The in-app alert of the last local notification shown (tests).
    const std::string& lastInAppAlertMessage() const { return m_lastInAppAlertMessage; }

    // ---- URL routes, quick actions, search results and voice shortcuts
    bool applicationOpenURL(zx::Application& application, const std::string& url, const std::string& source) override;
    // "ZephyrixClock://settings/CLASS": the settings screen of that class over
    // the main screen, the way --settings reaches a running instance.
    static std::string settingsURL(const std::string& className);
    // The class name a settings screen's URL names; none for another URL.
    static std::optional<std::string> settingsScreenIn(const std::string& url);
    // The settings screen of that class over the main screen, which it
    // reports to as it does when opened from the options; false when there is
    // no main screen or no such screen.
    bool showSettingsScreen(const std::string& className);
    bool handleShortCutItem(const std::optional<zx::ShortcutItem>& item);
    void performActionForShortcutItem(const zx::ShortcutItem& item, std::function<void(bool)> completion);
    bool continueUserActivity(const zx::UserActivity& activity);
    void handleIntent(const std::string& intentClassName, std::function<void()> completion);

    // ---- Watch session
    void sessionActivationDidComplete(zx::WatchSession& session, zx::WatchSessionActivationState state,
        const std::optional<std::string>& error) override;
    void sessionDidBecomeInactive(zx::WatchSession& session) override;
    void sessionDidDeactivate(zx::WatchSession& session) override;
    void sessionWatchStateDidChange(zx::WatchSession& session) override;
    void sessionDidReceiveMessage(
        zx::WatchSession& session, const zx::PlistDict& message, ReplyHandler replyHandler) override;
    void sessionDidReceiveUserInfo(zx::WatchSession& session, const zx::PlistDict& userInfo) override;
    void sessionDidReceiveFile(zx::WatchSession& session, const zx::WatchSessionFile& file) override;

private:
    struct TaskEnd; // ends a background task once, whoever comes first
    // Follow-me reloads wait for their turn, first asked first served.
    struct Turns {
        std::mutex lock;
        std::condition_variable turn;
        unsigned long next { 0 };
        unsigned long serving { 0 };
        unsigned long take()
        {
            std::lock_guard guard(lock);
            return next++;
        }
        void wait(unsigned long ticket)
        {
            std::unique_lock guard(lock);
            turn.wait(guard, [&] { return serving == ticket; });
        }
        void done()
        {
            {
                std::lock_guard guard(lock);
                ++serving;
            }
            turn.notify_all();
        }
    };

    void fillDefaultServices();
    void applyFirstRunThemeDefaults();
    void installRootScreen();
    void configureSocialClients(zx::Application& application, const zx::LaunchOptions& options);
    void startReachability();
    void switchMode(int startMode, std::optional<int> startDetail, int mode, std::optional<int> subMode);
    void selectShownLocation(const std::string& title);
    int backgroundReload(const std::string& guid, int serviceMode);
    template<typename Step> void guarded(const char* what, Step&& step);

    Services m_services;
    // Where the application stands in its life: a resign followed by a return
    // is what makes a return count as coming back.
    enum : int { kLaunched = 0, kResignedActive = 1, kActiveAgain = 2 };
    int m_easState_ { kLaunched };
    std::shared_ptr<zx::Window> m_window;
    std::shared_ptr<zx::ViewController> m_root;
    std::shared_ptr<ZephyrixClockViewController> m_viewController; // without the root container only
    std::optional<zx::Location> m_lastKnownLocation;
    std::optional<double> m_enteredBackground;
    double m_tsBackgroundInterval { 0 };
    double m_lastFetchReloadCall { 0 };
    double m_lastFetchCall { 0 };
    bool m_quietLaunch { false };
    zx::SystemSoundID m_notificationSound { 0 };
    int m_defaultSoundType { 0 };
    std::string m_lastInAppAlertMessage;
    std::unique_ptr<NamedObserver> m_colorSchemeObserver;
    std::shared_ptr<zx::Timer> m_launchCountTimer;
    std::shared_ptr<Turns> m_followMeReloads { std::make_shared<Turns>() };
};
