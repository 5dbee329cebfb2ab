// The quake panel of the map page as a user sees it: chosen on phones of three
// sizes and a large tablet, in English, Russian, Arabic and Japanese, it rests
// on the screen above the frame strip with every text in its own rectangle;
// let go, it leaves the screen. The PNGs land in <build>/map-render/.

#include "map/AllEarthquakeLocationAnnotationView.h"
#include "map/EarthquakeLocationAnnotation.h"
#include "map/MapPageTestSupport.h"
#include "map/MoreInfoView.h"
#include "map/eqRadarFrame.h"

#include "map/layers/cRidge.h"

#include "controls/DrawnTextsTestSupport.h"
#include "i18n/LanguageLocale.h"
#include "i18n/LatinDateTexts.h"

#include "platform/base/Format.h"
#include "platform/base/Locale.h"
#include "platform/gfx/TextLayout.h"
#include "platform/hosts/OffscreenHost.h"
#include "platform/map/MapView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "sample-service/SampleService.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>

using SC = zx::DeviceProfile::ScreenClass;

namespace quake_panel_test {

class QuakePanelRenderTest : public maptest::MapRenderFixture { };

using maptest::withinRect;

// Dark pixels (text) inside a rectangle of the window, in points.
int darkInkIn(const zx::Image& image, const zx::Rect& r)
{
    double scale = image.scale();
    int ink = 0;
    for (int y = int(r.minY() * scale); y < int(r.maxY() * scale); ++y) {
        for (int x = int(r.minX() * scale); x < int(r.maxX() * scale); ++x) {
            if (x < 0 || y < 0 || x >= image.pixelWidth() || y >= image.pixelHeight())
                continue;
            zx::Color c = image.pixel(x, y);
            ink += c.r + c.g + c.b < 1.2;
        }
    }
    return ink;
}

// Every line of a label's text fits the label's width.
void expectLinesFit(const zx::Label& label)
{
    std::istringstream lines(label.text());
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count) {
        zx::Size size = zx::TextLayout::measure(line, label.font());
        EXPECT_LE(size.width, label.frame().width() + 0.5) << "\"" << line << "\"";
    }
    EXPECT_LE(count, std::max(1, label.numberOfLines())) << label.text();
}

} // namespace quake_panel_test

using namespace quake_panel_test;

TEST_F(QuakePanelRenderTest, AChosenQuakesPanelIsLegibleOnEveryDeviceAndLanguage)
{
    const SC devices[] = { SC::Phone4, SC::Phone4_7, SC::PhoneX, SC::Pad12_9 };
    const char* deviceNames[] = { "phone-4", "phone-4.7", "phone-x", "pad-12.9" };
    const std::pair<const char*, const char*> languages[]
        = { { "en", "en_US" }, { "ru", "ru_RU" }, { "ar", "ar_EG" }, { "ja", "ja_JP" } };
    cfg->setAlertAppFeatures(mapLayerBit(MapLayer::kQuakes));
    cfg->setMagnitudeMap(5.5);
    cfg->setRadarMap(0);
    auto location = addLocation("10001", "New York");
    for (int d = 0; d < 4; ++d) {
        SCOPED_TRACE(deviceNames[d]);
        ::useDevice(devices[d]);
        auto [window, page] = reloadingPage(*location, { { 40.7, -74.0 }, { 7, 7 } });
        ASSERT_TRUE(settle(page));
        std::shared_ptr<zx::MapAnnotation> chosen;
        for (const auto& annotation : page->m_mapView()->annotations()) {
            if (dynamic_cast<EarthquakeLocationAnnotation*>(annotation.get())) {
                chosen = annotation;
                break;
            }
        }
        ASSERT_TRUE(chosen) << "the sample quakes are on the map";
        auto* panel = page->moreInfoView();
        ASSERT_NE(panel, nullptr);
        for (const auto& [code, locale] : languages) {
            SCOPED_TRACE(code);
            ::useLanguage(code, locale);
            m_locale.emplace(locale);
            page->m_mapView()->selectAnnotation(chosen, false);
            zx::OffscreenHost host;
            zx::ImagePtr frame = host.renderAfter(0.5);
            ASSERT_TRUE(frame);
            EXPECT_TRUE(host.writePNG(png(zx::format("quake-panel-%@-%@.png", deviceNames[d], code))));

            auto* circle = dynamic_cast<AllEarthquakeLocationAnnotationView*>(
                page->m_mapView()->viewForAnnotation(chosen.get()).get());
            ASSERT_NE(circle, nullptr);
            EXPECT_TRUE(circle->isShownSelected());
            // The panel rests on the screen, centred, above the frame strip.
            EXPECT_FALSE(panel->isHidden());
            zx::Rect shown = panel->convertRectToView(panel->bounds(), window.get());
            EXPECT_TRUE(withinRect(window->bounds(), shown))
                << shown.minY() << " " << shown.maxY() << " bar " << page->m_pFrame()->frame().minY() << " "
                << page->m_pFrame()->isHidden() << " " << page->m_pFrame()->alpha() << " options "
                << page->optionsButtonImage()->frame().minY() << " window " << window->bounds().height();
            EXPECT_NEAR(shown.midX(), window->bounds().midX() + (d == 3 ? cfgService::scaleX(10) : 0), 1);
            zx::Rect bar = page->m_pFrame()->frame();
            if (!page->m_pFrame()->isHidden() && page->m_pFrame()->alpha() == 1) {
                EXPECT_LE(shown.maxY(), bar.minY());
            }
            // Each text lies in the panel, is drawn and fits its rectangle.
            auto* quake = dynamic_cast<EarthquakeLocationAnnotation*>(chosen.get());
            EXPECT_EQ(panel->m_M()->text(), zx::format("%0.1f", quake->m_dM())) << "a decimal point in every language";
            // The quake's time and date are in the chosen language, not in English.
            if (std::string(code) != "en") {
                EXPECT_EQ(latinDateTexts::find(drawnTexts::of(*panel)), std::vector<std::string>());
            }
            for (auto* label : { panel->m_M(), panel->m_dst(), panel->m_depth(), panel->m_desc(), panel->m_time() }) {
                SCOPED_TRACE(label->text());
                EXPECT_FALSE(label->text().empty());
                EXPECT_TRUE(withinRect(panel->bounds(), label->frame()));
                EXPECT_GT(darkInkIn(*frame, label->convertRectToView(label->bounds(), window.get())), 8);
                if (label != panel->m_desc())
                    expectLinesFit(*label);
            }
            EXPECT_FALSE(panel->m_M()->frame().intersects(panel->m_desc()->frame()));
            EXPECT_FALSE(panel->m_time()->frame().intersects(panel->m_desc()->frame()));

            // Let go, the panel leaves the screen.
            page->m_mapView()->deselectAnnotation(chosen, false);
            host.renderAfter(0.5);
            EXPECT_GE(panel->frame().minY(), window->bounds().maxY());
            EXPECT_FALSE(circle->isShownSelected());
            EXPECT_EQ(page->optionsButtonImage()->alpha(), 1);
        }
        page->stop();
        page->removeFromSuperview();
        window->setHidden(true);
        cRidge::cancelDownloadsExceptZoom(-1);
        zx::RunLoop::main().runUntilIdle();
    }
}
