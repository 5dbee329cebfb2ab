/*
 * Builds a ZephyrixClockAppDelegate on substitutes and turns the calls it makes on them into plain
 * strings a test can compare. SetUp prepares a temporary folder and a settings store, services()
 * wraps them with the doubles, and launch() hands the bundle to a new delegate and runs its
 * start-up. Work meant for the main thread or the background runs inline here, so its entries are
 * in place when the call returns. TearDown lets go of the delegate and waits for the reload
 * threads before the folder is removed.
 */
#pragma once

// Recording doubles of what the application delegate drives: the main screen,
// the two position sources and the launch counter, all writing into one
// journal so that a test can check the order of the steps.

#include "app/ZephyrixClockAppDelegate.h"
#include "app/ZephyrixClockViewController.h"

#include "forecast/forecastCtrl.h"
#include "map/eqRadarCtrl.h"
#include "settings/cfgService.h"

#include "platform/base/Clock.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/TestHome.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/Thread.h"
#include "platform/services/RecordingNotificationPresenter.h"
#include "platform/services/UserNotificationCenter.h"
#include "platform/services/WatchSession.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Window.h"
#include "platform/views/View.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

using Journal = std::vector<std::string>;

// An absent value is written as "nil" and so reads the same as the text "nil"; an empty string
// adds nothing after the entry's space.
inline std::string text(const std::optional<std::string>& value)
{
    return value ? *value : "nil";
}

// Entries are the method's name and then its arguments, parted by spaces: setWeatherMode(2) gives
// "setWeatherMode 2" and setWeatherMode(2, 1) gives "setWeatherMode 2 1". Tests match these
// strings exactly, so changing a format changes what they must expect. The journal is held by
// reference and must outlive the screen.
class RecordingMainScreen : public ZephyrixClockViewController {
public:
    explicit RecordingMainScreen(Journal& journal)
        : m_journal(journal)
    { }

    // Sets a bare view in place of the base class's loadView, which is not run.
    void loadView() override { setView(zx::View::create({ 0, 0, 320, 480 })); }
    void setWeatherMode(int mode) override { note("setWeatherMode " + std::to_string(mode)); }
    void setWeatherMode(int mode, int subMode) override
    {
        note("setWeatherMode " + std::to_string(mode) + " " + std::to_string(subMode));
    }
    void setRemoteLocation(const Text& code) override { note("setRemoteLocation " + text(code)); }
    void setRemoteAlertLocation(const Text& code, const Text& title) override
    {
        note("setRemoteAlertLocation " + text(code) + " " + text(title));
    }
    void selectedLocationRemote(const Text& code) override { note("selectedLocationRemote " + text(code)); }
    void displayWidgetCfg(int source) override { note("displayWidgetCfg " + std::to_string(source)); }
    void tapReload(ReloadSender) override { note("tapReload"); }
    // The sender is left out of the entry; only the choice of fast or full is kept.
    void tapReloadEx(ReloadSender, bool fast) override { note(std::string("tapReloadEx ") + (fast ? "fast" : "full")); }
    void stopTimer(bool stop) override { note(std::string("stopTimer ") + (stop ? "YES" : "NO")); }
    void stopReloadTimer() override { note("stopReloadTimer"); }
    void stopLocationUpdateTimer() override { note("stopLocationUpdateTimer"); }
    void onThemeTimer() override { note("onThemeTimer"); }
    void didBecomeActive() override { note("didBecomeActive"); }
    void releaseMemory(int reason) override { note("releaseMemory " + std::to_string(reason)); }
    void setM_ILocationDelegate(ILocationServicesClient* delegate) override
    {
        // Unlike the other overrides, this one still runs the base setter, and the entry follows
        // once that has returned.
        ZephyrixClockViewController::setM_ILocationDelegate(delegate);
        note("setM_ILocationDelegate");
    }

private:
    void note(std::string entry) { m_journal.push_back(std::move(entry)); }
    Journal& m_journal;
};

class RecordingGetter final : public IForegroundPositionGetter {
public:
    explicit RecordingGetter(Journal& journal)
        : m_journal(journal)
    { }
    void startUpdates() override { m_journal.push_back("getter startUpdates"); }
    void stopUpdates() override { m_journal.push_back("getter stopUpdates"); }

private:
    Journal& m_journal;
};

class RecordingMonitor final : public IBackgroundPositionMonitor {
public:
    explicit RecordingMonitor(Journal& journal)
        : m_journal(journal)
    { }
    void setAfterResume(bool resumed) override
    {
        m_journal.push_back(std::string("monitor setAfterResume ") + (resumed ? "YES" : "NO"));
    }
    void startMonitoringLocation() override { m_journal.push_back("monitor start"); }
    void restartMonitoringLocation() override { m_journal.push_back("monitor restart"); }

private:
    Journal& m_journal;
};

// A delegate over recording doubles, a settings store of its own in a
// temporary folder, the manual clock and a fresh application object.
class AppDelegateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // What reaches past the delegate's own store (the shared one, the
        // documents) lands in the program's temporary home, never the user's:
        // the shared store is made there before a test points the home elsewhere.
        zx::useProgramTestHome("zx-app-screen");
        cfgService::sharedCfgService();
        std::string pattern = (std::filesystem::temp_directory_path() / "zx-app-XXXXXX").string();
        // mkdtemp replaces the X's inside the string itself, so pattern holds the real folder name
        // afterwards. On failure the assertion leaves SetUp and the test body is not run.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
        zx::Application::shared().resetForTesting();
        zx::UserNotificationCenter::current().resetForTesting(std::make_shared<zx::RecordingNotificationPresenter>());
        // One session serves both the settings store and the delegate's services, so a test can
        // look at m_watch for either.
        m_watch = std::make_shared<zx::WatchSession>();
        cfgService::Environment environment;
        environment.prefsFilePath = m_folder + "/zxclockprefs.plist";
        environment.noGroup = true;
        environment.watchSession = m_watch;
        environment.mainThread = [](std::function<void()> fn) { fn(); };
        m_settings = std::make_shared<cfgService>(environment);
        // The folder is new, so there is no preferences file yet and no saved locations carry over
        // from another test.
        m_settings->loadPrefs();
    }

    void TearDown() override
    {
        // An alert on screen keeps itself until dismissed: one a test left
        // would outlive the process's checks.
        std::vector<std::shared_ptr<zx::AlertView>> shown;
        // The alerts are gathered before any is dismissed, since a dismissal may change the
        // subviews being walked; the shared pointers keep them alive meanwhile.
        for (auto* window : zx::Window::windows()) {
            for (const auto& view : window->subviews()) {
                if (auto alert = std::dynamic_pointer_cast<zx::AlertView>(view); alert && !alert->isHidden())
                    shown.push_back(alert);
            }
        }
        for (const auto& alert : shown)
            alert->dismissWithClickedButtonIndex(0, false);
        m_delegate.reset();
        zx::RunLoop::main().runUntilIdle();
        // A page's reload may still run on its own thread, reading the
        // settings and the translator: the test ends after it.
        zx::RunLoop::main().runUntil(
            [] {
                return zx::Thread::running(forecastCtrl::kReloadThreadName) == 0
                    && zx::Thread::running(eqRadarCtrl::kReloadThreadName) == 0;
            },
            60);
        // A reload thread may have queued work on the main loop before it ended, so the loop is
        // drained again while the folder still exists.
        zx::RunLoop::main().runUntilIdle();
        zx::Application::shared().resetForTesting();
        zx::FileUtil::removeTree(m_folder);
    }

    ZephyrixClockAppDelegate::Services services()
    {
        ZephyrixClockAppDelegate::Services services;
        services.settings = m_settings;
        // Every screen made is also kept in m_screens, so the newest is m_screens.back() and it
        // stays readable after the delegate has gone.
        services.makeMainScreen = [this] {
            auto screen = std::make_shared<RecordingMainScreen>(m_journal);
            m_screens.push_back(screen);
            return screen;
        };
        services.positionGetter = std::make_shared<RecordingGetter>(m_journal);
        services.backgroundMonitor = std::make_shared<RecordingMonitor>(m_journal);
        services.countLaunch = [this] { m_journal.push_back("launch counted"); };
        // The result is read when the reload is asked for, so a test may set m_reloadResult after
        // launch().
        services.backgroundReload = [this](const std::string& guid, int mode) {
            m_journal.push_back("backgroundReload " + guid + " " + std::to_string(mode));
            return m_reloadResult;
        };
        services.watchSession = m_watch;
        services.runInBackground = [](std::function<void()> work) { work(); };
        return services;
    }

    // Launches a delegate with the options and forgets the steps so far.
    ZephyrixClockAppDelegate& launch(zx::LaunchOptions options = {}, bool keepJournal = false)
    {
        m_delegate = std::make_shared<ZephyrixClockAppDelegate>(services());
        m_delegate->applicationDidFinishLaunchingWithOptions(zx::Application::shared(), options);
        // Pass keepJournal as true to check the start-up steps themselves.
        if (!keepJournal)
            m_journal.clear();
        return *m_delegate;
    }

    void addLocation(const std::string& code, const std::string& name, int pushSlot = -1)
    {
        auto location = sLocation::init(code, name);
        // Slot 0 counts as a real slot; only a negative one, such as the default -1, leaves the
        // push settings untouched.
        if (pushSlot >= 0) {
            location->setM_blPushAlert(true);
            location->setM_lPushAlertPosition(pushSlot);
        }
        m_settings->addLocation(location);
    }

    bool journalHas(const std::string& entry) const
    {
        // The whole entry must match, at any position: "setWeatherMode 2" does not find
        // "setWeatherMode 2 1". To check order, compare m_journal itself.
        return std::find(m_journal.begin(), m_journal.end(), entry) != m_journal.end();
    }

    zx::ScopedManualClock m_clock;
    std::string m_folder;
    // Declared ahead of the screens and the delegate, so it is destroyed after them; the doubles
    // hold references to it.
    Journal m_journal;
    std::shared_ptr<zx::WatchSession> m_watch;
    std::shared_ptr<cfgService> m_settings;
    std::vector<std::shared_ptr<RecordingMainScreen>> m_screens;
    std::shared_ptr<ZephyrixClockAppDelegate> m_delegate;
    int m_reloadResult { ZephyrixClockAppDelegate::kReloadNewFeed };
};
