/*
 * Checks the screen helpers' sizes, fonts, colours and pictures on simulated devices. A test that
 * depends on the device puts its profile in place first, because the window and the test content
 * take their size from the main screen at that moment. The capture tests draw a view of known
 * colours and probe single points of the result, so a shifted crop or label shows up as a wrong
 * colour. The settings store, the main screen and the run loop outlive a test, so the fixture's
 * TearDown puts them back for the next one.
 */
#include "settings/screen/cfgScreen.h"

#include "settings/cfgService.h"
#include "settings/ewtWidgetType.h"

#include "platform/base/Clock.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Image.h"
#include "platform/hosts/OffscreenHost.h"
#include "platform/layers/Layer.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "settings/screen/DeviceTestSupport.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <optional>

namespace {

using SC = zx::DeviceProfile::ScreenClass;
using Orientation = zx::DeviceProfile::Orientation;

bool near(const zx::Color& a, const zx::Color& b, double tolerance = 0.1)
{
    // The four channel differences are added up, so the tolerance bounds their sum: with 0.1, an
    // error of 0.03 in each channel (0.12 in all) already fails.
    return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b) + std::fabs(a.a - b.a) < tolerance;
}

// One device for the test, the status bar shown, the screen following the profile.
class cfgScreenTest : public ::testing::Test {
protected:
    // The screen is refreshed only after the profile is gone, so that it no longer follows the
    // simulated device. The widget type goes back to the application because some tests set it to
    // a widget, which would change the header height and suppress the bezels of a later test.
    void TearDown() override
    {
        m_window.reset();
        m_device.reset();
        zx::Screen::mainScreen().refresh();
        cfgService::sharedCfgService()->removeSetting(Setting::FullScreen);
        cfgService::resetDeviceCaches();
        cfgService::setWidgetType(ewtApplication);
        zx::RunLoop::main().reset();
    }

    // The leading :: reaches the free helper of the same name, which this member would otherwise
    // hide. The profile lives in m_device until the next call or TearDown.
    void useDevice(SC screen, Orientation orientation = Orientation::Portrait)
    {
        ::useDevice(m_device, zx::DeviceProfile(screen).withOrientation(orientation));
    }

    // The window copies the screen's bounds when it is made, so useDevice has to run first.
    void showApplicationWindow()
    {
        m_window = zx::Window::create(zx::Screen::mainScreen().bounds());
        m_window->makeKeyAndVisible();
    }

    static void setStatusBarHidden(bool hidden) { cfgService::sharedCfgService()->setPrefersStatusBarHidden(hidden); }

    std::optional<zx::ScopedDeviceProfile> m_device;
    std::shared_ptr<zx::Window> m_window;
};

// One device state and the three heights expected of it. The rows show how the header is made up:
// a 4.7-inch phone gives 57 with the status bar and 37 without, the difference being the 20 points
// of the status part.
struct HeaderRow {
    SC screen;
    Orientation orientation;
    bool statusBarHidden;
    // Whether a key window is up while the heights are read. It matters on phones with a safe
    // area: PhoneXSMax gives 30 without a window and 44 with one.
    bool window;
    int header;
    int statusPart;
    int appStatus;
};

TEST_F(cfgScreenTest, HeaderAndStatusHeightsOfEveryDevice)
{
    const Orientation P = Orientation::Portrait;
    const Orientation L = Orientation::LandscapeHomeRight;
    const HeaderRow rows[] = {
        { SC::Phone3_5, P, false, false, 52, 20, 30 },
        { SC::Phone4, P, false, false, 52, 20, 30 },
        { SC::Phone4_7, P, false, false, 57, 20, 40 },
        { SC::Phone4_7, P, true, false, 37, 0, 40 },
        // Phones hide the status bar when held sideways.
        { SC::Phone4_7, L, false, false, 37, 0, 40 },
        { SC::Phone5_5, P, false, false, 65, 20, 40 },
        { SC::PhoneX, P, false, true, 45, 0, 40 },
        { SC::PhoneXSMax, P, false, false, 30, 0, 40 },
        { SC::PhoneXSMax, P, false, true, 44, 0, 40 },
        { SC::PhoneXR, P, true, true, 44, 0, 40 },
        { SC::Pad9_7, P, false, false, 80, 20, 50 },
        { SC::Pad12_9, L, false, true, 80, 20, 50 },
        { SC::Pad10_5, P, true, false, 60, 0, 50 },
    };
    for (const HeaderRow& row : rows) {
        // The device comes before the status bar setting and the window, since the window is sized
        // from this device's screen.
        useDevice(row.screen, row.orientation);
        SCOPED_TRACE(zx::DeviceProfile(row.screen).name() + (row.window ? " with a window" : ""));
        setStatusBarHidden(row.statusBarHidden);
        if (row.window)
            showApplicationWindow();
        EXPECT_EQ(cfgScreen::headerHeight(), row.header);
        EXPECT_EQ(cfgScreen::headerHeightUnscaled(), row.statusPart);
        EXPECT_EQ(cfgScreen::appStatusHeightUnscaled(), row.appStatus);
        // Without this, a row marked as having no window would be measured with the window of the
        // row before.
        m_window.reset();
    }
}

TEST_F(cfgScreenTest, WidgetsTakeNoSafeAreaIntoTheHeader)
{
    useDevice(SC::PhoneXSMax);
    showApplicationWindow();
    // A window is up, yet the expected height is the 30 of the table's windowless PhoneXSMax row,
    // not the 44 an application gets.
    cfgService::setWidgetType(ewtDayWidget);
    EXPECT_EQ(cfgScreen::headerHeight(), 30);
}

struct FontRow {
    SC screen;
    double chosen; // of 14, 16, 18 and 20 by phone class
    double plain; // defaultFontOfSize(15, 17)
};

TEST_F(cfgScreenTest, FontSizesFollowTheDeviceClassAndTheLayoutScale)
{
    // Phones take one of the first three sizes as it is. Pads take the last one doubled: 20 gives
    // 40, and in the two-size form 17 gives 34.
    const FontRow rows[] = {
        { SC::Phone3_5, 14, 15 },
        { SC::Phone4, 14, 15 },
        { SC::Phone4_7, 16, 15 },
        { SC::PhoneX, 16, 15 },
        { SC::Phone5_5, 18, 15 },
        { SC::PhoneXR, 18, 15 },
        { SC::PhoneXSMax, 18, 15 },
        { SC::Pad9_7, 40, 34 },
        { SC::Pad12_9, 40, 34 },
    };
    for (const FontRow& row : rows) {
        useDevice(row.screen);
        SCOPED_TRACE(zx::DeviceProfile(row.screen).name());
        zx::Font chosen = cfgScreen::defaultFontOfSize(14, 16, 18, 20);
        EXPECT_EQ(chosen.name(), "HelveticaNeue-Light");
        EXPECT_DOUBLE_EQ(chosen.pointSize(), row.chosen);
        EXPECT_DOUBLE_EQ(cfgScreen::defaultFontOfSize(15, 17).pointSize(), row.plain);
    }
}

TEST_F(cfgScreenTest, FontOptionsKeepTheSizeAndThinTheFace)
{
    // In the three-argument form the last number is an option, not a size. On a pad, option 2
    // doubles the 22 to 44, while option 3 keeps 22 and switches to the thinnest face. A phone
    // takes the first size, 12.
    useDevice(SC::Pad9_7);
    zx::Font thin = cfgScreen::defaultFontOfSize(12, 22, 3);
    EXPECT_EQ(thin.name(), "HelveticaNeue-UltraLight");
    EXPECT_DOUBLE_EQ(thin.pointSize(), 22);
    EXPECT_LT(thin.weight(), cfgScreen::defaultFontOfSize(12, 22, 1).weight());
    EXPECT_DOUBLE_EQ(cfgScreen::defaultFontOfSize(12, 22, 2).pointSize(), 44);
    useDevice(SC::Phone4_7);
    EXPECT_DOUBLE_EQ(cfgScreen::defaultFontOfSize(12, 22, 1).pointSize(), 12);
}

TEST_F(cfgScreenTest, BigIconWidthAndTheTwoColours)
{
    useDevice(SC::Phone4_7);
    EXPECT_FLOAT_EQ(cfgScreen::BIGICONW(), 320);
    useDevice(SC::Pad9_7, Orientation::LandscapeHomeLeft);
    EXPECT_FLOAT_EQ(cfgScreen::BIGICONW(), 534);
    EXPECT_TRUE(cfgScreen::prefersBlurHeader());
    EXPECT_TRUE(near(cfgScreen::iOS7BlueColor(), zx::Color(19 / 255.0, 144 / 255.0, 1, 1), 1e-9));
    EXPECT_TRUE(near(cfgScreen::iOS7RedColor(), zx::Color(0, 0.22, 122 / 255.0, 1), 1e-9));
}

// A view of the screen's size: green, with a red strip along its top.
std::shared_ptr<zx::View> screenContent()
{
    zx::Rect screen = zx::Screen::mainScreen().bounds();
    auto view = zx::View::create(screen);
    view->setBackgroundColor(zx::Color::green());
    // The strip is 30 points deep so that part of it survives a capture that cuts off the status
    // bar: 30 less 20 leaves 10 red points at the top.
    auto strip = zx::View::create(zx::Rect(0, 0, screen.width(), 30));
    strip->setBackgroundColor(zx::Color::red());
    view->addSubview(strip);
    return view;
}

// Takes a place in points and reads the pixel there: on a picture of scale 2, x = 187 reads pixel
// column 374.
zx::Color pointColor(const zx::ImagePtr& image, double x, double y)
{
    return image->pixel(int(x * image->scale()), int(y * image->scale()));
}

TEST_F(cfgScreenTest, CaptureWithoutAViewAnswersNothing)
{
    useDevice(SC::Phone4_7);
    EXPECT_EQ(cfgScreen::captureViewEx(nullptr, 1), nullptr);
    EXPECT_EQ(cfgScreen::captureView(nullptr), nullptr);
}

TEST_F(cfgScreenTest, PlainCaptureCutsOffTheStatusBarAndCarriesTheLabelTopRight)
{
    useDevice(SC::Phone4_7);
    auto content = screenContent();
    auto image = cfgScreen::captureView(content.get());
    ASSERT_TRUE(image);
    // The 4.7-inch screen is 667 points high, and the status bar takes 20 of them: 667 - 20 = 647.
    EXPECT_EQ(image->size(), zx::Size(375, 647));
    EXPECT_DOUBLE_EQ(image->scale(), 2);
    auto label = cfgScreen::imageNamedForDevice(std::string("label"));
    ASSERT_TRUE(label);
    double labelW = label->size().width;
    // The label sits in the top right corner, over the view's top.
    EXPECT_FALSE(near(pointColor(image, 375 - labelW + 3, 3), zx::Color::red()));
    // The same height as the probe above but at the left edge, where the strip must show through.
    // Together they prove that the label covers the right corner only.
    EXPECT_TRUE(near(pointColor(image, 3, 3), zx::Color::red()));
    EXPECT_TRUE(near(pointColor(image, 187, 400), zx::Color::green()));
}

TEST_F(cfgScreenTest, SquareCaptureCentresTheScreenOnBlack)
{
    useDevice(SC::Phone4_7);
    // With the status bar hidden nothing is cut from the top, so the full 667 points set the side
    // of the square.
    setStatusBarHidden(true);
    auto content = screenContent();
    auto image = cfgScreen::captureViewEx(content.get(), 1);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), zx::Size(667, 667));
    // Width of the black bar on either side: (667 - 375) / 2 = 146 points.
    double bar = (667 - 375) / 2.0;
    EXPECT_TRUE(near(pointColor(image, 20, 300), zx::Color::black()));
    EXPECT_TRUE(near(pointColor(image, 667 - 20, 300), zx::Color::black()));
    EXPECT_TRUE(near(pointColor(image, bar + 5, 300), zx::Color::green()));
    EXPECT_TRUE(near(pointColor(image, bar + 5, 10), zx::Color::red()));
    auto label = cfgScreen::imageNamedForDevice(std::string("label"));
    // The label is aligned with the right edge of the screen content, at 375 + 146 = 521, and not
    // with the edge of the square. The probes 3 points to either side of its left edge pin down
    // that position.
    double labelX = 375 - label->size().width + bar;
    EXPECT_TRUE(near(pointColor(image, labelX - 3, 3), zx::Color::red()));
    EXPECT_FALSE(near(pointColor(image, labelX + 3, 3), zx::Color::red()));
}

TEST_F(cfgScreenTest, CroppedCaptureIsTheClockSquareAtScaleOne)
{
    useDevice(SC::Phone5_5);
    setStatusBarHidden(true);
    auto content = screenContent();
    auto image = cfgScreen::captureViewEx(content.get(), 2);
    ASSERT_TRUE(image);
    EXPECT_DOUBLE_EQ(image->scale(), 1);
    // 320 * 1.29 is 412.8, which rounds up to 413 pixels. At scale one that is also the size in
    // points.
    EXPECT_EQ(image->pixelWidth(), int(std::ceil(float(320 * 1.29))));
    EXPECT_EQ(image->pixelWidth(), image->pixelHeight());
    EXPECT_TRUE(near(pointColor(image, 5, 200), zx::Color::green()));
}

TEST_F(cfgScreenTest, CroppedCaptureOnAPadIsAsLargeAsThatPadsClock)
{
    // A wider pad grows its clock beyond the 9.7-inch one's 640 points.
    struct Row {
        SC screen;
        int side;
    } rows[] = { { SC::Pad9_7, 640 }, { SC::Pad10_5, 695 }, { SC::Pad12_9, 854 } };
    for (const Row& row : rows) {
        useDevice(row.screen);
        setStatusBarHidden(true);
        auto content = screenContent();
        // A round face of the clock's size, centred where the capture expects
        // the clock (20 points above the screen's middle).
        zx::Rect screen = zx::Screen::mainScreen().bounds();
        // One point less than the square, so the disc fits inside it: 639 in 640, which leaves
        // half a point on either side. A crop that is off by a few points would lose blue at one
        // of the edge probes.
        double face = row.side - 1;
        auto disc = zx::View::create(zx::Rect(screen.midX() - face / 2, screen.midY() - 20 - face / 2, face, face));
        disc->setBackgroundColor(zx::Color::blue());
        disc->layer().setCornerRadius(face / 2);
        content->addSubview(disc);
        auto image = cfgScreen::captureViewEx(content.get(), 2);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->pixelWidth(), row.side) << static_cast<int>(row.screen);
        EXPECT_EQ(image->pixelHeight(), row.side);
        // The whole face and no more: it touches every side, and the corners
        // lie outside it.
        double mid = row.side / 2.0, in = 3, end = row.side - in;
        for (zx::Point p : { zx::Point(in, mid), zx::Point(end, mid), zx::Point(mid, in), zx::Point(mid, end) })
            EXPECT_TRUE(near(pointColor(image, p.x, p.y), zx::Color::blue())) << static_cast<int>(row.screen);
        // A corner probe of the 640 square lies about 448 points from the middle, well past the
        // disc's radius of 319.5, so the green content must show there.
        for (zx::Point p : { zx::Point(in, in), zx::Point(end, end) })
            EXPECT_TRUE(near(pointColor(image, p.x, p.y), zx::Color::green())) << static_cast<int>(row.screen);
    }
}

TEST_F(cfgScreenTest, RotationTurnsClockwiseIntoTheTurnedBox)
{
    auto image = zx::Image::render(zx::Size(10, 20), 1, [](zx::GraphicsContext& ctx) {
        ctx.fillRect(zx::Rect(0, 0, 10, 10), zx::Color::red());
        ctx.fillRect(zx::Rect(0, 10, 10, 10), zx::Color::blue());
    });
    // The angle is in radians and a positive one turns clockwise: the red top half of the 10 by 20
    // picture ends up on the right of a 20 by 10 one.
    auto turned = cfgScreen::rotateImage(image, float(std::numbers::pi / 2));
    ASSERT_TRUE(turned);
    EXPECT_EQ(turned->size(), zx::Size(20, 10));
    EXPECT_TRUE(near(turned->pixel(15, 5), zx::Color::red()));
    EXPECT_TRUE(near(turned->pixel(4, 5), zx::Color::blue()));
    EXPECT_EQ(cfgScreen::rotateImage(nullptr, 1), nullptr);
    auto half = cfgScreen::rotateImage(image, float(std::numbers::pi));
    EXPECT_EQ(half->size(), zx::Size(10, 20));
    // Half a turn keeps the box at 10 by 20 and moves the red half from the top to the bottom.
    EXPECT_TRUE(near(half->pixel(5, 15), zx::Color::red()));
}

TEST_F(cfgScreenTest, RescaledImageIsOpaqueAtTheNewScale)
{
    auto image = zx::Image::render(
        zx::Size(8, 4), 1, [](zx::GraphicsContext& ctx) { ctx.fillRect(zx::Rect(0, 0, 4, 4), zx::Color::red()); });
    // The second argument is the new scale, not a size factor: the picture stays 8 by 4 points but
    // now has 8 * 3 = 24 pixels across.
    auto sharp = cfgScreen::imageWithImage(image, 3);
    ASSERT_TRUE(sharp);
    EXPECT_EQ(sharp->size(), zx::Size(8, 4));
    EXPECT_EQ(sharp->pixelWidth(), 24);
    EXPECT_TRUE(near(sharp->pixel(3, 3), zx::Color::red()));
    // Pixel 20 is at about point 6.7, in the half that was never painted. The comparison includes
    // alpha, so a transparent pixel would fail here; it has to be opaque black.
    EXPECT_TRUE(near(sharp->pixel(20, 3), zx::Color::black()));
}

// ---- Small interface helpers --------------------------------------------------------------

TEST_F(cfgScreenTest, RoundedLayerClipsBordersAndCastsAShadow)
{
    // A null layer must simply be ignored; there is nothing to check beyond returning.
    cfgScreen::roundedLayer(nullptr, 5, true);
    useDevice(SC::Phone4_7);
    zx::Layer plain;
    // A radius of 0 skips corner and border together, but the layer still clips its content.
    cfgScreen::roundedLayer(&plain, 0, false);
    EXPECT_TRUE(plain.masksToBounds());
    EXPECT_DOUBLE_EQ(plain.cornerRadius(), 0);
    EXPECT_DOUBLE_EQ(plain.borderWidth(), 0);
    EXPECT_DOUBLE_EQ(plain.shadowOpacity(), 0);

    zx::Layer rounded;
    cfgScreen::roundedLayer(&rounded, 8, false);
    EXPECT_TRUE(rounded.masksToBounds());
    EXPECT_DOUBLE_EQ(rounded.cornerRadius(), 8);
    EXPECT_DOUBLE_EQ(rounded.borderWidth(), 1);
    EXPECT_TRUE(near(rounded.borderColor(), zx::Color(180 / 255.0, 180 / 255.0, 180 / 255.0, 1), 1e-9));

    zx::Layer shadowed;
    cfgScreen::roundedLayer(&shadowed, 8, true);
    // The shadow wins over the clipping, even though the corners are rounded here.
    EXPECT_FALSE(shadowed.masksToBounds());
    EXPECT_EQ(shadowed.shadowOffset(), zx::Size(5, 5));
    EXPECT_DOUBLE_EQ(shadowed.shadowOpacity(), 1);
    EXPECT_DOUBLE_EQ(shadowed.shadowRadius(), 2);
    useDevice(SC::Pad9_7);
    zx::Layer padShadow;
    cfgScreen::roundedLayer(&padShadow, 0, true);
    // The offset of 5 goes through the layout scale, which doubles it on a pad.
    EXPECT_EQ(padShadow.shadowOffset(), zx::Size(10, 10));
}

TEST_F(cfgScreenTest, ProgressBarCyclesTenFramesUntilStopped)
{
    cfgScreen::setupProgressBar(nullptr, true);
    auto idle = zx::ImageView::create(zx::Rect(0, 0, 24, 24));
    cfgScreen::setupProgressBar(idle.get(), false);
    EXPECT_FALSE(idle->isAnimating());
    // Stopping a view that was never started must not load any frames into it.
    EXPECT_TRUE(idle->animationImages().empty());
    EXPECT_EQ(idle->image(), nullptr);

    auto bar = zx::ImageView::create(zx::Rect(0, 0, 24, 24));
    cfgScreen::setupProgressBar(bar.get(), true);
    EXPECT_TRUE(bar->isAnimating());
    EXPECT_EQ(bar->animationImages().size(), 10u);
    EXPECT_DOUBLE_EQ(bar->animationDuration(), 0.75);
    EXPECT_EQ(bar->animationRepeatCount(), 0);
    // Frame numbers start at 1 and are padded to four digits. Checking both ends guards the order
    // and catches a loop that is off by one.
    EXPECT_EQ(bar->animationImages().front(), zx::Image::named("pbar0001.png"));
    EXPECT_EQ(bar->animationImages().back(), zx::Image::named("pbar0010.png"));
    cfgScreen::setupProgressBar(bar.get(), false);
    EXPECT_FALSE(bar->isAnimating());
}

TEST_F(cfgScreenTest, PopupBezelShowsItsTextAndLeavesAfterTwoSeconds)
{
    useDevice(SC::Phone4_7);
    // Time moves only when the host advances it, so the two-second delay can be tested without
    // waiting.
    zx::ScopedManualClock clock;
    showApplicationWindow();
    m_window->setBackgroundColor(zx::Color::white());
    zx::OffscreenHost host;
    // A missing view or a missing text yields no overlay. Both calls come before the first real
    // bezel, so that the count of one subview below also shows that they added nothing.
    EXPECT_EQ(cfgScreen::showPopupBezelEx(std::string("Saved"), nullptr), nullptr);
    EXPECT_EQ(cfgScreen::showPopupBezelEx(std::nullopt, m_window.get()), nullptr);

    cfgScreen::showPopupBezel(std::string("Map saved"), m_window.get());
    ASSERT_EQ(m_window->subviews().size(), 1u);
    auto* overlay = dynamic_cast<zx::ProgressOverlay*>(m_window->subviews().front().get());
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->labelText(), "Map saved");
    EXPECT_EQ(overlay->mode(), zx::ProgressOverlay::Mode::Text);
    EXPECT_DOUBLE_EQ(overlay->margin(), 10);
    // 15 steps of 0.05 make 0.75 seconds, well before the bezel's two seconds are over.
    for (int i = 0; i < 15; ++i) {
        host.advance(0.05);
        host.renderFrame();
    }
    auto shown = host.renderFrame();
    // A point 4 points in from the box's left edge lies within its margin of 10, so it hits the
    // box and not the text. The factor 2 below turns points into pixels; a red value under 0.5 on
    // the white window proves that the dark box was drawn.
    zx::Point middle = overlay->boxFrame().origin + zx::Point(4, overlay->boxFrame().height() / 2);
    EXPECT_LT(shown->pixel(int(middle.x * 2), int(middle.y * 2)).r, 0.5);
    // Another 2.5 seconds bring the total to 3.25, enough for the delay and the hiding to finish
    // and for the overlay to leave the window.
    for (int i = 0; i < 50; ++i) {
        host.advance(0.05);
        host.renderFrame();
    }
    EXPECT_TRUE(m_window->subviews().empty());

    auto kept = cfgScreen::showPopupBezelEx(std::string("Loading"), m_window.get());
    ASSERT_TRUE(kept);
    // Three seconds pass, longer than the timed bezel lasts, and this one must still be there
    // because its caller has to hide it.
    for (int i = 0; i < 60; ++i) {
        host.advance(0.05);
        host.renderFrame();
    }
    EXPECT_EQ(m_window->subviews().size(), 1u);
    // Hiding without animation removes the overlay at once, so no further frames are needed before
    // the check.
    kept->hide(false);
    EXPECT_TRUE(m_window->subviews().empty());
    // Text and window are both valid here; the widget type alone must be enough to refuse the
    // bezel.
    cfgService::setWidgetType(ewtClockWidget);
    EXPECT_EQ(cfgScreen::showPopupBezelEx(std::string("Loading"), m_window.get()), nullptr);
}

} // namespace
