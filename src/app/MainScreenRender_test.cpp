// The main screen drawn offscreen: its header, page dots and status strip on
// every device class in four languages, the real pages of the modes loaded
// from the sample service, and paging through many of its places. The PNGs
// stay in build/main-screen-render/.
#include "app/MainScreenTestSupport.h"
#include "controls/LegibilityTestSupport.h"

#include "app/ClockModePage.h"
#include "app/DaysModePage.h"
#include "app/EQMapModePage.h"

#include "clock/clockCtrl.h"
#include "controls/VerticallyAlignedLabel.h"
#include "feeds/weatherService.h"
#include "forecast/forecastCtrl.h"
#include "map/eqMapCtrl.h"
#include "sample-service/SampleService.h"
#include "screen-parts/weatherServiceFeed.h"

#include "platform/base/Locale.h"
#include "platform/gfx/Image.h"
#include "platform/layers/AnimationScheduler.h"
#include "platform/runtime/AppContext.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>

using namespace main_screen_test;

namespace {

using SC = zx::DeviceProfile::ScreenClass;

std::string pngPath(const std::string& name)
{
    auto folder = std::filesystem::path(ZX_BINARY_DIR) / "main-screen-render";
    std::filesystem::create_directories(folder);
    return (folder / name).string();
}

// Pixels of a rectangle (points) that differ clearly from the colour.
int inkIn(const zx::Image& image, const zx::Rect& r, const zx::Color& ground)
{
    double scale = image.scale();
    int ink = 0;
    for (int y = int(r.origin.y * scale); y < int(r.maxY() * scale); ++y) {
        for (int x = int(r.origin.x * scale); x < int(r.maxX() * scale); ++x) {
            if (x < 0 || y < 0 || x >= image.pixelWidth() || y >= image.pixelHeight())
                continue;
            zx::Color p = image.pixel(x, y);
            if (std::fabs(p.r - ground.r) + std::fabs(p.g - ground.g) + std::fabs(p.b - ground.b) > 0.25)
                ++ink;
        }
    }
    return ink;
}

// Switches devices and languages through the fixture's useDevice and useLanguage.
class MainScreenRenderTest : public MainScreenTest { };

} // namespace

TEST_F(MainScreenRenderTest, TheHeaderAndStatusStripFitEveryDeviceAndLanguage)
{
    const SC devices[] = { SC::Phone4, SC::Phone4_7, SC::PhoneX, SC::Pad12_9 };
    const char* deviceNames[] = { "phone4", "phone4_7", "phoneX", "pad12_9" };
    struct Language {
        const char* code;
        const char* locale;
    };
    const Language languages[] = { { "en", "en_US" }, { "ru", "ru_RU" }, { "ar", "ar_EG" }, { "ja", "ja_JP" } };
    for (int d = 0; d < 4; ++d) {
        for (const auto& language : languages) {
            SCOPED_TRACE(std::string(deviceNames[d]) + " " + language.code);
            useDevice(devices[d]);
            useLanguage(language.code, language.locale);
            setLocations({ { "Current location Foreca", "Massachusetts Avenue, Cambridge" }, { "10001", "New York" },
                { "100002643743", "London" } });
            cfg->setCityPosition(0);
            open();
            auto status = CTessalyLanguage::sharedLanguage()->translateFrom("Cannot determine your location");
            shown()->report(3, status);
            zx::RunLoop::main().advanceAndRun(6);
            auto image = frame();
            ASSERT_TRUE(image);
            image->writePNG(pngPath(std::string("main-") + deviceNames[d] + "-" + language.code + ".png"));

            auto bounds = zx::Screen::mainScreen().bounds();
            auto header = screen->header()->frame();
            auto* name = screen->nameLabel();
            // The follow-me location's provider icon is twice as wide, and the name starts after it.
            EXPECT_EQ(screen->providerIcon()->tag(), ZephyrixClockViewController::kTagFollowMeProvider);
            EXPECT_NEAR(screen->providerIcon()->frame().width(),
                2 * cfgService::scaleX(float(ZephyrixClockViewController::providerSizeUnscaled())), 0.5);
            EXPECT_GT(name->frame().minX(), screen->providerIcon()->frame().maxX());
            for (auto* view : std::initializer_list<zx::View*> {
                     name, screen->providerIcon(), screen->daysIcon(), screen->radarIcon() })
                EXPECT_TRUE(inside(view->frame(), header)) << view->frame().minY() << " " << header.maxY();
            EXPECT_LE(name->frame().maxX(), screen->daysIcon()->frame().minX());
            EXPECT_GT(name->frame().width(), 40);
            EXPECT_GT(inkIn(*image, name->frame(), zx::Color::black()), 20) << "the name is drawn";
            // The strip under the page lies inside the screen.
            auto* label = screen->statusLabel();
            EXPECT_TRUE(inside(label->frame(), bounds));
            EXPECT_TRUE(inside(screen->pageControl()->frame(), bounds));
            EXPECT_TRUE(inside(screen->reloadButton()->frame(), bounds));
            EXPECT_TRUE(inside(screen->infoButton()->frame(), bounds));
            EXPECT_GT(inkIn(*image, label->frame(), zx::Color::black()), 10) << "the status is drawn";
            // Back at rest after its notice, the status is still read easily.
            for (const auto& text : legibility::texts(*window)) {
                if (text.view != label)
                    continue;
                EXPECT_GE(legibility::contrast(text, *image), 4.5) << text.text;
                // Eleven points on a phone, larger on the pad's larger strip.
                EXPECT_GE(text.points, devices[d] == SC::Pad12_9 ? 14 : 10.9) << text.text;
            }
            EXPECT_GT(inkIn(*image, screen->daysIcon()->frame(), zx::Color::black()), 10) << "the days icon";
            // Paging to an ordinary location narrows the icon again.
            screen->showNextView(1);
            EXPECT_EQ(screen->providerIcon()->tag(), 0);
            EXPECT_NEAR(screen->providerIcon()->frame().width(),
                cfgService::scaleX(float(ZephyrixClockViewController::providerSizeUnscaled())), 0.5);
            window->setRootViewController(nullptr);
            screen.reset();
            zx::RunLoop::main().runUntilIdle();
        }
    }
}

TEST_F(MainScreenRenderTest, TheModesShowTheRealPagesFromTheSampleService)
{
    zx::SampleService service;
    feedFromSampleService(service);
    setLocations({ { "10001", "New York" }, { "02108", "Boston" } });
    open(false);
    auto completed = [&] { return screen->lastStatus() == 3; };

    auto* clockPage = dynamic_cast<ClockModePage*>(screen->getCtrlForCurrentLocationEx(true).get());
    ASSERT_NE(clockPage, nullptr);
    ASSERT_TRUE(zx::RunLoop::main().runUntil(completed, 30));
    EXPECT_FALSE(screen->statusText().empty());
    EXPECT_EQ(screen->nameLabel()->text(), "New York");
    for (int i = 0; i < 30; ++i) {
        zx::RunLoop::main().advanceAndRun(1.0 / 30);
        frame();
    }
    frame()->writePNG(pngPath("mode0-clock.png"));

    screen->setWeatherMode(1);
    auto* days = dynamic_cast<DaysModePage*>(screen->getCtrlForCurrentLocationEx(true).get());
    ASSERT_NE(days, nullptr);
    EXPECT_EQ(days->page()->m_efcMode(), 0);
    ASSERT_TRUE(zx::RunLoop::main().runUntil([&] { return days->page()->m_esStatus() == 3; }, 30));
    zx::RunLoop::main().advanceAndRun(1);
    frame()->writePNG(pngPath("mode1-days.png"));

    std::optional<zx::AppContext::Scope> noPause(std::in_place,
        zx::AppContext::amended<eqMapCtrl::Hooks>([](eqMapCtrl::Hooks& hooks) { hooks.downloadPause = 0; }));
    screen->setWeatherMode(2);
    auto* quakes = dynamic_cast<EQMapModePage*>(screen->getCtrlForCurrentLocationEx(true).get());
    ASSERT_NE(quakes, nullptr);
    ASSERT_TRUE(zx::RunLoop::main().runUntil(
        [&] { return completed() && !quakes->map()->isReloading() && !quakes->map()->quakeAnnotations().empty(); },
        30));
    zx::RunLoop::main().advanceAndRun(3);
    frame()->writePNG(pngPath("mode2-quakes.png"));
    noPause.reset();

    window->setRootViewController(nullptr);
    screen.reset();
    stopSampleService(service);
}

// Every place visited keeps its clock until the system runs short of memory,
// and each clock keeps the animations of its hands. A page move must not
// cost more for every place visited before: the layers the frames watch for
// animation notices are as few after a dozen places as after three.
TEST_F(MainScreenRenderTest, PlacesVisitedAddNothingTheFramesWatch)
{
    zx::SampleService service;
    feedFromSampleService(service);
    const std::vector<std::pair<std::string, std::string>> places { { "10001", "New York" },
        { "90001", "Los Angeles" }, { "60601", "Chicago" }, { "77001", "Houston" }, { "85001", "Phoenix" },
        { "19102", "Philadelphia" }, { "78201", "San Antonio" }, { "92101", "San Diego" }, { "75201", "Dallas" },
        { "95101", "San Jose" }, { "73301", "Austin" }, { "32099", "Jacksonville" } };
    setLocations(places);
    open(false);
    auto& scheduler = zx::AnimationScheduler::shared();
    auto pageOn = [&] {
        ASSERT_TRUE(screen->keyPressed("Right"));
        waitForPageReloads();
        host.renderAfter(1);
    };
    pageOn();
    pageOn();
    size_t watched = scheduler.watchedLayerCount();
    size_t resting = scheduler.restingLayerCount();
    for (size_t i = 3; i < places.size(); ++i)
        pageOn();
    EXPECT_EQ(screen->table(ZephyrixClockViewController::kModeClock).size(), places.size());
    EXPECT_EQ(scheduler.watchedLayerCount(), watched);
    EXPECT_GE(scheduler.restingLayerCount(), resting + places.size() - 3);

    window->setRootViewController(nullptr);
    screen.reset();
    stopSampleService(service);
}
