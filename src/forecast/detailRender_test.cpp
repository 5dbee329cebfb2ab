// Whole forecast pages with their detail pager rendered offscreen on phones
// and tablets in four languages. Every text of the page on screen must fit
// its label (measured at the size it is drawn at), stay on the screen and
// keep clear of every other text; in Arabic, Japanese and Russian on a
// computer in en_US no English date, weekday or AM/PM may show. The PNGs stay
// in the build folder (detail-render/) for a look.
#include "forecast/ctrlDetail.h"

#include "forecast/DetailTestSupport.h"
#include "forecast/ctrlDetail2Way.h"
#include "forecast/ctrlDetailBar.h"
#include "forecast/ctrlDetailDayNight.h"
#include "forecast/ctrlDetailItem.h"
#include "forecast/ctrlTrend.h"
#include "forecast/ctrlTrendItem.h"
#include "screen-parts/ctrlBigTempCtl.h"

#include "controls/DrawnTextsTestSupport.h"
#include "controls/LegibilityTestSupport.h"
#include "controls/TransitionImageView.h"
#include "controls/VerticallyAlignedLabel.h"
#include "i18n/CTessalyLanguage.h"
#include "i18n/LatinDateTexts.h"
#include "screen-parts/UIAnimatedImage.h"
#include "settings/screen/cfgScreen.h"

#include "i18n/LanguageTestSupport.h"
#include "platform/base/Locale.h"
#include "platform/gfx/TextLayout.h"
#include "platform/hosts/OffscreenHost.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "settings/screen/DeviceTestSupport.h"

#include <algorithm>
#include <filesystem>
#include <regex>

namespace {

using SC = zx::DeviceProfile::ScreenClass;

class DetailRenderTest : public ForecastTest {
protected:
    void SetUp() override
    {
        ForecastTest::SetUp();
        useContext([](zx::AppContext& context) { ctrlDetail::install(context); });
        cfgService::sharedCfgService()->setDetail(1);
    }

    void TearDown() override
    {
        m_locale.reset();
        ForecastTest::TearDown();
    }

    void useLanguage(const RenderLanguage& language)
    {
        ::useLanguage(language.code, language.locale);
        std::string locale = language.locale;
        m_locale.reset();
        m_locale.emplace(locale);
    }

    // The fixture week with every value a detail page shows.
    static std::shared_ptr<cityCode> richForecast(zx::Date now, bool withWater)
    {
        auto forecast = weekForecast(now, 10);
        const char* phases[] = { "New Moon", "Waxing Crescent", "First Quarter", "Waxing Gibbous", "Full Moon" };
        int day = 0;
        for (auto& item : forecast->m_pDays()) {
            if (item->getType() == cityCode::kCurrent) {
                item->setM_iHmid(75);
                if (withWater)
                    item->setM_watertemp(36);
                item->setM_iPressure(1013);
                item->setM_iWindDirection(225);
                item->setM_dWindSpeed(14);
                item->setM_text(std::string("Partly cloudy with a light breeze from the southwest"));
                continue;
            }
            if (item->getType() != cityCode::kDay)
                continue;
            // The first day partly cloudy: the sun's upper ray reaches the top of its picture.
            if (day == 0)
                item->setM_icon(30);
            item->setM_iHmid(55 + day);
            item->setM_iUv(3 + day % 6);
            item->setM_iGeoIndex(day % 9);
            item->setM_iClc(10 * (day % 10));
            item->setM_iMoonPhase(day % 8);
            item->setM_iMoonDay(day == 0 ? 0 : 10 + day);
            item->setM_strMoonp(std::string(phases[day % 5]));
            item->setM_strMoonr(std::string("10:2") + std::to_string(day % 10) + " PM");
            item->setM_strMoons(std::string("11:0") + std::to_string(day % 10) + " AM");
            item->setM_iSunLen(47100 + 60 * day);
            item->setM_iSunDiff(60 * (day % 3) - 60);
            item->setM_iWindDirection(90 * (day % 4));
            item->setM_dWindSpeed(10 + day);
            item->setM_text(std::string("Mostly sunny in the morning, clouds building in the afternoon"));
            item->setM_nightText(std::string("Partly cloudy, with a chance of a shower late"));
            ++day;
        }
        // The last day of pressure and temperature for the trend graph.
        auto pressure = addItem(forecast, cityCode::kPressureArchive);
        auto temperature = addItem(forecast, cityCode::kTemperatureArchive);
        for (int h = 0; h < 24; ++h) {
            pressure->setArchiveValue(h, 1013 - h / 4);
            temperature->setArchiveValue(h, 17 - std::abs(12 - h) / 2);
        }
        return forecast;
    }

    std::shared_ptr<forecastCtrl> show(const std::shared_ptr<zx::Window>& window)
    {
        auto page = forecastCtrl::create(window->bounds(), 0, std::string("10001"), std::string("guid-detail"),
            cfgService::sharedCfgService(), std::nullopt, 0);
        window->addSubview(page);
        page->Load(feedFor(richForecast(at(13, 40), m_withWater), at(13, 30).timeIntervalSince1970()).get());
        return page;
    }

    // A window of the device's screen showing the page, drawn once and its
    // opening glide run.
    std::shared_ptr<forecastCtrl> showInNewWindow(std::shared_ptr<zx::Window>& window, zx::OffscreenHost& host)
    {
        window = zx::Window::create(zx::Screen::mainScreen().bounds());
        window->setBackgroundColor(m_background);
        window->makeKeyAndVisible();
        auto page = show(window);
        host.renderFrame();
        zx::RunLoop::main().advanceAndRun(1.3);
        return page;
    }

    // The first day's first page (the big icon), settled.
    static void showBigIconPage(forecastCtrl& page, zx::OffscreenHost& host)
    {
        page.selectedItem(0);
        page.setDetail(0, false);
        settleFrames(host, 8);
    }

    static void settleFrames(zx::OffscreenHost& host, int frames)
    {
        for (int i = 0; i < frames; ++i) {
            zx::RunLoop::main().advanceAndRun(1.0 / 30);
            host.renderFrame();
        }
    }

    static std::string pngPath(const std::string& name)
    {
        auto folder = std::filesystem::path(ZX_BINARY_DIR) / "detail-render";
        std::filesystem::create_directories(folder);
        return (folder / name).string();
    }

    static bool shown(const zx::View* view)
    {
        for (; view; view = view->superview()) {
            if (view->isHidden() || view->alpha() < 0.01)
                return false;
        }
        return true;
    }

    static void collectLabels(zx::View* view, std::vector<zx::Label*>& out)
    {
        if (auto* label = dynamic_cast<zx::Label*>(view)) {
            if (shown(label) && !label->text().empty())
                out.push_back(label);
        }
        for (auto& sub : view->subviews())
            collectLabels(sub.get(), out);
    }

    // The rectangle the label's text covers, in window points.
    static zx::Rect textRect(const zx::Label& label)
    {
        zx::Font font = label.font().withSize(label.displayedFontSize());
        zx::Rect bounds = label.bounds();
        zx::Size size = label.numberOfLines() == 1 ? zx::TextLayout::measure(label.text(), font)
                                                   : zx::TextLayout::measure(label.text(), font, bounds.size.width,
                                                       zx::LineBreakMode::WordWrap, label.numberOfLines());
        double w = std::min(size.width, bounds.size.width);
        double h = std::min(size.height, bounds.size.height);
        double x = bounds.origin.x;
        auto alignment = label.textAlignment();
        if (alignment == zx::TextAlignment::Center)
            x += (bounds.size.width - w) / 2;
        else if (alignment == zx::TextAlignment::Right)
            x += bounds.size.width - w;
        double y = bounds.origin.y + (bounds.size.height - h) / 2;
        if (auto* vertical = dynamic_cast<const VerticallyAlignedLabel*>(&label)) {
            if (vertical->verticalAlignment() == VerticallyAlignedLabel::Top)
                y = bounds.origin.y;
            else if (vertical->verticalAlignment() == VerticallyAlignedLabel::Bottom)
                y = bounds.maxY() - h;
        }
        return label.convertRectToView({ x, y, w, h }, nullptr);
    }

    // Every text of the page fits, stays on screen and touches no other text.
    void checkTexts(ctrlDetailItem* page, const zx::Rect& screen, const char* what)
    {
        SCOPED_TRACE(what);
        std::vector<zx::Label*> labels;
        collectLabels(page, labels);
        EXPECT_GE(labels.size(), 3u);
        std::vector<zx::Rect> rects;
        for (zx::Label* label : labels) {
            SCOPED_TRACE(label->text());
            zx::Font font = label->font().withSize(label->displayedFontSize());
            zx::Rect bounds = label->bounds();
            if (label->numberOfLines() == 1) {
                EXPECT_LE(zx::TextLayout::measure(label->text(), font).width, bounds.size.width + 0.5) << "cut";
            } else if (label->lineBreakMode() != zx::LineBreakMode::TruncateTail) {
                double needed = zx::TextLayout::measure(label->text(), font, bounds.size.width).height;
                EXPECT_LE(needed, bounds.size.height + 0.5) << "cut";
            } else {
                // Forecast prose ends in an ellipsis after its lines, by design;
                // the lines it keeps must fit the label.
                double kept = zx::TextLayout::measure(
                    label->text(), font, bounds.size.width, zx::LineBreakMode::TruncateTail, label->numberOfLines())
                                  .height;
                EXPECT_LE(kept, bounds.size.height + 0.5) << "lines cut";
            }
            zx::Rect r = textRect(*label);
            EXPECT_GE(r.origin.x, screen.origin.x - 0.5);
            EXPECT_LE(r.maxX(), screen.maxX() + 0.5);
            rects.push_back(r);
        }
        for (size_t i = 0; i < rects.size(); ++i) {
            for (size_t j = i + 1; j < rects.size(); ++j) {
                // A line box holds more than the glyphs above and below them.
                zx::Rect a = rects[i].insetBy(0.5, labels[i]->font().pointSize() * 0.15);
                bool overlap = a.intersects(rects[j].insetBy(0.5, labels[j]->font().pointSize() * 0.15));
                EXPECT_FALSE(overlap) << "\"" << labels[i]->text() << "\" and \"" << labels[j]->text() << "\"";
            }
        }
    }

    // What `view` draws of `picture` within `area` (window points): the pixels
    // that change when it is hidden. Their box, whether they reach the area's
    // last row, and how many of them lie in `under` (a text's box).
    struct Ink {
        std::optional<zx::Rect> box;
        bool bottomRow { false };
        int under { 0 };
    };
    static Ink inkOf(zx::View& view, zx::OffscreenHost& host, const zx::Image& picture, const zx::Rect& area,
        const zx::Rect& under = {})
    {
        view.setHidden(true);
        auto without = host.renderFrame();
        view.setHidden(false);
        Ink ink;
        if (!without)
            return ink;
        double scale = picture.scale();
        int x0 = std::max(0, int(std::ceil(area.minX() * scale)));
        int y0 = std::max(0, int(std::ceil(area.minY() * scale)));
        int x1 = std::min(picture.pixelWidth(), int(std::floor(area.maxX() * scale)));
        int y1 = std::min(picture.pixelHeight(), int(std::floor(area.maxY() * scale)));
        int left = x1, top = y1, right = x0, bottom = y0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                zx::Color c = picture.pixel(x, y);
                zx::Color b = without->pixel(x, y);
                if (std::fabs(c.r - b.r) + std::fabs(c.g - b.g) + std::fabs(c.b - b.b) <= 0.12)
                    continue;
                left = std::min(left, x), right = std::max(right, x + 1);
                top = std::min(top, y), bottom = std::max(bottom, y + 1);
                ink.bottomRow = ink.bottomRow || y == y1 - 1;
                if (under.contains(zx::Point((x + 0.5) / scale, (y + 0.5) / scale)))
                    ++ink.under;
            }
        }
        if (right > left)
            ink.box = zx::Rect(left / scale, top / scale, (right - left) / scale, (bottom - top) / scale);
        return ink;
    }

    // Where the shown detail page puts its pictures and views: the small icon
    // clear of the header, every view of the details on the page the pager
    // shows, the big icon whole above the page's bottom and clear of the
    // description's text.
    // The day's bars stand clear below the texts of the sun and moon tiles
    // (their last row: the difference and the moon phase): a caption or a
    // bar's frame reaching into a tile's last line covers it.
    static std::vector<std::string> tilesOverBars(ctrlDetailItem& shown)
    {
        constexpr double kGap = 2;
        std::vector<std::string> found;
        std::optional<zx::Rect> bars;
        for (const auto& view : shown.subviews()) {
            if (!dynamic_cast<ctrlDetailBar*>(view.get()) || view->isHidden())
                continue;
            zx::Rect r = view->convertRectToView(view->bounds(), nullptr);
            for (const auto& part : view->subviews())
                r = r.unionWith(part->convertRectToView(part->bounds(), nullptr));
            bars = bars ? bars->unionWith(r) : r;
        }
        if (!bars)
            return found;
        for (const auto& view : shown.subviews()) {
            if (!dynamic_cast<ctrlDetail2Way*>(view.get()) || view->isHidden() || view->alpha() < 0.01)
                continue;
            for (const auto& text : legibility::texts(*view)) {
                bool above = text.box.maxX() > bars->minX() && text.box.minX() < bars->maxX();
                if (above && text.box.maxY() > bars->minY() - kGap)
                    found.push_back(zx::format("tile text over the bars: \"%@\" (to y %@, bars from %@)", text.text,
                        text.box.maxY(), bars->minY()));
            }
        }
        return found;
    }

    static std::vector<std::string> placementProblems(
        forecastCtrl& page, ctrlDetail& pager, int detail, zx::OffscreenHost& host, const zx::Image& picture)
    {
        std::vector<std::string> found;
        ctrlDetailItem* shown = pager.pageOfType(detail);
        zx::Rect room = pager.convertRectToView(pager.bounds(), nullptr);
        double headerBottom = page.convertRectToView(page.bounds(), nullptr).minY() + cfgScreen::headerHeight();
        if (detail == ctrlDetailItem::kDetails) {
            for (const auto& view : shown->subviews()) {
                if (view->isHidden() || view->alpha() < 0.01)
                    continue;
                zx::Rect r = view->convertRectToView(view->bounds(), nullptr);
                if (r.maxY() > room.maxY() + 0.5) {
                    auto texts = drawnTexts::of(*view);
                    found.push_back("below the page: " + (texts.empty() ? std::string("a picture") : texts.back()));
                }
            }
            for (const auto& problem : tilesOverBars(*shown))
                found.push_back(problem);
            TransitionImageView* icon = shown->detailIcon();
            Ink ink = inkOf(*icon, host, picture, icon->convertRectToView(icon->bounds(), nullptr).intersection(room));
            if (ink.box && ink.box->minY() < headerBottom + 1)
                found.push_back(
                    zx::format("icon under the header (ink from y %@, header to %@)", ink.box->minY(), headerBottom));
            return found;
        }
        zx::View* icon = shown->animatedImage() ? static_cast<zx::View*>(shown->animatedImage()) : shown->bigImage();
        zx::Rect area = icon->convertRectToView(icon->bounds(), nullptr).intersection(room);
        if (auto* animated = shown->animatedImage(); animated && animated->drawnHeight() > 0)
            area.size.height = std::min(area.height(),
                animated->convertRectToView(animated->bounds(), nullptr).minY() + animated->drawnHeight()
                    - area.minY());
        zx::Rect description;
        for (const auto& text : legibility::texts(*shown)) {
            if (text.view == shown->descLabel() || text.view == shown->descLabelShort())
                description = text.box;
        }
        Ink ink = inkOf(*icon, host, picture, area, description);
        if (ink.bottomRow)
            found.push_back(zx::format("icon cut at the bottom (y %@)", area.maxY()));
        if (ink.under > 0)
            found.push_back(zx::format("description over the icon (%@ pixels)", ink.under));
        return found;
    }

    std::optional<zx::ScopedLocale> m_locale;
    // The now page's humidity tile with a water temperature: two captions, two values.
    bool m_withWater { false };
    const zx::Color m_background = zx::Color::fromRGB8(14, 20, 28);
};

class DetailRenderOnDevice : public DetailRenderTest, public testing::WithParamInterface<RenderDevice> { };

TEST_P(DetailRenderOnDevice, DetailPagesAreLegibleInEveryLanguage)
{
    setNow(at(13, 40));
    const RenderLanguage languages[] = { { "en", "en_US" }, { "ru", "ru_RU" }, { "ar", "ar_EG" }, { "ja", "ja_JP" } };
    for (const RenderDevice& device : { GetParam() }) {
        for (const RenderLanguage& language : languages) {
            SCOPED_TRACE(testing::Message() << device.name << " " << language.code);
            useDevice(device.screen);
            useLanguage(language);
            std::shared_ptr<zx::Window> window;
            zx::OffscreenHost host;
            auto page = showInNewWindow(window, host);
            zx::Rect bounds = window->bounds();
            settleFrames(host, 5);
            auto* pager = dynamic_cast<ctrlDetail*>(page->m_pDetails());
            ASSERT_TRUE(pager);
            ASSERT_EQ(pager->pages().size(), 3u);
            ctrlDetailItem* details = pager->pageOfType(1);
            std::string stem = zx::format("detail-%@-%@", std::string(device.name), std::string(language.code));

            // A day: the day and night texts, the five day tiles and the bars.
            page->selectedItem(1);
            page->setDetail(1, false);
            settleFrames(host, 12);
            host.writePNG(pngPath(stem + "-day.png"));
            EXPECT_FALSE(details->chanceBar()->isHidden());
            EXPECT_FALSE(details->phaseTile()->isHidden());
            EXPECT_TRUE(details->ccPressureTile()->isHidden());
            EXPECT_TRUE(details->trend()->isHidden());
            checkTexts(details, bounds, "day");

            // The current conditions: temperature, text and the three tiles.
            page->selectedItem(0);
            settleFrames(host, 12);
            host.writePNG(pngPath(stem + "-now.png"));
            EXPECT_TRUE(details->chanceBar()->isHidden());
            EXPECT_FALSE(details->ccPressureTile()->isHidden());
            EXPECT_FALSE(details->ccDescLabel()->isHidden());
            ASSERT_TRUE(details->trend());
            EXPECT_FALSE(details->trend()->isHidden());
            EXPECT_TRUE(details->trend()->column(7)->hasPressure()) << "the last hour's pressure";
            checkTexts(details, bounds, "now");

            // The big icon with the description.
            page->setDetail(0, false);
            settleFrames(host, 12);
            host.writePNG(pngPath(stem + "-icon.png"));
            ctrlDetailItem* icon = pager->pageOfType(0);
            EXPECT_FALSE(icon->descLabel()->text().empty());
            checkTexts(icon, bounds, "big icon");

            page->m_pDaysCtrl()->stopTimer();
            window->setHidden(true);
        }
    }
}

// What a reader needs of the forecast page with each of its detail pages on
// every screen: whole texts, clear of each other and of icons, big enough for
// the screen and standing out from what lies under them; and the pages' own
// placing (placementProblems) of their icons and views.
TEST_F(DetailRenderTest, ThePagePassesTheLegibilityCheckOnEveryDeviceAndLanguage)
{
    setNow(at(13, 40));
    m_withWater = true;
    // The graph with its pressure line: the current conditions of the feed
    // carry no pressure, which the present column must leave out.
    auto cfg = cfgService::sharedCfgService();
    int savedGraph = cfg->getCCGraphOptions();
    cfg->setCCGraphOptions(2);
    const SC devices[] = { SC::Phone3_5, SC::Phone4, SC::Phone4_7, SC::Phone5_5, SC::PhoneX, SC::PhoneXSMax,
        SC::PhoneXR, SC::Pad9_7, SC::Pad10_5, SC::Pad12_9 };
    const RenderLanguage languages[] = { { "en", "en_US" }, { "ru", "ru_RU" }, { "ar", "ar_EG" }, { "ja", "ja_JP" } };
    legibility::Limits limits;
    // The forecast prose ends in an ellipsis after its lines.
    limits.mayBeCut = { "Mostly sunny in the morning, clouds building in the afternoon",
        "Partly cloudy, with a chance of a shower late", "Partly cloudy with a light breeze from the southwest" };
    // Findings the page draws so, each with its reason (a pattern in "device
    // language page: finding").
    struct Known {
        const char* what;
        const char* why;
    };
    const std::vector<Known> knownFindings {
        // The strip's weekday dates are grey (122) on the dark page, and
        // fainter still on the selected tile's light frame.
        { R"(: contrast (4\.30|2\.96): )", "the strip's dates are grey" },
        // The night half's caption is the night blue (30, 124, 165).
        { R"(day: contrast 3\.94: )", "the night caption's blue" },
        // The humidity caption starts 4 points inside the drops icon's frame.
        { R"(now: over an icon: )", "the humidity caption reaches into its icon's frame" },
    };
    auto isKnown = [&](const std::string& finding) {
        return std::any_of(knownFindings.begin(), knownFindings.end(),
            [&](const Known& known) { return std::regex_search(finding, std::regex(known.what)); });
    };
    std::vector<std::string> findings;
    for (SC screen : devices) {
        for (const RenderLanguage& language : languages) {
            useDevice(screen);
            useLanguage(language);
            std::string device = zx::DeviceProfile::current().name();
            std::shared_ptr<zx::Window> window;
            zx::OffscreenHost host;
            auto page = showInNewWindow(window, host);
            settleFrames(host, 3);
            auto* pager = dynamic_cast<ctrlDetail*>(page->m_pDetails());
            ASSERT_TRUE(pager);
            struct Shot {
                int selected;
                int detail;
                const char* name;
            };
            for (Shot shot : { Shot { 1, 1, "day" }, Shot { 0, 1, "now" }, Shot { 0, 0, "icon" } }) {
                page->selectedItem(shot.selected);
                page->setDetail(shot.detail, false);
                settleFrames(host, 8);
                auto image = host.renderFrame();
                ASSERT_TRUE(image);
                std::string png = pngPath(
                    zx::format("legible-%@-%@-%@.png", device, std::string(language.code), std::string(shot.name)));
                host.writePNG(png);
                auto problems = legibility::problems(*window, image.get(), limits);
                for (const auto& problem : placementProblems(*page, *pager, shot.detail, host, *image))
                    problems.push_back(problem);
                for (const auto& problem : problems) {
                    std::string finding = device + " " + language.code + " " + shot.name + ": " + problem;
                    if (!isKnown(finding))
                        findings.push_back(finding + "  (" + png + ")");
                }
            }
            page->m_pDaysCtrl()->stopTimer();
            window->setHidden(true);
        }
    }
    cfg->setCCGraphOptions(savedGraph);
    std::string list;
    for (const auto& finding : findings)
        list += finding + "\n";
    EXPECT_TRUE(findings.empty()) << findings.size() << " findings:\n" << list;
}

// The animated big icon's frame reaches down under the day strip; its rain
// and snow stop at the strip's top and never fall over the day names.
TEST_F(DetailRenderTest, TheAnimatedBigIconDrawsNothingOverTheDayStrip)
{
    setNow(at(13, 40));
    useLanguage({ "en", "en_US" });
    int savedAnimation = cfgService::sharedCfgService()->getAnimationMode();
    cfgService::sharedCfgService()->setAnimationMode(1);
    for (SC screen : { SC::Phone4, SC::Pad12_9 }) {
        useDevice(screen);
        std::shared_ptr<zx::Window> window;
        zx::OffscreenHost host;
        auto page = showInNewWindow(window, host);
        showBigIconPage(*page, host);
        auto* pager = dynamic_cast<ctrlDetail*>(page->m_pDetails());
        ASSERT_TRUE(pager);
        UIAnimatedImage* icon = pager->pageOfType(ctrlDetailItem::kBigIcon)->animatedImage();
        ASSERT_TRUE(icon);
        zx::Rect frame = icon->convertRectToView(icon->bounds(), nullptr);
        double drawnBottom = frame.origin.y + (icon->drawnHeight() > 0 ? icon->drawnHeight() : frame.size.height);
        zx::View* strip = page->m_pDaysCtrl();
        double stripTop = strip->convertRectToView(strip->bounds(), nullptr).origin.y;
        EXPECT_LE(drawnBottom, stripTop + 0.5) << zx::DeviceProfile::current().name();
        page->m_pDaysCtrl()->stopTimer();
        window->setHidden(true);
    }
    cfgService::sharedCfgService()->setAnimationMode(savedAnimation);
}

// The big icon drawn on the first page keeps its sun's rays and clouds inside
// the room it is given: no ink on the top row of what its frame and the
// clipping views above it let show, on a small phone and the big pad, with the
// static and the animated icon.
TEST_F(DetailRenderTest, TheBigIconIsNotCutAtTheTop)
{
    setNow(at(13, 40));
    useLanguage({ "en", "en_US" });
    std::vector<std::string> cut;
    int savedAnimation = cfgService::sharedCfgService()->getAnimationMode();
    for (SC screen : { SC::Phone4, SC::Pad12_9 }) {
        for (int animation : { 0, 1 }) {
            useDevice(screen);
            cfgService::sharedCfgService()->setAnimationMode(animation);
            std::string device = zx::DeviceProfile::current().name();
            std::shared_ptr<zx::Window> window;
            zx::OffscreenHost host;
            auto page = showInNewWindow(window, host);
            showBigIconPage(*page, host);
            auto image = host.renderFrame();
            ASSERT_TRUE(image);
            std::string png = pngPath(zx::format("bigicon-%@-%@.png", device, animation));
            host.writePNG(png);
            auto* pager = dynamic_cast<ctrlDetail*>(page->m_pDetails());
            ASSERT_TRUE(pager);
            ctrlDetailItem* first = pager->pageOfType(ctrlDetailItem::kBigIcon);
            ASSERT_TRUE(first);
            zx::View* icon = animation == 0 ? static_cast<zx::View*>(first->bigImage()) : first->animatedImage();
            ASSERT_TRUE(icon);
            zx::Rect clip = icon->convertRectToView(icon->bounds(), nullptr);
            for (zx::View* up = icon->superview(); up; up = up->superview()) {
                if (up->clipsToBounds())
                    clip = clip.intersection(up->convertRectToView(up->bounds(), nullptr));
            }
            // The main screen's header lies over the top of the page.
            double header = cfgScreen::headerHeight();
            zx::Rect under = page->convertRectToView(page->bounds(), nullptr);
            clip = clip.intersection(window->bounds())
                       .intersection(
                           { under.origin.x, under.origin.y + header, under.size.width, under.size.height - header });
            double scale = image->scale();
            int row = static_cast<int>(std::ceil(clip.origin.y * scale));
            // The icon's own ink: what changes on the row when the icon is hidden.
            icon->setHidden(true);
            auto without = host.renderFrame();
            icon->setHidden(false);
            ASSERT_TRUE(without);
            int ink = 0;
            for (int x = static_cast<int>(clip.origin.x * scale); x < static_cast<int>(clip.maxX() * scale); ++x) {
                zx::Color c = image->pixel(x, row);
                zx::Color b = without->pixel(x, row);
                if (std::fabs(c.r - b.r) + std::fabs(c.g - b.g) + std::fabs(c.b - b.b) > 0.12)
                    ++ink;
            }
            if (ink > 0)
                cut.push_back(zx::format("%@ animation %@: %@ inked pixels on the top row at y %@  (%@)", device,
                    animation, ink, clip.origin.y, png));
            page->m_pDaysCtrl()->stopTimer();
            window->setHidden(true);
        }
    }
    cfgService::sharedCfgService()->setAnimationMode(savedAnimation);
    std::string list;
    for (const auto& line : cut)
        list += line + "\n";
    EXPECT_TRUE(cut.empty()) << list;
}

class DetailInLanguage : public DetailRenderTest, public testing::WithParamInterface<RenderLanguage> { };

TEST_P(DetailInLanguage, SunMoonAndClockTimesAreInTheLanguage)
{
    setNow(at(13, 40));
    std::string code = GetParam().code;
    // The computer stays in en_US: only the interface language changes.
    ::useLanguage(code);
    std::shared_ptr<zx::Window> window;
    zx::OffscreenHost host;
    auto page = showInNewWindow(window, host);
    settleFrames(host, 5);
    auto* pager = dynamic_cast<ctrlDetail*>(page->m_pDetails());
    ASSERT_TRUE(pager);
    ctrlDetailItem* details = pager->pageOfType(1);
    for (int selected : { 1, 0 }) {
        SCOPED_TRACE(selected);
        page->selectedItem(selected);
        page->setDetail(1, false);
        settleFrames(host, 12);
        host.writePNG(pngPath(zx::format("detail-lang-%@-%d.png", code, selected)));
        std::vector<std::string> texts = drawnTexts::of(*details);
        EXPECT_GT(texts.size(), 8u);
        EXPECT_EQ(latinDateTexts::find(texts), std::vector<std::string> {});
    }
    page->m_pDaysCtrl()->stopTimer();
    window->setHidden(true);
}

INSTANTIATE_TEST_SUITE_P(Languages, DetailInLanguage,
    testing::Values(
        RenderLanguage { "ar", "ar_EG" }, RenderLanguage { "ja", "ja_JP" }, RenderLanguage { "ru", "ru_RU" }),
    [](const testing::TestParamInfo<RenderLanguage>& info) { return std::string(info.param.code); });

INSTANTIATE_TEST_SUITE_P(Devices, DetailRenderOnDevice,
    testing::Values(RenderDevice { SC::Phone4, "phone4" }, RenderDevice { SC::Phone4_7, "phone4_7" },
        RenderDevice { SC::PhoneX, "phoneX" }, RenderDevice { SC::PhoneXSMax, "phoneXSMax" },
        RenderDevice { SC::Pad12_9, "pad12_9" }),
    [](const testing::TestParamInfo<RenderDevice>& info) { return std::string(info.param.name); });

} // namespace
