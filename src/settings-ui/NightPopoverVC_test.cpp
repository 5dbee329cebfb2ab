/*
 * Checks the night dial in three ways: the arithmetic between seconds and angles, a popover loaded
 * without being shown, and real touches on a presented one. The fixture supplies the settings and
 * the host that plays the touches. The dial size is shared by all dials, so a test that shrinks it
 * would change the next one if it were not put back.
 */
#include "settings-ui/NightPopoverVC.h"
#include "settings-ui/SettingsScreensTestSupport.h"
#include "settings-ui/ZNCircularSlider.h"

#include "controls/KVPopoverController.h"

#include "platform/ui/TextField.h"

#include <cmath>

using namespace settings_ui_test;

namespace {

class NightDialTest : public SettingsScreenTest {
protected:
    void TearDown() override
    {
        // 320 is the size the other tests expect; the clipping test leaves 280 behind.
        ZNCircularSlider::setSharedDialSize(320);
        SettingsScreenTest::TearDown();
    }
};

TEST_F(NightDialTest, SecondsAndAnglesConvertBothWays)
{
    struct Case {
        double seconds;
        int angle;
    };
    // Midnight is at the top (90 degrees) and time runs clockwise while angles run the other way,
    // 240 seconds to a degree. 20:00 is 72000 / 240 = 300, and 90 - 300 + 360 = 150. A result of 0
    // is given as 360, and 72030 yields 149.875, cut to 149.
    for (const Case& c : { Case { 72000, 150 }, Case { 21600, 360 }, Case { 0, 90 }, Case { 43200, 270 },
             Case { 64800, 180 }, Case { 72030, 149 } }) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(ZNCircularSlider::angleForSeconds(c.seconds), c.angle);
    }
    // The way back: 149 gives (90 - 149 + 360) * 240 = 72240, so a time between two degrees does
    // not survive the round trip. The top of the dial gives 86400.
    for (const Case& c :
        { Case { 72000, 150 }, Case { 21600, 360 }, Case { 64800, 180 }, Case { 86400, 90 }, Case { 72240, 149 } }) {
        SCOPED_TRACE(c.angle);
        EXPECT_EQ(ZNCircularSlider::secondsForAngle(c.angle), c.seconds);
    }
}

TEST_F(NightDialTest, TheDialStartsAtTheStoredNightAndDragsItsHandles)
{
    auto cfg = cfgService::sharedCfgService();
    auto popover = std::make_shared<NightPopoverVC>();
    EXPECT_EQ(popover->preferredContentSize(), zx::Size(320, 320));
    popover->loadViewIfNeeded();
    auto* dial = popover->slider();
    EXPECT_EQ(dial->angle2(), 150) << "the night begins at 20:00";
    EXPECT_EQ(dial->angle(), 360) << "and ends at 06:00";
    EXPECT_EQ(dial->textField2()->text(), "8:00 PM");
    EXPECT_EQ(dial->textField()->text(), "6:00 AM");
    EXPECT_LT(dial->textField2()->frame().origin.y, dial->textField()->frame().origin.y)
        << "the begin time stands above the end time";
    // A handle number other than 1 and 2 reads the end time here.
    EXPECT_EQ(dial->getTimeForHandle(7), 21600);

    // Handle 1 dragged to the bottom of the ring: noon.
    zx::Point centre(dial->bounds().size.width / 2, dial->bounds().size.height / 2);
    // The direction from the centre sets the angle. Straight down is 270 because y grows
    // downwards, and (90 - 270 + 360) * 240 = 43200.
    dial->movehandle(zx::Point(centre.x, centre.y + 50), 1);
    EXPECT_EQ(dial->angle(), 270);
    EXPECT_EQ(dial->textField()->text(), "12:00 PM");
    EXPECT_EQ(popover->getEndTime(), 43200);
    dial->movehandle(zx::Point(centre.x, centre.y - 50), 2);
    EXPECT_EQ(popover->getStartTime(), 86400) << "midnight comes back as 86400, not 0";

    cfg->setNightTimeBegin(72030);
    // A new popover is needed because the stored times are read while the view loads.
    auto again = std::make_shared<NightPopoverVC>();
    again->loadViewIfNeeded();
    EXPECT_EQ(again->getStartTime(), 72240);
}

TEST_F(NightDialTest, AClippedPopoverShrinksTheDialForLaterOnes)
{
    auto popover = std::make_shared<NightPopoverVC>();
    popover->loadViewIfNeeded();
    popover->view()->setFrame(zx::Rect(0, 0, 280, 300));
    popover->contentOverflow(0);
    auto* dial = popover->slider();
    EXPECT_EQ(dial->frame(), zx::Rect(0, 10, 280, 280));
    // The overflow call only marks the dial for layout; the radius is read after the layout has
    // run.
    dial->layoutIfNeeded();
    EXPECT_EQ(dial->radius(), 80);
    EXPECT_EQ(NightPopoverVC().preferredContentSize(), zx::Size(280, 280));
}

TEST_F(NightDialTest, TouchesMoveTheHandleUnderTheFingerAndPickUpTheOther)
{
    auto screen = std::make_shared<zx::ViewController>();
    auto navigation = show(screen);
    auto popover = std::make_shared<NightPopoverVC>();
    // Set before presenting, since the blurred view receives the background when it is built.
    popover->setM_pBackgroundView(screen->view());
    auto controller = std::make_shared<KVPopoverController>(popover);
    controller->presentPopoverFromRect(zx::Rect(150, 100, 20, 20), screen->view(), KVPopoverArrowDirectionAny, false);
    settle();
    host.writePNG(pngPath("nightpopover-en.png"));
    auto* dial = popover->slider();
    // Gives the handle's current centre in window coordinates, so it has to be called again after
    // the handles move.
    auto handle = [&](int h) {
        zx::Rect r = dial->getHandleRect(h);
        return dial->convertPointToView(
            zx::Point(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2), nullptr);
    };
    zx::Point start = handle(1);
    zx::Point centre
        = dial->convertPointToView(zx::Point(dial->bounds().size.width / 2, dial->bounds().size.height / 2), nullptr);
    // Down the right side to the bottom of the ring.
    host.drag(start, zx::Point(centre.x, centre.y + dial->radius()), 20, 0.4);
    settle(0.2);
    EXPECT_EQ(dial->angle(), 270);
    EXPECT_EQ(dial->m_lastActiveHandle(), 0);

    // Handle 2 dragged along the ring over handle 1 carries it along.
    dial->loadTimes(43200, 64800);
    // Handle 1 is now at 270 and handle 2 at 180; the frame is drawn before the handle is looked
    // up for the touch.
    host.renderFrame();
    auto onRing = [&](int angle) {
        // The angle is negated because y grows downwards on the screen.
        double a = -angle * 3.14159265358979 / 180;
        return zx::Point(centre.x + dial->radius() * std::cos(a), centre.y + dial->radius() * std::sin(a));
    };
    host.touchDown(0, handle(2));
    // Steps of 5 degrees from 180 to 300 lead the finger over handle 1 at 270.
    for (int angle = 180; angle <= 300; angle += 5) {
        host.touchMove(0, onRing(angle));
        zx::RunLoop::main().advanceAndRun(1.0 / 60);
    }
    host.touchUp(0, onRing(300));
    settle(0.2);
    EXPECT_NEAR(dial->angle2(), 300, 1);
    EXPECT_NEAR(dial->angle(), 300, 1) << "the handle passed over moves with the finger";
    controller->dismissPopoverAnimated(false);
}

} // namespace
