// The widget controller: its rectangles per device, which controls each
// widget makes in each display mode, the clock widget's switch, the status
// line, the routes it opens and the geocoded naming of the follow-me location.
#include "widget/TodayViewController.h"

#include "widget/WidgetTestSupport.h"
#include "widget/widgetMultiView.h"

#include "feeds/feedInfo.h"
#include "feeds/images/iconImages.h"

#include "platform/foundation/FileUtil.h"
#include "platform/runtime/AppContext.h"
#include "platform/services/HighContrast.h"
#include "platform/services/testing/FakeSettingsPortal.h"
#include "platform/ui/Label.h"
#include "platform/ui/VisualEffectView.h"
#include "platform/views/TapGestureRecognizer.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace {

// The type values look like bits, but getWidgetRect compares them for equality, as the checks with
// 6 and 3 below show.
constexpr int kClockType = 1;
constexpr int kDayType = 2;
constexpr int kNowType = 4;
constexpr int kCompact = 0;
constexpr int kExpanded = 1;

using TodayViewControllerTest = WidgetTest;

// On the phones the expanded now page is twice the compact one, for example 105 and 210. The pad
// adds its margin to 110: 110 + 30 = 140 compact, and 2 * 110 + 30 = 250 expanded.
TEST_F(TodayViewControllerTest, ContentHeightsFollowTheDeviceClass)
{
    struct Case {
        SC screen;
        double day;
        double now;
        double nowExpanded;
    } cases[] = {
        { SC::Phone5_5, 110, 110, 220 },
        { SC::PhoneX, 110, 110, 220 },
        { SC::PhoneXSMax, 110, 110, 220 },
        { SC::PhoneXR, 110, 110, 220 },
        { SC::Phone4_7, 110, 105, 210 },
        { SC::Phone4, 100, 100, 200 },
        { SC::Phone3_5, 105, 105, 210 },
        // A pad takes the host's compact height and a margin of 30; from
        // version 11 the expanded now page has the margin once.
        { SC::Pad9_7, 140, 140, 250 },
    };
    for (const auto& c : cases) {
        zx::DeviceProfile::setCurrent(zx::DeviceProfile(c.screen));
        // The device class changes within one test, so values kept for the previous device have to
        // go before the widget is built and measured.
        cfgService::resetDeviceCaches();
        auto& widget = showWidget(kDayType, kCompact);
        SCOPED_TRACE(static_cast<int>(c.screen));
        EXPECT_DOUBLE_EQ(widget.getWidgetRect(kDayType).height(), c.day);
        EXPECT_DOUBLE_EQ(widget.getWidgetRect(kDayType, true).height(), c.day);
        EXPECT_DOUBLE_EQ(widget.getWidgetRect(kNowType).height(), c.now);
        EXPECT_DOUBLE_EQ(widget.getWidgetRect(kNowType, true).height(), c.nowExpanded);
        // The host's expanded width; the type is compared for equality.
        EXPECT_DOUBLE_EQ(widget.getWidgetRect(kNowType).width(), expandedMaximum().width);
        // 6 is day and now together and 3 is clock and day. Neither equals a known type: 6 gets
        // the clock's rectangle, and 3 gets the same one as type 0.
        EXPECT_EQ(widget.getWidgetRect(6), widget.getWidgetRect(kClockType));
        EXPECT_EQ(widget.getWidgetRect(3), widget.getWidgetRect(0));
    }
}

// Scale 0 is the upright clock and 1 the landscape one. For Phone4_7 at scale 1 the face shrinks
// by 1.5 and 20 is added to the height: 320 / 1.5 = 213.33 wide and 340 / 1.5 + 20 = 246.67 high.
TEST_F(TodayViewControllerTest, ClockRectangleFollowsTheClockScale)
{
    struct Case {
        SC screen;
        int scale;
        double width;
        double height;
    } cases[] = {
        { SC::Phone4_7, 0, 320, 360 },
        { SC::Phone4, 0, 288, 326 },
        { SC::Phone3_5, 0, 288, 326 },
        { SC::Pad9_7, 0, 320, 370 },
        { SC::Phone4_7, 1, 320 / 1.5, 340 / 1.5 + 20 },
        { SC::Phone5_5, 1, 320 / 1.75, 340 / 1.75 + 20 },
        { SC::Phone4, 1, 200, 232.5 },
    };
    for (const auto& c : cases) {
        zx::DeviceProfile::setCurrent(zx::DeviceProfile(c.screen));
        cfgService::resetDeviceCaches();
        auto& widget = showWidget(kClockType, kCompact);
        clockCtrl::setWidgetClockScale(c.scale);
        SCOPED_TRACE(static_cast<int>(c.screen));
        zx::Rect rect = widget.getWidgetRect(kClockType, true);
        // The divided sizes are not exact in binary, hence the tolerance.
        EXPECT_NEAR(rect.width(), c.width, 0.01);
        EXPECT_NEAR(rect.height(), c.height, 0.01);
        // The scale is a static setting of clockCtrl and outlives the widget, so it is put back
        // for the next case and the tests that follow.
        clockCtrl::setWidgetClockScale(0);
    }
}

// The last argument leaves out the host, so no maximum size is there to take a width from: the day
// strip is 600 wide and the now strip 270.
TEST_F(TodayViewControllerTest, WithoutAHostTheStripsTakeTheirOwnWidths)
{
    auto& widget = showWidget(kDayType, kCompact, false);
    EXPECT_DOUBLE_EQ(widget.getWidgetRect(kDayType).width(), 600);
    EXPECT_DOUBLE_EQ(widget.getWidgetRect(kNowType).width(), 270);
    // Before version 10 a pad's now strip is 100 high: 130, 260 expanded.
    useSystemVersion(9.3);
    zx::DeviceProfile::setCurrent(zx::DeviceProfile(SC::Pad9_7));
    cfgService::resetDeviceCaches();
    EXPECT_DOUBLE_EQ(widget.getWidgetRect(kDayType).height(), 153);
    EXPECT_DOUBLE_EQ(widget.getWidgetRect(kNowType).height(), 130);
    // Before version 10 the margin is doubled along with the strip: 2 * (100 + 30) = 260, where
    // the pad on a later version has it once.
    EXPECT_DOUBLE_EQ(widget.getWidgetRect(kNowType, true).height(), 260);
}

TEST_F(TodayViewControllerTest, StatusLineIsTheBottomStripOfTheArea)
{
    auto& widget = showWidget(kNowType, kCompact);
    // The view's own frame is fixed here because the cases below fall back on it or are limited by
    // it.
    widget.view()->setFrame({ 0, 0, 320, 110 });
    // The line is 10 high on the phone, so in an area of 110 it starts at 110 - 10 = 100.
    EXPECT_EQ(widget.statusLabelRect({ 320, 110 }, false), zx::Rect(0, 100, 320, 10));
    // A size of nothing keeps the view's own.
    EXPECT_EQ(widget.statusLabelRect({ 0, 40 }, true), zx::Rect(0, 100, 320, 10));

    zx::DeviceProfile::setCurrent(zx::DeviceProfile(SC::Pad9_7));
    cfgService::resetDeviceCaches();
    // From version 11 the compact line stays inside the view.
    EXPECT_EQ(widget.statusLabelRect({ 300, 140 }, false), zx::Rect(0, 95, 300, 15));
    // Expanded, the 15 high line sits at the foot of the area asked for, 140 - 15 = 125. The
    // compact one above ends at 95 + 15 = 110, the view's height, although the area is 140.
    EXPECT_EQ(widget.statusLabelRect({ 300, 140 }, true), zx::Rect(0, 125, 300, 15));
    useSystemVersion(10.3);
    // On version 10 the compact line is not held inside the view: it starts at 153 - 18 = 135,
    // below the view's 110.
    EXPECT_EQ(widget.statusLabelRect({ 300, 153 }, false), zx::Rect(0, 135, 300, 18));
}

// What each widget makes in each display mode, and where.
TEST_F(TodayViewControllerTest, CreationMatrix)
{
    addLocation("2643743", "London");
    // A row gives the type, system version and display mode, then what must exist. stripMode
    // counts only where strip is true; the clock widget's compact strip has mode 7 and the day
    // widget's has 5. On version 9 the clock widget is the bare clock, with no multi view and no
    // recogniser.
    struct Case {
        int type;
        double version;
        int mode;
        bool clock;
        bool strip;
        int stripMode;
        bool now;
        bool multi;
        bool tap;
    } cases[] = {
        { kClockType, 14, kCompact, false, true, 7, false, true, true },
        { kClockType, 14, kExpanded, true, false, 0, false, true, true },
        { kClockType, 9, kCompact, true, false, 0, false, false, false },
        { kDayType, 14, kCompact, false, true, 5, false, false, true },
        // A day or now widget first shown expanded gets its content all the same.
        { kDayType, 14, kExpanded, false, true, 5, false, false, true },
        { kDayType, 9, kCompact, false, true, 5, false, false, true },
        { kNowType, 14, kCompact, false, false, 0, true, false, true },
        { kNowType, 14, kExpanded, false, false, 0, true, false, true },
        { kNowType, 9, kExpanded, false, false, 0, true, false, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " version " << c.version << " mode " << c.mode);
        useSystemVersion(c.version);
        auto& widget = showWidget(c.type, c.mode);
        EXPECT_EQ(widget.m_pClockCtrl() != nullptr, c.clock);
        EXPECT_EQ(widget.m_pForecastCtrl() != nullptr, c.strip);
        if (c.strip) {
            EXPECT_EQ(widget.m_pForecastCtrl()->m_efcMode(), c.stripMode);
            // The strip must have been given the saved location's id, not merely have been
            // created.
            EXPECT_EQ(widget.m_pForecastCtrl()->m_pstrLocation(), std::string("2643743"));
        }
        EXPECT_EQ(widget.m_pNowForecastCtrl() != nullptr, c.now);
        if (c.now) {
            EXPECT_EQ(widget.m_pNowForecastCtrl()->m_efcMode(), 8);
        }
        EXPECT_EQ(widget.m_pMultiView() != nullptr, c.multi);
        EXPECT_EQ(widget.m_pTapGesture() != nullptr, c.tap);
        // The multi view is tried first because it holds the strip or the clock when it exists;
        // otherwise the single control made is itself the widget's view.
        zx::View* root = c.multi ? static_cast<zx::View*>(widget.m_pMultiView())
            : c.clock            ? static_cast<zx::View*>(widget.m_pClockCtrl())
            : c.now              ? static_cast<zx::View*>(widget.m_pNowForecastCtrl())
                                 : static_cast<zx::View*>(widget.m_pForecastCtrl());
        EXPECT_EQ(widget.view(), root);
        // On version 10 and later the clock leaves touches to the recogniser.
        if (c.clock) {
            EXPECT_EQ(widget.m_pClockCtrl()->isUserInteractionEnabled(), c.version < 10);
        }
        // A second build makes no second label and keeps one recogniser.
        auto* label = widget.m_plblStatus();
        widget.updateView(TodayViewController::kUpdateContent);
        EXPECT_EQ(widget.m_plblStatus(), label);
        if (c.tap) {
            EXPECT_EQ(widget.view()->gestureRecognizers().size(), 1u);
        }
    }
}

// Three stages with the same locations: the flagged London wins over the main screen's position 2;
// with the flag removed, position 2 gives Paris; position 7, beyond the three locations, gives
// none.
TEST_F(TodayViewControllerTest, TheWidgetShowsTheFlaggedLocationElseTheMainScreens)
{
    addLocation("10001", "New York");
    addLocation("2643743", "London", true);
    addLocation("2988507", "Paris");
    cfgService::sharedCfgService()->setCityPosition(2);
    // The widgets here are built after a save, so the changed flag and position are in the stored
    // settings before a new widget looks for its location.
    cfgService::sharedCfgService()->savePrefsEx(true);
    auto& widget = showWidget(kDayType, kCompact);
    EXPECT_EQ(widget.m_pForecastCtrl()->m_pstrLocation(), std::string("2643743"));

    auto cfg = cfgService::sharedCfgService();
    cfg->setWidgetForLocation(1, false);
    cfg->savePrefsEx(true);
    auto& second = showWidget(kDayType, kCompact);
    EXPECT_EQ(second.m_pForecastCtrl()->m_pstrLocation(), std::string("2988507"));

    cfg->setCityPosition(7);
    cfg->savePrefsEx(true);
    auto& third = showWidget(kDayType, kCompact);
    // A position out of range leaves the strip without a location instead of falling back to the
    // first one.
    EXPECT_EQ(third.m_pForecastCtrl()->m_pstrLocation(), std::nullopt);
}

// The strip and the clock replace each other as the mode changes, so a pointer to either control
// must be fetched again after a switch.
TEST_F(TodayViewControllerTest, ClockWidgetSwitchesBetweenStripAndClock)
{
    addLocation("2643743", "London");
    auto& widget = showWidget(kClockType, kCompact);
    ASSERT_TRUE(widget.m_pForecastCtrl());
    EXPECT_FALSE(widget.m_pClockCtrl());

    trackControls();
    // The context's mode and the callback are changed together, so the widget finds the same mode
    // whichever of the two it consults.
    m_context->setWidgetActiveDisplayMode(kExpanded);
    widget.widgetActiveDisplayModeDidChange(kExpanded, expandedMaximum());
    ASSERT_TRUE(widget.m_pClockCtrl());
    EXPECT_FALSE(widget.m_pClockCtrl()->isHidden());
    EXPECT_FALSE(widget.m_pForecastCtrl());
    // The width is the host's 359 and the height is the upright clock's 360, not the host's
    // maximum.
    EXPECT_EQ(widget.preferredContentSize(), zx::Size(359, 360));
    // The clock fills the multi view whatever rectangle it was asked for.
    EXPECT_EQ(widget.m_pClockCtrl()->frame(), zx::Rect(zx::Point(), widget.m_pMultiView()->bounds().size));
    // The same mode again changes nothing.
    auto* clock = widget.m_pClockCtrl();
    widget.checkMultivewDisplayMode(kExpanded);
    EXPECT_EQ(widget.m_pClockCtrl(), clock);

    trackControls();
    m_context->setWidgetActiveDisplayMode(kCompact);
    widget.widgetActiveDisplayModeDidChange(kCompact, compactMaximum());
    EXPECT_FALSE(widget.m_pClockCtrl());
    ASSERT_TRUE(widget.m_pForecastCtrl());
    // The compact size is ten less than the expanded one, 360 - 10 = 350. The day and now widgets
    // below show the same difference.
    EXPECT_EQ(widget.preferredContentSize(), zx::Size(359, 350));
    // Unlike the day widget, the clock widget keeps its status line visible when compact.
    EXPECT_FALSE(widget.m_plblStatus()->isHidden());
}

TEST_F(TodayViewControllerTest, DayWidgetShowsItsStatusLineOnlyExpanded)
{
    addLocation("2643743", "London");
    auto& widget = showWidget(kDayType, kCompact);
    // The line may sit inside a vibrant effect view. Then the effect view is the one hidden and
    // placed, so the test follows it and takes the plain label only when there is none.
    auto* line = widget.m_plblVibrantStatus() ? static_cast<zx::View*>(widget.m_plblVibrantStatus())
                                              : static_cast<zx::View*>(widget.m_plblStatus());
    EXPECT_TRUE(line->isHidden());
    widget.widgetActiveDisplayModeDidChange(kExpanded, expandedMaximum());
    EXPECT_FALSE(line->isHidden());
    EXPECT_EQ(widget.preferredContentSize(), zx::Size(359, 110));
    EXPECT_DOUBLE_EQ(widget.m_pForecastCtrl()->frame().width(), 359);
    widget.widgetActiveDisplayModeDidChange(kCompact, compactMaximum());
    EXPECT_TRUE(line->isHidden());
    // Compact, the widget asks for 110 - 10 = 100, and the strip must end exactly there or it
    // would be cut off.
    EXPECT_EQ(widget.preferredContentSize(), zx::Size(359, 100));
    // The strip is as high as what the compact widget shows, and expanded
    // it ends where the status line begins.
    EXPECT_DOUBLE_EQ(widget.m_pForecastCtrl()->frame().maxY(), 100);
    widget.widgetActiveDisplayModeDidChange(kExpanded, expandedMaximum());
    EXPECT_DOUBLE_EQ(widget.m_pForecastCtrl()->frame().maxY(), line->frame().minY());
    widget.widgetActiveDisplayModeDidChange(kCompact, compactMaximum());
    // A day or now widget has no strip and clock to switch.
    widget.checkMultivewDisplayMode(kExpanded);
    // The direct call asks for the expanded mode, yet the strip stays and no clock appears: the
    // switch belongs to the clock widget alone.
    EXPECT_TRUE(widget.m_pForecastCtrl());
    EXPECT_FALSE(widget.m_pClockCtrl());
}

// Who asks the desktop for higher contrast gets the status line on the
// panel itself, not behind a see-through effect; the preference is the
// settings portal's, on a private bus.
TEST_F(TodayViewControllerTest, TheStatusLineStandsPlainWhenTheDesktopAsksForHigherContrast)
{
    // A private session bus keeps the desktop's real preference out of the test; where no bus can
    // be started the test is skipped, not failed.
    zx::testing::PrivateDBus bus(G_BUS_TYPE_SESSION);
    if (!bus.isRunning())
        GTEST_SKIP() << "dbus-daemon is not installed";
    addLocation("2643743", "London");
    // 1 asks for higher contrast and must give the plain label with no effect view; 0 has no such
    // wish and must give the effect view.
    for (unsigned contrast : { 1u, 0u }) {
        SCOPED_TRACE(contrast);
        zx::testing::FakeSettingsPortal portal(bus.address(), contrast);
        // The remembered answer is dropped once the fake portal is up, so the next widget has to
        // ask this portal and not reuse the previous round's value.
        zx::HighContrast::reset();
        auto& widget = showWidget(kDayType, kExpanded);
        ASSERT_TRUE(widget.m_plblStatus());
        EXPECT_EQ(widget.m_plblVibrantStatus() == nullptr, contrast == 1);
        // On the panel either way: plain, or inside the effect's content.
        EXPECT_NE(widget.m_plblStatus()->superview(), nullptr);
        // Building a widget may consult the preference in several places, but the portal must be
        // asked just once.
        EXPECT_EQ(portal.reads(), 1);
    }
    // The last answer came from a portal that is gone by now; forgetting it keeps it from later
    // tests.
    zx::HighContrast::reset();
}

TEST_F(TodayViewControllerTest, NowWidgetGrowsWhenExpanded)
{
    addLocation("2643743", "London");
    auto& widget = showWidget(kNowType, kCompact);
    widget.widgetActiveDisplayModeDidChange(kExpanded, expandedMaximum());
    // The expanded height is two now strips, 2 * 105 = 210.
    EXPECT_EQ(widget.preferredContentSize(), zx::Size(359, 210));
    // The now page reaches down to the status line, for its trend graph.
    ASSERT_TRUE(widget.m_pNowForecastCtrl());
    // The page's lower edge is compared with a line rectangle worked out from the new preferred
    // size, so page and line have to agree without a gap or an overlap.
    EXPECT_DOUBLE_EQ(widget.m_pNowForecastCtrl()->frame().maxY(),
        widget.statusLabelRect(widget.preferredContentSize(), true).minY());
    widget.widgetActiveDisplayModeDidChange(kCompact, compactMaximum());
    // Back in compact mode the height is 105 - 10 = 95, not the size before growing plus or minus
    // a step, so repeated switches do not drift.
    EXPECT_EQ(widget.preferredContentSize(), zx::Size(359, 95));
    // Another mode value leaves the size as it was.
    widget.widgetActiveDisplayModeDidChange(5, expandedMaximum());
    EXPECT_EQ(widget.preferredContentSize(), zx::Size(359, 95));
    // The host's proposed margins are refused whatever they are, and the content gets the full
    // area.
    EXPECT_EQ(widget.widgetMarginInsetsForProposedMarginInsets({ 4, 8, 4, 8 }), zx::EdgeInsets {});
}

TEST_F(TodayViewControllerTest, UpdateRequestReloadsOnlyWhatIsNotCurrent)
{
    addLocation("2643743", "London");
    auto& widget = showWidget(kClockType, kExpanded);
    // The first load has to reach the service before the update is requested; otherwise the
    // request would meet a widget that has not begun loading.
    zx::RunLoop::main().runUntil([&] { return !m_service.requests().empty(); }, 10);
    // -1 stands for a handler that was not called. The answer is read without running the loop, so
    // the handler must be called before the method returns.
    int answer = -1;
    widget.widgetPerformUpdateWithCompletionHandler([&](int result) { answer = result; });
    EXPECT_EQ(answer, TodayViewController::kUpdateNewData);
    // The shown clock reloads now and is no longer marked.
    EXPECT_EQ(widget.m_pClockCtrl()->tag(), 0);
}

TEST_F(TodayViewControllerTest, StatusLineJoinsNameAndStatus)
{
    addLocation("2988507", "Paris");
    // The now widget is used with a saved location, so the name part of the line comes from the
    // settings.
    auto& widget = showWidget(kNowType, kCompact, true, false);
    widget.statusChanged(3, std::string("updated 5 minutes ago"));
    // statusChanged posts the text to the main loop; the label still has its old text until the
    // loop has run.
    zx::RunLoop::main().runUntilIdle();
    EXPECT_EQ(widget.m_plblStatus()->text(), "Paris-updated 5 minutes ago");
    // A status that holds a "-" of its own keeps it when the name changes.
    widget.statusChanged(3, std::string("Error 1: Response - not valid"));
    zx::RunLoop::main().runUntilIdle();
    // The saved name changes first because gotGeocodedName, finding a "-" in the line, rebuilds it
    // from getLocationName and not from its argument.
    cfgService::sharedCfgService()->renameLocation(0, std::string("Saint-Denis"));
    widget.gotGeocodedName(std::string("Saint-Denis"));
    zx::RunLoop::main().runUntilIdle();
    // Both the name and the status contain "-". Splitting the shown text at a dash would lose a
    // part, so the line has to be built from the stored status.
    EXPECT_EQ(widget.m_plblStatus()->text(), "Saint-Denis-Error 1: Response - not valid");
}

// With no location saved, the request to add one takes the place of the whole line: the status is
// stored but not shown.
TEST_F(TodayViewControllerTest, StatusLineAsksForALocationWhenThereIsNone)
{
    auto& widget = showWidget(kDayType, kExpanded, true, false);
    widget.statusChanged(3, std::string("updated 5 minutes ago"));
    zx::RunLoop::main().runUntilIdle();
    EXPECT_EQ(widget.m_plblStatus()->text(), "Please add forecast location");
}

// The shared settings file cannot be read: the widget says so in its status
// line (not only that a location is missing) until its next refresh.
TEST_F(TodayViewControllerTest, StatusLineTellsOfSharedSettingsThatCouldNotBeRead)
{
    auto group = cfgService::sharedGroup();
    ASSERT_TRUE(group);
    auto whole = zx::FileUtil::readFile(group->path());
    ASSERT_TRUE(whole);
    // Half of the file is a broken document and not an empty one, so reading fails instead of
    // yielding settings without locations.
    ASSERT_TRUE(zx::FileUtil::writeAtomically(group->path(), whole->substr(0, whole->size() / 2)));

    auto& widget = showWidget(kDayType, kExpanded, true, false);
    // The notice has to be there as soon as the widget is shown, before a status arrives.
    std::string told = widget.m_plblStatus()->text();
    EXPECT_NE(told.find("could not be read"), std::string::npos) << told;
    widget.statusChanged(3, std::string("updated 5 minutes ago"));
    zx::RunLoop::main().runUntilIdle();
    // A completed status must not replace the notice, because setStatusLine looks at
    // m_strLoadNotice first.
    EXPECT_EQ(widget.m_plblStatus()->text(), told);

    // A second widget stands for the next refresh. It has no notice any more, so the line falls
    // back to the missing location.
    auto& refreshed = showWidget(kDayType, kExpanded, true, false);
    refreshed.statusChanged(3, std::string("updated 5 minutes ago"));
    zx::RunLoop::main().runUntilIdle();
    EXPECT_EQ(refreshed.m_plblStatus()->text(), "Please add forecast location");
}

// The plain tap leads to the widget's own route, whereas showInfo with a non-zero argument leads
// to the clock widget's settings for the three types alike.
TEST_F(TodayViewControllerTest, ATapOpensTheApplicationAtTheWidgetsRoute)
{
    addLocation("2643743", "London");
    struct Case {
        int type;
        const char* url;
    } cases[] = {
        { kClockType, "ZephyrixClock://clockwidget" },
        { kDayType, "ZephyrixClock://daywidget" },
        { kNowType, "ZephyrixClock://nowwidget" },
    };
    for (const auto& c : cases) {
        m_opened.clear();
        auto& widget = showWidget(c.type, kExpanded);
        widget.showInfo();
        widget.showInfo(1);
        // The whole list is compared, so a tap that opened nothing, opened twice or opened in the
        // wrong order fails too.
        EXPECT_EQ(m_opened, (std::vector<std::string> { c.url, "ZephyrixClock://clockwidget/cfg" }));
    }
}

TEST_F(TodayViewControllerTest, ADeferredControlReloadsAfterTheShownOnesCompletion)
{
    addLocation("2643743", "London");
    auto& widget = showWidget(kClockType, kCompact);
    // The strip's own first load must have begun before the tag is set by hand, so that the mark
    // tested is the one from the next line.
    zx::RunLoop::main().runUntil([&] { return !m_service.requests().empty(); }, 10);
    widget.m_pForecastCtrl()->setTag(TodayViewController::kDeferredReloadTag);
    // Status 1 reports progress, not completion. The mark has to survive it, or the deferred
    // reload would start while the shown control is still downloading.
    widget.statusChanged(1, std::string("getting weather now ..."));
    EXPECT_EQ(widget.m_pForecastCtrl()->tag(), TodayViewController::kDeferredReloadTag);
    widget.statusChanged(3, std::string("Now"));
    // The tag is cleared within the call, before the reload begins, so no run of the loop is
    // needed here. The compact clock widget has the multi view that statusChanged requires.
    EXPECT_EQ(widget.m_pForecastCtrl()->tag(), 0);
}

// A weather service whose downloads wait at a gate the test opens, so that
// the reload they belong to still runs while the test looks at the widget;
// it may also find nothing stored, as a widget before its first download.
class GatedFeed final : public clockFeedService {
public:
    // The mutex guards waiting, open and fail, which the test and the download exchange through
    // the condition variable. nothingStored is atomic because checkLocation reads it without the
    // lock.
    struct Gate {
        std::mutex lock;
        std::condition_variable changed;
        bool waiting { false };
        bool open { false };
        bool fail { false };
        std::atomic<bool> nothingStored { false };
    };

    explicit GatedFeed(std::shared_ptr<Gate> gate)
        : m_gate(std::move(gate))
    { }
    void setFeedDisableOptions(uint32_t options) override { m_feed.setFeedDisableOptions(options); }
    // 0 reports nothing stored for the location, which keeps a newly built clock from filling its
    // texts without a download.
    int checkLocation(const Text& guid) override { return m_gate->nothingStored ? 0 : m_feed.checkLocation(guid); }
    // A download announces itself, waits for the gate and then fails with null or goes on to the
    // real feed. Requests with other options pass straight through, so reads of stored data are
    // not held up.
    std::unique_ptr<feedInfo> requestService(const Text& guid, int options, int expiry) override
    {
        constexpr int kDownload = 2;
        if (options == kDownload) {
            std::unique_lock hold(m_gate->lock);
            m_gate->waiting = true;
            m_gate->changed.notify_all();
            // The predicate covers a gate opened before the wait began as well as spurious
            // wakeups.
            m_gate->changed.wait(hold, [&] { return m_gate->open; });
            // The gate closes behind the download it let through, so the next one stops again and
            // the test can look at the widget in each step.
            m_gate->waiting = m_gate->open = false;
            if (m_gate->fail)
                return nullptr;
        }
        return m_feed.requestService(guid, options, expiry);
    }
    int getLastErrorCode() const override { return m_feed.getLastErrorCode(); }
    std::string getLastErrorString() const override { return m_feed.getLastErrorString(); }

private:
    std::shared_ptr<Gate> m_gate;
    weatherServiceFeed m_feed;
};

// The expanded clock's middle texts (value, sky, date, time).
std::vector<std::string> centreTexts(const clockCtrl& clock)
{
    return { clock.tempText()->text(), clock.skyText()->text(), clock.dateText()->text(), clock.timeText()->text() };
}

// The layout check builds the clock anew for a new scale; the new clock's
// load and the reloads after it must never leave the middle of the face
// empty: the texts shown stay until new ones arrive, also when a load fails.
TEST_F(TodayViewControllerTest, TheClocksMiddleTextsStayWhileItReloads)
{
    addLocation("2643743", "London");
    auto& widget = showWidget(kClockType, kExpanded);
    waitForPageReloads();
    zx::RunLoop::main().advanceAndRun(1.1);
    ASSERT_TRUE(widget.m_pClockCtrl());
    // These texts are the reference for the rest of the test. Value and time must be filled, or
    // comparing with them later would prove nothing.
    auto shown = centreTexts(*widget.m_pClockCtrl());
    ASSERT_FALSE(shown[0].empty());
    ASSERT_FALSE(shown[3].empty());

    // The gate is shared because the factory makes a new service at each call; the services made
    // here have to obey the same gate as the test.
    auto gate = std::make_shared<GatedFeed::Gate>();
    gate->nothingStored = true;
    // The gated factory is in force until the end of the test, and the first clock was already
    // loaded through the ordinary one. Clocks built from here on get the gated service.
    zx::AppContext::Scope gated(zx::AppContext::amended<clockCtrl::Hooks>([gate](clockCtrl::Hooks& hooks) {
        hooks.serviceFactory = [gate] { return std::make_unique<GatedFeed>(gate); };
    }));
    // Sets the outcome and opens the gate under the lock, then wakes the download and waits for
    // the reload to end. The lock must be released before that wait, since the download needs it
    // to continue.
    auto open = [&](bool fail) {
        {
            std::lock_guard hold(gate->lock);
            gate->fail = fail;
            gate->open = true;
        }
        gate->changed.notify_all();
        waitForPageReloads();
    };
    auto* before = widget.m_pClockCtrl();
    trackControls();
    // Upright with the landscape scale: the check goes back to the upright clock.
    clockCtrl::setWidgetClockScale(1);
    widget.viewDidLayoutSubviews();
    // The layout check is delayed, so the clock is advanced just past kLayoutCheckDelay for it to
    // run.
    zx::RunLoop::main().advanceAndRun(TodayViewController::kLayoutCheckDelay + 0.1);
    clockCtrl* clock = widget.m_pClockCtrl();
    ASSERT_TRUE(clock);
    // A different address proves that the clock was rebuilt; without that the equal texts below
    // could simply be the old control's.
    ASSERT_NE(clock, before);
    EXPECT_EQ(centreTexts(*clock), shown);

    // The failure comes first, so the download that follows also shows that the clock recovers
    // from it.
    struct Step {
        const char* what;
        bool fail;
    } steps[] = { { "a failed download", true }, { "a download", false } };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        widget.widgetPerformUpdateWithCompletionHandler([](int) {});
        // Waits up to 10 seconds for the reload to stand at the gate. The flag is read under the
        // lock, as the download sets it while this loop is running.
        EXPECT_TRUE(zx::RunLoop::main().runUntil(
            [&] {
                std::lock_guard hold(gate->lock);
                return gate->waiting;
            },
            10));
        // Each minute's tick shows the selected hour's texts again.
        clock->updateDisplay();
        // The download is still blocked here, so an empty text would mean that the reload cleared
        // the face before it had new values.
        EXPECT_EQ(centreTexts(*clock), shown);
        open(step.fail);
        clock->updateDisplay();
        // After the gate opens the texts may differ from the earlier ones, so they are only
        // required not to be empty.
        auto after = centreTexts(*clock);
        EXPECT_FALSE(after[0].empty());
        EXPECT_FALSE(after[1].empty());
        EXPECT_FALSE(after[3].empty());
    }
}

// ---- Naming the follow-me location

class WidgetNamingTest : public WidgetTest {
protected:
    // The follow-me location is the first one saved and carries the widget's flag, so index 0 is
    // both the widget's location and the one savedName reads.
    void SetUp() override
    {
        WidgetTest::SetUp();
        addLocation("Current location", "Old Name", true);
        showWidget(kClockType, kExpanded, true, false);
    }

    // Reads the name from the settings and not from the label, so it tells whether the rename was
    // kept.
    std::optional<std::string> savedName()
    {
        auto location = cfgService::sharedCfgService()->getLocation(0);
        return location ? location->m_pName() : std::nullopt;
    }

    // A null argument leaves its field unset. The fields not offered here stay unset too, which
    // lets the cases reach the later choices for a name.
    static zx::Placemark place(const char* country, const char* locality, const char* area)
    {
        zx::Placemark mark;
        if (country)
            mark.ISOcountryCode = std::string(country);
        if (locality)
            mark.locality = std::string(locality);
        if (area)
            mark.administrativeArea = std::string(area);
        return mark;
    }
};

// A US place gets its area after the name; others do not, and Boulder has no area to add. Without
// a locality the area itself becomes the name and is then added again as the region, hence "Texas,
// Texas".
TEST_F(WidgetNamingTest, GeocodedPlacesNameTheLocation)
{
    struct Case {
        zx::Placemark mark;
        const char* name;
    } cases[] = {
        { place("US", "Cupertino", "CA"), "Cupertino, CA" },
        { place("FR", "Lyon", nullptr), "Lyon" },
        { place("US", "Boulder", nullptr), "Boulder" },
        { place("US", nullptr, "Texas"), "Texas, Texas" },
    };
    auto cfg = cfgService::sharedCfgService();
    for (const auto& c : cases) {
        // An answer clears the flag, and without it the next answer would be ignored, so it is set
        // anew in each round.
        cfg->setLastKnownLocationRequiresGeocoding(true);
        m_widget->reverseGeocoderEvent(c.mark);
        zx::RunLoop::main().runUntilIdle();
        EXPECT_EQ(savedName(), std::string(c.name));
        EXPECT_FALSE(cfg->getLastKnownLocationRequiresGeocoding());
    }
    // No geocoding pending, or no placemark: nothing changes.
    m_widget->reverseGeocoderEvent(place("FR", "Nice", nullptr));
    // Both answers arrive with the flag cleared by the last round. The first stops at the flag and
    // the second already at the empty placemark, so the name from the table stays.
    m_widget->reverseGeocoderEvent(std::nullopt);
    EXPECT_EQ(savedName(), std::string("Texas, Texas"));
}

TEST_F(WidgetNamingTest, ClockReportsWaitForTheGeocoderWhileAPositionIsNew)
{
    auto cfg = cfgService::sharedCfgService();
    auto guid = cfg->getLocation(0)->m_pGUID();
    // Nothing pending: a feed's name for the follow-me location is dropped.
    m_widget->locationNameChanged(
        guid, std::string("US"), std::string("US"), std::string("Springfield"), std::string("IL"));
    // Three seconds is longer than the 2 second hold, so a report that had been held by mistake
    // would have been applied by now.
    zx::RunLoop::main().runFor(3);
    EXPECT_EQ(savedName(), std::string("Old Name"));

    cfg->setLastKnownLocationRequiresGeocoding(true);
    // codeW marks the place as a US one, so the state is added when the hold ends and the name is
    // saved as "Springfield, IL".
    m_widget->locationNameChanged(
        guid, std::string("USIL0001"), std::string("USIL0001"), std::string("Springfield"), std::string("IL"));
    EXPECT_TRUE(m_widget->hasGeocoderTimer());
    // 1.9 seconds is just short of the hold and the further 0.2 brings it to 2.1, so the two
    // checks enclose the moment the timer fires.
    zx::RunLoop::main().runFor(1.9);
    EXPECT_EQ(savedName(), std::string("Old Name"));
    zx::RunLoop::main().runFor(0.2);
    EXPECT_EQ(savedName(), std::string("Springfield, IL"));

    // A geocoder answer withdraws a held report.
    m_widget->locationNameChanged(guid, std::string("X"), std::string("X"), std::string("Feed Name"), std::nullopt);
    // The earlier report's expiry did not clear the pending flag, as a geocoder answer alone does
    // that. So the feed's name was held once more, and this answer stops its timer before saving
    // "Lyon".
    m_widget->reverseGeocoderEvent(place("FR", "Lyon", nullptr));
    // Runs past the time when the withdrawn report would have fired and replaced the name with
    // "Feed Name".
    zx::RunLoop::main().runFor(3);
    EXPECT_EQ(savedName(), std::string("Lyon"));
}

// A report for a fixed location is not held: it reaches locationNameChangedEx at once. There it
// ends, because the widget's location is not the current one, and the feed's "Londres" does not
// replace "London".
TEST_F(WidgetNamingTest, AFixedLocationKeepsItsName)
{
    addLocation("2643743", "London", false);
    auto cfg = cfgService::sharedCfgService();
    // The flag moves from the follow-me location to London, and a new widget is shown so that it
    // starts with index 1 as its location.
    cfg->setWidgetForLocation(0, false);
    cfg->setWidgetForLocation(1, true);
    cfg->savePrefsEx(true);
    showWidget(kClockType, kExpanded, true, false);
    auto guid = cfg->getLocation(1)->m_pGUID();
    m_widget->locationNameChanged(
        guid, std::string("2643743"), std::string("2643743"), std::string("Londres"), std::nullopt);
    zx::RunLoop::main().runFor(3);
    EXPECT_EQ(cfg->getLocation(1)->m_pName(), std::string("London"));
}

} // namespace

namespace {

// The widgets draw the project's artwork, which is SVG.
TEST_F(TodayViewControllerTest, WidgetsFindTheWeatherPictures)
{
    // For the three widget types, sets 1 and 3 must have a picture for code 32. The unknown code
    // -5 gives a picture too, so a non-null result is not enough; the two must differ.
    for (int type : { 1, 2, 4 }) {
        cfgService::setWidgetType(type);
        for (int iconset : { 1, 3 }) {
            auto sunny = iconImages::imageByCode(32, iconset);
            auto missing = iconImages::imageByCode(-5, iconset);
            ASSERT_TRUE(sunny) << type << " " << iconset;
            ASSERT_TRUE(missing);
            EXPECT_NE(sunny, missing) << "the sunny picture is the set's unknown one";
        }
    }
}

} // namespace
