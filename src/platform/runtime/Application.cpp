/*
 * Holds one program-wide record of life-cycle state, background tasks, fetch settings, badge and
 * URL routes, and turns events about them into calls on the delegate, on observers or on other
 * programs. One non-recursive mutex guards the record; methods copy what they need under it and
 * release it before calling a delegate, handler, observer or launcher, since those may call
 * straight back in. The dispatch functions repost themselves to the main loop when called from
 * another thread, so their state changes and delegate calls happen there in sequence. Background
 * tasks pair a map entry with a timer, and whichever of ending or expiry comes first decides the
 * outcome. URL requests first get a route, which both opening and the can-open query then act on.
 */
#include "platform/runtime/Application.h"

#include "platform/runtime/DispatchQueue.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/Timer.h"

#include "platform/foundation/NotificationCenter.h"

#include "platform/base/Clock.h"
#include "platform/base/Log.h"
#include "platform/base/NoDestructor.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <exception>

namespace zx {

namespace {

    constexpr const char* kDesktopOpener = "xdg-open";

    // The comparison is exact, so the scheme must already be in lower case: "HTTP" would not
    // match.
    bool isOpenerScheme(const std::string& scheme)
    {
        return scheme == "http" || scheme == "https" || scheme == "mailto";
    }

    std::string lowerCased(std::string text)
    {
        // Taking each character as unsigned char matters: std::tolower is undefined for negative
        // values, which a plain char can give for bytes above 127.
        std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
        return text;
    }

} // namespace

Application& Application::shared()
{
    // Never destroyed: expiry timers and workers may still reach it at exit.
    static NoDestructor<Application> application;
    return *application;
}

void Application::setDelegate(std::shared_ptr<ApplicationDelegate> delegate)
{
    std::lock_guard lock(m_mutex);
    m_delegate = std::move(delegate);
}

// The returned shared_ptr keeps the delegate alive for the caller, even if another thread replaces
// it right afterwards.
std::shared_ptr<ApplicationDelegate> Application::delegate() const
{
    std::lock_guard lock(m_mutex);
    return m_delegate;
}

LaunchOptions Application::launchOptions() const
{
    std::lock_guard lock(m_mutex);
    return m_launchOptions;
}

ApplicationState Application::applicationState() const
{
    std::lock_guard lock(m_mutex);
    return m_state;
}

void Application::setState(ApplicationState state)
{
    std::lock_guard lock(m_mutex);
    m_state = state;
}

// Must be called without the mutex held, because an observer that asks for the application's state
// would otherwise block on it.
void Application::postNotification(const char* name)
{
    NotificationCenter::defaultCenter().post(name, this);
}

// Delegate hooks are called without the lock held, and a failure raised in
// one is logged here instead of unwinding into the host's event handling.
template<typename Hook> void Application::callDelegate(const char* what, Hook&& hook)
{
    // This local reference keeps the delegate alive through the hook, even when the hook itself
    // installs another delegate.
    auto target = delegate();
    if (!target)
        return;
    try {
        hook(*target);
    } catch (const std::exception& error) {
        logError("%s raised %s", what, error.what());
    } catch (...) {
        logError("%s raised an unknown failure", what);
    }
}

// Off the main thread the false only means that the launch was posted; the delegate's real answer
// is dropped. On the main thread everything is done before the return, which run() relies on.
bool Application::dispatchDidFinishLaunching(LaunchOptions options, ApplicationState initialState)
{
    if (!RunLoop::isMainThread()) {
        RunLoop::main().post([this, options = std::move(options), initialState]() mutable {
            dispatchDidFinishLaunching(std::move(options), initialState);
        });
        return false;
    }
    {
        // Options and state are stored before the delegate is told, so launchOptions() and
        // applicationState() already give the new values inside its hook. The options are copied,
        // not moved, because the hook below still needs them.
        std::lock_guard lock(m_mutex);
        m_launchOptions = options;
        m_state = initialState;
    }
    // Stays true when there is no delegate or when its hook throws, so only an explicit refusal
    // gives false.
    bool answer = true;
    callDelegate("didFinishLaunching",
        [&](ApplicationDelegate& target) { answer = target.applicationDidFinishLaunchingWithOptions(*this, options); });
    postNotification(kApplicationDidFinishLaunchingNotification);
    return answer;
}

// The state changes last, so the delegate and the notification's observers still read the old
// state, normally Active, while they handle the event.
void Application::dispatchWillResignActive()
{
    if (!RunLoop::isMainThread())
        return RunLoop::main().post([this] { dispatchWillResignActive(); });
    callDelegate("willResignActive", [&](ApplicationDelegate& target) { target.applicationWillResignActive(*this); });
    postNotification(kApplicationWillResignActiveNotification);
    setState(ApplicationState::Inactive);
}

// Unlike resigning, the state changes first, so applicationState() already answers Background
// inside the hook.
void Application::dispatchDidEnterBackground()
{
    if (!RunLoop::isMainThread())
        return RunLoop::main().post([this] { dispatchDidEnterBackground(); });
    setState(ApplicationState::Background);
    callDelegate(
        "didEnterBackground", [&](ApplicationDelegate& target) { target.applicationDidEnterBackground(*this); });
    postNotification(kApplicationDidEnterBackgroundNotification);
}

// The delegate still reads Background here. The step ends in Inactive, not Active;
// dispatchDidBecomeActive makes the second move.
void Application::dispatchWillEnterForeground()
{
    if (!RunLoop::isMainThread())
        return RunLoop::main().post([this] { dispatchWillEnterForeground(); });
    callDelegate(
        "willEnterForeground", [&](ApplicationDelegate& target) { target.applicationWillEnterForeground(*this); });
    postNotification(kApplicationWillEnterForegroundNotification);
    setState(ApplicationState::Inactive);
}

void Application::dispatchDidBecomeActive()
{
    if (!RunLoop::isMainThread())
        return RunLoop::main().post([this] { dispatchDidBecomeActive(); });
    setState(ApplicationState::Active);
    callDelegate("didBecomeActive", [&](ApplicationDelegate& target) { target.applicationDidBecomeActive(*this); });
    postNotification(kApplicationDidBecomeActiveNotification);
}

void Application::dispatchDidReceiveMemoryWarning()
{
    if (!RunLoop::isMainThread())
        return RunLoop::main().post([this] { dispatchDidReceiveMemoryWarning(); });
    callDelegate(
        "memoryWarning", [&](ApplicationDelegate& target) { target.applicationDidReceiveMemoryWarning(*this); });
    postNotification(kApplicationDidReceiveMemoryWarningNotification);
}

void Application::dispatchWillTerminate()
{
    if (!RunLoop::isMainThread())
        return RunLoop::main().post([this] { dispatchWillTerminate(); });
    callDelegate("willTerminate", [&](ApplicationDelegate& target) { target.applicationWillTerminate(*this); });
    postNotification(kApplicationWillTerminateNotification);
}

void Application::dispatchMoveToBackground()
{
    if (!RunLoop::isMainThread())
        return RunLoop::main().post([this] { dispatchMoveToBackground(); });
    // The state is read afresh for each step, because the first step changes it. From Active,
    // resigning leaves Inactive and the second test then enters the background; from Inactive only
    // the second step runs; from Background neither does.
    if (applicationState() == ApplicationState::Active)
        dispatchWillResignActive();
    if (applicationState() != ApplicationState::Background)
        dispatchDidEnterBackground();
}

void Application::dispatchMoveToForeground()
{
    if (!RunLoop::isMainThread())
        return RunLoop::main().post([this] { dispatchMoveToForeground(); });
    // From Background, the first step leaves Inactive and the second makes it Active. From
    // Inactive only the second runs, and from Active nothing happens.
    if (applicationState() == ApplicationState::Background)
        dispatchWillEnterForeground();
    if (applicationState() != ApplicationState::Active)
        dispatchDidBecomeActive();
}

int Application::run(std::shared_ptr<ApplicationDelegate> delegate, LaunchOptions options)
{
    // Checked before anything is changed: on another thread the dispatch calls below would merely
    // be posted and their order against the loop lost. The caller gets 1 and the delegate is not
    // installed.
    if (!RunLoop::isMainThread())
        return 1;
    setDelegate(std::move(delegate));
    dispatchDidFinishLaunching(std::move(options));
    dispatchDidBecomeActive();
    // Blocks until the main loop is stopped. Launch and activation have completed by then, and
    // termination is announced only after the loop returns.
    RunLoop::main().run();
    dispatchWillTerminate();
    return 0;
}

bool Application::dispatchOpenURL(const std::string& url, const std::string& sourceApplication)
{
    if (!RunLoop::isMainThread()) {
        RunLoop::main().post([this, url, sourceApplication] { dispatchOpenURL(url, sourceApplication); });
        return false;
    }
    if (!URLLauncher::schemeOf(url))
        return false;
    // Stays false without a delegate or when the hook throws, so a URL counts as taken only if the
    // delegate says so.
    bool taken = false;
    callDelegate("openURL",
        [&](ApplicationDelegate& target) { taken = target.applicationOpenURL(*this, url, sourceApplication); });
    return taken;
}

BackgroundTaskIdentifier Application::beginBackgroundTask(
    const std::string& name, std::function<void()> expirationHandler)
{
    // The lock is held until the entry is complete. Even with a limit of 0 the expiry callback has
    // to wait for it, and so finds the task with its handler and name in place.
    std::lock_guard lock(m_mutex);
    // Numbering starts at 1, which keeps kInvalidBackgroundTask (0) from being handed out.
    auto identifier = m_nextBackgroundTask++;
    auto& task = m_backgroundTasks[identifier];
    task.name = name;
    task.expirationHandler = std::move(expirationHandler);
    // The limit is fixed at this moment: a task begun at time 100 with a limit of 30 expires at
    // 130, even if setBackgroundTaskTimeLimit is called later.
    task.expiryDate = Clock::timeNow() + m_backgroundTaskTimeLimit;
    task.expiry = RunLoop::main().postAfter(
        m_backgroundTaskTimeLimit, [this, identifier] { expireBackgroundTask(identifier); });
    return identifier;
}

BackgroundTaskIdentifier Application::beginBackgroundTask(std::function<void()> expirationHandler)
{
    return beginBackgroundTask({}, std::move(expirationHandler));
}

void Application::endBackgroundTask(BackgroundTaskIdentifier identifier)
{
    BackgroundTask ended;
    {
        std::lock_guard lock(m_mutex);
        auto it = m_backgroundTasks.find(identifier);
        if (it == m_backgroundTasks.end())
            return;
        // The entry is moved out so that its timer is invalidated and its handler destroyed after
        // the lock is released; objects captured by the handler may call back into the application
        // as they go.
        ended = std::move(it->second);
        m_backgroundTasks.erase(it);
    }
    if (ended.expiry)
        ended.expiry->invalidate();
}

// The handler runs while the task is still counted as running, so that it can
// end the task itself; a task its handler leaves running is ended afterwards.
void Application::expireBackgroundTask(BackgroundTaskIdentifier identifier)
{
    std::function<void()> handler;
    std::string name;
    {
        std::lock_guard lock(m_mutex);
        auto it = m_backgroundTasks.find(identifier);
        // The task may have been ended after its timer fired but before the lock was taken; its
        // handler must then not run.
        if (it == m_backgroundTasks.end())
            return;
        // Copied, not moved or referenced: the handler may end its own task, which erases the map
        // entry while the handler is still running.
        handler = it->second.expirationHandler;
        name = it->second.name;
    }
    if (handler) {
        // A failure is caught here so that the check below is still reached and the task does not
        // stay in the map.
        try {
            handler();
        } catch (...) {
            logError("the expiration handler of background task %s raised a failure", name.c_str());
        }
    }
    if (isBackgroundTaskRunning(identifier)) {
        logWarning("background task %s expired without being ended", name.c_str());
        endBackgroundTask(identifier);
    }
}

bool Application::isBackgroundTaskRunning(BackgroundTaskIdentifier identifier) const
{
    std::lock_guard lock(m_mutex);
    return m_backgroundTasks.count(identifier) > 0;
}

std::size_t Application::backgroundTaskCount() const
{
    std::lock_guard lock(m_mutex);
    return m_backgroundTasks.size();
}

double Application::backgroundTaskTimeLimit() const
{
    std::lock_guard lock(m_mutex);
    return m_backgroundTaskTimeLimit;
}

// A negative limit becomes 0, so such tasks expire as soon as the main loop gets to them. Tasks
// already running keep their own expiry date.
void Application::setBackgroundTaskTimeLimit(double seconds)
{
    std::lock_guard lock(m_mutex);
    m_backgroundTaskTimeLimit = std::max(seconds, 0.0);
}

double Application::backgroundTimeRemaining() const
{
    std::lock_guard lock(m_mutex);
    double earliest = std::numeric_limits<double>::infinity();
    for (auto& [identifier, task] : m_backgroundTasks)
        earliest = std::min(earliest, task.expiryDate);
    // With expiry dates 130 and 145 at time 120 the answer is 10; at time 135 it is 0, as the
    // difference is negative. With no task the infinity passes through unchanged.
    return std::max(earliest - Clock::timeNow(), 0.0);
}

void Application::setMinimumBackgroundFetchInterval(double seconds)
{
    std::lock_guard lock(m_mutex);
    // Negative values are raised to the minimum of 0. Infinity is kept, and is the one value that
    // makes triggerBackgroundFetch refuse.
    m_fetchInterval = std::max(seconds, kBackgroundFetchIntervalMinimum);
}

double Application::minimumBackgroundFetchInterval() const
{
    std::lock_guard lock(m_mutex);
    return m_fetchInterval;
}

BackgroundRefreshStatus Application::backgroundRefreshStatus() const
{
    std::lock_guard lock(m_mutex);
    return m_refreshStatus;
}

void Application::setBackgroundRefreshStatus(BackgroundRefreshStatus status)
{
    std::lock_guard lock(m_mutex);
    m_refreshStatus = status;
}

// True means that the request was posted, not that the delegate answered. The delegate is looked
// up again on the main loop, so onResult stays silent if it has been removed by then.
bool Application::triggerBackgroundFetch(std::function<void(BackgroundFetchResult)> onResult)
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_delegate || m_refreshStatus != BackgroundRefreshStatus::Available
            || m_fetchInterval == kBackgroundFetchIntervalNever)
            return false;
    }
    RunLoop::main().post([this, onResult = std::move(onResult)] {
        // The delegate may call the completion from any thread, and more than
        // once by mistake; only the first answer counts.
        auto answered = std::make_shared<std::atomic<bool>>(false);
        // The completion can be copied and kept by the delegate after this block returns, so it
        // captures by value; the copies share one flag through the shared_ptr.
        auto completion = [this, answered, onResult](BackgroundFetchResult result) {
            // The exchange is atomic: of two threads answering together, exactly one reads false
            // and goes on.
            if (answered->exchange(true))
                return;
            {
                std::lock_guard lock(m_mutex);
                m_lastFetchResult = result;
            }
            // Runs on whichever thread the delegate answered from, after the lock is released.
            if (onResult)
                onResult(result);
        };
        callDelegate(
            "performFetch", [&](ApplicationDelegate& target) { target.applicationPerformFetch(*this, completion); });
    });
    return true;
}

std::optional<BackgroundFetchResult> Application::lastBackgroundFetchResult() const
{
    std::lock_guard lock(m_mutex);
    return m_lastFetchResult;
}

long Application::applicationIconBadgeNumber() const
{
    std::lock_guard lock(m_mutex);
    return m_badgeNumber;
}

void Application::setApplicationIconBadgeNumber(long number)
{
    {
        std::lock_guard lock(m_mutex);
        // Setting the number it already has tells nobody, so an observer that sets the same number
        // again does not start an endless round.
        if (m_badgeNumber == number)
            return;
        m_badgeNumber = number;
    }
    // On the main thread the observers have run before the setter returns. From another thread
    // they run later, each posted call carrying the number of its own change.
    if (RunLoop::isMainThread())
        notifyBadgeObservers(number);
    else
        RunLoop::main().post([this, number] { notifyBadgeObservers(number); });
}

void Application::notifyBadgeObservers(long number)
{
    // Works on a copy, so an observer may add or remove observers while it is called. One removed
    // during the round is still called in that round, and one added waits for the next change.
    std::vector<std::function<void(long)>> observers;
    {
        std::lock_guard lock(m_mutex);
        for (auto& [identifier, observer] : m_badgeObservers)
            observers.push_back(observer);
    }
    for (auto& observer : observers)
        observer(number);
}

// The observer is not told the current number, only later changes. It must hold a callable, as it
// is called without a test for empty.
Application::ObserverId Application::addBadgeNumberObserver(std::function<void(long)> observer)
{
    std::lock_guard lock(m_mutex);
    auto identifier = m_nextObserver++;
    m_badgeObservers[identifier] = std::move(observer);
    return identifier;
}

void Application::removeBadgeNumberObserver(ObserverId identifier)
{
    std::lock_guard lock(m_mutex);
    m_badgeObservers.erase(identifier);
}

bool Application::isIdleTimerDisabled() const
{
    std::lock_guard lock(m_mutex);
    return m_idleTimerDisabled;
}

void Application::setIdleTimerDisabled(bool disabled)
{
    std::lock_guard lock(m_mutex);
    m_idleTimerDisabled = disabled;
}

void Application::setURLScheme(const std::string& scheme)
{
    std::lock_guard lock(m_mutex);
    // Stored in lower case because routeFor compares exactly: "MyApp" is kept as "myapp". An empty
    // scheme means the program has none of its own.
    m_urlScheme = lowerCased(scheme);
}

std::string Application::urlScheme() const
{
    std::lock_guard lock(m_mutex);
    return m_urlScheme;
}

void Application::setProgramForScheme(const std::string& scheme, std::vector<std::string> argv)
{
    std::lock_guard lock(m_mutex);
    // An empty argv removes the registration, so a stored one has at least the program name;
    // canOpenURL reads argv[0] on the strength of that.
    if (argv.empty())
        m_schemePrograms.erase(lowerCased(scheme));
    else
        m_schemePrograms[lowerCased(scheme)] = std::move(argv);
}

// The order of the tests is the precedence: own scheme, then registered programs, then the
// desktop's opener. A program registered for "https" thus replaces the opener, but one registered
// for the own scheme is not consulted. programArgv may be null and is filled only for
// Route::Program.
Application::Route Application::routeFor(const std::string& url, std::vector<std::string>* programArgv) const
{
    auto scheme = URLLauncher::schemeOf(url);
    if (!scheme)
        return Route::Refused;
    std::lock_guard lock(m_mutex);
    // Without a delegate the own scheme is refused here and does not fall through to the later
    // routes.
    if (!m_urlScheme.empty() && *scheme == m_urlScheme)
        return m_delegate ? Route::Delegate : Route::Refused;
    if (auto program = m_schemePrograms.find(*scheme); program != m_schemePrograms.end()) {
        if (programArgv)
            *programArgv = program->second;
        return Route::Program;
    }
    if (!isOpenerScheme(*scheme))
        return Route::Refused;
    // A mailto address has no host part, so only http and https are required to have one.
    if (*scheme != "mailto" && !URLLauncher::hasHost(url))
        return Route::Refused;
    return Route::Opener;
}

bool Application::launch(const std::vector<std::string>& argv) const
{
    URLLauncher::Function launcher;
    {
        std::lock_guard lock(m_mutex);
        // Copied so that the launcher runs unlocked and may be replaced or call back meanwhile. An
        // empty one means the real starter.
        launcher = m_launcher;
    }
    return launcher ? launcher(argv) : URLLauncher::spawn(argv);
}

bool Application::openURL(const std::string& url)
{
    std::vector<std::string> argv;
    switch (routeFor(url, &argv)) {
    case Route::Refused:
        logWarning("refused to open %s", url.c_str());
        return false;
    case Route::Delegate:
        // Posted even from the main thread, so the delegate is not entered from inside the caller.
        // The true returned below means handed over; the delegate's own answer is not reported.
        RunLoop::main().post([this, url] { dispatchOpenURL(url); });
        return true;
    case Route::Program:
        // The URL goes last as an argument of its own: a program registered as "viewer", "--open"
        // is started with "viewer", "--open", url.
        argv.push_back(url);
        return launch(argv);
    case Route::Opener:
        return launch({ kDesktopOpener, url });
    }
    return false;
}

bool Application::openURL(const std::string& url, std::function<void(bool taken)> completion)
{
    // The reply is posted in every case, so the completion does not run before openURL has
    // returned to a caller on the main thread.
    auto reply = [completion = std::move(completion)](bool taken) {
        RunLoop::main().post([completion, taken] {
            if (completion)
                completion(taken);
        });
    };
    bool injected = false;
    {
        std::lock_guard lock(m_mutex);
        injected = static_cast<bool>(m_launcher);
    }
    // Only the real desktop opener needs waiting for. An injected launcher takes the plain path as
    // well, so that it sees the request and no real program is started.
    if (injected || routeFor(url, nullptr) != Route::Opener) {
        bool taken = openURL(url);
        reply(taken);
        return taken;
    }
    std::vector<std::string> argv { kDesktopOpener, url };
    // The worker gets copies of the arguments and the reply, since this call returns at once. Its
    // true only says that the attempt is under way; the completion may still hear false.
    DispatchQueue::global().async([argv, reply] { reply(URLLauncher::runToEnd(argv)); });
    return true;
}

bool Application::canOpenURL(const std::string& url) const
{
    std::vector<std::string> argv;
    auto route = routeFor(url, &argv);
    bool injected = false;
    {
        std::lock_guard lock(m_mutex);
        injected = static_cast<bool>(m_launcher);
    }
    switch (route) {
    case Route::Refused:
        return false;
    case Route::Delegate:
        return true;
    case Route::Program:
        // A name with a slash is taken as a path and accepted without a look at the disk:
        // "/opt/bin/viewer" gives true, while plain "viewer" must be found on the search path. An
        // injected launcher starts nothing itself, so no lookup is made.
        return injected || argv[0].find('/') != std::string::npos || URLLauncher::isProgramOnPath(argv[0]);
    case Route::Opener:
        return injected || URLLauncher::isProgramOnPath(kDesktopOpener);
    }
    return false;
}

void Application::setURLLauncher(URLLauncher::Function launcher)
{
    std::lock_guard lock(m_mutex);
    m_launcher = std::move(launcher);
}

void Application::resetForTesting()
{
    // Tasks and delegate are moved into locals so that they are destroyed after the lock is
    // released, when their destructors may call back in. The identifier counters are not reset, so
    // an identifier from before cannot match a new task or observer.
    std::map<BackgroundTaskIdentifier, BackgroundTask> tasks;
    std::shared_ptr<ApplicationDelegate> delegate;
    {
        std::lock_guard lock(m_mutex);
        tasks.swap(m_backgroundTasks);
        delegate = std::move(m_delegate);
        m_launchOptions.clear();
        m_state = ApplicationState::Inactive;
        m_backgroundTaskTimeLimit = 30.0;
        m_fetchInterval = kBackgroundFetchIntervalNever;
        m_refreshStatus = BackgroundRefreshStatus::Available;
        m_lastFetchResult.reset();
        m_badgeNumber = 0;
        m_badgeObservers.clear();
        m_idleTimerDisabled = false;
        m_urlScheme.clear();
        m_schemePrograms.clear();
        m_launcher = nullptr;
    }
    // The handlers of dropped tasks are not run. A timer callback already on its way finds no
    // entry in the map and returns.
    for (auto& [identifier, task] : tasks) {
        if (task.expiry)
            task.expiry->invalidate();
    }
}

} // namespace zx
