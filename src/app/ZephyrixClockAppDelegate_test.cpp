/*
 * Runs the app delegate through launch, life cycle, background fetch, notifications, routes and
 * watch messages, and checks the calls it makes on its surroundings. Those calls reach m_journal
 * as lines of text in the order made, so comparing the whole journal catches a missing, extra or
 * swapped call. launch() hands back a started delegate with an empty journal, unless its second
 * argument asks to keep the launch entries. Time is moved by hand: m_clock for measured intervals,
 * the main run loop for delayed work. Settings and the shared application object outlive a single
 * launch, so loops over cases reset what the next round would see.
 */
#include "app/AppTestSupport.h"

#include "i18n/CTessalyLanguage.h"
#include "i18n/LanguageTestSupport.h"

#include "platform/base/ScopedEnvironment.h"
#include "platform/foundation/MainThread.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/runtime/PostTask.h"
#include "platform/services/UserActivity.h"

#include <algorithm>
#include <fstream>
#include <mutex>
#include <thread>

namespace {

// Sets nothing but the type, which is the field the delegate's answers in these tests vary with.
zx::ShortcutItem shortcut(const std::string& type)
{
    zx::ShortcutItem item;
    item.type = type;
    return item;
}

// ---- Launch

TEST_F(AppDelegateTest, LaunchRunsItsStepsInOrder)
{
    addLocation("Current location Foreca", "Here");
    m_watch->setSupported(true);
    // The second argument keeps the entries written during launch; without it the journal would be
    // empty here and the comparison below would fail.
    launch({ { zx::LaunchOptionKey::kLocation, true } }, true);

    // The order is part of the check: the monitor gets NO and then YES before it starts, and the
    // location delegate is set last.
    const Journal expected {
        "monitor setAfterResume NO",
        "monitor setAfterResume YES",
        "monitor start",
        "getter startUpdates",
        "setRemoteLocation nil",
        "setM_ILocationDelegate",
    };
    EXPECT_EQ(m_journal, expected);
    EXPECT_EQ(m_watch->delegate(), m_delegate.get());
    EXPECT_TRUE(m_watch->isActivated());
    EXPECT_EQ(zx::UserNotificationCenter::current().delegate(), m_delegate.get());
    ASSERT_NE(m_delegate->getWeatherViewController(), nullptr);
    EXPECT_EQ(m_delegate->getWeatherViewController()->m_ILocationDelegate(), m_delegate.get());
    EXPECT_EQ(zx::Application::shared().minimumBackgroundFetchInterval(), zx::kBackgroundFetchIntervalMinimum);
}

// No location is added before this launch, and that is the one difference in setup from
// ALaterRunLeavesTheThemesAlone. Times 2 and 4 then each get the theme of the same number.
TEST_F(AppDelegateTest, FirstRunAssignsTheDayAndNightThemes)
{
    launch();
    EXPECT_EQ(m_settings->getThemeNightMode(), 1);
    EXPECT_EQ(m_settings->getColorThemeForTime(2), 2);
    EXPECT_EQ(m_settings->getColorThemeForTime(4), 4);
}

// One theme assigned beforehand holds back the whole assignment: time 4 keeps theme 1 and time 2
// stays at -1, the value for none. Night mode is still switched on.
TEST_F(AppDelegateTest, FirstRunKeepsAThemeAlreadyAssigned)
{
    m_settings->setTimeForColorTheme(4, 1);
    launch();
    EXPECT_EQ(m_settings->getThemeNightMode(), 1);
    EXPECT_EQ(m_settings->getColorThemeForTime(2), -1);
    EXPECT_EQ(m_settings->getColorThemeForTime(4), 1);
}

// A saved location is enough to make this a later run, so both times keep -1 although no theme was
// ever chosen.
TEST_F(AppDelegateTest, ALaterRunLeavesTheThemesAlone)
{
    addLocation("10001", "New York");
    launch();
    EXPECT_EQ(m_settings->getColorThemeForTime(2), -1);
    EXPECT_EQ(m_settings->getColorThemeForTime(4), -1);
}

TEST_F(AppDelegateTest, QuietLaunchesAreNotCounted)
{
    // Holds the launch options and application state of one launch, and whether that launch ends
    // up counted.
    struct Case {
        const char* name;
        zx::LaunchOptions options;
        zx::BackgroundRefreshStatus refresh;
        zx::ApplicationState state;
        bool counted;
    };
    zx::PlistDict locationPayload { { "location", zx::PlistValue(std::string("10001")) } };
    zx::PlistDict otherPayload { { "aps", zx::PlistValue(zx::PlistDict {}) } };
    zx::ShortcutItem dayAction = shortcut("com.tessaly.ZephyrixClock.day");
    zx::ShortcutItem unknownAction = shortcut("com.tessaly.ZephyrixClock.unknown");
    // A location launch is quiet while background refresh is available. With refresh denied it
    // counts, unless the application is in the background. A notification is quiet when its
    // payload names a location, and a quick action when its type is known; the unknown ones count
    // like an ordinary launch.
    const Case cases[] = {
        { "ordinary", {}, zx::BackgroundRefreshStatus::Available, zx::ApplicationState::Inactive, true },
        { "location", { { zx::LaunchOptionKey::kLocation, true } }, zx::BackgroundRefreshStatus::Available,
            zx::ApplicationState::Inactive, false },
        { "location, refresh denied", { { zx::LaunchOptionKey::kLocation, true } }, zx::BackgroundRefreshStatus::Denied,
            zx::ApplicationState::Inactive, true },
        { "location, refresh denied, background", { { zx::LaunchOptionKey::kLocation, true } },
            zx::BackgroundRefreshStatus::Denied, zx::ApplicationState::Background, false },
        { "notification with a location", { { zx::LaunchOptionKey::kRemoteNotification, locationPayload } },
            zx::BackgroundRefreshStatus::Available, zx::ApplicationState::Inactive, false },
        { "notification without one", { { zx::LaunchOptionKey::kRemoteNotification, otherPayload } },
            zx::BackgroundRefreshStatus::Available, zx::ApplicationState::Inactive, true },
        { "handled quick action", { { zx::LaunchOptionKey::kShortcutItem, dayAction } },
            zx::BackgroundRefreshStatus::Available, zx::ApplicationState::Inactive, false },
        { "unknown quick action", { { zx::LaunchOptionKey::kShortcutItem, unknownAction } },
            zx::BackgroundRefreshStatus::Available, zx::ApplicationState::Inactive, true },
    };
    for (const auto& test : cases) {
        // The application object is shared, so the refresh status and the background state of the
        // previous row would otherwise carry over into this one.
        zx::Application::shared().resetForTesting();
        zx::Application::shared().setBackgroundRefreshStatus(test.refresh);
        // The background state has to be in place before launch() runs, because the delegate's
        // decision depends on it. Rows with Inactive rely on the state left by the reset.
        if (test.state == zx::ApplicationState::Background) {
            zx::Application::shared().dispatchDidFinishLaunching({}, zx::ApplicationState::Background);
        }
        launch(test.options);
        // Counting is delayed by about a second: nothing may be in the journal at 0.9 s, and at
        // 1.1 s the entry must be there if the row expects it. Checking just once would miss an
        // entry that comes too early.
        zx::RunLoop::main().advanceAndRun(0.9);
        EXPECT_FALSE(journalHas("launch counted")) << test.name;
        zx::RunLoop::main().advanceAndRun(0.2);
        EXPECT_EQ(journalHas("launch counted"), test.counted) << test.name;
    }
}

TEST_F(AppDelegateTest, ForwardingStopsWhileAnotherScreenIsOnTop)
{
    auto& delegate = launch();
    auto* root = delegate.rootContainer();
    ASSERT_NE(root, nullptr);
    // Any other controller on top hides the weather screen from the delegate. Selecting by payload
    // then reports false and a fetch reload does nothing, instead of acting on a covered screen.
    root->setTopViewController(std::make_shared<zx::ViewController>());
    EXPECT_EQ(delegate.getWeatherViewController(), nullptr);
    EXPECT_FALSE(delegate.selectLocationFromPayload({ { "location", zx::PlistValue(std::string("X")) } }));
    delegate.reloadFetchData();
    EXPECT_TRUE(m_journal.empty());

    // Sliding back uncovers the screen made at launch; the comparison with the first entry of
    // m_screens shows that no new one took its place.
    root->slideBackToWeatherVC();
    EXPECT_EQ(delegate.getWeatherViewController(), m_screens.front().get());
}

// The old screen is told to release its memory and a second one becomes the current screen.
// m_screens keeps both, so the new screen cannot reuse the address of the first and comparing
// pointers is reliable.
TEST_F(AppDelegateTest, AColourSchemeChangeMakesANewMainScreen)
{
    auto& delegate = launch();
    auto* first = delegate.getWeatherViewController();
    NamedObserver::post(ZephyrixClockAppDelegate::kColorSchemeChanged);
    EXPECT_EQ(m_journal, Journal { "releaseMemory 3" });
    ASSERT_EQ(m_screens.size(), 2u);
    EXPECT_NE(delegate.getWeatherViewController(), first);
    EXPECT_EQ(delegate.getWeatherViewController(), m_screens.back().get());
}

// ---- Life cycle

TEST_F(AppDelegateTest, ReturningChoosesBetweenAFastAndAFullReload)
{
    // An away of 0 means the application lost focus without entering the background. Times are in
    // seconds, and reload is the journal entry expected on return.
    struct Case {
        double away;
        double sinceFetchReload; // < 0: no fetch reload since launch
        int update;
        const char* reload;
        bool counted;
    };
    // Counting depends on time away alone and starts at exactly 300 s. The full reload needs those
    // 300 s too, but a recent fetch reload turns it back into a fast one: in the fourth row it is
    // 100 + 300 = 400 s old on return, which is recent enough, while 700 + 900 = 1600 s is not.
    // With update at 0 even one 310 s old does not help.
    const Case cases[] = {
        { 0, -1, 2, "tapReloadEx fast", false },
        { 299.9, -1, 2, "tapReloadEx fast", false },
        { 300, -1, 2, "tapReload", true },
        { 300, 100, 2, "tapReloadEx fast", true },
        { 900, 700, 2, "tapReload", true },
        { 300, 10, 0, "tapReload", true },
    };
    for (const auto& test : cases) {
        m_settings->setUpdate(test.update);
        auto& delegate = launch();
        auto& application = zx::Application::shared();
        if (test.sinceFetchReload >= 0) {
            // The clock goes back, the reload is stamped with that earlier time, and the clock
            // returns to where it was. The fetch reload thus lies in the past without adding to
            // the time away.
            m_clock.advance(-test.sinceFetchReload);
            delegate.reloadFetchData();
            m_clock.advance(test.sinceFetchReload);
        }
        delegate.applicationWillResignActive(application);
        if (test.away > 0) {
            delegate.applicationDidEnterBackground(application);
            m_clock.advance(test.away);
            delegate.applicationWillEnterForeground(application);
        }
        // Drops what the fetch reload and the move to the background wrote, so that the checks see
        // the activation alone.
        m_journal.clear();
        delegate.applicationDidBecomeActive(application);
        EXPECT_TRUE(journalHas(test.reload)) << test.away << " s away";
        EXPECT_EQ(journalHas("launch counted"), test.counted) << test.away << " s away";
        // An activation that follows a loss of focus leaves 2 here, whichever reload was chosen;
        // the first activation after launch leaves 0.
        EXPECT_EQ(delegate.m_easState(), 2);
    }
}

// No applicationWillResignActive came before, so there is no absence to measure and the activation
// leaves the journal empty.
TEST_F(AppDelegateTest, TheFirstActivationNeitherReloadsNorCounts)
{
    auto& delegate = launch();
    delegate.applicationDidBecomeActive(zx::Application::shared());
    EXPECT_TRUE(m_journal.empty());
    EXPECT_EQ(delegate.m_easState(), 0);
}

TEST_F(AppDelegateTest, ReselectionAfterMoreThanAMinuteAway)
{
    // The limit is exclusive: exactly 60 s away does not ask for a new selection, 60.1 s does. The
    // 300 s limit for reloads differs in that it includes its own value.
    for (auto [away, required] : { std::pair { 60.0, false }, std::pair { 60.1, true } }) {
        auto& delegate = launch();
        auto& application = zx::Application::shared();
        delegate.applicationWillResignActive(application);
        delegate.applicationDidEnterBackground(application);
        m_clock.advance(away);
        delegate.applicationWillEnterForeground(application);
        EXPECT_EQ(delegate.isReselectionRequired(), required) << away;
    }
}

TEST_F(AppDelegateTest, EnteringTheBackgroundStopsTheScreen)
{
    auto& delegate = launch();
    delegate.applicationDidEnterBackground(zx::Application::shared());
    // Both timers stop before the memory is released, and stopTimer comes last.
    const Journal expected { "stopLocationUpdateTimer", "stopReloadTimer", "releaseMemory 2", "stopTimer YES" };
    EXPECT_EQ(m_journal, expected);
    // Queued work gets its turn first; after it, no background task may be left open.
    zx::RunLoop::main().runUntilIdle();
    EXPECT_EQ(zx::Application::shared().backgroundTaskCount(), 0u);
}

// The program ends while its saves are written by a worker: the last change
// is in the file when the end has run.
TEST_F(AppDelegateTest, EndingWritesTheSavesStillOnTheirWay)
{
    auto& delegate = launch();
    // With saves going to a worker, savePrefs() can return before the file is written, which is
    // the situation the end of the program has to cope with.
    m_settings->setSavesInBackground(true);
    m_settings->setClockMode(3);
    m_settings->savePrefs();
    // Changed after the last savePrefs(), so this value can reach the file only if ending the
    // program saves once more. The clock mode above covers the save already under way.
    m_settings->setTempUnits(2);
    delegate.applicationWillTerminate(zx::Application::shared());
    cfgService::Environment environment;
    environment.prefsFilePath = m_settings->prefsFilePath();
    environment.noGroup = true;
    // A second settings object on the same path has only the file to go by, so it cannot pass by
    // seeing values that m_settings still holds in memory.
    cfgService written(environment);
    EXPECT_EQ(written.getClockMode(), 3);
    EXPECT_EQ(written.getTempUnits(), 2);
}

// ---- Background fetch

TEST_F(AppDelegateTest, AFetchReportsWhatItBrought)
{
    addLocation("10001", "New York");
    // Pairs the outcome of the reload with the answer owed to the system. The screen reloads only
    // when a new feed arrived; there is nothing fresh to show after the other two.
    struct Case {
        int reload;
        zx::BackgroundFetchResult answer;
        bool screenReloaded;
    };
    const Case cases[] = {
        { ZephyrixClockAppDelegate::kReloadNewFeed, zx::BackgroundFetchResult::NewData, true },
        { ZephyrixClockAppDelegate::kReloadNothingNew, zx::BackgroundFetchResult::NoData, false },
        { ZephyrixClockAppDelegate::kReloadFailed, zx::BackgroundFetchResult::Failed, false },
    };
    for (const auto& test : cases) {
        m_reloadResult = test.reload;
        auto& delegate = launch();
        std::vector<zx::BackgroundFetchResult> answers;
        delegate.applicationPerformFetch(
            zx::Application::shared(), [&](zx::BackgroundFetchResult result) { answers.push_back(result); });
        zx::RunLoop::main().runUntilIdle();
        // The completion handler must be called exactly once for a fetch. Collecting the answers
        // in a vector makes a second call visible, and stopping here keeps front() from reading an
        // empty vector.
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers.front(), test.answer);
        auto guid = m_settings->getLocation(0)->m_pGUID().value_or("");
        EXPECT_TRUE(journalHas("backgroundReload " + guid + " 1"));
        EXPECT_EQ(journalHas("tapReload"), test.screenReloaded);
        EXPECT_EQ(zx::Application::shared().backgroundTaskCount(), 0u);
        // The time limit, coming later, changes nothing.
        zx::RunLoop::main().advanceAndRun(30);
        EXPECT_EQ(answers.size(), 1u);
    }
}

TEST_F(AppDelegateTest, AFetchThatRunsOutOfTimeFails)
{
    addLocation("10001", "New York");
    ZephyrixClockAppDelegate::Services held = services();
    std::function<void()> pending;
    // Keeps the work instead of running it, which stands for a reload that does not finish in
    // time. The delegate is built by hand because launch() would not use these changed services.
    held.runInBackground = [&](std::function<void()> work) { pending = std::move(work); };
    m_delegate = std::make_shared<ZephyrixClockAppDelegate>(held);
    m_delegate->applicationDidFinishLaunchingWithOptions(zx::Application::shared(), {});
    std::vector<zx::BackgroundFetchResult> answers;
    // Launch may have handed over work of its own. Clearing it means that whatever is pending
    // later came from the fetch.
    pending = nullptr;
    m_delegate->applicationPerformFetch(
        zx::Application::shared(), [&](zx::BackgroundFetchResult result) { answers.push_back(result); });
    // The limit lies at about 25 s: no answer yet at 24.9 s, and Failed by 25.1 s. The background
    // task must be closed at that point too, although the work is still unfinished.
    zx::RunLoop::main().advanceAndRun(24.9);
    EXPECT_TRUE(answers.empty());
    zx::RunLoop::main().advanceAndRun(0.2);
    EXPECT_EQ(answers, std::vector { zx::BackgroundFetchResult::Failed });
    EXPECT_EQ(zx::Application::shared().backgroundTaskCount(), 0u);
    // The work ending afterwards answers nothing more.
    ASSERT_TRUE(pending);
    pending();
    zx::RunLoop::main().runUntilIdle();
    EXPECT_EQ(answers.size(), 1u);
}

// The follow-me reload waits for the service on a worker, never on the main
// thread, and two of them run one after the other in the order asked.
TEST_F(AppDelegateTest, FollowMeReloadsRunOnAWorkerOneAtATime)
{
    addLocation("10001", "New York");
    addLocation("Current location Foreca", "Here");
    // Positions count from 0, so 1 is the second location added, the follow-me one.
    m_settings->setCityPosition(1);
    auto held = services();
    // Uses real worker tasks, since running the work in place could show neither the thread nor an
    // overlap.
    held.runInBackground = [](std::function<void()> work) { zx::postTask(zx::kUnowned, std::move(work)); };
    std::mutex lock;
    std::vector<std::string> steps;
    int running = 0;
    // Notes the thread, the mode and whether another call is still in progress. The lock guards
    // steps and running, and is let go during the sleep; holding it throughout would make a second
    // call wait and hide the overlap this test looks for.
    held.backgroundReload = [&](const std::string& guid, int mode) {
        {
            std::lock_guard guard(lock);
            steps.push_back((zx::MainThread::isCurrent() ? "main " : "worker ") + std::to_string(mode)
                + (running > 0 ? " overlapping" : ""));
            ++running;
        }
        // Keeps the call in progress long enough for a second one to run into it if the two were
        // not queued.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::lock_guard guard(lock);
        --running;
        return ZephyrixClockAppDelegate::kReloadNewFeed;
    };
    m_delegate = std::make_shared<ZephyrixClockAppDelegate>(held);
    m_delegate->applicationDidFinishLaunchingWithOptions(zx::Application::shared(), {});
    // This launch did not go through launch(), so its entries have to be removed here before the
    // reloads are counted.
    m_journal.clear();
    m_delegate->reloadDataBackForFollowMeLocation();
    m_delegate->reloadDataBackForFollowMeLocation();
    // The main loop has to keep running while the workers are busy, and the wait gives up after 10
    // s. It relies on both calls having opened their background tasks before returning; a count
    // still at 0 would end the wait at once.
    ASSERT_TRUE(zx::RunLoop::main().runUntil([&] { return zx::Application::shared().backgroundTaskCount() == 0; }, 10));
    EXPECT_EQ(steps, (std::vector<std::string> { "worker 4", "worker 4" }));
    // The follow-me location is the one shown, so the screen reloads its new feed.
    EXPECT_EQ(std::count(m_journal.begin(), m_journal.end(), "tapReload"), 2);
}

// ---- Notifications

TEST_F(AppDelegateTest, PayloadSelection)
{
    addLocation("10001", "New York");
    // The third argument gives Chicago slot 2, which the payloads with an apos entry refer to.
    addLocation("60601", "Chicago", 2);
    struct Case {
        const char* name;
        zx::PlistDict payload;
        Journal expected;
        bool selected;
    };
    auto s = [](const char* value) { return zx::PlistValue(std::string(value)); };
    // Location codes are passed on in lower case. With both kinds present both are set, but the
    // alert location is the one selected. A numeric apos naming a held slot replaces the code in
    // the payload, so XYZ with slot 2 becomes 60601. A free slot such as 3, or an apos that is
    // text, leaves xyz. A missing title is passed as nil.
    const Case cases[] = {
        { "location", { { "location", s("ABC12") } }, { "setRemoteLocation abc12", "selectedLocationRemote abc12" },
            true },
        { "alert location", { { "alocation", s("XYZ") }, { "atitle", s("Storm") } },
            { "setRemoteAlertLocation xyz Storm", "selectedLocationRemote xyz" }, true },
        { "both", { { "location", s("L1") }, { "alocation", s("A1") } },
            { "setRemoteLocation l1", "setRemoteAlertLocation a1 nil", "selectedLocationRemote a1" }, true },
        { "slot held", { { "alocation", s("XYZ") }, { "apos", zx::PlistValue(std::int64_t(2)) } },
            { "setRemoteAlertLocation 60601 nil", "selectedLocationRemote 60601" }, true },
        { "slot free", { { "alocation", s("XYZ") }, { "apos", zx::PlistValue(std::int64_t(3)) } },
            { "setRemoteAlertLocation xyz nil", "selectedLocationRemote xyz" }, true },
        { "slot not a number", { { "alocation", s("XYZ") }, { "apos", s("2") } },
            { "setRemoteAlertLocation xyz nil", "selectedLocationRemote xyz" }, true },
        { "neither", { { "aps", zx::PlistValue(zx::PlistDict {}) } }, {}, false },
    };
    auto& delegate = launch();
    for (const auto& test : cases) {
        m_journal.clear();
        EXPECT_EQ(delegate.selectLocationFromPayload(test.payload), test.selected) << test.name;
        EXPECT_EQ(m_journal, test.expected) << test.name;
    }
}

TEST_F(AppDelegateTest, AnUnchangedDeviceTokenIsNotSavedAgain)
{
    auto& delegate = launch();
    // The brackets and the space are stripped before the token is stored, so this form and the
    // bare one further down count as the same token.
    delegate.didRegisterForRemoteNotificationsWithDeviceToken(std::string("<0a1b 2c3d>"));
    EXPECT_EQ(m_settings->getPushToken(), std::optional<std::string>("0a1b2c3d"));
    ASSERT_TRUE(std::filesystem::exists(m_folder + "/zxclockprefs.plist"));
    // With the file gone, a second save would show itself by creating it again.
    std::filesystem::remove(m_folder + "/zxclockprefs.plist");
    delegate.didRegisterForRemoteNotificationsWithDeviceToken(std::string("0a1b2c3d"));
    EXPECT_FALSE(std::filesystem::exists(m_folder + "/zxclockprefs.plist"));
}

TEST_F(AppDelegateTest, TheCategoryHasItsTwoActions)
{
    launch();
    zx::RunLoop::main().runUntilIdle();
    auto categories = zx::UserNotificationCenter::current().notificationCategories();
    ASSERT_EQ(categories.size(), 1u);
    EXPECT_EQ(categories[0].identifier, "wxAlertContent");
    // Stops the test on a wrong count, because the lines below index into the actions.
    ASSERT_EQ(categories[0].actions.size(), 2u);
    EXPECT_EQ(categories[0].actions[0].identifier, "wxAlertContent.Ack");
    EXPECT_EQ(categories[0].actions[1].identifier, "wxAlertContent.Details");
    EXPECT_EQ(categories[0].actions[1].options, zx::NotificationActionOption::kForeground);
}

// The desktop shows an alert's actions as the category names them: in the interface language.
TEST_F(AppDelegateTest, TheAlertActionsAreInTheInterfaceLanguage)
{
    struct Case {
        const char* language;
        std::vector<std::string> titles;
    };
    const Case cases[] = {
        { "en", { "Acknowledge", "Details" } },
        { "de", { "Bestätigen", "Details" } },
        { "ru", { "Подтвердить", "Подробно" } },
    };
    for (const auto& each : cases) {
        ::useLanguage(each.language);
        // The launch has to follow the change of language, since the titles are made when the
        // category is registered. The category count stays at one however many launches came
        // before.
        launch();
        zx::RunLoop::main().runUntilIdle();
        auto categories = zx::UserNotificationCenter::current().notificationCategories();
        ASSERT_EQ(categories.size(), 1u) << each.language;
        std::vector<std::string> titles;
        for (const auto& action : categories[0].actions)
            titles.push_back(action.title);
        EXPECT_EQ(titles, each.titles) << each.language;
    }
}

TEST_F(AppDelegateTest, OnlyTheLatestLocalNotificationIsShownInTheApplication)
{
    auto& delegate = launch();
    zx::PlistDict payload { { "alocation", zx::PlistValue(std::string("XYZ")) } };
    delegate.postNotification(std::nullopt, "first", payload);
    delegate.postNotification(std::nullopt, "second", payload);
    // The stored index now belongs to the second notification. If it is 2, for instance, the older
    // notification built below carries 1 and is passed over without a message.
    auto latest = zx::UserDefaults::standard()->integer(ZephyrixClockAppDelegate::kLocalNotificationIndexKey);
    zx::LocalNotification older;
    older.userInfo = payload;
    older.userInfo[ZephyrixClockAppDelegate::kLocalNotificationIndexKey] = zx::PlistValue(latest - 1);
    delegate.didReceiveLocalNotification(older, true);
    EXPECT_EQ(delegate.lastInAppAlertMessage(), "");
    // Same payload with a different index, so the index alone decides whether the message appears.
    zx::LocalNotification newest = older;
    newest.userInfo[ZephyrixClockAppDelegate::kLocalNotificationIndexKey] = zx::PlistValue(latest);
    delegate.didReceiveLocalNotification(newest, true);
    EXPECT_EQ(delegate.lastInAppAlertMessage(), "You have new weather alerts in Notification Center");
}

// ---- Routes

TEST_F(AppDelegateTest, URLRoutes)
{
    struct Case {
        const char* url;
        bool taken;
        Journal expected;
        int guiMode;
    };
    // The clockwidget/cfg address also begins with the plain clockwidget one, so the longer route
    // has to win. A widget name is recognised in the query as well, as in open?from=daywidget. An
    // unknown address is refused and leaves the mode alone.
    const Case cases[] = {
        { "ZephyrixClock://clockwidget/cfg", true, { "displayWidgetCfg 2" }, 3 },
        { "ZephyrixClock://clockwidget", true, { "setWeatherMode 0" }, 0 },
        { "ZephyrixClock://daywidget", true, { "setWeatherMode 1 1" }, 1 },
        { "ZephyrixClock://nowwidget", true, { "setWeatherMode 1 1" }, 1 },
        { "ZephyrixClock://open?from=daywidget", true, { "setWeatherMode 1 1" }, 1 },
        { "ZephyrixClock://somewhere", false, {}, 3 },
    };
    auto& delegate = launch();
    for (const auto& test : cases) {
        // None of the widget routes sets 3, so a route that changes the mode and one that leaves
        // it can be told apart.
        m_settings->setGUIMode(3);
        m_journal.clear();
        EXPECT_EQ(delegate.applicationOpenURL(zx::Application::shared(), test.url, ""), test.taken) << test.url;
        EXPECT_EQ(m_journal, test.expected) << test.url;
        EXPECT_EQ(m_settings->getGUIMode(), test.guiMode) << test.url;
    }
    // The day routes also open the detail page first, and save at once.
    m_settings->setDetail(0);
    delegate.applicationOpenURL(zx::Application::shared(), "ZephyrixClock://daywidget", "");
    EXPECT_EQ(m_settings->getDetail(), 1);
    // Reads the file with a separate settings object. Nothing between the route and this point
    // asks for a save, so a mode of 1 in the file was written by the route itself.
    auto reread = std::make_shared<cfgService>(cfgService::Environment {
        m_folder + "/zxclockprefs.plist", nullptr, true, m_watch, [](std::function<void()> fn) { fn(); }, nullptr });
    reread->loadPrefs();
    EXPECT_EQ(reread->getGUIMode(), 1);
}

TEST_F(AppDelegateTest, QuickActions)
{
    addLocation("10001", "New York");
    struct Case {
        const char* type;
        bool handled;
        Journal expected;
    };
    // The alert action first switches the mode and then selects the location with the fixed title
    // alert. Unknown and empty types touch nothing.
    const Case cases[] = {
        { "com.tessaly.ZephyrixClock.hour", true, { "setWeatherMode 0" } },
        { "com.tessaly.ZephyrixClock.day", true, { "setWeatherMode 1 1" } },
        { "com.tessaly.ZephyrixClock.map", true, { "setWeatherMode 3" } },
        { "com.tessaly.ZephyrixClock.alert", true,
            { "setWeatherMode 1", "setRemoteAlertLocation 10001 alert", "selectedLocationRemote 10001" } },
        { "com.tessaly.ZephyrixClock.other", false, {} },
        { "", false, {} },
    };
    auto& delegate = launch();
    for (const auto& test : cases) {
        m_journal.clear();
        // Starts out empty, so a handler that was not called differs from one that was answered
        // with false. Unknown actions still owe that answer.
        std::optional<bool> answer;
        delegate.performActionForShortcutItem(shortcut(test.type), [&](bool handled) { answer = handled; });
        EXPECT_EQ(answer, std::optional<bool>(test.handled)) << test.type;
        EXPECT_EQ(m_journal, test.expected) << test.type;
    }
    m_journal.clear();
    EXPECT_FALSE(delegate.handleShortCutItem(std::nullopt));
    EXPECT_TRUE(m_journal.empty());
}

// The action counts as handled and the mode still changes, but with no location to point at, the
// two selection entries of the ordinary case are left out.
TEST_F(AppDelegateTest, TheAlertQuickActionWithoutLocationsSelectsNothing)
{
    auto& delegate = launch();
    EXPECT_TRUE(delegate.handleShortCutItem(shortcut("com.tessaly.ZephyrixClock.alert")));
    EXPECT_EQ(m_journal, Journal { "setWeatherMode 1" });
}

TEST_F(AppDelegateTest, VoiceShortcutsAndSearchResults)
{
    addLocation("10001", "New York");
    addLocation("60601", "Chicago");
    std::string chicago = m_settings->getLocation(1)->m_pGUID().value_or("");
    struct Case {
        const char* name;
        zx::UserActivity activity;
        bool taken;
        Journal expected;
    };
    // Without a second argument the intent class name stays empty, which leaves the activity type
    // as the only thing to match.
    auto activity = [](std::string type, std::string intent = {}) {
        zx::UserActivity made;
        made.activityType = std::move(type);
        made.interactionIntentClassName = std::move(intent);
        return made;
    };
    zx::UserActivity search = activity(zx::kSearchableItemActionType);
    search.userInfo[zx::kSearchableItemActivityIdentifier] = zx::PlistValue(chicago);
    zx::UserActivity unknownSearch = activity(zx::kSearchableItemActionType);
    unknownSearch.userInfo[zx::kSearchableItemActivityIdentifier] = zx::PlistValue(std::string("gone"));
    // An intent is recognised by class name or by activity type, except that QuakesIntent given as
    // a class name is not taken. The rows share one delegate and its settings: the search result
    // leaves the city position at 1, and the alert rows after it expect 60601, the location there.
    // Keep that order when adding rows.
    const Case cases[] = {
        { "search result", search, true, { "selectedLocationRemote " + chicago } },
        { "search result of a deleted location", unknownSearch, false, {} },
        { "NowIntent by class", activity("INSomething", "NowIntent"), true, { "setWeatherMode 1 1" } },
        { "HoursIntent by type", activity("HoursIntent"), true, { "setWeatherMode 0" } },
        { "DaysIntent", activity("DaysIntent"), true, { "setWeatherMode 1 1" } },
        { "MapsIntent", activity("x", "MapsIntent"), true, { "setWeatherMode 3" } },
        { "AlertsIntent", activity("AlertsIntent"), true,
            { "setWeatherMode 1", "setRemoteAlertLocation 60601 alert", "selectedLocationRemote 60601" } },
        { "TideIntent", activity("TideIntent"), true,
            { "setWeatherMode 1", "setRemoteAlertLocation 60601 TideIntent", "selectedLocationRemote 60601" } },
        { "QuakesIntent only by type", activity("x", "QuakesIntent"), false, {} },
        { "other", activity("com.example.other"), false, {} },
    };
    auto& delegate = launch();
    for (const auto& test : cases) {
        m_journal.clear();
        EXPECT_EQ(delegate.continueUserActivity(test.activity), test.taken) << test.name;
        EXPECT_EQ(m_journal, test.expected) << test.name;
        if (std::string(test.name) == "search result") {
            EXPECT_EQ(m_settings->getCityPosition(), 1);
        }
    }
}

TEST_F(AppDelegateTest, AnIntentIsAlwaysAnswered)
{
    auto& delegate = launch();
    // Nothing runs the main loop before the check, so the answer has to come before handleIntent()
    // returns, and just once.
    int answers = 0;
    delegate.handleIntent("NowIntent", [&] { ++answers; });
    EXPECT_EQ(answers, 1);
}

// ---- Watch

TEST_F(AppDelegateTest, GetConfigSavesOnceAndAnswersEmpty)
{
    m_watch->setSupported(true);
    m_watch->setPaired(true);
    m_watch->setWatchAppInstalled(true);
    launch();
    // Launch may already have sent something to the watch, so the test measures the increase and
    // not the total.
    size_t before = m_watch->allTransfers().size();
    int replies = 0;
    // Filled beforehand, so that an empty reply proves the answer arrived and was empty, not that
    // the variable was left untouched.
    zx::PlistDict reply { { "x", zx::PlistValue(std::int64_t(1)) } };
    m_watch->receiveMessage(
        { { "request", zx::PlistValue(std::string("getConfig")) } }, [&](const zx::PlistDict& answer) {
            ++replies;
            reply = answer;
        });
    EXPECT_EQ(m_watch->allTransfers().size(), before + 1);
    EXPECT_EQ(replies, 1);
    EXPECT_TRUE(reply.empty());

    // An unknown request and a message without one are both answered but transfer nothing.
    // Together with the first that makes three replies, so the sender is not left waiting.
    for (const zx::PlistDict& other :
        { zx::PlistDict { { "request", zx::PlistValue(std::string("other")) } }, zx::PlistDict {} }) {
        m_watch->receiveMessage(other, [&](const zx::PlistDict&) { ++replies; });
        EXPECT_EQ(m_watch->allTransfers().size(), before + 1);
    }
    EXPECT_EQ(replies, 3);
}

TEST_F(AppDelegateTest, AFileFromTheWatchIsKeptUnderTheMinute)
{
    // Points the documents folder into the test's own folder for the length of this test, which
    // keeps logs from elsewhere out of the count.
    zx::ScopedEnvironment home("ZEPHYRIX_HOME", m_folder);
    auto& delegate = launch();
    m_clock.clock().set(1551794820); // 2019-03-05 14:07 UTC
    // The clock stands still between the two files, so both fall in the same minute and get the
    // same name. The second must replace the first: one log is left, holding the later text.
    for (const char* contents : { "first", "second" }) {
        std::string sent = m_folder + "/sent.log";
        // The temporary stream closes at the end of this statement, so the text is fully written
        // before the delegate gets the path.
        std::ofstream(sent) << contents;
        delegate.sessionDidReceiveFile(*m_watch, { sent, {} });
    }
    std::vector<std::string> logs;
    for (const auto& entry : std::filesystem::directory_iterator(zx::Paths::documents())) {
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        if (entry.path().filename().string().rfind("woslog-", 0) == 0)
            logs.push_back(entry.path().string());
    }
    ASSERT_EQ(logs.size(), 1u);
    std::ifstream kept(logs[0]);
    std::string text((std::istreambuf_iterator<char>(kept)), {});
    EXPECT_EQ(text, "second");
}

}
