// The main screen with recording pages: pages per mode, the mode switch,
// paging, the reload and location timers, the status strip, the forced reload
// of every location, follow-me positions and place names, the provider switch,
// the settings callbacks and the release of pages.
#include "app/MainScreenTestSupport.h"

#include "app/PageStatusRelay.h"
#include "i18n/TranslatorSettingsBridge.h"
#include "settings/ITextTranslator.h"

#include "controls/VerticallyAlignedLabel.h"

#include "platform/foundation/FileUtil.h"
#include "platform/layers/Layer.h"
#include "platform/layers/MediaTiming.h"
#include "platform/runtime/Timer.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

using namespace main_screen_test;

namespace {

// Looks for the key of the page-change animation among those on the view's layer. One left from an
// earlier change counts as well, so callers clear the layer before the step they examine.
bool hasTransition(zx::View& view)
{
    auto keys = view.layer().animationKeys();
    return std::find(keys.begin(), keys.end(), "SwitchToView1") != keys.end();
}

// Reads a timer's fire date against the test clock. A missing timer gives -1, which differs from
// the 0 of a timer due now, so a comparison with 0 or 600 fails instead of reading through a null
// pointer. The exact comparisons need the clock to stand still between starting the timer and this
// call.
double secondsLeft(zx::Timer* timer)
{
    return timer ? timer->fireDate() - zx::Clock::timeNow() : -1;
}

// The point the given distance due north of another, found on the same great
// circle the positions measure with.
zx::Location north(const zx::Location& from, double metres)
{
    // Bisects the latitude offset between 0 and 1 degree. A degree of latitude is about 111 km, so
    // the distances used here, 1499 m and 1500.01 m, lie well inside; a distance beyond that range
    // would end at the upper bound.
    double low = 0, high = 1;
    // 200 halvings are more than a double can resolve, so low and high end as close together as
    // the type allows.
    for (int i = 0; i < 200; ++i) {
        double middle = (low + high) / 2;
        zx::Location probe(from.coordinate().latitude + middle, from.coordinate().longitude);
        (probe.distanceFromLocation(from) < metres ? low : high) = middle;
    }
    // Returns the upper bound, the side whose probe measured no less than the distance asked for.
    // A point meant to lie just past a limit therefore does not fall short of it.
    return zx::Location(from.coordinate().latitude + high, from.coordinate().longitude);
}

// Pairs of location code and name. The fixture numbers the locations in list order, so these
// become g0, g1 and g2, and a page position doubles as the index into this list.
const std::vector<std::pair<std::string, std::string>> kThreePlaces { { "10001", "New York" }, { "02108", "Boston" },
    { "100002643743", "London" } };

} // namespace

// Walks one location through the modes 0, 1 and 3 and checks that a page appears in a mode's table
// when that mode is first entered, while the clock page made earlier stays in its own table.
TEST_F(MainScreenTest, EachModeMakesItsOwnPagesOnDemand)
{
    setLocations(kThreePlaces);
    open();
    auto* clockPage = page(0, "g0");
    ASSERT_NE(clockPage, nullptr);
    // Comparing the whole list checks the order too: the delegate is set before the reload begins,
    // so the reports of that first load have a receiver.
    EXPECT_EQ(clockPage->calls(), (std::vector<std::string> { "expiry 2", "delegate", "reload" }));
    EXPECT_EQ(clockPage->request().code, "10001");
    EXPECT_EQ(clockPage->request().title, "New York");
    EXPECT_TRUE(onScreen(clockPage));
    EXPECT_EQ(screen->m_pstrCurrentLocationCode(), "10001");

    screen->setWeatherMode(1);
    auto* days = page(1, "g0");
    ASSERT_NE(days, nullptr);
    EXPECT_TRUE(onScreen(days));
    EXPECT_FALSE(onScreen(clockPage));
    EXPECT_NE(page(0, "g0"), nullptr) << "the clock stays in its table";
    EXPECT_EQ(cfg->getGUIMode(), 1);

    // The map pages take the location's identifier as their location.
    screen->setWeatherMode(3);
    auto* radar = page(3, "g0");
    ASSERT_NE(radar, nullptr);
    EXPECT_EQ(radar->m_pstrLocation(), "g0");
    EXPECT_EQ(radar->request().title, "New York");
    // Neither lookup makes a page: g1 has none in the radar mode, and the second call gives no
    // identifier at all. The count below confirms it, with three pages made in total: clock,
    // forecast and radar, all for g0.
    EXPECT_EQ(screen->getCtrlForLocationEx(std::string("g1"), std::string("02108"), std::nullopt, true), nullptr);
    EXPECT_EQ(screen->getCtrlForLocation(std::nullopt, std::string("02108"), std::nullopt), nullptr);
    EXPECT_EQ(made.size(), 3u);
}

// Mode 2 is entered from mode 1 and left again. The map lies over the forecast pages, so those
// must survive unchanged, while the map's own page is let go on the way back.
TEST_F(MainScreenTest, TheEarthquakeMapOpensOverTheForecastPagesAndReturnsToThem)
{
    setLocations(kThreePlaces);
    // The mode is stored before the screen exists, so the screen starts on the forecast pages
    // without going through a mode switch.
    cfg->setGUIMode(1);
    cfg->savePrefs();
    open();
    auto* days = page(1, "g0");
    ASSERT_NE(days, nullptr);
    // The longitude comes first: -122 would be out of range for a latitude. The page must receive
    // the pair in the same order.
    screen->showMapView(-122, 37, 4);
    EXPECT_EQ(screen->weatherMode(), 2);
    EXPECT_TRUE(onScreen(days)) << "1 to 2 keeps the forecast pages on screen";
    auto* map = page(2, "g0");
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(map->has("zoom -122 37"));

    // The count of pages made so far tells reuse from rebuilding: a forecast page made again on
    // return would raise it.
    size_t before = made.size();
    screen->backFromMapView();
    EXPECT_EQ(screen->weatherMode(), 1);
    EXPECT_EQ(made.size(), before) << "nothing new for the forecast page";
    EXPECT_EQ(page(1, "g0"), days);
    EXPECT_TRUE(screen->table(2).empty());
    EXPECT_TRUE(map->has("no delegate"));
}

// Unlike the clock pages, which stay in their table when another mode is shown, radar pages are
// stopped, cut from their delegate, taken out of the view tree and dropped when the mode is left.
TEST_F(MainScreenTest, LeavingTheRadarStopsAndDropsItsPages)
{
    setLocations(kThreePlaces);
    cfg->setGUIMode(3);
    cfg->savePrefs();
    open();
    // This copy of the pointer keeps the old page alive after the table is emptied. The recorded
    // calls can still be read then, and a new page cannot get the same address and pass for the
    // old one in the last comparison.
    auto radar = screen->table(3).at("g0");
    auto* recording = dynamic_cast<RecordingPage*>(radar.get());
    screen->setWeatherMode(0);
    EXPECT_TRUE(screen->table(3).empty());
    EXPECT_TRUE(recording->has("stop"));
    EXPECT_TRUE(recording->has("no delegate"));
    EXPECT_EQ(recording->pageView()->superview(), nullptr);
    screen->tapRadar();
    EXPECT_NE(screen->table(3).at("g0"), radar) << "entering again makes a new radar page";
}

// Covers steps in both directions, the wrap at each end and a list with a single location, where
// paging leaves the same page on screen and starts no transition.
TEST_F(MainScreenTest, PagingWrapsAroundAndSavesThePosition)
{
    struct Case {
        int locations;
        int start;
        int direction;
        int expected;
    };
    // Direction 1 goes forward and 0 back. With three locations, forward from 2 wraps to 0 and
    // back from 0 wraps to 2; from 1 the two directions reach 2 and 0. With one location both lead
    // to 0 again.
    for (auto c : { Case { 3, 2, 1, 0 }, Case { 3, 0, 0, 2 }, Case { 3, 1, 1, 2 }, Case { 3, 1, 0, 0 },
             Case { 1, 0, 1, 0 }, Case { 1, 0, 0, 0 } }) {
        SCOPED_TRACE(std::to_string(c.locations) + " locations from " + std::to_string(c.start));
        setLocations({ kThreePlaces.begin(), kThreePlaces.begin() + c.locations });
        cfg->setCityPosition(c.start);
        cfg->savePrefs();
        open();
        // Whatever opening left on the window's layer is removed, so that a transition found later
        // can only come from the paging step.
        window->layer().removeAllAnimations();
        auto* before = shown();
        // An unsaved position shows that paging stores it, also without a move.
        cfg->setCityPosition(7);
        screen->showNextView(c.direction);
        EXPECT_EQ(screen->m_iCurrentCtrl(), c.expected);
        EXPECT_EQ(cfg->getCityPosition(), c.expected);
        EXPECT_EQ(screen->pageControl()->currentPage(), c.expected);
        // For a single location the start equals the target, so the checks below turn round: no
        // transition, and the page from before is still on screen.
        bool moved = c.expected != c.start;
        EXPECT_EQ(hasTransition(*window), moved);
        auto* after = shown();
        ASSERT_NE(after, nullptr);
        EXPECT_EQ(after->request().guid, "g" + std::to_string(c.expected));
        EXPECT_TRUE(onScreen(after));
        EXPECT_EQ(onScreen(before), !moved);
        EXPECT_EQ(screen->nameLabel()->text(), kThreePlaces[c.expected].second);
        // The window lets go of the screen as its root before the test drops its own reference, so
        // the next case opens a new screen in a clean window hierarchy.
        window->setRootViewController(nullptr);
        screen.reset();
    }
}

// The header reacts to the rename itself, with no reload and no turn of the run loop between the
// call and the check. Location 1 is shown, so renaming location 0 must leave the header alone.
TEST_F(MainScreenTest, ARenamedLocationShowsItsNewNameInTheHeaderAtOnce)
{
    setLocations({ kThreePlaces.begin(), kThreePlaces.end() });
    cfg->setCityPosition(1);
    cfg->savePrefs();
    open();
    ASSERT_EQ(screen->nameLabel()->text(), kThreePlaces[1].second);
    cfg->renameLocation(0, std::string("Elsewhere"));
    EXPECT_EQ(screen->nameLabel()->text(), kThreePlaces[1].second) << "another location";
    cfg->renameLocation(1, std::string("Home"));
    EXPECT_EQ(screen->nameLabel()->text(), "Home");
}

// Sends each kind of input in turn and follows the position through the three locations. The steps
// build on one another, so adding or removing one shifts the positions expected after it.
TEST_F(MainScreenTest, SwipesKeysTheWheelAndPageDotsPage)
{
    setLocations(kThreePlaces);
    open();
    shown()->swipe(1);
    EXPECT_EQ(screen->m_iCurrentCtrl(), 1);
    EXPECT_TRUE(screen->keyPressed("Right"));
    EXPECT_EQ(screen->m_iCurrentCtrl(), 2);
    EXPECT_TRUE(screen->keyPressed("Left"));
    EXPECT_EQ(screen->m_iCurrentCtrl(), 1);
    // The return value tells whether the key was used; one that does not page is reported as
    // unused and leaves the position at 1.
    EXPECT_FALSE(screen->keyPressed("A"));
    // A turn towards the user goes on, like reading down a list.
    EXPECT_TRUE(screen->wheelTurned(0, -1));
    EXPECT_EQ(screen->m_iCurrentCtrl(), 2);
    // The sideways turn has the opposite sign to the downward one: 1 across goes back from 2 to 1,
    // while -1 down goes on.
    EXPECT_TRUE(screen->wheelTurned(1, 0));
    EXPECT_EQ(screen->m_iCurrentCtrl(), 1);
    // Turns the pages leave reach the screen's own view.
    auto centre = screen->getCtrlFrame().center();
    EXPECT_TRUE(screen->view()->wheelTurned(centre, 0, -1));
    EXPECT_EQ(screen->m_iCurrentCtrl(), 2);
    // A dot far to the left moves one location towards it.
    screen->pageControl()->setCurrentPage(0);
    screen->pageControlPageDidChange(*screen->pageControl());
    EXPECT_EQ(screen->m_iCurrentCtrl(), 1);
    // The control was set to 0, two steps from the shown position 2. As the screen moves a single
    // step, it must also put the control right, or the dots would disagree with the page.
    EXPECT_EQ(screen->pageControl()->currentPage(), 1);

    // A page that is no longer shown cannot page.
    auto* old = page(0, "g2");
    old->swipe(1);
    EXPECT_EQ(screen->m_iCurrentCtrl(), 1);
}

// Status 3 ends a load: it starts the timer and shows the reload image. Status 1 means a load is
// running: it stops the timer and swaps the image for the moving indicator.
TEST_F(MainScreenTest, TheReloadTimerFollowsTheShownPagesStatus)
{
    setLocations(kThreePlaces);
    open();
    auto* clockPage = shown();
    EXPECT_EQ(screen->reloadTimer(), nullptr);
    clockPage->report(3, std::string("Now"));
    EXPECT_DOUBLE_EQ(secondsLeft(screen->reloadTimer()), 600);
    EXPECT_FALSE(screen->statusActivity()->isAnimating());
    EXPECT_FALSE(screen->reloadImage()->isHidden());
    clockPage->report(1);
    EXPECT_EQ(screen->reloadTimer(), nullptr);
    EXPECT_TRUE(screen->statusActivity()->isAnimating());
    EXPECT_TRUE(screen->reloadImage()->isHidden());
    // Lets time pass so that a restart can be told from a timer that was merely resumed: one still
    // counting from the first report would have 500 seconds left, not 600.
    clock.advance(100);
    clockPage->report(3, std::string("Now"));
    EXPECT_DOUBLE_EQ(secondsLeft(screen->reloadTimer()), 600) << "restarted from zero";

    // When it fires it forces a download of the shown location.
    clockPage->clear();
    // Advancing the clock only makes the timer due. The run loop has to turn before it fires and
    // the forced load is recorded.
    clock.advance(600);
    zx::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(clockPage->has("forced"));

    // In the background reports neither start nor stop it.
    zx::Application::shared().dispatchDidEnterBackground();
    clockPage->report(3);
    EXPECT_EQ(screen->reloadTimer(), nullptr);
    // A direct call still starts the timer in the background. It is needed here because the report
    // above started none, and the next report has to find a timer that it could stop.
    screen->startReloadTimer(false);
    clockPage->report(1);
    EXPECT_NE(screen->reloadTimer(), nullptr);
}

// A new position asks for a reload at once while the page's own reload (which
// found no position yet) still runs: that reload's reports must not drop it.
TEST_F(MainScreenTest, AReloadAskedForAtOnceOutlivesTheRunningReloadsReports)
{
    setLocations(kThreePlaces);
    open();
    auto* clockPage = shown();
    clockPage->report(2);
    // Passing true makes the timer due at once instead of after a period.
    screen->startReloadTimer(true);
    // Ordinarily status 1 would drop the timer and status 3 would start it afresh with 600
    // seconds. Here both must leave it alone, so 0 seconds remain and the forced load still
    // happens in the next turn of the loop.
    clockPage->report(1);
    clockPage->report(3, std::string("Updated"));
    EXPECT_DOUBLE_EQ(secondsLeft(screen->reloadTimer()), 0);
    clockPage->clear();
    zx::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(clockPage->has("forced"));
    clockPage->report(3, std::string("Now"));
    EXPECT_DOUBLE_EQ(secondsLeft(screen->reloadTimer()), 600) << "then the period again";
}

// Where both timers run on a period of the setting, the location timer takes half of the reload
// period: 600 and 300, 180 and 90, 1800 and 900. Setting 0 has a location period but no reload
// period, and setting 1 has neither.
TEST_F(MainScreenTest, TimerPeriodsFollowTheUpdateSetting)
{
    struct Case {
        int update;
        std::optional<int> reload;
        std::optional<int> location;
    };
    // 0 "start", 1 "Manually", 2 "15m", 3 "30m", 9 "3m".
    for (auto c : { Case { 2, 600, 300 }, Case { 9, 180, 90 }, Case { 3, 1800, 900 }, Case { 0, std::nullopt, 120 },
             Case { 1, std::nullopt, std::nullopt } }) {
        SCOPED_TRACE("update " + std::to_string(c.update));
        EXPECT_EQ(ZephyrixClockViewController::reloadTimerPeriod(c.update), c.reload);
        EXPECT_EQ(ZephyrixClockViewController::locationTimerPeriod(c.update), c.location);
    }
    setLocations(kThreePlaces);
    cfg->setUpdate(0);
    open();
    shown()->report(3);
    EXPECT_EQ(screen->reloadTimer(), nullptr) << "\"start\" runs no reload timer";
    screen->startLocationUpdateTimer(false);
    EXPECT_DOUBLE_EQ(secondsLeft(screen->updateLocationTimer()), 120);
    // Setting 0 has no reload period, yet an explicit request still gets a timer. The missing
    // period blocks the repeated reloads, not a single one that was asked for.
    screen->startReloadTimer(true);
    EXPECT_DOUBLE_EQ(secondsLeft(screen->reloadTimer()), 0) << "asked to fire at once, it does";
}

// The flash counter rises when a report brings a text different from the one shown. Repeating the
// same text, or reporting a status without a text, leaves both the line and the counter as they
// are.
TEST_F(MainScreenTest, TheStatusTextFlashesOnlyWhenItChanges)
{
    setLocations(kThreePlaces);
    open();
    auto* clockPage = shown();
    clockPage->report(2);
    EXPECT_EQ(screen->statusFlashes(), 0);
    clockPage->report(3, std::string("Now"));
    EXPECT_EQ(screen->statusText(), "Now");
    EXPECT_EQ(screen->statusFlashes(), 1);
    auto keys = screen->statusLabel()->layer().animationKeys();
    ASSERT_EQ(keys.size(), 1u);
    // A search from the end limited to position 0 tests for a prefix, so the key may go on after
    // these letters.
    EXPECT_EQ(keys[0].rfind("changeStat", 0), 0u);
    clockPage->report(3, std::string("Now"));
    clockPage->report(1);
    EXPECT_EQ(screen->statusFlashes(), 1);
    clockPage->report(3, std::string("updated 1 minute ago"));
    EXPECT_EQ(screen->statusFlashes(), 2);
    // It rests dimmed once the flash is over.
    clock.advance(6);
    EXPECT_NEAR(
        screen->statusLabel()->layer().presentationOpacity(), ZephyrixClockViewController::kStatusRestingOpacity, 1e-6);
}

// A save that cannot write the settings (here a folder stands in the file's
// place) is told once in the status line, which the notice keeps for its time
// before the page's status shows again.
TEST_F(MainScreenTest, AFailedSaveIsToldOnceInTheStatusLine)
{
    setLocations(kThreePlaces);
    open();
    auto* clockPage = shown();
    clockPage->report(3, std::string("Now"));
    // Kept as a base, because the page's own report has already flashed the line. The notice may
    // add exactly one to it, although two saves fail below.
    int flashes = screen->statusFlashes();
    std::string path = cfg->prefsFilePath();
    ASSERT_TRUE(zx::FileUtil::remove(path));
    // A folder under the file's name makes writing fail whatever rights the user running the tests
    // has, which changed permissions would not guarantee.
    ASSERT_TRUE(zx::FileUtil::createDirectories(path));
    cfg->setTempUnits(2);
    cfg->savePrefs();
    cfg->savePrefs();
    // The notice reaches the status line through the main run loop, so the text is read after a
    // turn of it.
    zx::RunLoop::main().runUntilIdle();

    std::string told = screen->statusText();
    EXPECT_EQ(told, "Settings not saved: a folder is in its place");
    EXPECT_FALSE(screen->statusLabel()->drawnText().cut) << told;
    EXPECT_EQ(screen->noticeAlert(), nullptr) << "the line shows the reason whole";
    // A screen reader hears the whole notice, which names the file.
    std::string whole = screen->statusLabel()->accessibilityName();
    EXPECT_NE(whole.find("could not be saved to zxclockprefs.plist: a folder is in its place."), std::string::npos)
        << whole;
    EXPECT_EQ(screen->statusFlashes(), flashes + 1);
    // This report arrives while the notice holds the line. Its text is kept back and not lost: it
    // appears once the notice time is over.
    clockPage->report(3, std::string("updated now"));
    EXPECT_EQ(screen->statusText(), told);
    clock.advance(ZephyrixClockViewController::kNoticeSeconds);
    zx::RunLoop::main().runUntilIdle();
    EXPECT_EQ(screen->statusText(), "updated now");
    EXPECT_EQ(screen->noticeTimer(), nullptr);
    EXPECT_EQ(screen->statusLabel()->accessibilityName(), "updated now");

    // The folder is still there, so this save fails as well. The notice has already ended, which
    // shows that a repeated failure stays quiet even when the line is free.
    cfg->savePrefs();
    zx::RunLoop::main().runUntilIdle();
    EXPECT_EQ(screen->statusText(), "updated now") << "told once";
    // Clearing the folder away lets the next save write an ordinary file again.
    ASSERT_TRUE(zx::FileUtil::removeTree(path));
    cfg->savePrefs();
    // The failed save is in the log as an error too.
    auto errors = m_errorLog.errors();
    // Matches lines that begin with this text. At least one is asked for, since the failing saves
    // may log more than once.
    EXPECT_GE(std::count_if(errors.begin(), errors.end(),
                  [](const std::string& line) { return line.find("settings file not written") == 0; }),
        1);
    // These errors were provoked on purpose and are taken out of the log before the test ends.
    m_errorLog.clear();
}

// The status line is one line that cuts what does not fit. Whatever the
// window and the language, the user reads the reason of a failed save whole
// and in the interface language: in the line when its short notice fits
// there, else in an alert that gives the whole notice.
TEST_F(MainScreenTest, AFailedSavesReasonIsReadWholeInTheLineOrInAnAlert)
{
    struct Case {
        zx::DeviceProfile::ScreenClass device;
        const char* language;
        const char* locale;
        const char* reason; // a folder in the file's place, in that language
    };
    // The table does not say which way each case goes, as that depends on the width of the text on
    // the device. The loop checks that the choice fits the drawn line, and the totals at the end
    // require both ways to occur.
    const Case cases[] = {
        { zx::DeviceProfile::ScreenClass::Phone4_7, "en-US", "en_US", "a folder is in its place" },
        { zx::DeviceProfile::ScreenClass::Pad9_7, "ru", "ru_RU", "на его месте находится папка" },
        { zx::DeviceProfile::ScreenClass::Phone3_5, "de", "de_DE", "an ihrer Stelle liegt ein Ordner" },
        { zx::DeviceProfile::ScreenClass::Phone3_5, "fi", "fi_FI", "sen paikalla on kansio" },
    };
    // The store speaks the interface language, as in the program.
    zx::AppContext::Scope translator(
        zx::AppContext::amended([](zx::AppContext& context) { connectTranslatorToSettings(context); }));
    // Takes the shared translator back when the test is left. An ASSERT that fails returns from
    // the function at once, so a plain call at the end could be skipped and the registration would
    // outlive the test.
    struct Disconnect {
        ~Disconnect() { ITextTranslator::registerShared(nullptr); }
    } disconnect;
    cfg->setLanguage(std::nullopt);
    int inTheLine = 0;
    int inAnAlert = 0;
    std::string path = cfg->prefsFilePath();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        useDevice(c.device);
        useLanguage(c.language, c.locale);
        setLocations(kThreePlaces);
        open();
        ASSERT_TRUE(zx::FileUtil::remove(path));
        ASSERT_TRUE(zx::FileUtil::createDirectories(path));
        cfg->setTempUnits(2);
        cfg->savePrefs();
        zx::RunLoop::main().runUntilIdle();
        // A frame is drawn before the label is asked whether its text was cut, as that is a
        // property of the drawn line.
        frame();

        auto* label = screen->statusLabel();
        std::string line = label->text();
        auto language = CTessalyLanguage::sharedLanguage();
        std::string reason = c.reason;
        // The expected line is built from the translated pattern with the reason put in for %@. In
        // English that gives "Settings not saved: a folder is in its place".
        EXPECT_EQ(line, zx::format(language->translateFrom("Settings not saved: %@"), reason));
        std::string whole = label->accessibilityName();
        EXPECT_NE(whole.find("zxclockprefs.plist"), std::string::npos) << whole;
        EXPECT_NE(whole.find(reason), std::string::npos) << whole;
        // The alert and a cut line must go together. An alert over a line that shows everything is
        // as wrong as a cut line without an alert, so each branch checks the state of the label.
        if (auto* alert = screen->noticeAlert()) {
            ++inAnAlert;
            EXPECT_TRUE(label->drawnText().cut) << line << ": an alert although the line shows it whole";
            EXPECT_EQ(alert->message(), whole);
            alert->dismissWithClickedButtonIndex(0, false);
        } else {
            ++inTheLine;
            EXPECT_FALSE(label->drawnText().cut) << line;
        }
        ASSERT_TRUE(zx::FileUtil::removeTree(path));
        cfg->savePrefs();
        // The notice runs out and the loop turns before this screen is closed, so nothing of it is
        // pending when the next language opens its own.
        clock.advance(ZephyrixClockViewController::kNoticeSeconds);
        zx::RunLoop::main().runUntilIdle();
        window->setRootViewController(nullptr);
        screen.reset();
    }
    // Without these two checks the test could pass with one of the branches above not entered at
    // all.
    EXPECT_GT(inTheLine, 0);
    EXPECT_GT(inAnAlert, 0);
    m_errorLog.clear();
}

// Over another screen (Add City, the settings) the status line cannot be
// seen: a failed save is told in an alert too, which stays until it is closed.
TEST_F(MainScreenTest, AFailedSaveUnderAnotherScreenIsToldInAnAlertThatStays)
{
    setLocations(kThreePlaces);
    open();
    EXPECT_FALSE(screen->isStatusLineCovered());
    // Any presented controller will do, since what matters is that it covers the main screen. The
    // frame that follows brings it on screen before the line is asked whether it is covered.
    screen->presentViewController(std::make_shared<zx::ViewController>(), false);
    frame();
    ASSERT_TRUE(screen->isStatusLineCovered());
    std::string path = cfg->prefsFilePath();
    ASSERT_TRUE(zx::FileUtil::remove(path));
    ASSERT_TRUE(zx::FileUtil::createDirectories(path));
    cfg->setTempUnits(2);
    cfg->savePrefs();
    zx::RunLoop::main().runUntilIdle();

    auto* alert = screen->noticeAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_NE(alert->message().find("a folder is in its place"), std::string::npos) << alert->message();
    EXPECT_EQ(screen->statusText(), "Settings not saved: a folder is in its place");
    // Twice the notice time is well past the moment when the status line gives the notice up, so
    // an alert tied to the same timer would be gone by now.
    clock.advance(ZephyrixClockViewController::kNoticeSeconds * 2);
    zx::RunLoop::main().runUntilIdle();
    EXPECT_EQ(screen->noticeAlert(), alert) << "the alert waits for the user";
    alert->dismissWithClickedButtonIndex(0, false);
    EXPECT_EQ(screen->noticeAlert(), nullptr);
    ASSERT_TRUE(zx::FileUtil::removeTree(path));
    screen->dismissViewControllerAnimated(false);
    m_errorLog.clear();
}

// Pages left by paging stay in their table and may still finish a load. Had the late status 3 been
// accepted, it would have replaced the text, started the reload timer and stopped the indicator,
// which are the three things checked.
TEST_F(MainScreenTest, APageThatIsNoLongerShownCannotReplaceTheShownPagesStatus)
{
    setLocations(kThreePlaces);
    open();
    auto* first = shown();
    screen->showNextView(1);
    auto* second = shown();
    second->report(1, std::string("getting weather now ..."));
    // The first page's reload ends after the user paged on.
    first->report(3, std::string("Now"));
    EXPECT_EQ(screen->statusText(), "getting weather now ...");
    EXPECT_EQ(screen->reloadTimer(), nullptr);
    EXPECT_TRUE(screen->statusActivity()->isAnimating());
}

// Two passes are requested back to back. The second waits for the first, so the recorded codes
// form the list of locations twice over instead of a mixture, and each request's callback runs
// once.
TEST_F(MainScreenTest, TheForcedReloadOfEveryLocationDownloadsOffTheMainThreadOnePassAtATime)
{
    setLocations(kThreePlaces);
    open();
    auto log = std::make_shared<FeedRequests>();
    // The factory holds the log by shared pointer, so the log lives as long as a service made on
    // another thread may write to it.
    screen->setFeedServiceFactory([log] { return std::make_unique<RecordingFeedService>(log); });
    // Drops the load recorded on opening, so that the count of reloads further down comes from the
    // two passes alone.
    shown()->clear();
    int passes = 0;
    screen->performForcedReload([&] { ++passes; });
    screen->performForcedReload([&] { ++passes; });
    EXPECT_TRUE(screen->forcedReloadRunning());
    // The completion callbacks need the main run loop, so the test turns it instead of blocking.
    // The limit of 20 ends the wait if a pass does not finish.
    ASSERT_TRUE(zx::RunLoop::main().runUntil([&] { return passes == 2; }, 20));
    EXPECT_FALSE(screen->forcedReloadRunning());
    std::vector<std::string> codes;
    for (auto& request : log->requests) {
        codes.push_back(request.code);
        EXPECT_EQ(request.options, 2);
        EXPECT_EQ(request.expiry, 1);
        EXPECT_FALSE(request.onMainThread);
    }
    EXPECT_EQ(codes, (std::vector<std::string> { "10001", "02108", "100002643743", "10001", "02108", "100002643743" }));
    // The pages of the mode that exist then load the fresh copies.
    EXPECT_EQ(shown()->count("reload"), 2);
    EXPECT_EQ(page(0, "g1"), nullptr);
}

// Places one point on either side of the 1500 m limit. Both restart the location timer, but only
// the farther one is stored, marked for geocoding and followed by a forced load.
TEST_F(MainScreenTest, AFollowMePositionCountsFrom1500Metres)
{
    setLocations({ { "Current location Foreca", "Current location" }, { "02108", "Boston" } });
    zx::Location home(40.0, -74.0);
    cfg->setLastKnownLocation(home);
    cfg->savePrefs();
    open();
    auto* followMe = shown();
    followMe->clear();

    auto near = north(home, 1499);
    screen->newPhysicalLocation(near);
    // 1499 m is about 0.0135 degrees of latitude, far more than the tolerance, so a position
    // stored by mistake would be noticed.
    EXPECT_NEAR(cfg->getLastKnownLocationRetained()->coordinate().latitude, 40.0, 1e-6) << "1499 m is ignored";
    EXPECT_EQ(screen->reloadTimer(), nullptr);
    EXPECT_DOUBLE_EQ(secondsLeft(screen->updateLocationTimer()), 300);

    // The extra centimetre keeps rounding in the distance calculation from putting the point on
    // the near side of the limit.
    auto far = north(home, 1500.01);
    screen->newPhysicalLocation(far);
    EXPECT_NEAR(cfg->getLastKnownLocationRetained()->coordinate().latitude, far.coordinate().latitude, 1e-5);
    EXPECT_EQ(cfg->getLastKnownLocationRequiresGeocoding(), 1);
    zx::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(followMe->has("forced")) << "the shown follow-me location reloads at once";
    EXPECT_DOUBLE_EQ(secondsLeft(screen->updateLocationTimer()), 300);
}

// The stored name belonged to the previous place, so it falls back to the general one even though
// the location is not on screen. The shown page is for a fixed location and has no reason to load
// again.
TEST_F(MainScreenTest, APositionWhileAnotherLocationIsShownOnlyResetsTheFollowMeName)
{
    setLocations({ { "02108", "Boston" }, { "Current location Foreca", "Somewhere" } });
    open();
    auto* boston = shown();
    boston->clear();
    screen->newPhysicalLocation(zx::Location(51.5, -0.1));
    zx::RunLoop::main().runUntilIdle();
    EXPECT_EQ(cfg->getLocation(1)->m_pName(), "Current location");
    EXPECT_FALSE(boston->has("forced"));
    EXPECT_FALSE(boston->has("reload"));
}

// In the United States the state is added in its short form, and a county stands in for a missing
// city. Soho is outside that rule, so England is not added. Next comes the mark's own name, and an
// empty mark gives the general name.
TEST_F(MainScreenTest, PlaceNamesOfPlaceMarks)
{
    struct Case {
        zx::Placemark mark;
        std::string name;
    };
    zx::Placemark boston;
    boston.locality = "Boston";
    boston.administrativeArea = "Massachusetts";
    boston.ISOcountryCode = "US";
    zx::Placemark county;
    county.administrativeArea = "Texas";
    county.subAdministrativeArea = "Travis County";
    county.ISOcountryCode = "US";
    zx::Placemark soho;
    soho.subLocality = "Soho";
    soho.administrativeArea = "England";
    soho.ISOcountryCode = "GB";
    zx::Placemark named;
    named.name = "Lighthouse";
    for (const auto& c : { Case { boston, "Boston, MA" }, Case { county, "Travis County, TX" }, Case { soho, "Soho" },
             Case { named, "Lighthouse" }, Case { zx::Placemark {}, "Current location" } })
        EXPECT_EQ(ZephyrixClockViewController::placemarkName(c.mark), c.name);
}

TEST_F(MainScreenTest, TheGeocodersNameWinsOverTheFeedsName)
{
    setLocations({ { "Current location Foreca", "Current location" } });
    // Marks the position as still without a geocoded name. This is why the feed's name starts a
    // wait below instead of being taken at once.
    cfg->setLastKnownLocationRequiresGeocoding(true);
    cfg->savePrefs();
    open();
    // The feed's name waits for the geocoder ...
    screen->locationNameChanged(std::string("Current location Foreca"), std::string("02108"),
        std::string("Current location Foreca"), std::string("Feedville"), std::nullopt);
    ASSERT_NE(screen->geocoderTimer(), nullptr);
    clock.advance(1);
    zx::Placemark mark;
    mark.locality = "Boston";
    mark.administrativeArea = "Massachusetts";
    mark.ISOcountryCode = "US";
    screen->reverseGeocoderEvent(mark);
    // ... which arrives first and is stored; the feed's name never shows.
    EXPECT_EQ(screen->geocoderTimer(), nullptr);
    // Lets more time pass and turns the loop, so that a feed name still waiting would have a
    // chance to replace the geocoder's.
    clock.advance(2);
    zx::RunLoop::main().runUntilIdle();
    EXPECT_EQ(screen->nameLabel()->text(), "Boston, MA");
    EXPECT_EQ(cfg->getLocation(0)->m_pName(), "Boston, MA");
    EXPECT_EQ(cfg->getLastKnownLocationRequiresGeocoding(), 0);
}

TEST_F(MainScreenTest, TheProviderSwitchChangesTheCodeOrShowsTheLocationThatHasIt)
{
    // The location has no saved twin: its code changes, its identifier stays.
    setLocations({ { "USMA0046", "Boston" } });
    open();
    auto* clockPage = shown();
    // Gives the page the location's codes at both providers. The switch takes the one not in use:
    // the location has USMA0046, so it changes to 100004930956.
    clockPage->setProviderCodes(std::string("100004930956"), std::string("USMA0046"));
    clockPage->clear();
    screen->tapProvider();
    EXPECT_EQ(cfg->getLocation(0)->m_pCode(), "100004930956");
    EXPECT_EQ(cfg->getLocation(0)->m_pGUID(), "g0");
    EXPECT_TRUE(clockPage->has("code 100004930956"));
    EXPECT_TRUE(clockPage->has("forced"));
    EXPECT_EQ(screen->m_pstrCurrentLocationCode(), "100004930956");
    window->setRootViewController(nullptr);
    screen.reset();

    // The other provider's code belongs to another saved location: show it.
    setLocations({ { "USMA0046", "Boston" }, { "02108", "Boston ZIP" }, { "100004930956", "Boston (2)" } });
    open();
    shown()->setProviderCodes(std::string("100004930956"), std::string("USMA0046"));
    screen->tapProvider();
    EXPECT_EQ(screen->m_iCurrentCtrl(), 2);
    EXPECT_EQ(cfg->getCityPosition(), 2);
    // The first location keeps its code. Changing it as in the case above would leave two saved
    // locations with the same code, so the screen moves to position 2, which has it already.
    EXPECT_EQ(cfg->getLocation(0)->m_pCode(), "USMA0046");
    EXPECT_EQ(shown()->request().guid, "g2");

    // Before a forecast brought the provider codes nothing happens.
    screen->tapProvider();
    EXPECT_EQ(screen->m_iCurrentCtrl(), 2);
}

// A page move and the provider switch animate from the page that was on
// screen: the transition's old picture shows the old page, not the new one.
TEST_F(MainScreenTest, PageChangesAnimateFromTheOldPage)
{
    // Reads the middle pixel of the picture the running transition started from. Without a
    // transition or a picture the result is empty, so the test fails at the has_value check rather
    // than on a null pointer.
    auto centreOfBefore = [&]() -> std::optional<zx::Color> {
        auto active = window->layer().activeTransition(zx::currentMediaTime());
        if (!active || !active->before)
            return std::nullopt;
        auto& image = *active->before;
        return image.pixel(image.pixelWidth() / 2, image.pixelHeight() / 2);
    };
    const zx::Color red = zx::Color::fromRGB8(255, 0, 0);

    setLocations(kThreePlaces);
    open();
    window->layer().removeAllAnimations();
    shown()->pageView()->setBackgroundColor(red);
    // The red must be drawn before the change, otherwise a picture of the old page could not
    // contain it.
    frame();
    screen->showNextView(1);
    // If the new page were red too, the colour in the picture could not tell which page it came
    // from.
    ASSERT_NE(shown()->pageView()->backgroundColor(), std::optional<zx::Color>(red));
    auto pushed = centreOfBefore();
    ASSERT_TRUE(pushed.has_value());
    EXPECT_EQ(*pushed, red) << "the push slides the old page out";
    window->setRootViewController(nullptr);
    screen.reset();

    setLocations({ { "USMA0046", "Boston" }, { "02108", "Boston ZIP" }, { "100004930956", "Boston (2)" } });
    open();
    window->layer().removeAllAnimations();
    shown()->setProviderCodes(std::string("100004930956"), std::string("USMA0046"));
    shown()->pageView()->setBackgroundColor(red);
    frame();
    screen->tapProvider();
    ASSERT_EQ(screen->m_iCurrentCtrl(), 2);
    auto faded = centreOfBefore();
    ASSERT_TRUE(faded.has_value());
    EXPECT_EQ(*faded, red) << "the fade starts from the old page";
}

// Level 1 keeps the shown page alone, level 2 keeps all pages of the current mode and level 3
// keeps none. Paging afterwards shows how many of the released pages have to be made again.
TEST_F(MainScreenTest, ReleaseLevelsKeepWhatTheyMust)
{
    struct Case {
        int level;
        size_t clocks;
        size_t days;
        // Pages paging makes again: the one shown next and the one left, when released.
        size_t remade;
    };
    // Paging goes from g2 on to g0. After level 1 only g0 is missing, so one page is made. After
    // level 2 both exist, so none is. After level 3 both g0 and the page being left, g2, are made
    // again.
    for (auto c : { Case { 1, 0, 1, 1 }, Case { 2, 0, 3, 0 }, Case { 3, 0, 0, 2 } }) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        setLocations(kThreePlaces);
        // The case before ended in mode 1 and the settings outlive the screen, so the start mode
        // is set back.
        cfg->setGUIMode(0);
        open();
        screen->setWeatherMode(1);
        screen->showNextView(1);
        screen->showNextView(1);
        // Opening made the clock page for g0. The mode switch and two steps of paging then made
        // forecast pages for g0, g1 and g2, hence one and three.
        ASSERT_EQ(screen->table(0).size(), 1u);
        ASSERT_EQ(screen->table(1).size(), 3u);
        auto* current = shown();
        screen->releaseMemory(c.level);
        EXPECT_EQ(screen->table(0).size(), c.clocks);
        EXPECT_EQ(screen->table(1).size(), c.days);
        if (c.level == 1) {
            EXPECT_EQ(page(1, "g2"), current);
            EXPECT_TRUE(onScreen(current));
            EXPECT_NE(current->delegate(), nullptr);
        }
        // Paging makes the released pages again.
        size_t before = made.size();
        screen->showNextView(1);
        EXPECT_EQ(made.size(), before + c.remade);
        window->setRootViewController(nullptr);
        screen.reset();
    }
    // In the background the earthquake map keeps the forecast pages it lies over.
    setLocations(kThreePlaces);
    cfg->setGUIMode(0);
    open();
    screen->setWeatherMode(1);
    screen->setWeatherMode(2);
    screen->releaseMemory(2);
    EXPECT_TRUE(screen->table(0).empty());
    EXPECT_EQ(screen->table(1).size(), 1u);
    EXPECT_EQ(screen->table(2).size(), 1u);
}

// Closing the settings discards the pages and makes the shown one anew, since its language or
// location may have changed. The old page loses its delegate and its place on screen, and the
// table ends up with the new page alone.
TEST_F(MainScreenTest, ASettingsScreenClosingRebuildsThePages)
{
    setLocations(kThreePlaces);
    open();
    auto* old = shown();
    // The language screen: an update forces a download of the page shown.
    screen->preferencesViewControllerDidFinishEx(nullptr, true, 1);
    EXPECT_TRUE(old->has("no delegate"));
    EXPECT_FALSE(onScreen(old));
    auto* fresh = shown();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->request().guid, "g1");
    EXPECT_TRUE(fresh->has("forced"));
    EXPECT_TRUE(fresh->has("activated"));
    EXPECT_EQ(cfg->getCityPosition(), 1);
    EXPECT_EQ(screen->table(0).size(), 1u);

    // A page past the end shows the first location without storing it.
    setLocations({ kThreePlaces[0] });
    // With one location left, position 1 is past the end. The screen falls back to 0 for display
    // but leaves the stored 1 alone.
    cfg->setCityPosition(1);
    screen->preferencesViewControllerDidFinish(nullptr);
    EXPECT_EQ(screen->m_iCurrentCtrl(), 0);
    EXPECT_EQ(cfg->getCityPosition(), 1);
    EXPECT_EQ(shown()->request().guid, "g0");

    // An empty list shows the start message and an empty header.
    setLocations({});
    screen->preferencesViewControllerDidFinish(nullptr);
    EXPECT_FALSE(screen->startMessage()->isHidden());
    EXPECT_EQ(screen->nameLabel()->text(), "");
    EXPECT_FALSE(screen->radarButton()->isEnabled());
}

// The title waits on the screen until a forecast page for its location is made and is then used
// up. Rebuilding the pages afterwards therefore gives a page without a title, and the same alert
// is not opened a second time.
TEST_F(MainScreenTest, ANotificationsAlertTitleGoesToOneForecastPageOnce)
{
    setLocations(kThreePlaces);
    open();
    screen->setRemoteAlertLocation(std::string("02108"), std::string("Flood Warning"));
    screen->selectedLocationRemote(std::string("02108"));
    EXPECT_EQ(screen->weatherMode(), 1);
    EXPECT_EQ(screen->m_iCurrentCtrl(), 1);
    auto* days = shown();
    ASSERT_NE(days, nullptr);
    EXPECT_EQ(days->request().alertTitle, "Flood Warning");
    EXPECT_FALSE(screen->remoteAlertLocation());
    screen->preferencesViewControllerDidFinish(nullptr);
    EXPECT_FALSE(shown()->request().alertTitle);
}

// The badge starts at 7 so that both outcomes can be seen: the clock page leaves it untouched, and
// the forecast page sets it to 0 because no location is chosen to supply a temperature.
TEST_F(MainScreenTest, WithoutABadgeLocationAForecastPageClearsTheBadge)
{
    setLocations(kThreePlaces);
    zx::Application::shared().setApplicationIconBadgeNumber(7);
    open();
    EXPECT_EQ(zx::Application::shared().applicationIconBadgeNumber(), 7) << "a clock leaves it";
    screen->setWeatherMode(1);
    EXPECT_EQ(zx::Application::shared().applicationIconBadgeNumber(), 0);
    EXPECT_FALSE(shown()->getBadgeTemp());
}

// Each icon names where a tap leads, not the current mode: on the clock the days button shows the
// forecast, and on the forecast it shows the clock. The page dots are hidden while the radar is
// shown.
TEST_F(MainScreenTest, TheHeaderButtonsSwitchModes)
{
    setLocations(kThreePlaces);
    open();
    EXPECT_EQ(screen->daysIconImage(), "10day");
    screen->daysButton()->sendActionsForControlEvents(zx::ControlEventTouchUpInside);
    EXPECT_EQ(screen->weatherMode(), 1);
    EXPECT_EQ(screen->daysIconImage(), "clock");
    screen->radarButton()->sendActionsForControlEvents(zx::ControlEventTouchUpInside);
    EXPECT_EQ(screen->weatherMode(), 3);
    EXPECT_TRUE(screen->pageControl()->isHidden());
    EXPECT_EQ(screen->radarIconImage(), "clock");
    // From the radar the days button leads where its icon says: the clock here.
    screen->tapDays();
    EXPECT_EQ(screen->weatherMode(), 0);
    EXPECT_FALSE(screen->pageControl()->isHidden());
    EXPECT_EQ(screen->radarIconImage(), "radar") << "New York lies in the radar's coverage";
}

// From a quake's pin to its map, back and on to the radar: each header
// button goes where its icon says (both to the clock, having come from the days).
TEST_F(MainScreenTest, AfterTheEarthquakeMapTheRadarsHeaderButtonsGoWhereTheirIconsSay)
{
    setLocations(kThreePlaces);
    cfg->setGUIMode(1);
    cfg->savePrefs();
    open();
    screen->showMapView(-122, 37, 4);
    screen->backFromMapView();
    ASSERT_EQ(screen->weatherMode(), 1);
    screen->radarButton()->sendActionsForControlEvents(zx::ControlEventTouchUpInside);
    ASSERT_EQ(screen->weatherMode(), 3);
    EXPECT_EQ(screen->radarIconImage(), "clock");
    // Read before the tap, because the tap changes the mode and the icon with it. The check then
    // follows whichever icon was shown, 0 for the clock and 1 otherwise.
    std::string shown = screen->daysIconImage();
    screen->daysButton()->sendActionsForControlEvents(zx::ControlEventTouchUpInside);
    EXPECT_EQ(screen->weatherMode(), shown == "clock" ? 0 : 1) << "the days button showed " << shown;
    // Goes through the same detour again, because the first tap left the radar, and tries the
    // other button. The visit to mode 2 must not upset where the radar's buttons lead.
    screen->setWeatherMode(1);
    screen->showMapView(-122, 37, 4);
    screen->backFromMapView();
    screen->setWeatherMode(3);
    screen->radarButton()->sendActionsForControlEvents(zx::ControlEventTouchUpInside);
    EXPECT_EQ(screen->weatherMode(), 0) << "the radar button showed " << screen->radarIconImage();
}
