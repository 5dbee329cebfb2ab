// A whole tide chart from a stored tide document, rendered offscreen on a
// phone and a pad and checked for what a user sees: the curve with its band
// fill, the high and low water labels, the now point, the ruler, the value
// column and, after a touch of the scrubber, the tooltip; and the station's
// whole graph page in Arabic, Japanese and Russian on a computer in en_US,
// whose drawn texts must hold no English dates or AM/PM. The PNGs stay in the
// build folder (tide-render/) for a look.
#include "tide/TideChartFixtureSource.h"
#include "tide/TideChartTestSupport.h"
#include "tide/TideViewsTestSupport.h"
#include "tide/UIChartTooltipView.h"
#include "tide/UILineChartViewController.h"

#include "i18n/LatinDateTexts.h"

#include "platform/base/Calendar.h"
#include "platform/hosts/OffscreenHost.h"
#include "platform/ui/Window.h"

#include <filesystem>

namespace {

class TideRenderTest : public TideChartTest {
protected:
    struct Frame {
        zx::ImagePtr image;
        std::shared_ptr<TideChartFixtureSource> host;
        std::shared_ptr<zx::Window> window;
    };

    Frame render(const std::string& png, bool touch)
    {
        zx::Rect bounds = zx::Screen::mainScreen().bounds();
        double day = zx::Calendar::gmt().date(2026, 6, 15).timeIntervalSince1970();
        m_clock.clock().set(day + 5 * 3600 + 10 * 3600 + 17 * 60);
        auto window = zx::Window::create(bounds);
        window->setBackgroundColor(zx::Color::fromRGB8(14, 20, 28));
        auto host = std::make_shared<TideChartFixtureSource>(zx::Rect(0, 20, bounds.width(), bounds.height() / 2));
        EXPECT_TRUE(host->load(std::string(ZX_TESTDATA_DIR) + "/tide/station-9days.xml", day));
        host->nowDate = zx::Date::now().timeIntervalSince1970();
        window->addSubview(host);
        host->buildChart();
        window->makeKeyAndVisible();
        auto* chart = host->lineChart();
        chart->centerAtIndex(uint32_t(host->indexOf(host->nowDate)), 1);
        if (touch)
            chart->setSliderValue(0.5f);
        zx::OffscreenHost offscreen;
        for (int i = 0; i < 20; ++i) {
            run(1.0 / 30);
            offscreen.renderFrame();
        }
        auto image = offscreen.renderFrame();
        auto folder = std::filesystem::path(ZX_BINARY_DIR) / "tide-render";
        std::filesystem::create_directories(folder);
        offscreen.writePNG((folder / png).string());
        return { image, host, window };
    }

    static int pixelsLike(const zx::Image& image, const zx::Rect& r, double scale, zx::Color colour, double tolerance)
    {
        int n = 0;
        for (int y = int(r.minY() * scale); y < int(r.maxY() * scale); ++y) {
            for (int x = int(r.minX() * scale); x < int(r.maxX() * scale); ++x) {
                zx::Color p = image.pixel(x, y);
                if (std::fabs(p.r - colour.r) + std::fabs(p.g - colour.g) + std::fabs(p.b - colour.b) < tolerance)
                    ++n;
            }
        }
        return n;
    }
};

TEST_F(TideRenderTest, PhoneChartShowsCurveMarksAndRuler)
{
    auto frame = render("tide-phone.png", false);
    ASSERT_TRUE(frame.image);
    double scale = zx::Screen::mainScreen().scale();
    auto* chart = frame.host->lineChart();
    ASSERT_EQ(chart->sectionCount(), 9);
    zx::Rect plot = chart->linesScrollView()->convertRectToView(chart->linesScrollView()->bounds(), nullptr);
    // The band fill under the curve: light and dark blues.
    EXPECT_GT(pixelsLike(*frame.image, plot, scale, zx::Color::fromRGB8(39, 170, 225), 0.5), 500);
    EXPECT_GT(pixelsLike(*frame.image, plot, scale, zx::Color::fromRGB8(51, 62, 95), 0.25), 500);
    // The red now point at the centre of the visible area.
    EXPECT_GT(pixelsLike(*frame.image, plot.insetBy(plot.width() / 2 - 20, 0), scale, zx::Color::red(), 0.4), 10);
    // High and low water labels in view.
    int labels = 0;
    for (auto& [line, entries] : chart->dotsView()->dotViewsDict()) {
        for (auto& view : entries) {
            if (!dynamic_cast<UITideValueLabel*>(view.get()))
                continue;
            zx::Rect r = view->convertRectToView(view->bounds(), nullptr);
            labels += plot.intersects(r);
        }
    }
    EXPECT_GE(labels, 2);
    // The ruler under the plot carries white text.
    zx::Rect ruler = chart->footerView()->convertRectToView(chart->footerView()->bounds(), nullptr);
    EXPECT_GT(pixelsLike(*frame.image, ruler, scale, zx::Color::white(), 0.3), 30);
    frame.window->setHidden(true);
}

TEST_F(TideRenderTest, TouchingTheScrubberShowsTheTooltip)
{
    auto frame = render("tide-phone-tooltip.png", true);
    auto* tooltip = frame.host->tooltipView();
    ASSERT_NE(tooltip, nullptr);
    EXPECT_EQ(tooltip->alpha(), 1.0);
    EXPECT_NE(tooltip->textLabel().text().find("m"), std::string::npos);
    EXPECT_NE(tooltip->bottomView()->textLabel().text().find("Jun"), std::string::npos);
    frame.window->setHidden(true);
}

TEST_F(TideRenderTest, PadChart)
{
    usePad();
    auto frame = render("tide-pad.png", true);
    ASSERT_TRUE(frame.image);
    EXPECT_EQ(frame.host->tooltipView()->frame().size, zx::Size(100, 80));
    frame.window->setHidden(true);
}

class TidePageInLanguage : public TideChartTest, public testing::WithParamInterface<TideLanguage> { };

TEST_P(TidePageInLanguage, DatesTimesAndLevelsAreInTheLanguage)
{
    std::string code = GetParam().code;
    ::useLanguage(code);
    m_clock.clock().set(juneDay(16) + 15 * 3600 + 20 * 60);
    auto parser = loadTideFixture();
    zx::Rect bounds = zx::Screen::mainScreen().bounds();
    auto window = zx::Window::create(bounds);
    window->setBackgroundColor(zx::Color::fromRGB8(14, 20, 28));
    auto page = UILineChartViewController::create(zx::Rect(0, 20, bounds.width(), bounds.height() - 20), 0);
    page->setLocation(std::string("T1"), std::string("Station"), parser.get(), juneDay(16));
    window->addSubview(page);
    page->loadView();
    page->viewWillAppear(false);
    window->makeKeyAndVisible();
    zx::OffscreenHost offscreen;
    for (int i = 0; i < 10; ++i) {
        run(1.0 / 30);
        offscreen.renderFrame();
    }
    auto folder = std::filesystem::path(ZX_BINARY_DIR) / "tide-render";
    std::filesystem::create_directories(folder);
    offscreen.writePNG((folder / ("tide-page-" + code + ".png")).string());
    ASSERT_TRUE(page->lineChartView());
    ASSERT_TRUE(page->footerView());
    std::vector<std::string> texts = tidePageTexts(*page);
    EXPECT_GT(texts.size(), 20u);
    EXPECT_EQ(latinDateTexts::find(texts), std::vector<std::string> {});

    // The tooltip of a touched point: its time and day.
    uint32_t index = uint32_t(page->daysOfWeek().size() / 2);
    page->lineChartViewDidSelectLineAtIndex(*page->lineChartView(), 0, index, zx::Point(150, 100));
    run(0.5);
    offscreen.renderFrame();
    offscreen.writePNG((folder / ("tide-page-" + code + "-tooltip.png")).string());
    ASSERT_TRUE(page->tooltipView());
    std::string when = page->tooltipView()->bottomView()->textLabel().text();
    EXPECT_FALSE(when.empty());
    texts = tidePageTexts(*page);
    EXPECT_EQ(latinDateTexts::find(texts), std::vector<std::string> {});
    // Levels are written with a decimal point in every language.
    std::string level = page->tooltipView()->textLabel().text();
    EXPECT_NE(level.find('.'), std::string::npos) << level;
    EXPECT_EQ(level.find(','), std::string::npos) << level;
    window->setHidden(true);
}

INSTANTIATE_TEST_SUITE_P(Languages, TidePageInLanguage,
    testing::Values(TideLanguage { "ar", "ar_EG" }, TideLanguage { "ja", "ja_JP" }, TideLanguage { "ru", "ru_RU" }),
    [](const testing::TestParamInfo<TideLanguage>& info) { return std::string(info.param.code); });

}
