#pragma once

#include "platform/runtime/ApplicationDelegate.h"
#include "platform/runtime/URLLauncher.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace zx {

class Timer;

enum class ApplicationState { Active, Inactive, Background };
enum class BackgroundRefreshStatus { Restricted, Denied, Available };

using BackgroundTaskIdentifier = std::uint64_t;
inline constexpr BackgroundTaskIdentifier kInvalidBackgroundTask = 0;

// The life-cycle notifications, posted on the main thread through the default
// notification centre with the application as object, each right after the
// delegate heard the same event (and before the state moves on, where it does).
inline constexpr const char* kApplicationDidFinishLaunchingNotification = "UIApplicationDidFinishLaunchingNotification";
inline constexpr const char* kApplicationWillResignActiveNotification = "UIApplicationWillResignActiveNotification";
inline constexpr const char* kApplicationDidEnterBackgroundNotification = "UIApplicationDidEnterBackgroundNotification";
inline constexpr const char* kApplicationWillEnterForegroundNotification
    = "UIApplicationWillEnterForegroundNotification";
inline constexpr const char* kApplicationDidBecomeActiveNotification = "UIApplicationDidBecomeActiveNotification";
inline constexpr const char* kApplicationDidReceiveMemoryWarningNotification
    = "UIApplicationDidReceiveMemoryWarningNotification";
inline constexpr const char* kApplicationWillTerminateNotification = "UIApplicationWillTerminateNotification";

inline constexpr double kBackgroundFetchIntervalMinimum = 0.0;
inline constexpr double kBackgroundFetchIntervalNever = std::numeric_limits<double>::infinity();

// The program's application object: its life-cycle state and delegate, its
// background tasks and fetches, the home-screen badge, the idle-timer flag,
// and opening URLs. The host window drives the life cycle through the
// dispatch functions; everything the delegate hears runs on the main loop.
class Application {
public:
    using ObserverId = std::uint64_t;

    static Application& shared();

    void setDelegate(std::shared_ptr<ApplicationDelegate> delegate);
    std::shared_ptr<ApplicationDelegate> delegate() const;
    LaunchOptions launchOptions() const;
    ApplicationState applicationState() const;

    // Life cycle, called by the host on the main thread (from another thread
    // the call is handed to the main loop and a bool answer is false).
    bool dispatchDidFinishLaunching(LaunchOptions options, ApplicationState initialState = ApplicationState::Inactive);
    void dispatchWillResignActive();
    void dispatchDidEnterBackground();
    void dispatchWillEnterForeground();
    void dispatchDidBecomeActive();
    void dispatchDidReceiveMemoryWarning();
    void dispatchWillTerminate();
    // The usual pairs: resign then enter background; enter foreground then
    // become active. Steps already taken are skipped.
    void dispatchMoveToBackground();
    void dispatchMoveToForeground();
    // The whole life of a program without a host window: launches with the
    // options, becomes active, runs the main loop until RunLoop::main().stop(),
    // then tells the delegate it terminates. Main thread only.
    int run(std::shared_ptr<ApplicationDelegate> delegate, LaunchOptions options = {});
    // A URL the program was started or called with, for the delegate.
    bool dispatchOpenURL(const std::string& url, const std::string& sourceApplication = {});

    // Background tasks. A task that is not ended within the time limit
    // expires: its handler runs on the main loop, and the task is then ended
    // if the handler did not end it.
    BackgroundTaskIdentifier beginBackgroundTask(const std::string& name, std::function<void()> expirationHandler);
    BackgroundTaskIdentifier beginBackgroundTask(std::function<void()> expirationHandler);
    // Ending an unknown or already ended task does nothing.
    void endBackgroundTask(BackgroundTaskIdentifier identifier);
    bool isBackgroundTaskRunning(BackgroundTaskIdentifier identifier) const;
    std::size_t backgroundTaskCount() const;
    double backgroundTaskTimeLimit() const;
    void setBackgroundTaskTimeLimit(double seconds);
    // Seconds until the earliest running task expires (infinity with none).
    double backgroundTimeRemaining() const;

    // Background fetch.
    void setMinimumBackgroundFetchInterval(double seconds);
    double minimumBackgroundFetchInterval() const;
    BackgroundRefreshStatus backgroundRefreshStatus() const;
    void setBackgroundRefreshStatus(BackgroundRefreshStatus status);
    // Asks the delegate for a fetch on the main loop, as the system would.
    // Refused (false) while fetching is off (interval "never", refresh not
    // available) or without a delegate. onResult gets the delegate's answer.
    bool triggerBackgroundFetch(std::function<void(BackgroundFetchResult)> onResult = {});
    std::optional<BackgroundFetchResult> lastBackgroundFetchResult() const;

    // The home-screen badge number; observers hear every change on the main loop.
    long applicationIconBadgeNumber() const;
    void setApplicationIconBadgeNumber(long number);
    ObserverId addBadgeNumberObserver(std::function<void(long)> observer);
    void removeBadgeNumberObserver(ObserverId identifier);

    // Whether the screen may blank while the program is shown; the host reads it.
    bool isIdleTimerDisabled() const;
    void setIdleTimerDisabled(bool disabled);

    // URLs. http, https and mailto go to the desktop's opener (xdg-open); the
    // program's own scheme goes to the delegate on the main loop; a scheme
    // registered with setProgramForScheme starts that program with the URL;
    // anything else is refused.
    void setURLScheme(const std::string& scheme);
    std::string urlScheme() const;
    void setProgramForScheme(const std::string& scheme, std::vector<std::string> argv);
    bool openURL(const std::string& url);
    // As openURL, but also tells on the main loop whether the URL was taken:
    // the desktop's opener is waited for on a worker, since it fails after it
    // started when the desktop has nothing for the URL. Answers false when
    // the URL was refused at once (the completion hears false as well).
    bool openURL(const std::string& url, std::function<void(bool taken)> completion);
    bool canOpenURL(const std::string& url) const;
    // Replaces the program starter (tests); nullptr restores the real one.
    void setURLLauncher(URLLauncher::Function launcher);

    // Back to the state of a fresh program, for tests.
    void resetForTesting();

private:
    struct BackgroundTask {
        std::string name;
        std::function<void()> expirationHandler;
        std::shared_ptr<Timer> expiry;
        double expiryDate { 0 };
    };
    enum class Route { Refused, Opener, Delegate, Program };

    template<typename Hook> void callDelegate(const char* what, Hook&& hook);
    void setState(ApplicationState state);
    void postNotification(const char* name);
    void expireBackgroundTask(BackgroundTaskIdentifier identifier);
    void notifyBadgeObservers(long number);
    Route routeFor(const std::string& url, std::vector<std::string>* programArgv) const;
    bool launch(const std::vector<std::string>& argv) const;

    mutable std::mutex m_mutex;
    std::shared_ptr<ApplicationDelegate> m_delegate;
    LaunchOptions m_launchOptions;
    ApplicationState m_state { ApplicationState::Inactive };

    std::map<BackgroundTaskIdentifier, BackgroundTask> m_backgroundTasks;
    BackgroundTaskIdentifier m_nextBackgroundTask { 1 };
    double m_backgroundTaskTimeLimit { 30.0 };

    double m_fetchInterval { kBackgroundFetchIntervalNever };
    BackgroundRefreshStatus m_refreshStatus { BackgroundRefreshStatus::Available };
    std::optional<BackgroundFetchResult> m_lastFetchResult;

    long m_badgeNumber { 0 };
    std::map<ObserverId, std::function<void(long)>> m_badgeObservers;
    ObserverId m_nextObserver { 1 };
    bool m_idleTimerDisabled { false };

    std::string m_urlScheme;
    std::map<std::string, std::vector<std::string>> m_schemePrograms;
    URLLauncher::Function m_launcher;
};

} // namespace zx
