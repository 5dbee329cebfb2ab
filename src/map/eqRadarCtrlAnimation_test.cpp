/*
 * Tests the frame animation of the map page and the frame bar that belongs to it. The first
 * fixture gives one image class ten frames and builds pages whose bar shows that class; the second
 * adds a way to let timers and animations run. Most steps are driven by direct calls, so that
 * exact frames and periods can be checked, while one test sends real touches through a window. The
 * frame index and the frame counts are shared between pages, which is why the setup puts them in a
 * known state before each test.
 */
#include "controls/FXStepper.h"
#include "map/MapPageTestSupport.h"
#include "map/eqRadarFrame.h"
#include "map/layers/cRidge.h"
#include "map/layers/sFrameIndex.h"

#include "platform/base/Clock.h"
#include "platform/base/TimeZone.h"
#include "platform/layers/AnimationScheduler.h"
#include "platform/runtime/Timer.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Stepper.h"
#include "platform/ui/TouchInjector.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

namespace {

using maptest::MapPageTest;

constexpr const char* kGoes = "goes";

class FrameAnimationTest : public MapPageTest {
protected:
    // Ten frames make 9 the last index, the number that the wrap, hold and drag tests rely on. The
    // index is reset because an earlier test may have left it elsewhere.
    void SetUp() override
    {
        MapPageTest::SetUp();
        cRidge::updateClassCount(std::string(kGoes), 10);
        sFrameIndex::sharedFrameManager().resetIndex(std::string(kGoes));
    }

    // The page has no location, so its time texts can fall back to the computer's zone. The bar
    // must be given the class, since the page reads it from there to step the index and count the
    // frames.
    std::shared_ptr<eqRadarCtrl> goesPage()
    {
        auto page = makePage(std::nullopt);
        page->m_pFrame()->setClass(std::string(kGoes));
        return page;
    }
};

// The three speeds give three different periods, 0.7, 0.4 and 0.1 seconds, so each result shows
// which layer won.
TEST_F(FrameAnimationTest, FramePeriodFollowsTheLayersTheLaterOneWinning)
{
    cfg->setRadarFPS(3);
    cfg->setGoesFPS(5);
    cfg->setMapFPS(10);
    struct Case {
        int bits;
        int timeMode;
        double period;
    };
    // Bit 1 is the radar, 32 the satellite and 2 the weather layer. 33 has radar and satellite on,
    // and the satellite's 0.4 wins. 35 adds weather, whose 0.1 wins in time modes 1 and 2. In mode
    // 3 the weather speed is left out, so bits 3 fall back to the radar's 0.7, and weather alone
    // in mode 0 gives the default second.
    for (const Case& c : { Case { 0, 1, 1.0 }, Case { 1, 1, 0.7 }, Case { 33, 1, 0.4 }, Case { 35, 1, 0.1 },
             Case { 3, 2, 0.1 }, Case { 3, 3, 0.7 }, Case { 2, 0, 1.0 } }) {
        cfg->setAlertAppFeatures(c.bits);
        cfg->setWXMapTimeMode(c.timeMode);
        EXPECT_DOUBLE_EQ(eqRadarCtrl::framePeriod(cfg.get()), c.period) << c.bits << " mode " << c.timeMode;
    }
    EXPECT_DOUBLE_EQ(eqRadarCtrl::framePeriod(nullptr), 1.0);
    // Speeds outside the table play a frame a second.
    cfg->setAlertAppFeatures(1);
    for (int fps : { 2, 0, -3 }) {
        cfg->setRadarFPS(fps);
        EXPECT_DOUBLE_EQ(eqRadarCtrl::framePeriod(cfg.get()), 1.0) << fps;
    }
}

// States are 0 for stopped, 1 for playing and 2 for restart. The radar layer is on, so its speed
// sets the timer: 4 gives half a second, 10 a tenth.
TEST_F(FrameAnimationTest, PlayStateTable)
{
    cfg->setAlertAppFeatures(1);
    cfg->setRadarFPS(4);
    auto page = goesPage();
    auto* bar = page->m_pFrame();

    page->setPlayState(2); // a restart while stopped does nothing
    EXPECT_EQ(page->m_ePlayState(), 0);
    EXPECT_EQ(page->playTimer(), nullptr);

    page->setPlayState(1);
    ASSERT_NE(page->playTimer(), nullptr);
    EXPECT_DOUBLE_EQ(page->playTimer()->timeInterval(), 0.5);
    EXPECT_EQ(bar->playState(), 1);
    // Kept to compare addresses: a second play must not replace the timer, which would put off the
    // next frame.
    auto* first = page->playTimer();

    page->setPlayState(1); // already playing: the same timer
    EXPECT_EQ(page->playTimer(), first);

    cfg->setRadarFPS(10);
    // The bar is set out of step with the page on purpose. If the restart told the bar to play,
    // its state would come back as 1.
    bar->setPlayState(0); // a restart leaves the bar as it is
    page->onSpeedChangedTo(10);
    ASSERT_NE(page->playTimer(), nullptr);
    EXPECT_DOUBLE_EQ(page->playTimer()->timeInterval(), 0.1);
    EXPECT_EQ(bar->playState(), 0);
    EXPECT_EQ(page->m_ePlayState(), 1);

    bar->setPlayState(1);
    page->onPlayButton();
    EXPECT_EQ(page->m_ePlayState(), 0);
    EXPECT_EQ(page->playTimer(), nullptr);
    EXPECT_EQ(bar->playState(), 0);
    page->onPlayButton();
    EXPECT_EQ(page->m_ePlayState(), 1);
    // Ending the page's work must leave the same state as the button does: stopped and without a
    // timer.
    page->stop();
    EXPECT_EQ(page->m_ePlayState(), 0);
    EXPECT_EQ(page->playTimer(), nullptr);
}

// Starts at frame 7 of 10, so three ticks cover an ordinary step to 8, the held last frame 9 and
// the wrap to 0. The ticks are called directly and do not wait for the timer.
TEST_F(FrameAnimationTest, EachStepMovesOneFrameAndTheLastFrameIsHeldTwoPeriods)
{
    cfg->setAlertAppFeatures(32);
    cfg->setGoesFPS(4);
    auto page = goesPage();
    auto& frames = sFrameIndex::sharedFrameManager();
    frames.setIndex(7, std::string(kGoes));
    page->setPlayState(1);

    page->updatePlayTimer();
    EXPECT_EQ(frames.getIndexForClass(std::string(kGoes)), 8);
    EXPECT_EQ(page->m_pFrame()->m_iStep(), 8);
    EXPECT_EQ(page->m_pFrame()->m_iTotalSteps(), 10);
    // Taken on frame 8, before the hold, as the date that the held frame has to exceed.
    double ordinary = page->playTimer()->fireDate();

    page->updatePlayTimer();
    EXPECT_EQ(frames.getIndexForClass(std::string(kGoes)), 9);
    // Speed 4 is half a second, and two periods make the 1.0. The tolerance covers the time that
    // passes between the tick and this check.
    EXPECT_NEAR(page->playTimer()->fireDate(), zx::Clock::timeNow() + 1.0, 0.05);
    EXPECT_GT(page->playTimer()->fireDate(), ordinary);

    page->updatePlayTimer(); // after the last comes the first
    EXPECT_EQ(frames.getIndexForClass(std::string(kGoes)), 0);
    EXPECT_EQ(page->m_pFrame()->m_iStep(), 0);
}

TEST_F(FrameAnimationTest, FrameTimeTexts)
{
    double now = 1700000000; // 22:13:20 GMT
    zx::TimeZone gmt = zx::TimeZone::gmt();
    EXPECT_EQ(eqRadarCtrl::frameTimeText(0, now, gmt), "");
    EXPECT_EQ(eqRadarCtrl::frameTimeText(-5, now, gmt), "");
    std::string past = eqRadarCtrl::frameTimeText(now - 20 * 60, now, gmt);
    // Cutting at the slash checks the minutes apart from the clock, whose form depends on the
    // language.
    EXPECT_EQ(past.substr(past.find('/')), "/-20");
    // 22:13 less 20 minutes is 21:53, which reads 9:53 on a twelve-hour clock. A search is used so
    // that the sign for the half of the day does not matter.
    EXPECT_NE(past.find("9:53"), std::string::npos) << past;
    // Minutes are cut toward zero both ways.
    std::string soon = eqRadarCtrl::frameTimeText(now + 119, now, gmt);
    EXPECT_EQ(soon.substr(soon.find('/')), "/1");
    std::string late = eqRadarCtrl::frameTimeText(now - 119, now, gmt);
    EXPECT_EQ(late.substr(late.find('/')), "/-1");
    // The location's offset moves the clock time.
    std::string tokyo = eqRadarCtrl::frameTimeText(now, now, zx::TimeZone::fixed(9 * 3600));
    // 22:13 GMT plus nine hours is 7:13 the next morning.
    EXPECT_NE(tokyo.find("7:13"), std::string::npos) << tokyo;
}

// The computer's zone is not the location's: the bar reads the location's
// clock, to the minute where the forecast gives the offset so.
TEST_F(FrameAnimationTest, TheBarReadsTheLocationsClockWhateverTheComputersZone)
{
    zx::ScopedTimeZone computer(zx::TimeZone::gmt());
    auto page = goesPage();
    // Built from the start of the current GMT day, so the clock time is fixed whenever the test
    // runs. The minutes after the slash do vary, and only the start of the text is compared.
    double time = std::floor(zx::Clock::timeNow() / 86400) * 86400 + 23 * 3600 + 10 * 60; // 23:10 GMT
    struct Case {
        int gmtHours;
        std::optional<int> offsetSeconds;
        const char* clock;
    };
    // The first case has whole hours only: 23:10 less 5 hours is 18:10, shown as 6:10. The last
    // has both, and the exact offset must win: plus 5:30 gives 4:40, while the 5 hours alone would
    // give 4:10.
    for (Case k :
        { Case { -5, std::nullopt, "6:10" }, Case { -4, -4 * 3600, "7:10" }, Case { 5, 5 * 3600 + 1800, "4:40" } }) {
        SCOPED_TRACE(k.clock);
        page->setGMTForTesting(k.gmtHours);
        page->setLocationOffsetForTesting(k.offsetSeconds);
        page->displayingFrameEx(time, 0, 4, std::string(kGoes), 10);
        ASSERT_TRUE(page->lastStatus());
        // A reverse search limited to position 0 succeeds only if the text starts with the clock
        // time.
        EXPECT_EQ(page->lastStatus()->rfind(k.clock, 0), 0u) << *page->lastStatus();
        EXPECT_EQ(page->lastStatus()->find("11:10"), std::string::npos) << "not the computer's clock";
    }
}

// A location whose offset is not known yet (no forecast stored on a fresh
// start) shows no time rather than the computer's clock, then the location's.
TEST_F(FrameAnimationTest, ALocationsBarWaitsForItsOffsetInsteadOfTheComputersClock)
{
    // This zone is eleven hours behind GMT, so the computer's clock would read 7:35 and could not
    // be mistaken for the location's 1:35.
    zx::ScopedTimeZone computer(*zx::TimeZone::named("Pacific/Pago_Pago"));
    // A page with a location, unlike goesPage. Only then does an unknown offset hold the time
    // back; without a location the computer's zone would be used.
    auto page = makePage(std::string("3f2c1a0e-5b7d-4c8e-9a1f-2d3e4f5a6b7c"));
    page->m_pFrame()->setClass(std::string(kGoes));
    page->setGMTForTesting(eqRadarCtrl::kUnknownGMT);
    page->setLocationOffsetForTesting(std::nullopt);
    double time = std::floor(zx::Clock::timeNow() / 86400) * 86400 + 6 * 3600 + 35 * 60; // 06:35 GMT
    page->displayingFrameEx(time, 0, 4, std::string(kGoes), 10);
    // The message is evaluated only when the check fails, that is when a status exists, so the
    // dereference does not touch an empty value.
    EXPECT_FALSE(page->lastStatus()) << *page->lastStatus();
    // The bar's position does not depend on the zone and moves at once, while the text waits.
    EXPECT_EQ(page->m_pFrame()->m_iStep(), 4);
    page->setLocationOffsetForTesting(-5 * 3600);
    page->displayingFrameEx(time, 0, 5, std::string(kGoes), 10);
    ASSERT_TRUE(page->lastStatus());
    EXPECT_EQ(page->lastStatus()->rfind("1:35", 0), 0u) << *page->lastStatus();
}

TEST_F(FrameAnimationTest, AFrameOfTheVisibleClassDrivesTheBarAndTheStatus)
{
    auto page = goesPage();
    // Gives the page a known zone, so that the time text is not held back.
    page->setGMTForTesting(0);
    double time = zx::Clock::timeNow() - 600;
    page->displayingFrameEx(time, 0, 4, std::string("some-other-class"), 10);
    // No visible image layer: any class counts.
    EXPECT_TRUE(page->lastStatus());
    EXPECT_EQ(page->m_pFrame()->m_iStep(), 4);
    EXPECT_EQ(page->m_pFrame()->m_iTotalSteps(), 10);
    // Tag 1 marks a status that came with minutes after a slash; a plain date has tag 0.
    EXPECT_EQ(page->m_pFrame()->statusLabel()->tag(), 1);
    // A little time passes before the page reads the clock, so the difference is slightly beyond
    // -600 seconds. Cutting toward zero still gives -10.
    EXPECT_EQ(page->lastStatus()->substr(page->lastStatus()->find('/')), "/-10");
}

TEST_F(FrameAnimationTest, DownloadPercentages)
{
    EXPECT_EQ(eqRadarCtrl::downloadText(1, 1), "getting weather now ...");
    // A maximum of zero is taken as one, so this equals one of one: all still pending, which gives
    // the message instead of a percentage.
    EXPECT_EQ(eqRadarCtrl::downloadText(1, 0), "getting weather now ...");
    EXPECT_EQ(eqRadarCtrl::downloadText(3, 4), "25% ");
    EXPECT_EQ(eqRadarCtrl::downloadText(0, 4), "100% ");
    // 1/8 is 12.5 %, a half that rounds to the even 12.
    EXPECT_EQ(eqRadarCtrl::downloadText(1, 8), "88% ");
    // 3/8 is 37.5 %: to 38.
    EXPECT_EQ(eqRadarCtrl::downloadText(3, 8), "62% ");
}

TEST_F(FrameAnimationTest, DownloadCountersReportProgressAndEndOnTheLastFrameText)
{
    auto page = goesPage();
    // Declared after the page and so destroyed before it, which is why the delegate is taken off
    // at the end.
    maptest::StatusRecorder status;
    page->setStatusDelegate(&status);
    page->loadEventsStarted(0);
    page->loadEventsStarted(0);
    page->loadEventsStarted(0);
    page->loadEventsStarted(0);
    EXPECT_EQ(page->maxFilesToLoad(), 4);
    page->loadEventsFinished(0);
    EXPECT_EQ(page->filesToLoad(), 3);
    // A failure only counts down; with no frame shown yet nothing resets.
    page->loadEventsFailed(0);
    page->loadEventsCancelled(0);
    page->loadEventsFinished(0);
    EXPECT_EQ(page->filesToLoad(), 0);
    // The count ran 4, 3, 2, 1, 0, but there was no frame text to return to, so the maximum is
    // still 4.
    EXPECT_EQ(page->maxFilesToLoad(), 4);

    // Stores a frame text. From here on, reaching zero resets both counters.
    page->displayingFrameEx(zx::Clock::timeNow(), 0, 9, std::string(kGoes), 10);
    page->loadEventsStarted(0);
    page->loadEventsStarted(0);
    page->loadEventsCancelled(0);
    EXPECT_EQ(page->filesToLoad(), 1);
    page->loadEventsFinished(0);
    EXPECT_EQ(page->filesToLoad(), 0);
    EXPECT_EQ(page->maxFilesToLoad(), 0);
    // An end without a start goes below zero and resets on the frame text.
    page->loadEventsFailed(0);
    EXPECT_EQ(page->filesToLoad(), 0);
    page->setStatusDelegate(nullptr);
}

// ---- The frame bar ----------------------------------------------------------------------------

class FrameBarTest : public FrameAnimationTest {
protected:
    // Runs timers and animation frames for about `seconds`.
    static void runFrames(double seconds)
    {
        for (double t = 0; t < seconds; t += 0.05) {
            zx::RunLoop::main().runFor(0.05);
            zx::AnimationScheduler::shared().tick();
        }
    }
};

// Ten frames divide the track into ten equal cells, and the point stands in the middle of its own:
// frame 3 at 3.5 steps. The future track starts in the middle of the cell before the given number,
// here 2.5 steps for 3, and runs to the track's end.
TEST_F(FrameBarTest, TrackPointAndFutureTrackGeometry)
{
    cfg->setMapFrameOptions(0);
    auto bar = std::make_shared<eqRadarFrame>(zx::Rect(0, 0, 300, 40));
    bar->layoutIfNeeded();
    EXPECT_TRUE(bar->pointView()->isHidden());
    bar->advance(3, 10, 3);
    EXPECT_FALSE(bar->pointView()->isHidden());
    EXPECT_FALSE(bar->backView()->isHidden());
    zx::Rect path = bar->getPathRect();
    double step = path.width() / 10;
    EXPECT_NEAR(bar->pointView()->center().x, path.x() + 3 * step + step / 2, 0.01);
    zx::Rect future = bar->getFuturePathRect();
    EXPECT_NEAR(future.x(), path.x() + 2 * step + step / 2, 0.01);
    EXPECT_NEAR(future.maxX(), path.maxX(), 0.01);
    EXPECT_DOUBLE_EQ(future.height(), 3);

    // Zero and a negative number both mean that there is no future part.
    for (int none : { 0, -1 }) {
        bar->advance(3, 10, none);
        EXPECT_TRUE(bar->getFuturePathRect().isEmpty());
        EXPECT_TRUE(bar->futurePathView()->isHidden());
    }
    // With no frames at all there is no cell to stand in, so point and track are hidden.
    bar->advance(0, 0, -1);
    EXPECT_TRUE(bar->pointView()->isHidden());
    EXPECT_TRUE(bar->pathView()->isHidden());
}

// The bar splits a status at the slash: the part before it is shown, and the minutes choose the
// background. A past frame gets another colour than the present one, and a date without a slash is
// coloured like the present.
TEST_F(FrameBarTest, StatusTextsTheirColoursAndTag)
{
    auto bar = std::make_shared<eqRadarFrame>(zx::Rect(0, 0, 300, 40));
    auto background = [&] { return bar->statusLabel()->attributedText()->ranges().front().attributes.backgroundColor; };
    bar->setStatus(std::string("10:40/-20"));
    EXPECT_EQ(*bar->status(), "10:40");
    EXPECT_EQ(bar->statusLabel()->tag(), 1);
    zx::Color past = *background();
    bar->setStatus(std::string("11:00/0"));
    EXPECT_EQ(*bar->status(), "11:00");
    zx::Color now = *background();
    EXPECT_NE(past, now);
    EXPECT_NEAR(now.g, 112 / 255.0, 0.001);
    bar->setStatus(std::string("14 Dec"));
    EXPECT_EQ(*bar->status(), "14 Dec");
    EXPECT_EQ(bar->statusLabel()->tag(), 0);
    EXPECT_EQ(*background(), now);
    EXPECT_FALSE(bar->playButton()->isHidden());

    // The tag alone is not checked here; the play button is looked at after the next status has
    // been set.
    bar->setTag(eqRadarFrame::kNotAvailableTag);
    bar->setStatus(std::string("11:05/5"));
    EXPECT_TRUE(bar->playButton()->isHidden());
    bar->setStatus(std::nullopt);
    EXPECT_EQ(bar->statusLabel()->tag(), 0);
}

// The same text given again (each tile of a frame gives it) is shown as it
// stands, also after the status was cleared or changed in between.
TEST_F(FrameBarTest, TheSameStatusAgainShowsAfterAClearOrAnotherText)
{
    auto bar = std::make_shared<eqRadarFrame>(zx::Rect(0, 0, 300, 40));
    bar->setStatus(std::string("10:40/-20"));
    bar->setStatus(std::string("10:40/-20"));
    EXPECT_EQ(*bar->status(), "10:40");
    EXPECT_EQ(bar->statusLabel()->tag(), 1);
    bar->setStatus(std::nullopt);
    bar->setStatus(std::string("10:40/-20"));
    EXPECT_EQ(*bar->status(), "10:40");
    EXPECT_EQ(bar->statusLabel()->tag(), 1);
    // Changes the label without the bar's knowledge. The same status must still replace this text,
    // so the bar may not rely only on the last string it was given.
    bar->statusLabel()->setAttributedText(std::nullopt);
    bar->statusLabel()->setText("other");
    bar->setStatus(std::string("10:40/-20"));
    EXPECT_EQ(*bar->status(), "10:40");
    // A new tag must take effect even when the status that follows is the same as before.
    bar->setTag(eqRadarFrame::kNotAvailableTag);
    bar->setStatus(std::string("10:40/-20"));
    EXPECT_TRUE(bar->playButton()->isHidden());
}

TEST_F(FrameBarTest, DraggingThePointMovesThePageToAFrame)
{
    auto page = goesPage();
    auto* bar = page->m_pFrame();
    auto& frames = sFrameIndex::sharedFrameManager();
    // Tells the bar that it has ten frames; without a count a drag has nothing to choose from.
    bar->advance(2, 10, -1);
    page->setPlayState(1);

    bar->panBegan();
    bar->panMoved(10000); // beyond the right end: the last frame
    EXPECT_EQ(frames.getIndexForClass(std::string(kGoes)), 9);
    EXPECT_EQ(page->m_ePlayState(), 0);
    zx::Rect path = bar->getPathRect();
    double step = path.width() / 10;
    EXPECT_NEAR(bar->pointView()->center().x, path.x() + 9 * step + step / 2, 0.01);

    page->setPlayState(1);
    // The move counts from frame 9, where the point now stands, not from frame 2, where the drag
    // began. Its middle is at 9.5 steps, and 9.5 - 4.2 = 5.3 lies in the cell of frame 5.
    bar->panMoved(-step * 4.2);
    EXPECT_EQ(frames.getIndexForClass(std::string(kGoes)), 5);
    EXPECT_EQ(page->m_ePlayState(), 0);

    bar->advance(0, 0);
    bar->panBegan();
    bar->panMoved(-1000); // no frames: the drag does nothing
    EXPECT_EQ(frames.getIndexForClass(std::string(kGoes)), 5);
}

// Real touches on the bar of a page in a window, not calls of the handlers:
// the controls and the point's drag must reach the bar they were built in.
TEST_F(FrameBarTest, TouchesOnTheBarsControlsReachThePage)
{
    cfg->setMapFrameOptions(0);
    // With the satellite layer on, the page has an image layer whose frames the bar can drive.
    cfg->setAlertAppFeatures(mapLayerBit(MapLayer::kSatellite));
    auto window = zx::Window::create(zx::Screen::mainScreen().bounds());
    window->makeKeyAndVisible();
    auto page = goesPage();
    window->addSubview(page);
    auto* bar = page->m_pFrame();
    // Touches are given in window coordinates, so each control's centre is converted from its own
    // view.
    auto centreOf = [&](zx::View* view) { return view->convertRectToView(view->bounds(), window.get()).center(); };
    sFrameIndex::sharedFrameManager().setIndex(2, std::string(kGoes));
    bar->advance(2, 10, -1);
    bar->setStatus(std::string("12:00/0"));
    // These three checks make sure that the button can be hit. Without them a failed tap could not
    // be told from a button that is hidden or covered.
    ASSERT_FALSE(bar->isHidden());
    ASSERT_FALSE(bar->playButton()->isHidden());
    ASSERT_EQ(window->hitTest(centreOf(bar->playButton()), nullptr), bar->playButton());
    zx::TouchInjector touches;

    touches.tap(centreOf(bar->playButton()));
    EXPECT_EQ(page->m_ePlayState(), 1) << "a tap on play starts the animation";
    EXPECT_EQ(bar->playState(), 1);
    touches.tap(centreOf(bar->playButton()));
    EXPECT_EQ(page->m_ePlayState(), 0) << "a second tap stops it";
    EXPECT_EQ(bar->playState(), 0);

    // A drag of the point to the track's right end goes to the last frame.
    page->setPlayState(1);
    zx::Rect path = bar->convertRectToView(bar->getPathRect(), window.get());
    zx::Point point = centreOf(bar->pointView());
    // The drag ends 40 points beyond the track, so the result must be held at the last frame, 9.
    touches.drag(point, { path.maxX() + 40, point.y });
    EXPECT_EQ(sFrameIndex::sharedFrameManager().getIndexForClass(std::string(kGoes)), 9);
    EXPECT_EQ(page->m_ePlayState(), 0) << "a drag stops the animation";

    touches.tap(centreOf(bar->moreButton()));
    EXPECT_EQ(cfg->getMapFrameOptions(), 1) << "the more button opens the second row";
    // Stops the timer and hides the window, so that neither carries on into later tests.
    page->stop();
    window->setHidden(true);
}

TEST_F(FrameBarTest, MoreButtonTogglesTheSecondRowAndStoresIt)
{
    cfg->setMapFrameOptions(0);
    auto bar = std::make_shared<eqRadarFrame>(zx::Rect(0, 0, 300, 62));
    bar->setClass(std::string(kGoes));
    bar->setStatus(std::string("12:00/0"));
    EXPECT_TRUE(bar->stepper()->isHidden());
    bar->onMoreButton();
    EXPECT_EQ(cfg->getMapFrameOptions(), 1);
    EXPECT_FALSE(bar->stepper()->isHidden()) << "the row opens with its controls, before any frame text";
    bar->setStatus(std::string("12:00/0"));
    EXPECT_FALSE(bar->stepper()->isHidden());
    // Not the radar: only the speed, centred.
    EXPECT_TRUE(bar->timeSegment()->isHidden());
    zx::Rect collapsed = eqRadarFrame::getCollapsedRect(bar->bounds(), 1);
    // The bar's height stands for 3.1 parts, of which 1.6 remain: 62 * 1.6 / 3.1 = 32.
    EXPECT_NEAR(collapsed.height(), 62 * 1.6 / 3.1, 0.01);
    bar->onMoreButton();
    EXPECT_EQ(cfg->getMapFrameOptions(), 0);
    EXPECT_TRUE(bar->stepper()->isHidden());
}

// Satellite and weather are both on and start at the same speed, 3. A write to the wrong setting
// would therefore show: only the satellite's may become 7.
TEST_F(FrameBarTest, SpeedStepperWritesTheSpeedOfTheLayerOn)
{
    cfg->setAlertAppFeatures(32 | 2);
    cfg->setGoesFPS(3);
    cfg->setMapFPS(3);
    auto bar = std::make_shared<eqRadarFrame>(zx::Rect(0, 0, 300, 62));
    EXPECT_DOUBLE_EQ(bar->stepper()->value(), 3);
    bar->stepper()->setValue(7);
    bar->speedStepperChanged();
    EXPECT_EQ(cfg->getGoesFPS(), 7);
    EXPECT_EQ(cfg->getMapFPS(), 3);
    EXPECT_EQ(bar->stepper()->valueTextField()->text(), "7x");
}

TEST_F(FrameBarTest, NotAvailableThenAvailableWithinASecondKeepsTheBar)
{
    auto bar = std::make_shared<eqRadarFrame>(zx::Rect(0, 0, 300, 40));
    bar->setNotAvailable();
    bar->setAvailable();
    // Runs past the second after which an unavailable bar goes away, so a hide that was still
    // pending would have happened by now.
    runFrames(1.5);
    EXPECT_TRUE(bar->isAvailable());
    EXPECT_FALSE(bar->isHidden());

    bar->setNotAvailable();
    // The same wait without a call in between: now the bar does go.
    runFrames(1.6);
    EXPECT_FALSE(bar->isAvailable());
    EXPECT_TRUE(bar->isHidden());
    bar->setAvailable();
    // Leaves time for the bar to come back into view before it is checked.
    runFrames(0.6);
    EXPECT_TRUE(bar->isAvailable());
    EXPECT_FALSE(bar->isHidden());
}

} // namespace
