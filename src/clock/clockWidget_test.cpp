// The widget build of the clock: no face images, mode controls or popover,
// a ring that always shows and carries the dial, the widget's layout scale,
// and touches that only open the application.
#include "clock/clockCtrl.h"

#include "clock/CircleGradientLayer.h"
#include "clock/ClockTestSupport.h"
#include "controls/OutlineLabel.h"
#include "screen-parts/UIAnimatedImage.h"
#include "screen-parts/clockStatusNotify.h"

#include "platform/gfx/TextLayout.h"
#include "platform/hosts/OffscreenHost.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "platform/views/Touch.h"
#include "settings/ewtWidgetType.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>

namespace {

// Keeps the arguments in order of arrival, so a test can compare the whole history and also prove
// that no further call came.
class InfoLog : public clockStatusNotify {
public:
    void statusChanged(int, const Text&) override { }
    void locationNameChanged(const Text&, const Text&, const Text&, const Text&, const Text&) override { }
    void updateCurrentLocationRequest(const Text&) override { }
    void showInfo(int kind) override { infos.push_back(kind); }
    void showNextView(int direction) override { pages.push_back(direction); }
    std::vector<int> infos;
    std::vector<int> pages;
};

class ClockWidgetTest : public ClockTest {
protected:
    void SetUp() override
    {
        ClockTest::SetUp();
        // Set before a test makes its clock, because the tests expect the clock to be built as a
        // widget from the start.
        cfgService::setWidgetType(ewtClockWidget);
    }

    // The default code gives the clock a location; std::nullopt makes one without, which the touch
    // test needs. The clock sits in a bare host view and reports to m_log, so several clocks made
    // in one test share that log.
    std::shared_ptr<clockCtrl> makeClock(clockCtrl::Text code = std::string("2643743"))
    {
        auto clock = clockCtrl::create({ 0, 0, 320, 320 }, code, std::string("guid-widget"));
        clock->setStatusDelegate(&m_log);
        m_host->addSubview(clock);
        return clock;
    }

    // Hands a full began, moved, ended sequence straight to the clock, with no hit testing. Both
    // points are in the clock's own coordinates, and equal points make a tap that does not move.
    static void touch(clockCtrl& clock, zx::Point from, zx::Point to)
    {
        auto finger = std::make_shared<zx::Touch>();
        finger->setView(&clock);
        finger->startAt(clock.convertPointToView(from, nullptr));
        // The set holds the same Touch object throughout, so moving the finger below is seen by
        // the later calls without building a new set.
        zx::TouchSet touches { finger };
        clock.touchesBegan(touches, nullptr);
        finger->moveTo(clock.convertPointToView(to, nullptr));
        clock.touchesMoved(touches, nullptr);
        clock.touchesEnded(touches, nullptr);
    }

    // A widget clock loaded with an hourly forecast in a window of its own on
    // a desktop of the given colour, its animations run for a second in
    // `frames` drawn steps.
    struct OnDesktop {
        std::shared_ptr<zx::Window> window;
        std::shared_ptr<clockCtrl> clock;
    };
    // The caller has to set the time to 13:40 beforehand, since the feed is stamped with it. The
    // returned struct shares ownership of the window and the clock, so both last at least as long
    // as the caller keeps it.
    static OnDesktop showOnDesktop(const zx::Color& desktop, zx::OffscreenHost& host, int frames)
    {
        OnDesktop shown;
        shown.window = zx::Window::create({ 0, 0, 320, 320 });
        shown.window->setBackgroundColor(desktop);
        shown.clock = clockCtrl::create({ 0, 0, 320, 320 }, std::string("2643743"), std::string("guid-widget"));
        shown.window->addSubview(shown.clock);
        shown.window->makeKeyAndVisible();
        auto feed = feedFor(hourlyForecast(at(13, 0)), at(13, 40).timeIntervalSince1970());
        shown.clock->Load(feed.get());
        shown.clock->paint();
        for (int i = 0; i < frames; ++i) {
            // The run loop moves first and the frame is drawn after it, so the last picture shows
            // the state at the end of the second. With 10 frames a step is 0.1 s, with 30 frames a
            // thirtieth of a second.
            zx::RunLoop::main().advanceAndRun(1.0 / frames);
            host.renderFrame();
        }
        return shown;
    }

    InfoLog m_log;
    std::shared_ptr<zx::View> m_host { zx::View::create({ 0, 0, 320, 320 }) };
};

TEST_F(ClockWidgetTest, LayoutScaleByDeviceAndWidgetSize)
{
    using SC = zx::DeviceProfile::ScreenClass;
    // With widget scale 1 a length of 100 shrinks to about 66.7 (100 / 1.5), 57.1 (100 / 1.75) or
    // 62.5 (100 / 1.6), depending on the screen; with 0 it stays at 100, or 90 on the two smallest
    // phones listed.
    struct Case {
        SC screen;
        int widgetScale;
        double expected;
    } cases[] = {
        { SC::Phone4_7, 1, 100 / 1.5 },
        { SC::PhoneX, 1, 100 / 1.5 },
        { SC::Phone5_5, 1, 100 / 1.75 },
        { SC::PhoneXR, 1, 100 / 1.75 },
        { SC::Phone4, 1, 100 / 1.6 },
        { SC::Pad12_9, 1, 200 / 3.0 },
        { SC::Phone4_7, 0, 100 },
        { SC::Phone4, 0, 90 },
        { SC::Phone3_5, 0, 90 },
        { SC::Pad9_7, 0, 100 },
    };
    for (const auto& c : cases) {
        zx::DeviceProfile::setCurrent(zx::DeviceProfile(c.screen));
        // The caches are dropped after the profile changes, so the scale is worked out for this
        // row's screen and not for the one before.
        cfgService::resetDeviceCaches();
        clockCtrl::setWidgetClockScale(c.widgetScale);
        EXPECT_NEAR(clockCtrl::scaleX(100), c.expected, 1e-3) << int(c.screen) << " scale " << c.widgetScale;
        // In a widget, fonts follow the same scale as lengths; the application checks after the
        // loop show the two parting, 117 against 100.
        EXPECT_NEAR(clockCtrl::iPhoneFontSize(100), c.expected, 1e-3);
    }
    cfgService::setWidgetType(ewtApplication);
    zx::DeviceProfile::setCurrent(zx::DeviceProfile(SC::Phone4_7));
    cfgService::resetDeviceCaches();
    EXPECT_NEAR(clockCtrl::scaleX(100), 117, 1e-3) << "the application's own scale";
    EXPECT_EQ(clockCtrl::iPhoneFontSize(100), 100);
}

TEST_F(ClockWidgetTest, NoFaceOrModeControlsAndTheRingAlwaysShowsAtTheWidgetSize)
{
    auto clock = makeClock();
    EXPECT_EQ(clock->spinOverlay(), nullptr);
    EXPECT_EQ(clock->windMask(), nullptr);
    EXPECT_EQ(clock->modeIcon(), nullptr);
    EXPECT_EQ(clock->modeText(), nullptr);
    ASSERT_NE(clock->faceMask(), nullptr);
    // The mask view itself is still made in a widget; only its picture is left out.
    EXPECT_EQ(clock->faceMask()->image(), nullptr);
    EXPECT_FALSE(clock->ring()->isHidden()) << "temperature mode, and still shown";
    // The radius goes through the layout scale, 88 less 4 dial units, while the width below is
    // compared with a plain 13.
    EXPECT_NEAR(clock->ring()->circleRadius(), clockCtrl::scaleX(88) - clockCtrl::scaleX(4), 1e-3);
    EXPECT_EQ(clock->ring()->circleWidth(), 13);
    // Called directly, as a widget has no mode icon to touch; the next line shows that no popover
    // comes of it.
    clock->cycleClockMode();
    EXPECT_EQ(clock->popoverController(), nullptr);
    // The icon size is a whole number cut down, not rounded: at a scale of 1 / 1.5, 137 becomes
    // 91.33 and the icon is 91.
    EXPECT_EQ(clock->clock()->m_iIcon(), int(std::trunc(clockCtrl::scaleX(137))));
}

TEST_F(ClockWidgetTest, TouchesOpenTheApplicationAndSelectNothing)
{
    setNow(at(13, 40));
    auto clock = makeClock();
    auto feed = feedFor(hourlyForecast(at(13, 0)), at(13, 40).timeIntervalSince1970());
    clock->Load(feed.get());
    zx::Point c = clock->clock()->m_pntCenter();
    // A drift of 10 points still counts as a tap in the middle, and it reports kind 0. The
    // 60-point move further down is too long for that.
    touch(*clock, c, { c.x + 10, c.y });
    EXPECT_EQ(m_log.infos, (std::vector<int> { 0 }));
    // A long swipe neither opens the application nor pages.
    touch(*clock, c, { c.x + 60, c.y });
    EXPECT_EQ(m_log.infos, (std::vector<int> { 0 }));
    EXPECT_TRUE(m_log.pages.empty());
    // A touch on a sector selects nothing.
    CSector* sector = clock->clock()->getSectorByIndex(5);
    zx::Point onSector = sector->m_pntIconCenter();
    // Read before the touch, so the check holds whichever sector the load selected.
    int selected = clock->clock()->getSelectedIndex();
    touch(*clock, onSector, onSector);
    EXPECT_EQ(clock->clock()->getSelectedIndex(), selected);
    EXPECT_EQ(m_log.infos.size(), 1u) << "a widget with a location opens it only from the middle";

    // Without a location of its own the widget opens the application's list.
    auto listClock = makeClock(std::nullopt);
    listClock->Load(feed.get());
    touch(*listClock, listClock->clock()->getSectorByIndex(5)->m_pntIconCenter(),
        listClock->clock()->getSectorByIndex(5)->m_pntIconCenter());
    // The log still holds the 0 from the first clock, so the new entry is the 1. This touch lands
    // on a sector, the place where the clock with a location stayed silent.
    EXPECT_EQ(m_log.infos, (std::vector<int> { 0, 1 }));
}

TEST_F(ClockWidgetTest, TheRingDrawsTheDecorationAndTheDialOnTheDesktop)
{
    setNow(at(13, 40));
    zx::Screen::mainScreen().refresh();
    zx::OffscreenHost host;
    auto [window, clock] = showOnDesktop(zx::Color::fromRGB8(40, 40, 40), host, 30);
    auto image = host.renderFrame();
    auto folder = std::filesystem::path(ZX_BINARY_DIR) / "clock-render";
    std::filesystem::create_directories(folder);
    host.writePNG((folder / "clock-widget.png").string());
    window->setHidden(true);

    // The hour arc ends at the current hour (14:00 at 13:40): the ring's angle.
    EXPECT_EQ(clock->ring()->m_dAngle(), 60);
    // The bezel is light grey at 45° and dark at 90° on its circle.
    zx::Rect face = clock->faceRect();
    zx::Point c { face.midX(), face.midY() };
    // Samples at 155.5 dial units, which is 158 less half of 5. The clock starts at the window's
    // origin, so its face rectangle serves as window points.
    double r = clockCtrl::scaleX(158) - clockCtrl::scaleX(5) / 2;
    double scale = image->scale();
    // Degrees run from the right-hand side and, since y grows downwards, clockwise: 45 is the
    // lower right and 90 the bottom. Multiplying by the image scale turns points into pixels.
    auto pixel = [&](double degrees) {
        double a = degrees * M_PI / 180;
        return image->pixel(int((c.x + r * std::cos(a)) * scale), int((c.y + r * std::sin(a)) * scale));
    };
    EXPECT_GT(pixel(45).r, 0.8);
    EXPECT_LT(pixel(90).r, 0.45);
    // The shown sectors made their views when they showed, with their pictures.
    for (int i = 0; i < CClock::kSectorCount; ++i) {
        CSector* sector = clock->clock()->getSectorByIndex(i);
        if (sector->m_blHidden())
            continue;
        // The next line goes through this pointer, so a missing view has to end the test here.
        ASSERT_TRUE(sector->m_pImageView()) << i;
        EXPECT_NE(sector->m_pImageView()->image(), nullptr) << i;
    }
    // Values are drawn where the shown sectors' value labels sit.
    int lit = 0;
    for (int i = 0; i < CClock::kSectorCount; ++i) {
        CSector* sector = clock->clock()->getSectorByIndex(i);
        if (sector->m_blHidden())
            continue;
        zx::Rect v = sector->m_pTempLabel()->frame();
        for (int y = int(v.minY() * scale); y < int(v.maxY() * scale); ++y) {
            for (int x = int(v.minX() * scale); x < int(v.maxX() * scale); ++x)
                lit += image->pixel(x, y).r > 0.85 ? 1 : 0;
        }
    }
    EXPECT_GT(lit, 100);
}

// The contrast ratio of two opaque colours (1 to 21).
double contrast(const zx::Color& a, const zx::Color& b)
{
    // Undoes the sRGB curve channel by channel before weighting, so a stored 0.5 counts as about
    // 0.21 of full light. Alpha is not looked at, which is why both colours must be opaque.
    auto luminance = [](const zx::Color& c) {
        auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
    };
    double l1 = luminance(a), l2 = luminance(b);
    // Taking the larger luminance first makes the order of the arguments irrelevant. The 0.05
    // keeps the divisor above zero: white on black gives 1.05 / 0.05 = 21.
    return (std::max(l1, l2) + 0.05) / (std::min(l1, l2) + 0.05);
}

// The text's own rectangle inside a centred one-line label, in window points.
zx::Rect measuredText(const zx::Label& label)
{
    // Uses the size the label really displays, so text that was shrunk to fit is measured as drawn
    // and not at its nominal font size.
    zx::TextLayout text(label.text(), label.font().withSize(label.displayedFontSize()));
    zx::Size size = text.size();
    zx::Rect frame = label.convertRectToView(label.bounds(), nullptr);
    // A label from x 100 to 140 holding text 24 points wide gives a left edge of 120 - 12 = 108.
    // This is right only for centred text.
    return { frame.midX() - size.width / 2, frame.midY() - size.height / 2, size.width, size.height };
}

TEST_F(ClockWidgetTest, NumeralsAndMiddleTextsReadOnALightAndADarkPanel)
{
    struct Panel {
        int widgetScheme;
        zx::Color colour;
        const char* png;
    } panels[] = {
        { 0, zx::Color::fromRGB8(236, 237, 241), "clock-widget-light.png" },
        { 1, zx::Color::fromRGB8(30, 32, 36), "clock-widget-dark.png" },
    };
    setNow(at(13, 40));
    zx::Screen::mainScreen().refresh();
    for (const Panel& panel : panels) {
        // Chosen before the clock is made, so the clock is built and loaded under this panel's
        // scheme.
        cfgService::sharedCfgService()->setWidgetColorScheme(panel.widgetScheme);
        zx::OffscreenHost host;
        auto [window, clock] = showOnDesktop(panel.colour, host, 10);
        host.renderFrame();
        auto folder = std::filesystem::path(ZX_BINARY_DIR) / "clock-render";
        std::filesystem::create_directories(folder);
        host.writePNG((folder / panel.png).string());

        // The middle texts and the numerals stand on the panel itself.
        for (zx::Label* text : { clock->tempText(), clock->skyText(), clock->timeText(), clock->dateText() }) {
            EXPECT_FALSE(text->text().empty()) << panel.png;
            // A ratio of 4.5 means a text luminance of at most about 0.15 on the light panel and
            // at least about 0.24 on the dark one. Only the label's colour is compared here, not
            // drawn pixels.
            EXPECT_GE(contrast(text->textColor(), panel.colour), 4.5) << panel.png << " " << text->text();
        }
        // The numerals shown (two sectors share each hour's place).
        std::vector<zx::Label*> numerals;
        for (int i = 0; i < CClock::kSectorCount; ++i) {
            zx::Label* numeral = clock->clock()->getSectorByIndex(i)->m_pSectorLabel().get();
            // Of two sectors at one place, the one not on show may be hidden or merely faded, so
            // opacity is tested as well as the hidden flag.
            if (!numeral || numeral->isHidden() || numeral->layer().opacity() < 0.5 || numeral->text().empty())
                continue;
            EXPECT_GE(contrast(numeral->textColor(), panel.colour), 4.5) << panel.png << " " << i;
            numerals.push_back(numeral);
        }
        // One numeral for each hour. This also keeps the pixel check below from passing because
        // the list is empty.
        EXPECT_EQ(numerals.size(), 12u) << panel.png;
        // Without the numerals (and the hands, which pass over everything),
        // nothing else is drawn where their texts stand: neither the hour ring
        // nor a sector's icon crosses them. The hour ticks run inward from the
        // hour arc to 75 dial units and may touch a numeral's box; their
        // strokes are left out of the count.
        zx::Rect face = clock->faceRect();
        zx::Point centre { face.midX(), face.midY() };
        auto onTick = [&](zx::Point p) {
            double dx = p.x - centre.x, dy = p.y - centre.y;
            double radius = std::hypot(dx, dy);
            // Outside the band from 75 to 85 dial units, with 1.5 points of slack at both ends, a
            // pixel cannot be excused as a tick.
            if (radius < clockCtrl::scaleX(75) - 1.5 || radius > clockCtrl::scaleX(85) + 1.5)
                return false;
            // With the arguments in this order the angle is 0 at twelve o'clock and grows
            // clockwise, so a point straight to the right gives 90.
            double degrees = std::atan2(dx, -dy) * 180 / std::numbers::pi;
            // The signed distance to the nearest multiple of 30: 92 gives 467 mod 30 - 15 = 2, and
            // 118 gives 13 - 15 = -2. Adding 360 keeps the value positive, because fmod would keep
            // a minus sign.
            double off = std::fmod(degrees + 360 + 15, 30.0) - 15;
            // Turns the angle into a length along the circle, so the allowed width is the same at
            // any radius: 2 degrees at radius 60 is about 2.1 points.
            return std::fabs(off * std::numbers::pi / 180 * radius) <= clockCtrl::scaleX(1) + 1.5;
        };
        // Must follow the collecting loop, which skips hidden labels. The collected labels keep
        // their text and frame, so they can still be measured after this.
        for (int i = 0; i < CClock::kSectorCount; ++i) {
            if (auto& numeral = clock->clock()->getSectorByIndex(i)->m_pSectorLabel())
                numeral->setHidden(true);
        }
        // The casts give the list a single element type.
        for (zx::View* hand : { static_cast<zx::View*>(clock->hourHand()), static_cast<zx::View*>(clock->minuteHand()),
                 static_cast<zx::View*>(clock->secondHand()) })
            hand->setHidden(true);
        auto bare = host.renderFrame();
        double scale = bare->scale();
        for (size_t i = 0; i < numerals.size(); ++i) {
            zx::Rect place = measuredText(*numerals[i]);
            int marked = 0;
            // The start is cut down and the end rounded up, so pixels only partly covered by the
            // text's rectangle are counted too.
            for (int y = int(place.minY() * scale); y < int(std::ceil(place.maxY() * scale)); ++y) {
                for (int x = int(place.minX() * scale); x < int(std::ceil(place.maxX() * scale)); ++x) {
                    zx::Color p = bare->pixel(x, y);
                    // Adds up the differences of the three channels: 13 levels of 255 on each make
                    // 0.153 and count as a mark, 12 make 0.141 and do not.
                    double d = std::fabs(p.r - panel.colour.r) + std::fabs(p.g - panel.colour.g)
                        + std::fabs(p.b - panel.colour.b);
                    // The pixel's centre, taken back to points because onTick measures in points:
                    // at scale 2, pixel 101 lies at 50.75.
                    zx::Point point { (x + 0.5) / scale, (y + 0.5) / scale };
                    marked += d > 0.15 && !onTick(point) ? 1 : 0;
                }
            }
            EXPECT_EQ(marked, 0) << panel.png << " numeral " << i << " '" << numerals[i]->text() << "'";
        }
        window->setHidden(true);
    }
    // The settings service is shared, so the scheme is put back for whatever test runs next.
    cfgService::sharedCfgService()->setWidgetColorScheme(0);
}

} // namespace

namespace {

// The widget shows the minute hand as the application does: at 13:40 it
// points at eight o'clock, long and seen, on either panel.
TEST_F(ClockWidgetTest, TheMinuteHandShowsAtTheTimeOnEitherPanel)
{
    setNow(at(13, 40));
    zx::Screen::mainScreen().refresh();
    struct Panel {
        int widgetScheme;
        zx::Color colour;
    } panels[] = { { 0, zx::Color::fromRGB8(236, 237, 241) }, { 1, zx::Color::fromRGB8(30, 32, 36) } };
    for (const Panel& panel : panels) {
        SCOPED_TRACE(panel.widgetScheme);
        cfgService::sharedCfgService()->setWidgetColorScheme(panel.widgetScheme);
        zx::OffscreenHost host;
        auto [window, clock] = showOnDesktop(panel.colour, host, 10);
        // Looked up after the clock has loaded and its second of animation has run, so the size
        // and picture are those on show.
        zx::ImageView* minute = clock->minuteHand();
        ASSERT_NE(minute, nullptr);
        ASSERT_NE(minute->image(), nullptr);
        EXPECT_FALSE(minute->isHidden());
        EXPECT_GT(minute->bounds().size.height, 40);
        EXPECT_GT(minute->bounds().size.height, clock->hourHand()->bounds().size.height);

        // Where the minute hand lies (two thirds out towards eight o'clock),
        // the picture changes when it is hidden; the hour and second hands
        // point elsewhere.
        clock->secondHand()->setHidden(true);
        auto with = host.renderFrame();
        minute->setHidden(true);
        auto without = host.renderFrame();
        // Both pictures are read pixel by pixel below, so neither may be null.
        ASSERT_TRUE(with && without);
        zx::Point c = clock->convertPointToView(clock->clock()->m_pntCenter(), nullptr);
        double length = minute->bounds().size.height * 0.88;
        // Forty minutes at 6 degrees each is 240 degrees clockwise from twelve. Sine and cosine
        // are both negative there, so for a length of 100 the point at 0.55 lies 47.6 to the left
        // of the centre and 27.5 below it.
        double angle = 40 * 6 * std::numbers::pi / 180;
        double scale = with->scale();
        int changed = 0;
        // Three places along the hand, and the hand has to be seen at each: a short or broken one
        // would change fewer than three.
        for (double along : { 0.4, 0.55, 0.7 }) {
            zx::Point p { c.x + std::sin(angle) * length * along, c.y - std::cos(angle) * length * along };
            zx::Color a = with->pixel(int(p.x * scale), int(p.y * scale));
            zx::Color b = without->pixel(int(p.x * scale), int(p.y * scale));
            changed += std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b) > 0.15 ? 1 : 0;
        }
        EXPECT_EQ(changed, 3);
        window->setHidden(true);
    }
    cfgService::sharedCfgService()->setWidgetColorScheme(0);
}

} // namespace
