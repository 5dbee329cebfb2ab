/*
 * Drives the one shared Application through launches, life-cycle moves, URLs, background tasks,
 * fetches and badge numbers, and checks what a recording delegate, notification observers and a
 * fake program launcher hear. Application and the main RunLoop are singletons, so the fixture
 * resets both around each test. Time stands on a manual clock and moves only through
 * advanceAndRun. Work posted to the main loop waits until a test runs that loop, which is why
 * several tests check a value once before pumping it and again after.
 */
#include "platform/runtime/Application.h"
#include "platform/runtime/RunLoop.h"

#include "platform/foundation/NotificationCenter.h"

#include "platform/base/Clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace zx;

namespace {

// Writes down each hook it hears. Every hook that goes through record adds to both events and
// states, but launch adds to events alone, so states[i] belongs to events[i + 1].
class RecordingDelegate : public ApplicationDelegate {
public:
    bool applicationDidFinishLaunchingWithOptions(Application&, const LaunchOptions& options) override
    {
        events.push_back("launch");
        launchedWithLocation = options.count(LaunchOptionKey::kLocation) > 0;
        return true;
    }
    void applicationWillResignActive(Application& app) override { record("resign", app); }
    void applicationDidEnterBackground(Application& app) override { record("background", app); }
    void applicationWillEnterForeground(Application& app) override { record("foreground", app); }
    void applicationDidBecomeActive(Application& app) override { record("active", app); }
    void applicationDidReceiveMemoryWarning(Application& app) override { record("memory", app); }
    void applicationWillTerminate(Application& app) override { record("terminate", app); }
    bool applicationOpenURL(Application&, const std::string& url, const std::string&) override
    {
        openedOnMainThread = RunLoop::isMainThread();
        openedURLs.push_back(url);
        return true;
    }
    // Answers twice, from a thread that is not the main one, to show that the second answer is
    // dropped. The join keeps both calls inside this hook, so they are over before the main loop
    // goes on.
    void applicationPerformFetch(Application&, FetchCompletion completion) override
    {
        ++fetches;
        std::thread([completion] {
            completion(BackgroundFetchResult::NewData);
            completion(BackgroundFetchResult::Failed);
        }).join();
    }

    // Reads the state while the hook is running, which shows whether the application changed it
    // before or after calling the delegate.
    void record(const char* event, Application& app)
    {
        events.push_back(event);
        states.push_back(app.applicationState());
    }

    std::vector<std::string> events;
    std::vector<ApplicationState> states;
    std::vector<std::string> openedURLs;
    bool launchedWithLocation { false };
    bool openedOnMainThread { false };
    int fetches { 0 };
};

class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RunLoop::main().reset();
        app().resetForTesting();
        app().setDelegate(m_delegate);
        // Keeps the argument list and reports success, so no real program is started. The closure
        // captures the fixture and must not be called once the test object is gone.
        app().setURLLauncher([this](const std::vector<std::string>& argv) {
            m_launches.push_back(argv);
            return true;
        });
    }
    void TearDown() override
    {
        app().resetForTesting();
        RunLoop::main().reset();
    }

    Application& app() { return Application::shared(); }

    // As a member it is built before SetUp and destroyed after TearDown, so both resets run under
    // the manual clock.
    ScopedManualClock m_clock { 5000.0 };
    // The fixture keeps its own reference, so the recordings stay readable after a test replaces
    // the application's delegate.
    std::shared_ptr<RecordingDelegate> m_delegate { std::make_shared<RecordingDelegate>() };
    std::vector<std::vector<std::string>> m_launches;
};

} // namespace

TEST_F(ApplicationTest, LifeCycleEventsMoveTheStateInOrder)
{
    EXPECT_TRUE(app().dispatchDidFinishLaunching({ { LaunchOptionKey::kLocation, true } }));
    EXPECT_TRUE(m_delegate->launchedWithLocation);
    EXPECT_EQ(app().launchOptions().count(LaunchOptionKey::kLocation), 1u);
    // Launching alone stops at Inactive; it takes the move to the foreground to reach Active.
    EXPECT_EQ(app().applicationState(), ApplicationState::Inactive);

    // The program has not been in the background yet, so this move yields only "active". The
    // second one, after the background, yields "foreground" and then "active".
    app().dispatchMoveToForeground();
    app().dispatchWillResignActive();
    // The resign was already dispatched by hand, so this adds "background" without a second
    // "resign".
    app().dispatchMoveToBackground();
    app().dispatchDidReceiveMemoryWarning();
    app().dispatchMoveToForeground();
    app().dispatchWillTerminate();

    EXPECT_EQ(m_delegate->events,
        (std::vector<std::string> {
            "launch", "active", "resign", "background", "memory", "foreground", "active", "terminate" }));
    using S = ApplicationState;
    // Seven states for eight events, as launch records none. Resign still sees Active and
    // foreground still sees Background, so those two hooks come before their change of state,
    // while "background" and "active" come after theirs.
    EXPECT_EQ(m_delegate->states,
        (std::vector<S> { S::Active, S::Active, S::Background, S::Background, S::Background, S::Active, S::Active }));
    EXPECT_EQ(app().applicationState(), ApplicationState::Active);
}

TEST_F(ApplicationTest, LifeCycleNotificationsFollowTheDelegateWithTheStateItSaw)
{
    const char* names[] = { kApplicationDidFinishLaunchingNotification, kApplicationWillResignActiveNotification,
        kApplicationDidEnterBackgroundNotification, kApplicationWillEnterForegroundNotification,
        kApplicationDidBecomeActiveNotification, kApplicationDidReceiveMemoryWarningNotification,
        kApplicationWillTerminateNotification };
    // What an observer found when it was called. delegateEvents is how many hooks the delegate had
    // recorded by then, which gives the order between the two.
    struct Heard {
        std::string name;
        size_t delegateEvents;
        ApplicationState state;
        bool fromApplication;
    };
    std::vector<Heard> heard;
    std::vector<ObserverToken> tokens;
    auto& center = NotificationCenter::defaultCenter();
    for (const char* name : names) {
        // The observers hold references to locals of this test, so they are all removed before it
        // ends. The removal also stands ahead of the ASSERT below, whose early return would
        // otherwise leave them registered.
        tokens.push_back(center.addObserver(name, nullptr, [&](const Notification& n) {
            heard.push_back({ n.name, m_delegate->events.size(), app().applicationState(), n.object == &app() });
        }));
    }
    app().dispatchDidFinishLaunching({});
    app().dispatchMoveToForeground();
    // Sent straight from Active, with no resign dispatched first, so this one call has to produce
    // both the resign and the background notification.
    app().dispatchMoveToBackground();
    app().dispatchDidReceiveMemoryWarning();
    app().dispatchMoveToForeground();
    app().dispatchWillTerminate();
    for (auto token : tokens)
        center.removeObserver(token);

    using S = ApplicationState;
    // The names are spelled out instead of using the constants, so the constants' text is checked
    // too. Each count includes the matching hook: for the first "become active" it is 2, launch
    // and active, and an observer called ahead of the delegate would have seen 1.
    struct Expected {
        const char* name;
        size_t delegateEvents;
        S state;
    } expected[] = {
        { "UIApplicationDidFinishLaunchingNotification", 1, S::Inactive },
        { "UIApplicationDidBecomeActiveNotification", 2, S::Active },
        { "UIApplicationWillResignActiveNotification", 3, S::Active },
        { "UIApplicationDidEnterBackgroundNotification", 4, S::Background },
        { "UIApplicationDidReceiveMemoryWarningNotification", 5, S::Background },
        // Observers of the foreground step still see the background state.
        { "UIApplicationWillEnterForegroundNotification", 6, S::Background },
        { "UIApplicationDidBecomeActiveNotification", 7, S::Active },
        { "UIApplicationWillTerminateNotification", 8, S::Active },
    };
    // Must stop the test on a mismatch, because the loop below indexes expected by the size of
    // heard.
    ASSERT_EQ(heard.size(), std::size(expected));
    for (size_t i = 0; i < heard.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(heard[i].name, expected[i].name);
        EXPECT_EQ(heard[i].delegateEvents, expected[i].delegateEvents) << "posted after the delegate heard it";
        EXPECT_EQ(heard[i].state, expected[i].state);
        EXPECT_TRUE(heard[i].fromApplication);
    }
}

TEST_F(ApplicationTest, RunLaunchesRunsTheLoopAndTerminates)
{
    class StoppingDelegate : public RecordingDelegate {
        void applicationDidBecomeActive(Application& app) override
        {
            record("active", app);
            // Posted instead of called here, so the stop is carried out by the main loop as one of
            // its closures and not from within the hook.
            RunLoop::main().post([] { RunLoop::main().stop(); });
        }
    };
    auto delegate = std::make_shared<StoppingDelegate>();
    EXPECT_EQ(app().run(delegate), 0);
    // Stopping the loop leads directly to "terminate", with no resign or background step between.
    EXPECT_EQ(delegate->events, (std::vector<std::string> { "launch", "active", "terminate" }));
}

TEST_F(ApplicationTest, BackgroundTaskExpiryCallsTheHandlerOnTheMainLoop)
{
    app().setBackgroundTaskTimeLimit(30.0);
    int expiredEnding = 0;
    int expiredIgnoring = 0;
    // Declared ahead of the call because the handler captures it by reference. The handler runs
    // only on expiry, long after the identifier has been assigned.
    BackgroundTaskIdentifier ending = kInvalidBackgroundTask;
    ending = app().beginBackgroundTask("ending", [&] {
        ++expiredEnding;
        EXPECT_TRUE(RunLoop::isMainThread());
        // Ends the task from inside its own expiry handler, which the application has to allow
        // without calling the handler again.
        app().endBackgroundTask(ending);
    });
    auto ignoring = app().beginBackgroundTask([&] { ++expiredIgnoring; });
    int expiredFinished = 0;
    auto finished = app().beginBackgroundTask("finished", [&] { ++expiredFinished; });
    EXPECT_NE(ending, kInvalidBackgroundTask);
    EXPECT_EQ(app().backgroundTaskCount(), 3u);

    RunLoop::main().advanceAndRun(10.0);
    app().endBackgroundTask(finished);
    // Ending a task a second time is harmless, and a task ended in time never has its handler
    // called.
    app().endBackgroundTask(finished);
    // The limit is 30 seconds and 10 have passed, which leaves 20.
    EXPECT_DOUBLE_EQ(app().backgroundTimeRemaining(), 20.0);

    RunLoop::main().advanceAndRun(19.9);
    EXPECT_EQ(expiredEnding + expiredIgnoring, 0);
    // The clock stood at 29.9 seconds after the start, just short of the limit; this step takes it
    // to 30.1 and both remaining tasks expire.
    RunLoop::main().advanceAndRun(0.2);
    EXPECT_EQ(expiredEnding, 1);
    EXPECT_EQ(expiredIgnoring, 1);
    EXPECT_EQ(expiredFinished, 0);
    EXPECT_FALSE(app().isBackgroundTaskRunning(ignoring)) << "an expired task is ended even if its handler did not";
    EXPECT_EQ(app().backgroundTaskCount(), 0u);
}

TEST_F(ApplicationTest, OpenURLRoutesBySchemeAndRefusesEverythingElse)
{
    // Given in mixed case while the table uses all lower and all upper case, so schemes must match
    // regardless of case.
    app().setURLScheme("ZephyrixClock");
    struct Case {
        const char* url;
        bool opened;
        bool launched; // handed to xdg-open as {"xdg-open", url}
        bool routed; // handed to the delegate
    };
    // Web addresses need a host, while mailto and the program's own scheme work without slashes. A
    // space or line break gets a URL refused even when its scheme is accepted, and an unregistered
    // scheme is refused as well.
    const Case cases[] = {
        { "https://example.com/page?a=1&b=2", true, true, false },
        { "http://example.com", true, true, false },
        { "mailto:someone@example.com?subject=Hi", true, true, false },
        { "zephyrixclock://mode/2", true, false, true },
        { "ZEPHYRIXCLOCK:view", true, false, true },
        { "file:///etc/passwd", false, false, false },
        { "javascript:alert(1)", false, false, false },
        { "sh -c 'xdg-open https://example.com'", false, false, false },
        { "https://example.com/a b", false, false, false },
        { "https://example.com/\n--help", false, false, false },
        { "--help", false, false, false },
        { "https:/no-host", false, false, false },
        { "https://", false, false, false },
        { "", false, false, false },
        { "othercompanion://open", false, false, false },
    };
    for (const auto& c : cases) {
        m_launches.clear();
        m_delegate->openedURLs.clear();
        EXPECT_EQ(app().openURL(c.url), c.opened) << c.url;
        // Asked before the launches and routed URLs are counted, so finding exactly one of either
        // also proves that canOpenURL only answers and opens nothing.
        EXPECT_EQ(app().canOpenURL(c.url), c.opened) << c.url;
        // Lets a hand-over posted to the main loop reach the delegate before the counts are read.
        RunLoop::main().runUntilIdle();
        if (c.launched)
            EXPECT_EQ(m_launches, (std::vector<std::vector<std::string>> { { "xdg-open", c.url } })) << c.url;
        else
            EXPECT_TRUE(m_launches.empty()) << c.url;
        EXPECT_EQ(m_delegate->openedURLs.size(), c.routed ? 1u : 0u) << c.url;
    }
    EXPECT_TRUE(m_delegate->openedOnMainThread);

    // The same URL was refused in the table above. With a program registered it is launched, the
    // URL added as the last argument after the given ones.
    app().setProgramForScheme("othercompanion", { "companion-app", "--open" });
    m_launches.clear();
    EXPECT_TRUE(app().openURL("othercompanion://open"));
    EXPECT_EQ(
        m_launches, (std::vector<std::vector<std::string>> { { "companion-app", "--open", "othercompanion://open" } }));

    app().setDelegate(nullptr);
    EXPECT_FALSE(app().openURL("zephyrixclock://mode/2")) << "no delegate to take the program's own URL";
}

TEST_F(ApplicationTest, BackgroundFetchRunsOnlyWhenEnabledAndTakesTheFirstAnswer)
{
    std::vector<BackgroundFetchResult> results;
    EXPECT_FALSE(app().triggerBackgroundFetch()) << "fetching is off until an interval is set";

    app().setMinimumBackgroundFetchInterval(kBackgroundFetchIntervalMinimum);
    // A denied status blocks fetching even though an interval is set.
    app().setBackgroundRefreshStatus(BackgroundRefreshStatus::Denied);
    EXPECT_FALSE(app().triggerBackgroundFetch());
    app().setBackgroundRefreshStatus(BackgroundRefreshStatus::Available);

    EXPECT_TRUE(app().triggerBackgroundFetch([&](BackgroundFetchResult result) { results.push_back(result); }));
    EXPECT_EQ(m_delegate->fetches, 0) << "the delegate hears it on the main loop";
    RunLoop::main().runUntilIdle();
    // Exactly one, so the two refused triggers queued nothing for the loop to deliver later.
    EXPECT_EQ(m_delegate->fetches, 1);
    // The delegate answered NewData and then Failed; only the first reaches the completion, and it
    // is also the one remembered.
    EXPECT_EQ(results, (std::vector<BackgroundFetchResult> { BackgroundFetchResult::NewData }));
    EXPECT_EQ(app().lastBackgroundFetchResult(), BackgroundFetchResult::NewData);
}

TEST_F(ApplicationTest, BadgeNumberIsKeptAndObservedOnTheMainLoop)
{
    std::vector<long> seen;
    auto observer = app().addBadgeNumberObserver([&](long number) {
        EXPECT_TRUE(RunLoop::isMainThread());
        seen.push_back(number);
    });
    app().setApplicationIconBadgeNumber(-7);
    // Setting the same number again is not announced, so -7 appears once in seen.
    app().setApplicationIconBadgeNumber(-7);
    std::thread([&] { app().setApplicationIconBadgeNumber(21); }).join();
    // The new value can be read at once, though it was set on another thread and its observer is
    // called only when the main loop runs.
    EXPECT_EQ(app().applicationIconBadgeNumber(), 21);
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(seen, (std::vector<long> { -7, 21 }));

    app().removeBadgeNumberObserver(observer);
    app().setApplicationIconBadgeNumber(0);
    EXPECT_EQ(seen.size(), 2u);

    app().setIdleTimerDisabled(true);
    EXPECT_TRUE(app().isIdleTimerDisabled());
}
