// The map page as a user sees it, on phones and a tablet in four languages:
// the sample service's radar and forecast points under the buttons and the
// frame strip, and the options bar the page curl uncovers. The PNGs land in
// <build>/map-render/.

#include "map/AllEarthquakeLocationAnnotationView.h"
#include "map/EarthquakeLocationAnnotation.h"
#include "map/MapPageTestSupport.h"

#include "map/UISegmentedControlAllChanges.h"
#include "map/eqRadarCtrlOptionsView.h"
#include "map/eqRadarCtrlWithOptions.h"
#include "map/eqRadarFrame.h"

#include "map/layers/cRidge.h"

#include "controls/DrawnTextsTestSupport.h"
#include "controls/LegibilityTestSupport.h"
#include "feeds/weatherService.h"
#include "i18n/LatinDateTexts.h"

#include "platform/base/Format.h"
#include "platform/base/TimeZone.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Paths.h"
#include "platform/gfx/TextLayout.h"
#include "platform/hosts/OffscreenHost.h"
#include "platform/layers/AnimationScheduler.h"
#include "platform/map/MapView.h"
#include "platform/net/DownloadCache.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Stepper.h"
#include "platform/ui/TouchInjector.h"
#include "platform/ui/Window.h"
#include "sample-service/SampleService.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <typeinfo>

using SC = zx::DeviceProfile::ScreenClass;

namespace {

// Each test sets the options in cfg, puts a page into a window of its own, renders it offscreen
// and checks both the view tree and the picture. Device and language are chosen before a page is
// built, the region before the data is reloaded. A test that builds several pages hides each
// window before opening the next, so that one pass does not draw over another.
class MapRenderTest : public maptest::MapRenderFixture { };

using maptest::withinRect;

} // namespace

// Three devices in four languages make twelve passes, each with two pictures: the map first, then
// the options bar under it. Every pass builds its own window and page, so no layout is carried
// from one language to the next.
TEST_F(MapRenderTest, ThePageIsLegibleOnEveryDeviceAndLanguage)
{
    // Matched by index with deviceNames below. The loop's bound of 3 is written out, so a device
    // added here needs its name there and a higher bound.
    const SC devices[] = { SC::Phone4_7, SC::PhoneX, SC::Pad9_7 };
    const char* deviceNames[] = { "phone-4.7", "phone-x", "pad-9.7" };
    const std::pair<const char*, const char*> languages[]
        = { { "en", "en_US" }, { "ru", "ru_RU" }, { "ar", "ar_EG" }, { "ja", "ja_JP" } };
    // The weather bit is needed as well as the radar bit: the check on annotations further down
    // waits for forecast points, not radar tiles.
    cfg->setAlertAppFeatures(mapLayerBit(MapLayer::kRadar) | mapLayerBit(MapLayer::kWeather));
    cfg->setWXMapTimeMode(3);
    cfg->setRadarMap(0);
    auto location = addLocation("10001", "New York");
    for (int d = 0; d < 3; ++d) {
        for (const auto& [code, locale] : languages) {
            SCOPED_TRACE(zx::format("%@ %@", deviceNames[d], code));
            ::useDevice(devices[d]);
            ::useLanguage(code, locale);
            // The window copies its size from the main screen at this moment, so the device has to
            // be chosen before it is made.
            auto window = zx::Window::create(zx::Screen::mainScreen().bounds());
            window->makeKeyAndVisible();
            auto wrapper = eqRadarCtrlWithOptions::create(window->bounds(), location->m_pGUID(), std::nullopt, cfg);
            eqRadarCtrl* page = wrapper->getInternalCtrl();
            pages.push_back(wrapper->internalCtrl());
            window->addSubview(wrapper);
            // Centre and span: latitudes 29 to 51 and longitudes -106 to -84, a wide view that
            // does not include New York itself.
            page->m_mapView()->setRegion({ { 40.0, -95.0 }, { 22, 22 } });
            // The request is read back from the map, not written out again, so it matches the
            // region the map really took. It has to follow setRegion and come before the reload.
            page->setM_regionRequest(page->m_mapView()->region());
            page->setM_zoomLevelRequest(page->Mapzoomlevel());
            page->setFirstStartZoom(false);
            wrapper->reloadDataBack();
            // An ASSERT leaves the test at once, and the remaining devices and languages with it.
            // Nothing after this point would mean much on a page that did not settle.
            ASSERT_TRUE(settle(wrapper->internalCtrl()));
            zx::OffscreenHost host;
            // Both halves of the condition count: with no files left but a load timer still set,
            // the page is not done. This is an EXPECT, so a wait that fails still leaves its
            // pictures to look at.
            EXPECT_TRUE(renderUntil(
                "the tiles in and checked", [&] { return page->filesToLoad() == 0 && !page->loadTimer(); }, *page,
                host));
            host.renderFrame();
            EXPECT_TRUE(host.writePNG(png(zx::format("map-%@-%@.png", deviceNames[d], code))));

            // The buttons and the strip lie on the screen, clear of each other.
            zx::Rect screen = window->bounds();
            // The frames are compared with the window's bounds without conversion, which holds as
            // long as the views' parent starts at the window's origin.
            EXPECT_TRUE(withinRect(screen, page->m_pFrame()->frame()));
            EXPECT_TRUE(withinRect(screen, page->locationButton()->frame()));
            EXPECT_TRUE(withinRect(screen, page->optionsButton()->frame()));
            EXPECT_FALSE(page->optionsButton()->frame().intersects(page->m_pFrame()->frame()));
            EXPECT_FALSE(page->m_mapView()->annotations().empty()) << "forecast points arrived";

            // The style choices fit their segments in every language.
            auto* style = wrapper->optionsView()->mapStyle();
            // The titles are measured in the font named here, which is not asked of the control.
            // If the control's font changes, this one has to follow, or the check measures a text
            // nobody sees.
            for (size_t s = 0; s < style->numberOfSegments(); ++s) {
                zx::Size text
                    = zx::TextLayout::measure(style->titleForSegmentAtIndex(s), zx::Font("HelveticaNeue-Light", 13));
                EXPECT_LE(text.width, style->rectForSegmentAtIndex(s).width()) << style->titleForSegmentAtIndex(s);
            }
            // A transparent page bares the options bar beneath it without playing the curl, so the
            // second picture needs no wait for an animation.
            page->setAlpha(0);
            host.renderFrame();
            EXPECT_TRUE(host.writePNG(png(zx::format("map-options-%@-%@.png", deviceNames[d], code))));

            // The page is stopped before it leaves the window, then downloads are cancelled and
            // the main loop drained, so that work left in the queue runs here and not in the
            // middle of the next pass.
            wrapper->stop();
            wrapper->removeFromSuperview();
            window->setHidden(true);
            cRidge::cancelDownloadsExceptZoom(-1);
            zx::RunLoop::main().runUntilIdle();
        }
    }
}

// The frame strip's time is the radar frame's, on the location's clock and in
// the chosen language: no English AM/PM or month in any of its texts.
TEST_F(MapRenderTest, TheFrameStripsTimeIsInTheChosenLanguage)
{
    // English is left out on purpose: the check looks for English date texts, which an English
    // strip would rightly show.
    const std::pair<const char*, const char*> languages[] = { { "ar", "ar_EG" }, { "ja", "ja_JP" }, { "ru", "ru_RU" } };
    cfg->setAlertAppFeatures(mapLayerBit(MapLayer::kRadar));
    cfg->setRadarMap(0);
    auto location = addLocation("10001", "New York");
    ::useDevice(SC::Phone4_7);
    for (const auto& [code, locale] : languages) {
        SCOPED_TRACE(code);
        ::useLanguage(code, locale);
        auto window = zx::Window::create(zx::Screen::mainScreen().bounds());
        window->makeKeyAndVisible();
        auto wrapper = eqRadarCtrlWithOptions::create(window->bounds(), location->m_pGUID(), std::nullopt, cfg);
        eqRadarCtrl* page = wrapper->getInternalCtrl();
        pages.push_back(wrapper->internalCtrl());
        window->addSubview(wrapper);
        page->m_mapView()->setRegion({ { 40.7, -74.0 }, { 8, 8 } });
        page->setM_regionRequest(page->m_mapView()->region());
        page->setM_zoomLevelRequest(page->Mapzoomlevel());
        page->setFirstStartZoom(false);
        wrapper->reloadDataBack();
        ASSERT_TRUE(settle(wrapper->internalCtrl()));
        zx::OffscreenHost host;
        ::testing::AssertionResult shown = renderUntil(
            "a radar frame's time in the strip", [&] { return page->lastStatus().has_value(); }, *page, host);
        // The picture is written before the wait's result is asserted, so a strip that never got
        // its time can still be looked at.
        EXPECT_TRUE(host.writePNG(png(zx::format("map-frame-strip-%@.png", code))));
        // This has to be an ASSERT: the next line dereferences lastStatus, which is empty when the
        // wait failed.
        ASSERT_TRUE(shown);
        EXPECT_NE(page->lastStatus()->find('/'), std::string::npos) << *page->lastStatus();
        std::vector<std::string> texts = drawnTexts::of(*page->m_pFrame());
        // Without this check a strip that draws no text at all would pass the next one, as an
        // empty list holds no English either.
        EXPECT_FALSE(texts.empty());
        EXPECT_EQ(latinDateTexts::find(texts), std::vector<std::string>());

        wrapper->stop();
        wrapper->removeFromSuperview();
        window->setHidden(true);
        cRidge::cancelDownloadsExceptZoom(-1);
        zx::RunLoop::main().runUntilIdle();
    }
}

// The frame's time stands whole in the strip, from the smallest phone to the
// largest pad, whatever the language makes of the date.
TEST_F(MapRenderTest, TheFrameTimeIsWholeOnTheSmallPhoneAndTheLargePad)
{
    const std::pair<SC, const char*> devices[] = { { SC::Phone4, "phone-4" }, { SC::Pad12_9, "pad-12.9" } };
    const std::pair<const char*, const char*> languages[]
        = { { "en", "en_US" }, { "ru", "ru_RU" }, { "ar", "ar_EG" }, { "ja", "ja_JP" } };
    cfg->setAlertAppFeatures(mapLayerBit(MapLayer::kRadar));
    cfg->setRadarMap(0);
    auto location = addLocation("10001", "New York");
    // Problems are gathered over all passes and compared with an empty list at the end, so one run
    // shows every device and language at fault. Each entry starts with its picture's name, which
    // tells the pass it came from.
    std::vector<std::string> findings;
    for (const auto& [device, deviceName] : devices) {
        ::useDevice(device);
        for (const auto& [code, locale] : languages) {
            ::useLanguage(code, locale);
            auto window = zx::Window::create(zx::Screen::mainScreen().bounds());
            window->makeKeyAndVisible();
            auto wrapper = eqRadarCtrlWithOptions::create(window->bounds(), location->m_pGUID(), std::nullopt, cfg);
            eqRadarCtrl* page = wrapper->getInternalCtrl();
            pages.push_back(wrapper->internalCtrl());
            window->addSubview(wrapper);
            page->m_mapView()->setRegion({ { 40.7, -74.0 }, { 8, 8 } });
            page->setM_regionRequest(page->m_mapView()->region());
            page->setM_zoomLevelRequest(page->Mapzoomlevel());
            page->setFirstStartZoom(false);
            wrapper->reloadDataBack();
            ASSERT_TRUE(settle(wrapper->internalCtrl()));
            zx::OffscreenHost host;
            EXPECT_TRUE(renderUntil(
                std::string(deviceName) + " " + code + ": a radar frame's time in the strip",
                [&] { return page->lastStatus().has_value(); }, *page, host));
            // The frame on show, then the widest time of the day (12:58 in the afternoon).
            for (bool widest : { false, true }) {
                // The first turn keeps the time the page set itself; the second replaces it. 12 *
                // 3600 + 58 * 60 is 46680 seconds, which reads as 12:58 in GMT. The fixed zone
                // keeps the text the same on machines set to other zones.
                if (widest)
                    page->m_pFrame()->setStatus(
                        eqRadarCtrl::frameTimeText(12 * 3600 + 58 * 60, 12 * 3600, zx::TimeZone::gmt()));
                auto picture = host.renderFrame();
                std::string name = zx::format("map-frame-time-%@-%@%@.png", deviceName, code, widest ? "-widest" : "");
                EXPECT_TRUE(host.writePNG(png(name)));
                auto* status = page->m_pFrame()->statusLabel();
                // A hidden or empty time could give no legibility problem and so pass unnoticed;
                // its presence is checked apart from its looks.
                EXPECT_FALSE(status->isHidden() || status->text().empty()) << name;
                // The time stands above the bar, outside its bounds: the window is
                // the root, and the findings are those naming the strip's texts.
                auto stripTexts = legibility::texts(*page->m_pFrame());
                for (const auto& problem : legibility::problems(*window, picture.get())) {
                    // The quotes are part of the search, so a text matches only as a whole: a
                    // strip text 12 looks for "12" in quotes and is not found in a problem about
                    // "12:58".
                    bool strip = std::any_of(stripTexts.begin(), stripTexts.end(),
                        [&](const auto& t) { return problem.find("\"" + t.text + "\"") != std::string::npos; });
                    if (strip)
                        findings.push_back(name + ": " + problem);
                }
            }

            wrapper->stop();
            wrapper->removeFromSuperview();
            window->setHidden(true);
            cRidge::cancelDownloadsExceptZoom(-1);
            zx::RunLoop::main().runUntilIdle();
        }
    }
    EXPECT_EQ(findings, std::vector<std::string>());
}

// On a busy machine the radar's tiles can come before the location's
// forecast, which tells the location's clock: the frame on show gets its time
// when the forecast comes, though the animation stands still and no other
// frame follows.
TEST_F(MapRenderTest, AFrameShownBeforeTheLocationsForecastGetsItsTimeWhenTheForecastComes)
{
    cfg->setAlertAppFeatures(mapLayerBit(MapLayer::kRadar));
    cfg->setRadarMap(0);
    // A place no other test of the program stores a forecast of.
    auto location = addLocation("60601", "Chicago");
    // Set before the page is built, so that its first forecast request already goes unanswered
    // while the radar's tiles can still arrive.
    m_service.fail("forecast.svc1.localhost", zx::SampleFailure::NoAnswer);
    auto [window, page] = reloadingPage(*location, { { 41.9, -87.6 }, { 8, 8 } });
    zx::OffscreenHost host;
    // The step count has to be above zero because the other two conditions can also hold before
    // any frame is known, when nothing has been asked for yet.
    ASSERT_TRUE(renderUntil(
        "a radar frame on show, its tiles checked",
        [&] { return page->m_pFrame()->m_iTotalSteps() > 0 && page->filesToLoad() == 0 && !page->loadTimer(); }, *page,
        host));
    // The message dereferences lastStatus, which is sound here: it is evaluated only when the
    // check fails, and then there is a value.
    EXPECT_FALSE(page->lastStatus()) << "no time before the location's clock is known: " << *page->lastStatus();

    // The held request ends unanswered; the forecast comes from the next service.
    m_service.fail("forecast.svc1.localhost", zx::SampleFailure::None);
    // The page is not reloaded or touched in between; the wait only renders until the time
    // appears.
    EXPECT_TRUE(renderUntil(
        "the frame's time in the strip", [&] { return page->lastStatus().has_value(); }, *page, host));
    EXPECT_TRUE(page->locationZone());
    page->stop();
    page->removeFromSuperview();
    window->setHidden(true);
}

// The region is set and the label updated by a direct call, so the text is checked at once, with
// no tiles to wait for. The order matters afterwards: text, tag and picture come first, since the
// strip soon pops out and stops being available.
TEST_F(MapRenderTest, TheStripSaysWhenRadarDoesNotCoverTheAreaInEveryLanguage)
{
    const std::pair<const char*, const char*> languages[]
        = { { "en", "en_US" }, { "ru", "ru_RU" }, { "ar", "ar_EG" }, { "ja", "ja_JP" } };
    cfg->setAlertAppFeatures(mapLayerBit(MapLayer::kRadar));
    for (const auto& [code, locale] : languages) {
        SCOPED_TRACE(code);
        ::useLanguage(code, locale);
        auto window = zx::Window::create(zx::Screen::mainScreen().bounds());
        window->makeKeyAndVisible();
        auto page = makePage(std::string("10001"), window->bounds());
        window->addSubview(page);
        // The middle of the Atlantic: no radar there.
        page->m_mapView()->setRegion({ { 35, -40 }, { 20, 20 } });
        page->updateRadarFeatureLabel();
        // A missing status becomes an empty text, which then fails the comparison below instead of
        // ending the program.
        std::string text = page->m_pFrame()->status().value_or("");
        EXPECT_EQ(text, CTessalyLanguage::sharedLanguage()->translateFrom("Radar is not available for this area"));
        EXPECT_EQ(page->m_pFrame()->tag(), eqRadarFrame::kNotAvailableTag);
        zx::OffscreenHost host;
        // Drawn before the wait for the pop-out below, so the legibility check sees the message
        // while it still stands.
        auto picture = host.renderFrame();
        EXPECT_TRUE(host.writePNG(png(zx::format("map-no-radar-%@.png", code))));
        // Until the strip pops out it says why it stands empty.
        auto* status = page->m_pFrame()->statusLabel();
        // Not being hidden is not enough: a label taken out of its window would also say it is not
        // hidden, yet nobody could see it.
        EXPECT_FALSE(status->isHidden() || status->window() == nullptr);
        // It stands above the strip: the window is the root, the findings those naming it.
        std::vector<std::string> findings;
        for (const auto& problem : legibility::problems(*window, picture.get())) {
            // The message may be named in two ways: the plain text in quotes, or the attributed
            // text, looked for without quotes and only if there is one.
            if (problem.find("\"" + status->text() + "\"") != std::string::npos
                || (status->attributedText() && problem.find(status->attributedText()->text()) != std::string::npos))
                findings.push_back(problem);
        }
        EXPECT_EQ(findings, std::vector<std::string>());
        // The strip pops out a second later.
        EXPECT_TRUE(
            zx::testing::runMainLoopUntil("the strip popped out", [&] { return !page->m_pFrame()->isAvailable(); },
                { .between = [] { zx::AnimationScheduler::shared().tick(); }, .step = 0.05 }));
        window->setHidden(true);
    }
}

// Each quake is checked twice: its view's size and centre against its magnitude and coordinate,
// then the pixels where the ring should be. The second check catches a view of the right size that
// draws something else.
TEST_F(MapRenderTest, QuakesShowAsCirclesSizedByMagnitude)
{
    cfg->setAlertAppFeatures(mapLayerBit(MapLayer::kQuakes));
    cfg->setMagnitudeMap(5.5);
    cfg->setRadarMap(0);
    auto location = addLocation("10001", "New York");
    auto [window, page] = reloadingPage(*location, { { 40.7, -74.0 }, { 7, 7 } });
    ASSERT_TRUE(settle(page));
    zx::OffscreenHost host;
    zx::ImagePtr frame = host.renderAfter(0.5);
    ASSERT_TRUE(frame);
    EXPECT_TRUE(host.writePNG(png("map-quakes.png")));

    // Each quake in view has its circle: the ring is drawn on every side of
    // the quake's point, where a pin would leave the map bare below it.
    auto reddish = [&](zx::Point p) {
        double scale = frame->scale();
        // Seven pixel rows are searched around the point, three on either side, so a thin ring is
        // still found when rounding shifts it. At a scale of 2 that is 1.5 points up or down.
        for (int dy = -3; dy <= 3; ++dy) {
            int x = int(p.x * scale), y = int(p.y * scale) + dy;
            if (x < 0 || y < 0 || x >= frame->pixelWidth() || y >= frame->pixelHeight())
                continue;
            zx::Color c = frame->pixel(x, y);
            // Red has to be strong and both others weak, so white, grey and pale map colours do
            // not pass: white has enough red but too much green.
            if (c.r > 0.7 && c.g < 0.5 && c.b < 0.45)
                return true;
        }
        return false;
    };
    int circles = 0;
    for (const auto& annotation : page->m_mapView()->annotations()) {
        auto* quake = dynamic_cast<EarthquakeLocationAnnotation*>(annotation.get());
        if (!quake)
            continue;
        auto view = page->m_mapView()->viewForAnnotation(annotation.get());
        ASSERT_TRUE(view);
        auto* circle = dynamic_cast<AllEarthquakeLocationAnnotationView*>(view.get());
        ASSERT_NE(circle, nullptr) << "quake M" << quake->m_dM() << " has a " << typeid(*view).name();
        double side = AllEarthquakeLocationAnnotationView::sideForMagnitude(quake->m_dM());
        zx::Rect rect = view->convertRectToView(view->bounds(), window.get());
        EXPECT_NEAR(rect.width(), side, 0.5);
        zx::Point centre = page->m_mapView()->convertCoordinateToPoint(quake->coordinate(), window.get());
        EXPECT_NEAR(rect.midX(), centre.x, 1);
        EXPECT_NEAR(rect.midY(), centre.y, 1);
        // Only circles wholly on the window, with 4 points to spare, have their pixels read. With
        // a side of 40 the inset is 24, so on a window 375 wide the centre must lie between 24 and
        // 351. Size and place were checked above even for those skipped here.
        if (!window->bounds().insetBy(side / 2 + 4, side / 2 + 4).contains(centre))
            continue;
        ++circles;
        // Just inside the view's edge: a side of 50 gives 23 points from the centre, where the
        // edge is at 25.
        double ring = side * 0.46;
        EXPECT_TRUE(reddish({ centre.x, centre.y + ring })) << "ring below M" << quake->m_dM();
        EXPECT_TRUE(reddish({ centre.x, centre.y - ring })) << "ring above M" << quake->m_dM();
    }
    // Guards against a pass with nothing looked at: with no quake in view the loop above would
    // check no ring.
    EXPECT_GT(circles, 0) << "quakes of M 5.5 and more in view";
    page->stop();
    page->removeFromSuperview();
    window->setHidden(true);
}

// The frame strip's chevron opens its second row: the Past/Auto/Future choice
// and the speed stand whole and legible inside the strip, on the smallest
// phone and the largest pad and in every language.
TEST_F(MapRenderTest, TheStripsChevronOpensItsTimeChoiceAndSpeedWholeAndLegible)
{
    const std::pair<SC, const char*> devices[] = { { SC::Phone4, "phone-4" }, { SC::Pad12_9, "pad-12.9" } };
    const std::pair<const char*, const char*> languages[]
        = { { "en", "en_US" }, { "ru", "ru_RU" }, { "ar", "ar_EG" }, { "ja", "ja_JP" } };
    cfg->setAlertAppFeatures(mapLayerBit(MapLayer::kRadar));
    cfg->setRadarMap(0);
    auto location = addLocation("10001", "New York");
    std::vector<std::string> findings;
    for (const auto& [device, deviceName] : devices) {
        ::useDevice(device);
        for (const auto& [code, locale] : languages) {
            std::string name = zx::format("map-frame-options-%@-%@.png", deviceName, code);
            ::useLanguage(code, locale);
            // Closed anew in each pass, because the tap of the pass before leaves the setting at
            // 1. The wait after the tap would then be satisfied before the row had opened.
            cfg->setMapFrameOptions(0);
            auto window = zx::Window::create(zx::Screen::mainScreen().bounds());
            window->makeKeyAndVisible();
            auto page = makePage(location->m_pGUID(), window->bounds());
            window->addSubview(page);
            page->m_mapView()->setRegion({ { 40.7, -74.0 }, { 8, 8 } });
            eqRadarFrame* bar = page->m_pFrame();
            // A radar frame on show and the animation standing still: no
            // frame text comes after the tap.
            bar->setClass(std::string(cRidge::kRadarClass));
            bar->advance(3, 10, 6);
            bar->setStatus(eqRadarCtrl::frameTimeText(12 * 3600 + 58 * 60, 12 * 3600, zx::TimeZone::gmt()));
            zx::OffscreenHost host;
            // One frame is drawn before the tap, which aims at the button's centre as it lies in
            // the window.
            host.renderFrame();
            auto* more = bar->moreButton();
            zx::TouchInjector().tap(more->convertRectToView(more->bounds(), window.get()).center());
            EXPECT_TRUE(finishAnimations(name + ": the row open", [&] { return cfg->getMapFrameOptions() == 1; }));
            auto picture = host.renderFrame();
            EXPECT_TRUE(host.writePNG(png(name)));
            EXPECT_EQ(cfg->getMapFrameOptions(), 1) << name;

            // Each control of the row is shown, inside the strip below the track and clear of the others.
            zx::Rect strip = bar->convertRectToView(bar->bounds(), window.get());
            zx::Rect track = bar->convertRectToView(bar->getPathRect(), window.get());
            std::vector<std::pair<const char*, zx::View*>> controls { { "time choice", bar->timeSegment() },
                { "speed", bar->stepper() } };
            // Each pair is compared once, as j starts after i. A control added to the list gets
            // all the checks of this loop without further code.
            for (size_t i = 0; i < controls.size(); ++i) {
                auto [what, view] = controls[i];
                zx::Rect rect = view->convertRectToView(view->bounds(), window.get());
                if (view->isHidden() || rect.isEmpty()) {
                    findings.push_back(name + ": no " + what);
                    continue;
                }
                // The row may start anywhere below the track's middle, not only below its lower
                // edge.
                if (!withinRect(strip, rect) || rect.minY() < track.midY())
                    findings.push_back(name + ": " + what + " outside the row");
                for (size_t j = i + 1; j < controls.size(); ++j) {
                    auto* other = controls[j].second;
                    if (rect.intersects(other->convertRectToView(other->bounds(), window.get())))
                        findings.push_back(name + ": " + what + " over " + controls[j].first);
                }
            }
            // The choice's titles fit their segments and read against the strip.
            auto* segment = bar->timeSegment();
            zx::TextAttributes normal = segment->titleTextAttributesForState(zx::ControlStateNormal);
            // A control that sets no font for the normal state is measured in the system font at
            // 13 points.
            zx::Font font = normal.font.value_or(zx::Font::systemFont(13));
            for (size_t s = 0; s < segment->numberOfSegments(); ++s) {
                std::string title = segment->titleForSegmentAtIndex(s);
                zx::Rect rect = segment->convertRectToView(segment->rectForSegmentAtIndex(s), window.get());
                zx::Size size = zx::TextLayout::measure(title, font);
                // Eight points of the segment are kept free around the title: one 60 wide takes a
                // title of up to 52.
                if (size.width > rect.width() - 8)
                    findings.push_back(name + ": cut: \"" + title + "\"");
                // The 0.05 forgives rounding in a scaled font size: 8.96 passes as 9, 8.9 does
                // not.
                if (font.pointSize() < 9 - 0.05)
                    findings.push_back(name + ": small: \"" + title + "\"");
                // The colour compared below is that of the normal state, which the selected
                // segment need not use. Its title is still checked for width and size above.
                if (int(s) == segment->selectedSegmentIndex())
                    continue;
                legibility::ShownText shown;
                shown.text = title;
                // The title's box is worked out as centred in its segment: a title 40 wide in a
                // segment from 20 to 120 starts at 50.
                shown.box = { rect.midX() - size.width / 2, rect.midY() - size.height / 2, size.width, size.height };
                shown.color = normal.textColor.value_or(zx::Color::black());
                // 4.5 to 1 is the usual accessibility minimum for the contrast of normal text. The
                // finding keeps four characters of the ratio, so 3.214000 reads 3.21.
                if (double ratio = legibility::contrast(shown, *picture); ratio < 4.5)
                    findings.push_back(
                        name + ": contrast " + std::to_string(ratio).substr(0, 4) + ": \"" + title + "\"");
            }
            auto stripTexts = legibility::texts(*bar);
            for (const auto& problem : legibility::problems(*window, picture.get())) {
                bool ofStrip = std::any_of(stripTexts.begin(), stripTexts.end(),
                    [&](const auto& t) { return problem.find("\"" + t.text + "\"") != std::string::npos; });
                if (ofStrip)
                    findings.push_back(name + ": " + problem);
            }

            page->stop();
            page->removeFromSuperview();
            window->setHidden(true);
            zx::RunLoop::main().runUntilIdle();
        }
    }
    // The last pass leaves the row open in the settings. This test has no ASSERT that could return
    // early, so the setting is put back even when checks fail.
    cfg->setMapFrameOptions(0);
    EXPECT_EQ(findings, std::vector<std::string>());
}
