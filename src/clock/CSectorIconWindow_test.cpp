// A sector's animated icon is seen through a soft round window. Whatever the
// device, a cloud must show whole inside it: drawn without the window, no
// part of the icon may reach past the window's rim, at any moment of its
// motion, or the window would cut it with an edge.
#include "clock/clockCtrl.h"

#include "clock/CClock.h"
#include "clock/CSector.h"
#include "clock/ClockTestSupport.h"
#include "screen-parts/UIAnimatedImage.h"

#include "platform/hosts/OffscreenHost.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <cmath>
#include <filesystem>

namespace {

class SectorIconWindowTest : public ClockTest { };

// Device pixels of `shown` that differ from `without` inside a box, as
// (count outside the circle, count inside).
struct Ink {
    int outside { 0 };
    int inside { 0 };
};

Ink inkAround(const zx::Image& shown, const zx::Image& without, zx::Point centre, double radius, double scale)
{
    Ink ink;
    int reach = int(std::ceil(radius * 1.6 * scale));
    int cx = int(std::lround(centre.x * scale)), cy = int(std::lround(centre.y * scale));
    for (int y = cy - reach; y <= cy + reach; ++y) {
        for (int x = cx - reach; x <= cx + reach; ++x) {
            zx::Color a = shown.pixel(x, y), b = without.pixel(x, y);
            double d = std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b);
            if (d < 0.06)
                continue;
            double distance = std::hypot(x + 0.5 - centre.x * scale, y + 0.5 - centre.y * scale) / scale;
            // A pixel's width of slack for the smoothing at the rim.
            (distance > radius + 1 ? ink.outside : ink.inside) += 1;
        }
    }
    return ink;
}

TEST_F(SectorIconWindowTest, ACloudStaysWholeInsideItsSectorsWindowOnEveryDevice)
{
    using SC = zx::DeviceProfile::ScreenClass;
    auto folder = std::filesystem::path(ZX_BINARY_DIR) / "clock-render";
    std::filesystem::create_directories(folder);
    for (SC screen : { SC::Phone4, SC::Phone5_5, SC::Pad12_9 }) {
        zx::DeviceProfile::setCurrent(zx::DeviceProfile(screen));
        cfgService::resetDeviceCaches();
        zx::Screen::mainScreen().refresh();
        std::string device = zx::DeviceProfile::current().name();
        SCOPED_TRACE(device);
        zx::Rect bounds = zx::Screen::mainScreen().bounds();
        auto window = zx::Window::create(bounds);
        window->setBackgroundColor(zx::Color::fromRGB8(14, 20, 28));
        auto clock = clockCtrl::create(bounds, std::string("2643743"), std::string("guid-icon-window"));
        window->addSubview(clock);
        window->makeKeyAndVisible();
        auto feed = feedFor(hourlyForecast(at(13, 0)), at(13, 40).timeIntervalSince1970());
        clock->Load(feed.get());
        zx::OffscreenHost host;
        host.renderFrame();
        for (int i = 0; i < 12; ++i) {
            zx::RunLoop::main().advanceAndRun(1.0 / 10);
            host.renderFrame();
        }
        for (zx::ImageView* hand : { clock->hourHand(), clock->minuteHand(), clock->secondHand() })
            if (hand)
                hand->setHidden(true);
        host.writePNG((folder / zx::format("icon-window-%@.png", device)).string());

        std::vector<CSector*> clouds;
        for (int i = 0; i < CClock::kSectorCount; ++i) {
            CSector* sector = clock->clock()->getSectorByIndex(i);
            if (!sector->m_blHidden() && sector->animatedIcon()
                && sector->animatedIcon()->activeClassName() == "WXCloud")
                clouds.push_back(sector);
        }
        ASSERT_FALSE(clouds.empty());
        CSector* sector = clouds.front();
        auto& icon = *sector->animatedIcon();
        zx::Rect frame = icon.convertRectToView(icon.bounds(), nullptr);
        zx::Point centre { frame.midX(), frame.midY() };
        double radius = frame.width() / 2;
        double scale = zx::Screen::mainScreen().scale();
        // Without the window, over the whole of a cloud's motion.
        icon.layer().setMask(nullptr);
        for (int step = 0; step < 8; ++step) {
            SCOPED_TRACE(step);
            zx::RunLoop::main().advanceAndRun(2.5);
            icon.setHidden(false);
            auto shown = host.renderFrame();
            if (step == 0)
                host.writePNG((folder / zx::format("icon-window-unmasked-%@.png", device)).string());
            icon.setHidden(true);
            auto without = host.renderFrame();
            icon.setHidden(false);
            ASSERT_TRUE(shown && without);
            Ink ink = inkAround(*shown, *without, centre, radius, scale);
            EXPECT_GT(ink.inside, int(radius * radius * scale * scale / 4)) << "the cloud shows";
            EXPECT_EQ(ink.outside, 0) << "pixels of the icon past the window's rim";
        }
        window->setHidden(true);
        clock->removeFromSuperview();
        window.reset();
        settle(clock);
    }
}

} // namespace
