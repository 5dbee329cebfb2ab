// The clock as a user sees it on every device profile: each sector's icon
// stays inside its own sector and off the hour ring (the value label stands
// in the sector's outer corner, over the picture's edge, by design);
// snow and rain fall inside their icon; the texts follow the chosen language
// and time format. The PNGs of every profile stay in the build folder
// (clock-look/) for a look.
#include "clock/clockCtrl.h"

#include "clock/CSector.h"
#include "clock/ClockTestSupport.h"
#include "clock/clockModeList.h"
#include "controls/OutlineLabel.h"
#include "feeds/images/iconImages.h"
#include "i18n/LanguageTestSupport.h"
#include "screen-parts/UIAnimatedImage.h"
#include "screen-parts/WXStatic.h"
#include "settings/screen/cfgScreen.h"

#include "platform/gfx/TextLayout.h"
#include "platform/hosts/OffscreenHost.h"
#include "platform/layers/EmitterLayer.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cairo.h>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <numbers>

namespace {

// One code of each kind of picture, so that every kind is tried in a sector:
// sun, sun and cloud, cloud, rain, snow, storm, rain and snow, fog, moon,
// cloud again, rain again, wind.
constexpr int kCodes[24]
    = { 32, 30, 26, 12, 16, 4, 5, 20, 31, 28, 39, 23, 32, 30, 26, 12, 16, 4, 5, 20, 31, 28, 39, 23 };

const char* const kProfiles[] = { "phone-3.5", "phone-4", "phone-4.7", "phone-5.5", "phone-x", "phone-xs-max",
    "phone-xr", "pad-9.7", "pad-10.5", "pad-12.9" };

class ClockLookTest : public ClockTest {
protected:
    void useProfile(const std::string& name)
    {
        auto profile = zx::DeviceProfile::named(name);
        ASSERT_TRUE(profile.has_value()) << name;
        zx::DeviceProfile::setCurrent(*profile);
        zx::Screen::mainScreen().refresh();
    }

    static std::shared_ptr<cityCode> variedForecast()
    {
        auto forecast = hourlyForecast(at(13, 0));
        for (int i = 0; i < forecast->getDayNumber(cityCode::kHour); ++i)
            forecast->getDay(i, cityCode::kHour)->setM_icon(kCodes[i % 24]);
        return forecast;
    }

    // Opens a clock with the varied forecast and lets its icons run a while.
    std::shared_ptr<clockCtrl> open()
    {
        zx::Rect bounds = zx::Screen::mainScreen().bounds();
        m_window = zx::Window::create(bounds);
        m_window->setBackgroundColor(zx::Color::fromRGB8(14, 20, 28));
        auto clock = clockCtrl::create(bounds, std::string("2643743"), std::string("guid-look"));
        m_window->addSubview(clock);
        m_window->makeKeyAndVisible();
        auto feed = feedFor(variedForecast(), at(13, 40).timeIntervalSince1970());
        clock->Load(feed.get());
        m_host.renderFrame();
        // Animations run on the run loop's clock: a few long steps reach the
        // same moment as many frames would.
        for (int i = 0; i < 3; ++i) {
            zx::RunLoop::main().advanceAndRun(0.5);
            m_host.renderFrame();
        }
        return clock;
    }

    void close()
    {
        if (m_window)
            m_window->setHidden(true);
        m_window.reset();
    }

    void writePNG(const std::string& name)
    {
        auto folder = std::filesystem::path(ZX_BINARY_DIR) / "clock-look";
        std::filesystem::create_directories(folder);
        m_host.writePNG((folder / name).string());
    }

    // The summed channel difference of a pixel of two opaque frames (0 to 3).
    static double difference(const unsigned char* a, const unsigned char* b)
    {
        return (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2])) / 255.0;
    }

    // The frame with the icons of one parity of sector hidden or shown; the
    // other parity's icons stay hidden, so every changed pixel belongs to a
    // sector whose neighbours show nothing.
    zx::ImagePtr renderIcons(CClock& dial, int parity, bool shown)
    {
        for (int i = 0; i < 24; ++i) {
            CSector* sector = dial.getSectorByIndex(i);
            bool mine = (i % 12) % 2 == parity;
            sector->m_pImageView()->setHidden(!(mine && shown));
        }
        return m_host.renderFrame();
    }

    std::shared_ptr<zx::Window> m_window;
    zx::OffscreenHost m_host;
};

double angleOf(zx::Point p, zx::Point c)
{
    double degrees = std::atan2(p.x - c.x, c.y - p.y) * 180 / std::numbers::pi;
    return degrees < 0 ? degrees + 360 : degrees;
}

double angleBetween(double a, double b)
{
    double d = std::fmod(std::fabs(a - b), 360);
    return d > 180 ? 360 - d : d;
}

// One test per device profile, so that each stays short.
class ClockLookDeviceTest : public ClockLookTest, public ::testing::WithParamInterface<const char*> { };

TEST_P(ClockLookDeviceTest, IconsStayInTheirSectorsAndOffTheRing)
{
    setNow(at(13, 40));
    {
        const char* name = GetParam();
        useProfile(name);
        auto clock = open();
        writePNG(std::string(name) + ".png");
        CClock& dial = *clock->clock();
        zx::Point c = dial.m_pntCenter();
        double ring = dial.m_iBorder();
        double bezel = dial.m_iIcon() + clockCtrl::scaleX(2);
        for (int parity = 0; parity < 2; ++parity) {
            auto with = renderIcons(dial, parity, true);
            auto without = renderIcons(dial, parity, false);
            double scale = with->scale();
            int iconPixels = 0, outside = 0;
            cairo_surface_flush(with->surface());
            cairo_surface_flush(without->surface());
            const unsigned char* withData = cairo_image_surface_get_data(with->surface());
            const unsigned char* withoutData = cairo_image_surface_get_data(without->surface());
            int stride = cairo_image_surface_get_stride(with->surface());
            // Only the dial's square can hold icon pixels worth looking at;
            // anything changed outside it counts as outside.
            double outer = dial.m_iIcon() + clockCtrl::scaleX(12);
            int x0 = std::max(0, int((c.x - outer) * scale)),
                x1 = std::min(with->pixelWidth(), int((c.x + outer) * scale));
            int y0 = std::max(0, int((c.y - outer) * scale)),
                y1 = std::min(with->pixelHeight(), int((c.y + outer) * scale));
            for (int y = y0; y < y1; ++y) {
                for (int x = x0; x < x1; ++x) {
                    double change = difference(withData + y * stride + 4 * x, withoutData + y * stride + 4 * x);
                    if (change < 0.15)
                        continue;
                    ++iconPixels;
                    zx::Point p { (x + 0.5) / scale, (y + 0.5) / scale };
                    double radius = std::hypot(p.x - c.x, p.y - c.y);
                    double angle = angleOf(p, c);
                    int nearest = static_cast<int>(std::lround(angle / 30)) % 12;
                    bool inSector = nearest % 2 == parity && angleBetween(angle, nearest * 30.0) <= 15;
                    if (radius < ring || radius > bezel || !inSector)
                        ++outside;
                }
            }
            EXPECT_GT(iconPixels, 200) << parity;
            EXPECT_EQ(outside, 0) << parity;
        }
        close();
    }
}

std::string profileTestName(const ::testing::TestParamInfo<const char*>& info)
{
    std::string name = info.param;
    for (auto& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Devices, ClockLookDeviceTest, ::testing::ValuesIn(kProfiles), profileTestName);

// The emitter layers under a view, depth first.
void collectEmitters(zx::Layer& layer, std::vector<zx::EmitterLayer*>& found)
{
    if (auto* emitter = dynamic_cast<zx::EmitterLayer*>(&layer))
        found.push_back(emitter);
    for (const auto& sublayer : layer.sublayers())
        collectEmitters(*sublayer, found);
}

// The forecast page's big icon: rain and snow fall only inside it.
TEST_F(ClockLookTest, SnowAndRainShowOnlyInsideTheirIcons)
{
    setNow(at(13, 40));
    useProfile("phone-4.7");
    zx::Rect bounds = zx::Screen::mainScreen().bounds();
    m_window = zx::Window::create(bounds);
    m_window->makeKeyAndVisible();
    int tried = 0;
    for (int code : { 12, 16 }) {
        SCOPED_TRACE(code);
        ++tried;
        auto shown = UIAnimatedImage::create({ 0, 60, bounds.size.width, 300 });
        m_window->addSubview(shown);
        sIconCode record;
        record.m_blInitialized = true;
        record.m_iIconCode = code;
        shown->setIconCode(record);
        for (int step = 0; step < 3; ++step) {
            zx::RunLoop::main().advanceAndRun(0.5);
            m_host.renderFrame();
        }
        UIAnimatedImage& icon = *shown;
        std::vector<zx::EmitterLayer*> emitters;
        collectEmitters(icon.layer(), emitters);
        ASSERT_FALSE(emitters.empty());
        zx::Rect window = icon.bounds();
        for (auto* emitter : emitters) {
            // The emitter's view clips: a particle is seen only inside the icon.
            ASSERT_NE(emitter->superlayer(), nullptr);
            EXPECT_TRUE(emitter->superlayer()->masksToBounds());
            // Two frames three simulation steps apart; a particle alive in both
            // is known by its cell and its age, which grew by the same amount.
            double t0 = emitter->localTime();
            const double dt = 3 * zx::EmitterLayer::stepSeconds;
            auto first = emitter->particlesAt(t0);
            auto second = emitter->particlesAt(t0 + dt);
            ASSERT_FALSE(first.empty());
            ASSERT_FALSE(second.empty());
            // Once below the icon a particle is dropped, not carried on unseen
            // to the end of its life (within a picture's reach of the edge).
            int below = 0;
            for (const auto* frame : { &first, &second }) {
                for (const auto& particle : *frame) {
                    if (emitter->convertPointToLayer(particle.position, &icon.layer()).y > window.maxY() + 12)
                        ++below;
                }
            }
            EXPECT_EQ(below, 0);
            if (emitter->name() != "rainLayer")
                continue;
            int followed = 0, rising = 0;
            for (const auto& later : second) {
                for (const auto& earlier : first) {
                    if (later.cell != earlier.cell || std::fabs(later.age - earlier.age - dt) > 1e-6)
                        continue;
                    ++followed;
                    zx::Point from = emitter->convertPointToLayer(earlier.position, &icon.layer());
                    zx::Point to = emitter->convertPointToLayer(later.position, &icon.layer());
                    if (to.y <= from.y)
                        ++rising;
                }
            }
            EXPECT_GT(followed, 0);
            EXPECT_EQ(rising, 0);
        }
        shown->removeFromSuperview();
    }
    EXPECT_GE(tried, 2);
    close();
}

struct LanguageCase {
    const char* code;
    const char* pm;
    const char* date; // the whole date text where its order matters
};

TEST_F(ClockLookTest, TextsFollowTheChosenLanguage)
{
    const LanguageCase cases[] = {
        { "ru", "ПП", nullptr },
        { "ar", "م", nullptr },
        { "ja", "午後", "6月15日" },
        { "ko", "오후", "6월 15일" },
    };
    setNow(at(14, 17));
    for (const auto& row : cases) {
        SCOPED_TRACE(row.code);
        std::string code = row.code;
        chooseLanguage(code);
        auto lang = CTessalyLanguage::sharedLanguage();
        std::string caption = clockCtrl::modeCaption(0, 0);
        EXPECT_EQ(caption, lang->translateFrom("Outdoor temperature"));
        EXPECT_NE(caption, "Outdoor temperature");
        cfgService::sharedCfgService()->setClockTimeFormat(1);
        auto clock = open();
        std::string time = clock->timeText()->text();
        EXPECT_NE(time.find(row.pm), std::string::npos) << time;
        // Japanese and Korean write the mark before the hour.
        if (code == "ja" || code == "ko") {
            EXPECT_EQ(time.rfind(row.pm, 0), 0u) << time;
        }
        std::string date = clock->dateText()->text();
        EXPECT_EQ(date.find("Jun"), std::string::npos) << date;
        EXPECT_NE(date.find("15"), std::string::npos) << date;
        if (row.date) {
            EXPECT_EQ(date, row.date);
        }
        writePNG(zx::format("clock-%@.png", code));
        close();
        settle(clock);
    }
}

TEST_F(ClockLookTest, CentreTextsGrowWithAPadsFace)
{
    setNow(at(13, 40));
    // Each centre text's font size over the dial's ring radius, per pad.
    std::vector<std::vector<double>> shares;
    for (const char* profile : { "pad-9.7", "pad-12.9" }) {
        SCOPED_TRACE(profile);
        useProfile(profile);
        auto clock = open();
        double ring = clock->clock()->m_iBorder();
        std::vector<double> share;
        for (zx::Label* text : { clock->tempText(), clock->skyText(), clock->timeText(), clock->dateText() })
            share.push_back(text->font().pointSize() / ring);
        shares.push_back(share);
        close();
        settle(clock);
    }
    for (size_t i = 0; i < shares[0].size(); ++i)
        EXPECT_NEAR(shares[1][i], shares[0][i], shares[0][i] * 0.02) << i;
}

TEST_F(ClockLookTest, TwentyFourHourSettingShowsTwentyFourHourTime)
{
    setNow(at(14, 17));
    cfgService::sharedCfgService()->setClockTimeFormat(2);
    auto clock = open();
    EXPECT_EQ(clock->timeText()->text(), "14:17");
    close();
    settle(clock);
}

TEST_F(ClockLookTest, ModePopoverIsOpaque)
{
    clockModeList list(2, 0);
    list.loadViewIfNeeded();
    ASSERT_TRUE(list.view()->backgroundColor().has_value());
    EXPECT_DOUBLE_EQ(list.view()->backgroundColor()->a, 1.0);
}

TEST_F(ClockLookTest, WhiteSchemeHasItsOwnFaceHandsAndDarkValues)
{
    cfgService::sharedCfgService()->setColorScheme(1);
    setNow(at(13, 40));
    auto clock = open();
    writePNG("clock-white.png");
    CClock& dial = *clock->clock();
    // The sectors are pale (looked at beside the 9 o'clock icon, away from
    // its label), the values dark on them.
    zx::Point c = dial.m_pntCenter();
    double r = dial.m_iBorder() + clockCtrl::scaleX(8);
    double a = 283 * std::numbers::pi / 180;
    auto frame = m_host.renderFrame();
    zx::Color sky
        = frame->pixel(int((c.x + r * std::sin(a)) * frame->scale()), int((c.y - r * std::cos(a)) * frame->scale()));
    EXPECT_GT(sky.r + sky.g + sky.b, 2.0);
    for (int i = 0; i < 24; ++i) {
        CSector* sector = dial.getSectorByIndex(i);
        if (sector->m_blHidden())
            continue;
        zx::Color value = sector->m_pTempLabel()->textColor();
        EXPECT_LT(value.r + value.g + value.b, 0.8) << i;
    }
    // The hands are dark on the white centre.
    zx::Color hand = clock->hourHand()->image()->pixel(
        clock->hourHand()->image()->pixelWidth() / 2, clock->hourHand()->image()->pixelHeight() / 2);
    EXPECT_LT(hand.r + hand.g + hand.b, 1.0);
    close();
    settle(clock);
    cfgService::sharedCfgService()->setColorScheme(0);
}

} // namespace

// The forecast page's large still pictures (fog, haze, wind, ...) on a pad ask
// for double-size files; they show our own artwork, not the unknown picture.
TEST_F(ClockLookTest, LargeStillPicturesOnAPadShowTheirArtwork)
{
    for (const char* profile : { "pad-9.7", "pad-12.9" }) {
        useProfile(profile);
        cfgService::resetDeviceCaches();
        zx::Rect bounds = zx::Screen::mainScreen().bounds();
        m_window = zx::Window::create(bounds);
        m_window->setBackgroundColor(zx::Color::fromRGB8(14, 20, 28));
        m_window->makeKeyAndVisible();
        double width = cfgScreen::BIGICONW();
        sIconCode fog;
        fog.m_blInitialized = true;
        fog.m_iIconCode = 20;
        auto icon = WXStatic::create({ (bounds.width() - width) / 2, 60, width, width * 0.75 }, 0, fog);
        m_window->addSubview(icon);
        icon->startAnimation(true, fog);
        auto frame = m_host.renderFrame();
        writePNG(zx::format("big-fog-%@.png", profile));
        ASSERT_TRUE(icon->picture()->image()) << profile;
        EXPECT_NE(icon->picture()->image(), iconImages::imageByCode(-10000, 4)) << profile;
        // The picture fills its place: most of the middle third of the icon
        // differs from the window's background.
        zx::Rect place = icon->picture()->convertRectToView(icon->picture()->bounds(), nullptr);
        int drawn = 0, total = 0;
        double scale = frame->scale();
        for (double y = place.minY() + place.height() / 3; y < place.maxY() - place.height() / 3; y += 2) {
            for (double x = place.minX() + place.width() / 3; x < place.maxX() - place.width() / 3; x += 2) {
                zx::Color p = frame->pixel(int(x * scale), int(y * scale));
                drawn += std::fabs(p.r - 14 / 255.0) + std::fabs(p.g - 20 / 255.0) + std::fabs(p.b - 28 / 255.0) > 0.3;
                ++total;
            }
        }
        EXPECT_GT(drawn, total / 2) << profile;
        // Drawn at its size: the picture's pixels are at least the screen's.
        EXPECT_GE(icon->picture()->image()->pixelWidth(), place.width() * scale * 0.99) << profile;
        close();
    }
}
