// The trend graph rendered offscreen on a phone and a tablet in four
// languages: the hatched pressure bars, the temperature dots and the info
// panel's strips must show, and every shown text must fit its label; in
// Arabic, Japanese and Russian on a computer in en_US the axis and panel show
// no English time or AM/PM. The PNGs stay in the build folder (trend-render/)
// for a look.
#include "forecast/ctrlTrend.h"
#include "forecast/ctrlTrendInfo.h"
#include "forecast/ctrlTrendItem.h"

#include "forecast/ForecastTestSupport.h"
#include "forecast/ctrlDetailItem.h"

#include "controls/DrawnTextsTestSupport.h"
#include "i18n/LatinDateTexts.h"

#include "platform/base/Locale.h"
#include "platform/gfx/TextLayout.h"
#include "platform/hosts/OffscreenHost.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <filesystem>

namespace {

using SC = zx::DeviceProfile::ScreenClass;

// Runs its test once per device, and the test itself walks through the languages. use() switches
// device, language and locale together; the locale override lives in m_locale, so it lasts until
// the next use() or TearDown.
class TrendRenderOnDevice : public ForecastTest, public testing::WithParamInterface<RenderDevice> {
protected:
    void TearDown() override
    {
        m_locale.reset();
        ForecastTest::TearDown();
    }

    void use(const RenderDevice& device, const RenderLanguage& language)
    {
        // The profile goes first: the caches are dropped and the screen refreshed after it, so
        // that sizes read later belong to the new device.
        zx::DeviceProfile::setCurrent(zx::DeviceProfile(device.screen));
        cfgService::resetDeviceCaches();
        zx::Screen::mainScreen().refresh();
        std::string code = language.code;
        std::string locale = language.locale;
        ::useLanguage(code, locale);
        m_locale.reset();
        m_locale.emplace(locale);
    }

    // Hours step by 3 away from the present, and the past values are listed newest first: they get
    // -1, -4, -7 and so on, the coming ones 1, 4, 7. Hour 0 is not in the list.
    static std::vector<archiveItem> series(
        std::initializer_list<double> past, std::initializer_list<double> coming, int unit)
    {
        std::vector<archiveItem> list;
        int hour = -1;
        for (double v : past) {
            list.emplace_back(hour, v, unit);
            hour -= 3;
        }
        hour = 1;
        for (double v : coming) {
            list.emplace_back(hour, v, unit);
            hour += 3;
        }
        return list;
    }

    static std::string pngPath(const std::string& name)
    {
        auto folder = std::filesystem::path(ZX_BINARY_DIR) / "trend-render";
        std::filesystem::create_directories(folder);
        return (folder / name).string();
    }

    // Rows of the rectangle (window points) that hold a pixel of the dash colour.
    static int dashRows(const zx::Image& image, const zx::Rect& rect, double scale, int& plainRows)
    {
        int rows = 0;
        plainRows = 0;
        for (int y = static_cast<int>(rect.origin.y * scale); y < static_cast<int>(rect.maxY() * scale); ++y) {
            bool dash = false;
            for (int x = static_cast<int>(rect.origin.x * scale); x < static_cast<int>(rect.maxX() * scale); ++x) {
                zx::Color c = image.pixel(x, y);
                // kPressureBlue at alpha 0.6 over the window's backdrop comes to about 0.56 blue
                // and 0.42 green, which passes. The backdrop has only 0.11 blue, and white or grey
                // ink has no surplus of blue, so neither counts.
                if (c.b > 0.35 && c.b > c.g + 0.1)
                    dash = true;
            }
            (dash ? rows : plainRows) += 1;
        }
        return rows;
    }

    static void checkLabels(ctrlTrend& trend, const zx::Rect& screen)
    {
        for (auto& column : trend.columns()) {
            for (zx::Label* label : { column->hourLabel(), column->pressLabel() }) {
                if (label->text().empty() || label->alpha() < 0.01)
                    continue;
                SCOPED_TRACE(label->text());
                zx::Font font = label->font().withSize(label->displayedFontSize());
                // A one-line label must fit at its text's full length; a label of more lines is
                // measured wrapped at its own width.
                zx::Size needed = label->numberOfLines() == 1
                    ? zx::TextLayout::measure(label->text(), font)
                    : zx::TextLayout::measure(label->text(), font, label->bounds().size.width);
                EXPECT_LE(needed.width, label->bounds().size.width + 0.5) << "cut";
                zx::Rect r = label->convertRectToView(label->bounds(), nullptr);
                EXPECT_GE(r.origin.x, screen.origin.x - 0.5);
                EXPECT_LE(r.maxX(), screen.maxX() + 0.5);
            }
        }
    }

    std::optional<zx::ScopedLocale> m_locale;
};

// For each language the graph is loaded, rendered and checked for stripes, dots, label fits and
// the line between columns; then a tap opens the panel and its window strip is checked by colour.
TEST_P(TrendRenderOnDevice, BarsDotsAndPanelShowInEveryLanguage)
{
    setNow(at(13, 40));
    const RenderLanguage languages[] = { { "en", "en_US" }, { "ru", "ru_RU" }, { "ar", "ar_EG" }, { "ja", "ja_JP" } };
    auto cfg = cfgService::sharedCfgService();
    cfg->setCCGraphOptions(2);
    cfg->setTrend(0);
    for (const RenderLanguage& language : languages) {
        SCOPED_TRACE(language.code);
        use(GetParam(), language);
        zx::Rect bounds = zx::Screen::mainScreen().bounds();
        auto window = zx::Window::create(bounds);
        window->setBackgroundColor(zx::Color::fromRGB8(14, 20, 28));
        window->makeKeyAndVisible();
        double height = cfgService::isIPad() ? cfgService::scaleX(150) : 160;
        zx::Rect frame { cfgService::scaleX(2), 80, bounds.size.width - cfgService::scaleX(5), height };
        auto trend = ctrlTrend::create(frame, CTessalyLanguage::sharedLanguage(), cfg, 0);
        window->addSubview(trend);

        auto item = tile();
        item->setM_ePressUnits(4);
        item->setM_eTempUnits(1);
        item->setM_pCurrentTime(at(13, 40));
        item->setM_parrPValues(series(
            { 1012, 1011, 1011, 1010, 1010, 1011, 1011, 1012 }, { 1013, 1014, 1014, 1015, 1014, 1013, 1013, 1012 }, 4));
        item->setM_parrTValues(series({ 17, 16, 15, 13, 12, 12, 14, 16 }, { 19, 20, 21, 20, 18, 16, 14, 13 }, 0));
        item->setM_dPressure(1013);
        item->setdTemp(18);
        trend->Load(item.get());

        zx::OffscreenHost host;
        host.renderFrame();
        // The first render lays the views out; half a second then outlasts the 0.3 s cross-fade of
        // the value labels, so the second picture shows their final alphas.
        zx::RunLoop::main().advanceAndRun(0.5);
        auto image = host.renderFrame();
        ASSERT_TRUE(image);
        std::string stem = zx::format("trend-%@-%@", std::string(GetParam().name), std::string(language.code));
        host.writePNG(pngPath(stem + ".png"));
        double scale = image->pixelWidth() / bounds.size.width;

        // Column 2 (-4 hours) has a bar of stripes: rows with the dash colour
        // and rows between them without.
        ctrlTrendItem* column = trend->column(2);
        zx::Rect bar = column->convertRectToView(column->barRect(), nullptr);
        ASSERT_FALSE(bar.isEmpty());
        int plain = 0;
        int dashes = dashRows(*image, bar, scale, plain);
        // On a phone a stripe is 1 point thick in every 4, so at scale 2 it covers about 2 of 8
        // pixel rows, and more than 3 dash rows take at least two stripes.
        EXPECT_GT(dashes, 3) << "dash rows";
        EXPECT_GT(plain, 3) << "gaps between the dashes";

        // The dot of the present column is lighter than the background.
        ctrlTrendItem* now = trend->column(4);
        zx::Point dot = now->convertPointToView(now->dotPoint(), nullptr);
        zx::Color c = image->pixel(static_cast<int>(dot.x * scale), static_cast<int>(dot.y * scale));
        // The sum of the three channels has to pass 0.6. The backdrop comes to about 0.24, while
        // white ink at lineColor's lower alpha of 0.35 comes to about 1.2 over it.
        EXPECT_GT(c.r + c.g + c.b, 3 * 0.2) << "dot marker";
        checkLabels(*trend, bounds);

        // The temperature line runs unbroken across the gaps between columns:
        // halfway between two neighbouring dots the line's pixels show.
        for (int k = 0; k + 1 < ctrlTrend::kColumns; ++k) {
            ctrlTrendItem* left = trend->column(k);
            ctrlTrendItem* right = trend->column(k + 1);
            zx::Point a = left->convertPointToView(left->dotPoint(), nullptr);
            zx::Point b = right->convertPointToView(right->dotPoint(), nullptr);
            // The test point lies midway between the left column's right edge and the right
            // column's left edge, so it is light only if the line is drawn beyond the columns
            // themselves.
            zx::Point middle { (left->convertRectToView(left->bounds(), nullptr).maxX()
                                   + right->convertRectToView(right->bounds(), nullptr).minX())
                    / 2,
                0 };
            // Linear interpolation between the dots: from (20, 40) to (62, 50) the point at x 41
            // gets y 40 + 10 * 21 / 42 = 45.
            middle.y = a.y + (b.y - a.y) * (middle.x - a.x) / (b.x - a.x);
            double lightest = 0;
            // Five samples, from 1 point above to 1 point below, allow for a thin line and for
            // positions cut to whole pixels; the lightest one counts.
            for (int dy = -2; dy <= 2; ++dy) {
                zx::Color p
                    = image->pixel(static_cast<int>(middle.x * scale), static_cast<int>((middle.y + dy * 0.5) * scale));
                lightest = std::max(lightest, p.r + p.g + p.b);
            }
            EXPECT_GT(lightest, 3 * 0.2) << "line between columns " << k << " and " << k + 1;
        }

        // A tap brings up the panel with its two strips over the graph.
        zx::Point centre { frame.size.width / 2, frame.size.height / 2 };
        zx::Point inWindow = trend->convertPointToView(centre, window.get());
        trend->doClick({ inWindow.x, inWindow.y - ctrlDetailItem::getDefaultHeight(0, 0) }, 0);
        ASSERT_TRUE(trend->infoPanel()->isActive());
        host.renderFrame();
        // 0.3 s is well inside kShowSeconds, so the panel is still up when the second picture is
        // taken.
        zx::RunLoop::main().advanceAndRun(0.3);
        auto shown = host.renderFrame();
        host.writePNG(pngPath(stem + "-panel.png"));
        zx::Rect strip = trend->infoPanel()->convertRectToView(trend->infoPanel()->windowStrip()->frame(), nullptr);
        int orange = 0;
        // Every second pixel in both directions is sampled, so 20 hits stand for roughly 80 orange
        // pixels.
        for (int y = static_cast<int>(strip.origin.y * scale); y < static_cast<int>(strip.maxY() * scale); y += 2) {
            for (int x = static_cast<int>(strip.origin.x * scale); x < static_cast<int>(strip.maxX() * scale); x += 2) {
                zx::Color p = shown->pixel(x, y);
                // Orange is strong red, middling green and little blue: (230, 160, 40) gives 0.90,
                // 0.63 and 0.16 and counts, while white fails on green and blue.
                if (p.r > 0.8 && p.g > 0.5 && p.g < 0.8 && p.b < 0.3)
                    ++orange;
            }
        }
        EXPECT_GT(orange, 20) << "the chosen window's segment shows";
        // Left visible, this window would still be there when the next language renders.
        window->setHidden(true);
    }
}

class TrendInLanguage : public ForecastTest, public testing::WithParamInterface<RenderLanguage> {
protected:
    void TearDown() override
    {
        // The test changes the device profile itself, so the override is dropped here and its last
        // screen does not carry over into later tests.
        zx::DeviceProfile::setCurrent(std::nullopt);
        ForecastTest::TearDown();
    }
};

TEST_P(TrendInLanguage, AxisTimesAreInTheLanguage)
{
    // Only the language code is passed, and unlike TrendRenderOnDevice this fixture sets no
    // ScopedLocale.
    std::string code = GetParam().code;
    ::useLanguage(code);
    // An evening time, so a fallback to English 12-hour times would show as "8:35 PM".
    setNow(at(20, 35));
    auto cfg = cfgService::sharedCfgService();
    cfg->setCCGraphOptions(2);
    cfg->setTrend(0);
    for (SC screen : { SC::Phone4_7, SC::Pad12_9 }) {
        SCOPED_TRACE(static_cast<int>(screen));
        zx::DeviceProfile::setCurrent(zx::DeviceProfile(screen));
        cfgService::resetDeviceCaches();
        zx::Screen::mainScreen().refresh();
        zx::Rect bounds = zx::Screen::mainScreen().bounds();
        auto window = zx::Window::create(bounds);
        window->setBackgroundColor(zx::Color::fromRGB8(14, 20, 28));
        window->makeKeyAndVisible();
        zx::Rect frame { cfgService::scaleX(2), 80, bounds.size.width - cfgService::scaleX(5), 160 };
        auto trend = ctrlTrend::create(frame, CTessalyLanguage::sharedLanguage(), cfg, 0);
        window->addSubview(trend);
        auto item = tile();
        item->setM_ePressUnits(5);
        item->setM_eTempUnits(1);
        item->setM_pCurrentTime(at(20, 35));
        std::vector<archiveItem> pressure, temperature;
        for (int i = 0; i < 8; ++i) {
            // The entries run -1, -4, -7, -10 and then 1, 4, 7, 10; pressures rise from 29.90 to
            // 29.97 and temperatures from 15 to 22.
            int hour = i < 4 ? -1 - 3 * i : 1 + 3 * (i - 4);
            pressure.emplace_back(hour, 29.9 + 0.01 * i, 5);
            temperature.emplace_back(hour, 15 + i, 0);
        }
        item->setM_parrPValues(pressure);
        item->setM_parrTValues(temperature);
        item->setM_dPressure(29.95);
        item->setdTemp(18);
        trend->Load(item.get());
        zx::OffscreenHost host;
        host.renderFrame();
        zx::RunLoop::main().advanceAndRun(0.5);
        host.renderFrame();
        auto folder = std::filesystem::path(ZX_BINARY_DIR) / "trend-render";
        std::filesystem::create_directories(folder);
        host.writePNG((folder / zx::format("trend-lang-%@-%d.png", code, static_cast<int>(screen))).string());
        std::vector<std::string> texts = drawnTexts::of(*trend);
        // Guards the searches below: a list with few or no texts would pass them without proving
        // anything.
        EXPECT_GT(texts.size(), 8u);
        EXPECT_EQ(latinDateTexts::find(texts), std::vector<std::string> {});
        // Nor the squared signs that stand for the English marks ("㏂", "㏘").
        for (const auto& text : texts) {
            // withMarkerSigns puts these signs in only when the formatter's marks are AM and PM or
            // one is missing, so a hit means the English marks were in use.
            EXPECT_EQ(text.find("\u33C2"), std::string::npos) << text;
            EXPECT_EQ(text.find("\u33D8"), std::string::npos) << text;
        }
        window->setHidden(true);
    }
}

// English is not in the list because its times rightly carry the marks the test rejects. The
// lambda names each case by its language code.
INSTANTIATE_TEST_SUITE_P(Languages, TrendInLanguage,
    testing::Values(
        RenderLanguage { "ar", "ar_EG" }, RenderLanguage { "ja", "ja_JP" }, RenderLanguage { "ru", "ru_RU" }),
    [](const testing::TestParamInfo<RenderLanguage>& info) { return std::string(info.param.code); });

// The names become part of the test names, which allow only letters, digits and underscores, and
// of the picture files' names.
INSTANTIATE_TEST_SUITE_P(Devices, TrendRenderOnDevice,
    testing::Values(RenderDevice { SC::Phone4_7, "phone4_7" }, RenderDevice { SC::Phone4, "phone4" },
        RenderDevice { SC::Pad12_9, "pad12_9" }),
    [](const testing::TestParamInfo<RenderDevice>& info) { return std::string(info.param.name); });

} // namespace
