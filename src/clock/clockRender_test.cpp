// Whole clocks rendered offscreen, one per clock mode, checked for what a user
// sees: icons and values in the twelve shown sectors, the hands at the fixture
// time and the ring in the modes that chart it. The PNGs stay in the build
// folder (clock-render/) for a look.
#include "clock/clockCtrl.h"

#include "clock/CircleGradientLayer.h"
#include "clock/ClockTestSupport.h"
#include "controls/DrawnTextsTestSupport.h"
#include "controls/LegibilityTestSupport.h"
#include "controls/OutlineLabel.h"
#include "i18n/CTessalyLanguage.h"
#include "i18n/LanguageTestSupport.h"

#include "platform/base/Locale.h"
#include "platform/hosts/OffscreenHost.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <set>

namespace {

class ClockRenderTest : public ClockTest {
protected:
    struct Frame {
        zx::ImagePtr image;
        std::shared_ptr<clockCtrl> clock;
    };

    // A clock in the mode given filling a window of the screen, with the
    // forecast of 13:00 loaded at 13:40 when asked.
    std::pair<std::shared_ptr<zx::Window>, std::shared_ptr<clockCtrl>> showClock(int mode, bool withForecast)
    {
        cfgService::sharedCfgService()->setClockMode(mode);
        zx::Screen::mainScreen().refresh();
        zx::Rect bounds = zx::Screen::mainScreen().bounds();
        auto window = zx::Window::create(bounds);
        window->setBackgroundColor(zx::Color::fromRGB8(14, 20, 28));
        auto clock = clockCtrl::create(bounds, std::string("2643743"), std::string("guid-render"));
        window->addSubview(clock);
        window->makeKeyAndVisible();
        if (withForecast) {
            auto feed = feedFor(hourlyForecast(at(13, 0)), at(13, 40).timeIntervalSince1970());
            clock->Load(feed.get());
        }
        return { window, clock };
    }

    Frame render(int mode, bool withForecast, const std::string& png)
    {
        auto [window, clock] = showClock(mode, withForecast);
        zx::OffscreenHost host;
        host.renderFrame();
        for (int i = 0; i < 45; ++i) {
            zx::RunLoop::main().advanceAndRun(1.0 / 30);
            host.renderFrame();
        }
        auto image = host.renderFrame();
        if (!png.empty()) {
            auto folder = std::filesystem::path(ZX_BINARY_DIR) / "clock-render";
            std::filesystem::create_directories(folder);
            host.writePNG((folder / png).string());
        }
        window->setHidden(true);
        return { image, clock };
    }

    // Pixels in a rectangle (points) that differ clearly between two frames.
    static int changedPixels(const zx::Image& a, const zx::Image& b, const zx::Rect& r, double scale)
    {
        int changed = 0;
        for (int y = int(r.origin.y * scale); y < int((r.origin.y + r.size.height) * scale); ++y) {
            for (int x = int(r.origin.x * scale); x < int((r.origin.x + r.size.width) * scale); ++x) {
                zx::Color p = a.pixel(x, y), q = b.pixel(x, y);
                if (std::fabs(p.r - q.r) + std::fabs(p.g - q.g) + std::fabs(p.b - q.b) > 0.3)
                    ++changed;
            }
        }
        return changed;
    }

    // Pixels that are not exactly the same in two frames of one size.
    static int differingPixels(const zx::Image& a, const zx::Image& b)
    {
        int differing = 0;
        for (int y = 0; y < a.pixelHeight(); ++y) {
            for (int x = 0; x < a.pixelWidth(); ++x) {
                zx::Color p = a.pixel(x, y), q = b.pixel(x, y);
                if (p.r != q.r || p.g != q.g || p.b != q.b || p.a != q.a)
                    ++differing;
            }
        }
        return differing;
    }

    static zx::Color at(const zx::Image& image, zx::Point p, double scale)
    {
        return image.pixel(int(p.x * scale), int(p.y * scale));
    }
    using ClockTest::at;
};

TEST_F(ClockRenderTest, EveryModeShowsSectorsHandsAndRing)
{
    setNow(at(13, 40));
    auto blank = render(0, false, "clock-no-forecast.png");
    double scale = blank.image->scale();
    for (int mode = 0; mode <= 8; ++mode) {
        SCOPED_TRACE(mode);
        auto frame = render(mode, true, zx::format("clock-mode-%d.png", mode));
        CClock* dial = frame.clock->clock();
        int shown = 0;
        for (int i = 0; i < 24; ++i) {
            CSector* sector = dial->getSectorByIndex(i);
            if (sector->m_blHidden())
                continue;
            ++shown;
            // The icon and the value are drawn where the sector sits.
            EXPECT_GT(changedPixels(*frame.image, *blank.image, sector->m_pImageView()->frame(), scale), 20) << i;
            if (mode != 5) { // the fixture has no geomagnetic index
                EXPECT_FALSE(sector->m_pTempLabel()->text().empty()) << i;
            }
        }
        EXPECT_EQ(shown, 12);
        // Hands at 13:40: the hour hand at 50°, the minute hand at 240°.
        zx::Point c = dial->m_pntCenter();
        auto along = [&](double degrees, double radius) {
            double a = degrees * std::numbers::pi / 180;
            return zx::Point { c.x + radius * std::sin(a), c.y - radius * std::cos(a) };
        };
        zx::Color hour = at(*frame.image, along(50, 45), scale);
        zx::Color minute = at(*frame.image, along(240, 75), scale);
        EXPECT_GT(hour.r + hour.g + hour.b, 2.4);
        EXPECT_GT(minute.r + minute.g + minute.b, 2.4);
        zx::Color noHand = at(*frame.image, along(140, 45), scale);
        EXPECT_LT(noHand.r + noHand.g + noHand.b, 1.5);
        // The ring is blue in the precipitation mode and absent where nothing charts it.
        zx::Rect face = frame.clock->faceRect();
        zx::Point ringCenter { face.origin.x + face.size.width / 2, face.origin.y + face.size.height / 2 };
        int blue = 0;
        for (int a = 0; a < 360; a += 3) {
            double r = frame.clock->ring()->circleRadius() - 2;
            double rad = a * std::numbers::pi / 180;
            zx::Color p
                = at(*frame.image, { ringCenter.x + r * std::cos(rad), ringCenter.y + r * std::sin(rad) }, scale);
            if (p.b > 0.9 && p.r < 0.2)
                ++blue;
        }
        if (mode == 2)
            EXPECT_GT(blue, 10);
        else
            EXPECT_EQ(blue, 0);
        EXPECT_EQ(frame.clock->windMask()->isHidden(), mode != 4);
    }
}

// The face painted again with the same forecast, as on a reload that brings
// nothing new or a page shown again, gives no label of the clock a new text:
// none is drawn anew in the next frame.
TEST_F(ClockRenderTest, TheFacePaintedAgainDrawsNoLabelAnew)
{
    setNow(at(13, 40));
    cfgService::sharedCfgService()->setClockMode(0);
    zx::Screen::mainScreen().refresh();
    zx::Rect bounds = zx::Screen::mainScreen().bounds();
    auto window = zx::Window::create(bounds);
    auto clock = clockCtrl::create(bounds, std::string("2643743"), std::string("guid-render"));
    window->addSubview(clock);
    window->makeKeyAndVisible();
    auto feed = feedFor(hourlyForecast(at(13, 0)), at(13, 40).timeIntervalSince1970());
    clock->Load(feed.get());
    zx::OffscreenHost host;
    for (int i = 0; i < 45; ++i) {
        zx::RunLoop::main().advanceAndRun(1.0 / 30);
        host.renderFrame();
    }
    std::set<const zx::Layer*> labels;
    for (zx::Label* label : { clock->tempText(), clock->skyText(), clock->dateText(), clock->timeText() })
        labels.insert(&label->layer());
    for (int i = 0; i < 24; ++i) {
        if (auto& value = clock->clock()->getSectorByIndex(i)->m_pTempLabel())
            labels.insert(&value->layer());
    }
    clock->redrawFace();
    clock->updateDisplay();
    host.renderFrame();
    const auto& drawn = host.compositor().lastFrameStats().drawnLayers;
    for (const zx::Layer* layer : drawn)
        EXPECT_EQ(labels.count(layer), 0u);
    window->setHidden(true);
}

// A page stays in memory for every place visited. Off screen for a while, its
// dial lets the sector views go; made again, they show the same picture.
TEST_F(ClockRenderTest, APageOffScreenLetsItsSectorViewsGoAndShowsTheSameWhenBack)
{
    for (int mode : { 0, 4 }) {
        SCOPED_TRACE(mode);
        setNow(at(13, 40));
        auto [window, clock] = showClock(mode, true);
        zx::OffscreenHost host;
        for (int i = 0; i < 45; ++i) {
            zx::RunLoop::main().advanceAndRun(1.0 / 30);
            host.renderFrame();
        }
        CClock* dial = clock->clock();
        auto places = [&] {
            std::vector<size_t> places;
            const auto& subviews = clock->subviews();
            for (int i = 0; i < 24; ++i) {
                for (zx::View* view : dial->getSectorByIndex(i)->views()) {
                    auto at = std::find_if(
                        subviews.begin(), subviews.end(), [&](const auto& each) { return each.get() == view; });
                    places.push_back(size_t(at - subviews.begin()));
                }
            }
            return places;
        };
        auto before = places();
        // Both frames drawn whole, none of their parts from pictures kept
        // from other frames.
        host.compositor().setKeepsPictures(false);
        zx::ImagePtr shown = host.renderFrame();
        auto folder = std::filesystem::path(ZX_BINARY_DIR) / "clock-render";
        std::filesystem::create_directories(folder);
        host.writePNG((folder / zx::format("clock-views-first-made-%d.png", mode)).string());

        // The same moment, the views made again: the same pixels, the views in
        // the same places among the page's others.
        dial->releaseSectorViews();
        EXPECT_FALSE(dial->getSectorByIndex(3)->m_pImageView());
        dial->restoreSectorViews();
        EXPECT_EQ(places(), before);
        zx::ImagePtr again = host.renderFrame();
        host.writePNG((folder / zx::format("clock-views-made-again-%d.png", mode)).string());
        EXPECT_EQ(differingPixels(*shown, *again), 0);
        host.compositor().setKeepsPictures(true);

        // The page lets them go only after standing off screen for a while,
        // and has them again as soon as it is shown.
        clock->removeFromSuperview();
        zx::RunLoop::main().advanceAndRun(clockCtrl::kOffScreenRelease / 2);
        EXPECT_FALSE(dial->sectorViewsReleased()) << "kept while a page move could still show it";
        zx::RunLoop::main().advanceAndRun(clockCtrl::kOffScreenRelease);
        EXPECT_TRUE(dial->sectorViewsReleased());
        EXPECT_FALSE(dial->getSectorByIndex(3)->m_pImageView());
        window->addSubview(clock);
        EXPECT_FALSE(dial->sectorViewsReleased());
        EXPECT_EQ(places(), before);
        window->setHidden(true);
    }
}

} // namespace

// The wind face's compass points are written in the user's language, not
// printed into the face's picture in English.
TEST_F(ClockRenderTest, TheWindFacesCompassPointsAreInTheChosenLanguage)
{
    struct Case {
        const char* language;
        std::set<std::string> points;
    };
    const Case cases[] = {
        { "en", { "N", "E", "S", "W" } },
        { "ru", { "С", "В", "Ю", "З" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        std::string language = c.language;
        chooseLanguage(language);
        auto frame = render(4, true, zx::format("clock-wind-%s.png", c.language));
        auto texts = drawnTexts::of(*frame.clock->windMask());
        EXPECT_EQ(std::set<std::string>(texts.begin(), texts.end()), c.points);
    }
}

// Findings the clock's own drawing makes, each with why; the test fails on any other.
const legibility::KnownFinding kKnownClockFindings[] = {
    { ": over an icon: \"-?[0-9]+°\"$",
        "a sector's temperature stands in the sector's outer corner, partly over the edge of its weather "
        "picture" },
};

// What a reader needs of the clock on every screen, in the modes with their
// own texts (temperature, chance of rain, wind): whole texts, clear of each
// other and of icons, big enough for the screen and standing out from what
// lies under them.
TEST_F(ClockRenderTest, TheClockPassesTheLegibilityCheckOnEveryDeviceAndLanguage)
{
    using SC = zx::DeviceProfile::ScreenClass;
    const SC devices[] = { SC::Phone3_5, SC::Phone4, SC::Phone4_7, SC::Phone5_5, SC::PhoneX, SC::PhoneXSMax,
        SC::PhoneXR, SC::Pad9_7, SC::Pad10_5, SC::Pad12_9 };
    struct Language {
        const char* code;
        const char* locale;
    };
    const Language languages[] = { { "en", "en_US" }, { "ru", "ru_RU" }, { "ar", "ar_EG" }, { "ja", "ja_JP" } };
    legibility::Limits limits;
    std::vector<std::string> findings;
    auto folder = std::filesystem::path(ZX_BINARY_DIR) / "clock-render";
    std::filesystem::create_directories(folder);
    for (SC screen : devices) {
        for (const Language& language : languages) {
            zx::DeviceProfile::setCurrent(zx::DeviceProfile(screen));
            cfgService::resetDeviceCaches();
            std::string code = language.code, localeName = language.locale;
            ::useLanguage(code, localeName);
            zx::ScopedLocale locale(localeName);
            std::string device = zx::DeviceProfile::current().name();
            for (int mode : { 0, 1, 4 }) {
                auto [window, clock] = showClock(mode, true);
                zx::OffscreenHost host;
                host.renderFrame();
                for (int i = 0; i < 12; ++i) {
                    zx::RunLoop::main().advanceAndRun(1.0 / 10);
                    host.renderFrame();
                }
                // The hands sweep over every text of the face in turn; the texts are read between them.
                for (zx::ImageView* hand : { clock->hourHand(), clock->minuteHand(), clock->secondHand() })
                    if (hand)
                        hand->setHidden(true);
                auto image = host.renderFrame();
                ASSERT_TRUE(image);
                std::string png = (folder / zx::format("legible-%@-%@-%d.png", device, code, mode)).string();
                host.writePNG(png);
                for (const auto& problem : legibility::problems(*window, image.get(), limits)) {
                    std::string finding = device + " " + code + " " + std::to_string(mode) + ": " + problem;
                    if (!legibility::isKnown(finding, kKnownClockFindings))
                        findings.push_back(finding + "  (" + png + ")");
                }
                window->setHidden(true);
                clock->removeFromSuperview();
                window.reset();
                settle(clock);
            }
        }
    }
    std::string list;
    for (const auto& finding : findings)
        list += finding + "\n";
    EXPECT_TRUE(findings.empty()) << findings.size() << " findings:\n" << list;
}
