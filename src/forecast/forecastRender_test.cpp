// Whole forecast pages rendered offscreen on several devices and in several
// languages, checked for what a user sees: every tile's date and temperature
// inside its tile, the marker on the selected tile, the curve drawn; then a
// drag that scrolls the strip and a tap that moves the marker. The PNGs stay
// in the build folder (forecast-render/) for a look.
#include "forecast/forecastCtrl.h"

#include "forecast/ForecastTestSupport.h"
#include "forecast/ctrlSelector.h"
#include "screen-parts/ctrlGraphItem.h"

#include "controls/TransitionImageView.h"
#include "i18n/CTessalyLanguage.h"

#include "i18n/LanguageTestSupport.h"
#include "platform/base/Locale.h"
#include "platform/gfx/TextLayout.h"
#include "platform/hosts/OffscreenHost.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "settings/screen/DeviceTestSupport.h"

#include <filesystem>

namespace {

using SC = zx::DeviceProfile::ScreenClass;

// Each test sets device and language, shows a loaded page in a window, advances the run loop frame
// by frame and then checks both the view tree and the rendered pixels.
class ForecastRenderTest : public ForecastTest {
protected:
    struct Language {
        const char* code;
        const char* locale;
    };

    void useLanguage(const Language& language)
    {
        ::useLanguage(language.code, language.locale);
        std::string locale = language.locale;
        // emplace destroys the previous scoped locale before it builds the new one, so the two
        // never overlap.
        m_locale.emplace(locale);
    }

    std::shared_ptr<forecastCtrl> show(const std::shared_ptr<zx::Window>& window)
    {
        zx::Rect bounds = window->bounds();
        auto page = forecastCtrl::create(bounds, 0, std::string("10001"), std::string("guid-render"),
            cfgService::sharedCfgService(), std::nullopt, 0);
        window->addSubview(page);
        // Ten days give eleven tiles, the current conditions being the extra one. The feed time is
        // ten minutes before the clock, so the forecast is fresh.
        auto forecast = weekForecast(at(13, 40), 10);
        addAlert(forecast, "Heat Advisory", at(13, 40));
        page->Load(feedFor(forecast, at(13, 30).timeIntervalSince1970()).get());
        return page;
    }

    // Moves the run loop on by a thirtieth of a second for each frame, so 30 frames are one second
    // of animation.
    static void settleFrames(zx::OffscreenHost& host, int frames)
    {
        for (int i = 0; i < frames; ++i) {
            zx::RunLoop::main().advanceAndRun(1.0 / 30);
            host.renderFrame();
        }
    }

    static std::string pngPath(const std::string& name)
    {
        auto folder = std::filesystem::path(ZX_BINARY_DIR) / "forecast-render";
        std::filesystem::create_directories(folder);
        return (folder / name).string();
    }

    // Pixels of a rectangle (points) that differ clearly from the background.
    static int inkIn(const zx::Image& image, const zx::Rect& r, const zx::Color& background)
    {
        // The rectangle is in points and the image in pixels, so both edges are multiplied by the
        // scale.
        double scale = image.scale();
        int ink = 0;
        for (int y = int(r.origin.y * scale); y < int(r.maxY() * scale); ++y) {
            for (int x = int(r.origin.x * scale); x < int(r.maxX() * scale); ++x) {
                // Parts of the rectangle outside the image are skipped, so a view that is partly
                // off screen can be passed in.
                if (x < 0 || y < 0 || x >= image.pixelWidth() || y >= image.pixelHeight())
                    continue;
                zx::Color p = image.pixel(x, y);
                // The differences of the three channels are added up: 0.1 in each makes 0.3 and
                // counts, 0.05 in each makes 0.15 and does not. Faint edges of the drawing are
                // left out this way.
                if (std::fabs(p.r - background.r) + std::fabs(p.g - background.g) + std::fabs(p.b - background.b)
                    > 0.25)
                    ++ink;
            }
        }
        return ink;
    }

    void TearDown() override
    {
        // The locale scope ends before the base class takes down its own set-up.
        m_locale.reset();
        ForecastTest::TearDown();
    }

    std::optional<zx::ScopedLocale> m_locale;
    // Fills the window and serves as the reference for inkIn, so both have to use the same colour.
    const zx::Color m_background = zx::Color::fromRGB8(14, 20, 28);
};

TEST_F(ForecastRenderTest, TilesAreLegibleOnEveryDeviceAndLanguage)
{
    setNow(at(13, 40));
    const SC devices[] = { SC::Phone4, SC::Phone4_7, SC::PhoneX, SC::Pad12_9 };
    // Runs parallel to devices and names the PNGs; a new device needs an entry in both arrays and
    // a higher loop limit.
    const char* deviceNames[] = { "phone4", "phone4_7", "phoneX", "pad12_9" };
    const Language languages[] = { { "en", "en_US" }, { "ru", "ru_RU" }, { "ar", "ar_EG" }, { "ja", "ja_JP" } };
    for (int d = 0; d < 4; ++d) {
        for (const Language& language : languages) {
            SCOPED_TRACE(testing::Message() << deviceNames[d] << " " << language.code);
            // Device and language come first, because the screen bounds read next and the page's
            // layout follow from them.
            useDevice(devices[d]);
            useLanguage(language);
            zx::Rect bounds = zx::Screen::mainScreen().bounds();
            auto window = zx::Window::create(bounds);
            window->setBackgroundColor(m_background);
            window->makeKeyAndVisible();
            auto page = show(window);
            zx::OffscreenHost host;
            host.renderFrame();
            // Together with the ten frames after it this gives the page a little over 0.9 seconds
            // to finish its opening animations before the picture is taken.
            zx::RunLoop::main().advanceAndRun(0.6);
            settleFrames(host, 10);
            auto image = host.renderFrame();
            host.writePNG(pngPath(zx::format("forecast-%@-%@.png", deviceNames[d], language.code)));

            ctrlDays* days = page->m_pDaysCtrl();
            ASSERT_EQ(days->itemCount(), 11);
            EXPECT_DOUBLE_EQ(days->frame().maxY(), bounds.size.height) << "the strip sits at the bottom";
            EXPECT_EQ(page->m_iSelected(), 0);
            // Counts the tiles actually checked. Without the minimum after the loop, a strip that
            // showed nothing would pass.
            int shown = 0;
            for (int i = 0; i < days->itemCount(); ++i) {
                ctrlItem* tile = days->getItemAt(i);
                // A tile outside any window is not on screen and has no pixels to examine.
                if (!tile->window())
                    continue;
                zx::Rect inWindow = tile->convertRectToView(tile->bounds(), nullptr);
                // A tile cut off by the right edge is skipped, as its texts may lie partly outside
                // the picture.
                if (inWindow.maxX() > bounds.size.width)
                    continue;
                ++shown;
                SCOPED_TRACE(i);
                // The date and temperature texts fit their labels and draw inside the tile.
                for (zx::Label* label : { tile->dateLabel(), tile->tempLabel() }) {
                    if (label->isHidden())
                        continue;
                    EXPECT_FALSE(label->text().empty());
                    // Measured at the size the label really draws with, which can be smaller than
                    // its font's own size. The half points allowed here and below absorb rounding.
                    double needed
                        = zx::TextLayout::measure(label->text(), label->font().withSize(label->displayedFontSize()))
                              .width;
                    EXPECT_LE(needed, label->bounds().size.width + 0.5);
                    EXPECT_GE(label->frame().origin.x, -0.5);
                    EXPECT_LE(label->frame().maxX(), tile->bounds().size.width + 0.5);
                    zx::Rect text = label->convertRectToView(label->bounds(), nullptr);
                    // The checks above compare geometry only; this one proves that something was
                    // drawn where the label stands.
                    EXPECT_GT(inkIn(*image, text, m_background), 4) << label->text();
                }
                // The high and the low read as two numbers: a gap parts their
                // drawn texts (a point and a half on the 4-inch phone, where
                // the two frames overlap by their 4 points).
                if (!tile->loTempLabel()->isHidden() && !tile->loTempLabel()->text().empty()) {
                    // Uses the box around the drawn glyphs and not the labels' frames, since the
                    // frames may overlap while the numbers are still apart.
                    auto drawnIn
                        = [](zx::Label* label) { return label->convertRectToView(label->drawnText().ink, nullptr); };
                    EXPECT_GE(drawnIn(tile->loTempLabel()).minX() - drawnIn(tile->tempLabel()).maxX(), 1.0)
                        << tile->tempLabel()->text() << tile->loTempLabel()->text();
                }
                // The curve piece draws its dot.
                auto curve = tile->convertRectToView(tile->graphItem()->frame(), nullptr);
                EXPECT_GT(inkIn(*image, curve, m_background), 4);
            }
            EXPECT_GE(shown, 4);
            // The marker stands on the selected tile.
            ASSERT_TRUE(days->getSelectedItem());
            EXPECT_EQ(days->getSelectedItem()->m_iIdx(), 0);
            EXPECT_TRUE(days->Selector()->m_blVisible());
            // The timer is stopped and the window hidden before the next combination puts up its
            // own.
            days->stopTimer();
            window->setHidden(true);
        }
    }
}

TEST_F(ForecastRenderTest, ADragScrollsTheStripAndATapMovesTheMarker)
{
    setNow(at(13, 40));
    useDevice(SC::Phone4_7);
    useLanguage({ "en", "en_US" });
    zx::Rect bounds = zx::Screen::mainScreen().bounds();
    auto window = zx::Window::create(bounds);
    window->setBackgroundColor(m_background);
    window->makeKeyAndVisible();
    auto page = show(window);
    zx::OffscreenHost host;
    host.renderFrame();
    // One second of frames lets the opening animations end, so the offset read below is a steady
    // starting value.
    settleFrames(host, 30);
    ctrlDays* days = page->m_pDaysCtrl();
    auto* scroll = days->scrollCtrl()->scrollView();
    double before = scroll->contentOffset().x;
    double y = days->frame().origin.y + days->frame().size.height / 2;
    // The finger moves from right to left through the middle of the strip, 295 points on a screen
    // 375 wide. The check asks for just 20, so it does not depend on how far the strip can scroll.
    host.drag({ bounds.size.width - 40, y }, { 40, y }, 12, 0.3);
    // Two seconds leave time for the strip to come to rest; the tile positions read below must not
    // change before the tap.
    settleFrames(host, 60);
    host.writePNG(pngPath("forecast-dragged.png"));
    EXPECT_GT(scroll->contentOffset().x, before + 20) << "the drag scrolled the strip";

    // A tap on the third visible tile moves the marker and the page's selection there.
    ctrlItem* target = nullptr;
    for (int i = 0; i < days->itemCount() && !target; ++i) {
        ctrlItem* tile = days->getItemAt(i);
        // A tile without a window gets an empty rectangle, whose origin of 0 fails the test below.
        zx::Rect r = tile->window() ? tile->convertRectToView(tile->bounds(), nullptr) : zx::Rect {};
        // On a screen 375 wide the tile has to start beyond 125 and end before the right edge. The
        // selected tile is excluded, because tapping it would prove no change.
        if (r.origin.x > bounds.size.width / 3 && r.maxX() < bounds.size.width && i != page->m_iSelected())
            target = tile;
    }
    ASSERT_TRUE(target);
    zx::Rect r = target->convertRectToView(target->bounds(), nullptr);
    host.tap({ r.midX(), r.midY() });
    settleFrames(host, 60);
    host.writePNG(pngPath("forecast-tapped.png"));
    // The page's index and the strip's own selected tile are checked separately, since each keeps
    // its selection and the tap has to reach both.
    EXPECT_EQ(page->m_iSelected(), target->m_iIdx());
    ASSERT_TRUE(days->getSelectedItem());
    EXPECT_EQ(days->getSelectedItem()->m_iIdx(), target->m_iIdx());
    days->stopTimer();
    window->setHidden(true);
}

} // namespace
