// Every icon class rendered offscreen at fixed times: each shows its picture
// (checked by the share of its pixels that differ from the background), and
// the same time renders the same pixels on every run. A contact sheet of all
// classes is left in the build folder (animated-icons/) for a look.
#include "screen-parts/AnimatedIconTestSupport.h"
#include "screen-parts/RainEmitter.h"
#include "screen-parts/SnowEmitter.h"
#include "screen-parts/UIAnimatedImage.h"

#include "platform/gfx/GraphicsContext.h"
#include "platform/hosts/OffscreenHost.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <filesystem>
#include <map>

namespace {

// Both tests paint their windows with this colour and measure against it, so the window and the
// checks must keep sharing one value.
const zx::Color kBackground = zx::Color::fromRGB8(22, 44, 78);
constexpr double kCellWidth = 320;
constexpr double kCellHeight = 240;

// Time moves only through advance() on the manual clock, so a frame depends on the steps taken and
// not on how fast the machine runs.
class AnimatedIconRenderTest : public AnimatedIconTest {
protected:
    // One icon class alone in a window, after `seconds` of animation.
    zx::ImagePtr renderClass(const std::string& className, double seconds)
    {
        // SetUp seeds once per test, but one test renders many icons; seeding again here gives
        // each render the same random sequence whatever ran before it.
        UISunMoon::seedRandom(4242);
        zx::Screen::mainScreen().refresh();
        zx::Rect screen = zx::Screen::mainScreen().bounds();
        auto window = zx::Window::create(screen);
        window->setBackgroundColor(kBackground);
        auto container = UIAnimatedImage::create(className, { 0, 0, kCellWidth, kCellHeight });
        container->setClipsToBounds(true);
        window->addSubview(container);
        window->makeKeyAndVisible();
        int iconCode = codeOfClass(className);
        // A negative code means none was found for the class; the container then gets the code of
        // WXStatic but keeps the class name it was created with.
        container->setIconCode(code(iconCode < 0 ? codeOfClass("WXStatic") : iconCode, 10));
        zx::OffscreenHost host;
        host.renderFrame();
        const double step = 1.0 / 20;
        // The half step absorbs rounding in the summed t. For 6 seconds the last pass starts near
        // 5.95 (5.975 < 6) and t near 6.0 ends the loop, giving 120 steps even if the sum lands
        // just below 6.
        for (double t = 0; t + step / 2 < seconds; t += step) {
            advance(step);
            host.renderFrame();
        }
        auto frame = host.renderFrame();
        container->startAnimations(false);
        window->setHidden(true);
        double scale = frame->scale();
        // The crop is in pixels while the cell is in points: at scale 2 it is 640 by 480.
        return frame->cropped({ 0, 0, kCellWidth * scale, kCellHeight * scale });
    }

    // Samples every second pixel in both directions, so about a quarter of them; an image without
    // pixels gives 0 instead of dividing by zero.
    static double coverage(const zx::Image& image)
    {
        int differing = 0;
        int total = 0;
        for (int y = 0; y < image.pixelHeight(); y += 2) {
            for (int x = 0; x < image.pixelWidth(); x += 2) {
                zx::Color c = image.pixel(x, y);
                double d
                    = std::abs(c.r - kBackground.r) + std::abs(c.g - kBackground.g) + std::abs(c.b - kBackground.b);
                // On a 0 to 1 scale, 0.12 is about 31 of 255 levels, summed over the three
                // channels, so faint tints do not count as picture.
                differing += d > 0.12 ? 1 : 0;
                ++total;
            }
        }
        return total ? double(differing) / total : 0;
    }

    // PNG is lossless, so equal bytes mean equal pixels; comparing the sizes first saves encoding
    // images that cannot match.
    static bool samePixels(const zx::Image& a, const zx::Image& b)
    {
        if (a.pixelWidth() != b.pixelWidth() || a.pixelHeight() != b.pixelHeight())
            return false;
        return a.pngData() == b.pngData();
    }
};

// Rain, slight rain and snow emitters in the middle of a window on a phone
// and on the largest pad, nothing around them clipping: after four seconds of
// falling not one pixel outside the icon differs from the window's
// background, and particles show inside it. The pictures are left in
// animated-icons/ for a look.
TEST_F(AnimatedIconRenderTest, RainAndSnowStayInsideTheIconOnPhoneAndPad)
{
    for (const char* profile : { "phone-4", "pad-12.9" }) {
        zx::DeviceProfile::setCurrent(*zx::DeviceProfile::named(profile));
        // The bounds read below must belong to the profile just set, so the screen is refreshed
        // before any window is made.
        zx::Screen::mainScreen().refresh();
        double side = std::string(profile) == "pad-12.9" ? 220 : 110;
        // 0 selects snow, which then runs at intensity 100; the other values are passed to the
        // rain emitter as its intensity.
        for (int kind : { 100, 50, 0 }) {
            zx::Rect screen = zx::Screen::mainScreen().bounds();
            auto window = zx::Window::create(screen);
            window->setBackgroundColor(kBackground);
            zx::Rect icon { (screen.size.width - side) / 2, (screen.size.height - side) / 2, side, side };
            std::shared_ptr<zx::View> view;
            if (kind == 0) {
                auto snow = SnowEmitter::create(icon);
                snow->start(100);
                view = snow;
            } else {
                auto rain = RainEmitter::create(icon);
                rain->start(kind);
                view = rain;
            }
            window->addSubview(view);
            window->makeKeyAndVisible();
            zx::OffscreenHost host;
            for (int i = 0; i < 80; ++i) {
                advance(1.0 / 20);
                host.renderFrame();
            }
            auto frame = host.renderFrame();
            window->setHidden(true);
            double scale = frame->scale();
            zx::Rect inside { icon.origin.x * scale, icon.origin.y * scale, side * scale, side * scale };
            int outside = 0;
            for (int y = 0; y < frame->pixelHeight(); y += 2) {
                for (int x = 0; x < frame->pixelWidth(); x += 2) {
                    // Testing the pixel's centre settles the border: with the icon's left edge at
                    // 210, pixel 209 (209.5) is outside and pixel 210 (210.5) is inside.
                    if (inside.contains(zx::Point(x + 0.5, y + 0.5)))
                        continue;
                    zx::Color c = frame->pixel(x, y);
                    // The sum is compared first and the resulting 0 or 1 is added. The limit is
                    // far tighter than in coverage(): about 5 of 255 levels, enough only for
                    // rounding.
                    outside
                        += std::abs(c.r - kBackground.r) + std::abs(c.g - kBackground.g) + std::abs(c.b - kBackground.b)
                        > 0.02;
                }
            }
            std::string name = std::string(profile) + (kind == 0 ? "-snow" : kind == 100 ? "-rain" : "-slight-rain");
            EXPECT_EQ(outside, 0) << name;
            // Snow needs a tenth of the share asked of rain. For a 220 pixel square, 12100 pixels
            // are sampled, so snow needs at least 25 differing ones and rain 243.
            EXPECT_GT(coverage(*frame->cropped(inside)), kind == 0 ? 0.002 : 0.02) << name;
            auto folder = std::filesystem::path(ZX_BINARY_DIR) / "animated-icons";
            std::filesystem::create_directories(folder);
            // The negative inset widens the crop by 30 points on each side, so a 110 point icon is
            // saved as 170 points with the background around it visible.
            frame->cropped(inside.insetBy(-30 * scale, -30 * scale))->writePNG((folder / (name + ".png")).string());
        }
    }
}

TEST_F(AnimatedIconRenderTest, EveryIconShowsAndRendersTheSameOnEveryRun)
{
    const double at = 6.0;
    std::map<std::string, zx::ImagePtr> frames;
    for (const auto& name : UIAnimatedImage::iconClassNames()) {
        auto frame = renderClass(name, at);
        double share = coverage(*frame);
        EXPECT_GT(share, 0.03) << name;
        frames[name] = frame;
    }
    // Kept for the contact sheet only, with no coverage check; "(" sorts before letters, so it
    // comes ahead of the WX names.
    frames["(unknown)"] = renderClass("WXUnknown", at);
    // These names must be among iconClassNames(): operator[] would insert a null picture for a
    // missing one, and it is dereferenced here.
    for (const char* name : { "WXSun", "WXCloudRain", "WXSnow", "WXBolt" })
        EXPECT_TRUE(samePixels(*frames[name], *renderClass(name, at))) << name;

    // The contact sheet: four columns, classes in alphabetical order.
    const int columns = 4;
    // Rounds up so a partly filled row still gets its space: 12 frames give 3 rows, 13 give 4.
    const int rows = (int(frames.size()) + columns - 1) / columns;
    const double labelHeight = 6;
    auto sheet = zx::Image::render(
        { columns * kCellWidth, rows * (kCellHeight + labelHeight) }, 1, [&](zx::GraphicsContext& context) {
            context.fillRect({ 0, 0, columns * kCellWidth, rows * (kCellHeight + labelHeight) }, zx::Color::black());
            int index = 0;
            for (const auto& [name, frame] : frames) {
                double x = (index % columns) * kCellWidth;
                // Index 5 falls in column 1, row 1, so x is 320 and y is 246; the picture starts 6
                // lower, leaving a black strip above it.
                double y = (index / columns) * (kCellHeight + labelHeight);
                context.drawImage(*frame, zx::Rect { x, y + labelHeight, kCellWidth, kCellHeight });
                ++index;
            }
        });
    auto folder = std::filesystem::path(ZX_BINARY_DIR) / "animated-icons";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(sheet->writePNG((folder / "contact-sheet.png").string()));
}

}
