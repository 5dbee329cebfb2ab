#pragma once

// Shared pieces of the map page's tests: a settings home of their own, a
// phone screen, an English translator, saved locations made in code, a
// status recorder, and a page whose reload jobs the test can wait for.

#include "map/eqRadarCtrl.h"
#include "map/layers/cRidge.h"

#include "feeds/PageReloaderTestSupport.h"
#include "i18n/CTessalyLanguage.h"
#include "screen-parts/clockStatusNotify.h"
#include "settings/cfgService.h"
#include "settings/sLocation.h"

#include "i18n/LanguageTestSupport.h"
#include "platform/base/DeviceProfile.h"
#include "platform/base/Locale.h"
#include "platform/base/TimeZone.h"
#include "platform/foundation/TestHome.h"
#include "platform/geo/MapGeometry.h"
#include "platform/hosts/OffscreenHost.h"
#include "platform/layers/AnimationScheduler.h"
#include "platform/map/MapView.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/RunLoopTestSupport.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "sample-service/SampleService.h"
#include "settings/screen/DeviceTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace maptest {

class StatusRecorder : public clockStatusNotify {
public:
    void statusChanged(int status, const Text& text) override
    {
        statuses.push_back(status);
        texts.push_back(text.value_or("<none>"));
    }
    void locationNameChanged(const Text&, const Text&, const Text&, const Text&, const Text&) override { }
    void updateCurrentLocationRequest(const Text&) override { }
    void showInfo(int) override { }
    void showNextView(int) override { }

    int lastStatus() const { return statuses.empty() ? -1 : statuses.back(); }
    std::string lastText() const { return texts.empty() ? "" : texts.back(); }

    std::vector<int> statuses;
    std::vector<std::string> texts;
};

class MapPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        zx::useProgramTestHome("zx-map-tests");
        useDevice(zx::DeviceProfile::ScreenClass::Phone4_7);
        zx::Application::shared().resetForTesting();
        zx::Application::shared().dispatchDidBecomeActive();
        useLanguage("en-US", "en_US");
        cfg = cfgService::sharedCfgService();
        while (cfg->count() > 0)
            cfg->deleteLocation(0);
        cfg->setAlertAppFeatures(0);
        eqRadarCtrl::setRadarSettingsChanged(false);
        eqRadarCtrl::setGoesSettingsChanged(false);
    }

    void TearDown() override
    {
        for (const auto& page : pages)
            settle(page);
        pages.clear();
        zx::RunLoop::main().runUntilIdle();
        zx::DeviceProfile::setCurrent(std::nullopt);
        cfgService::resetDeviceCaches();
        zx::Screen::mainScreen().refresh();
        zx::Application::shared().resetForTesting();
    }

    // A saved location; type 0 weather, 1 water, 2 tide, 3 air quality.
    std::shared_ptr<sLocation> addLocation(const std::string& code, const std::string& name, int type = 0,
        double lat = sLocation::kNoCoordinate, double lon = sLocation::kNoCoordinate)
    {
        auto location = sLocation::init(code, name);
        location->setM_eltLocationType(type);
        location->setM_dCustomLat(lat);
        location->setM_dCustomLon(lon);
        cfg->addLocation(location);
        return location;
    }

    std::shared_ptr<eqRadarCtrl> makePage(
        const std::optional<std::string>& location, zx::Rect frame = { 0, 0, 375, 667 })
    {
        auto page = eqRadarCtrl::create(frame, location, std::string("Map"), cfg);
        pages.push_back(page);
        return page;
    }

    // Lets every reload job of a page end and its loaders run.
    // Waits for the page's reload and for the frame tiles it asked for.
    static bool settle(const std::shared_ptr<eqRadarCtrl>& page, double seconds = 60)
    {
        bool done
            = zx::RunLoop::main().runUntil([&] { return !page->isReloading() && page->filesToLoad() <= 0; }, seconds);
        zx::RunLoop::main().runUntilIdle();
        return done;
    }

    // Runs the main loop and the animations until `shown` answers true and no
    // animation runs.
    static ::testing::AssertionResult finishAnimations(
        const std::string& what, const std::function<bool()>& shown = [] { return true; })
    {
        bool animating = true;
        return zx::testing::runMainLoopUntil(what + ", its animations ended", [&] { return shown() && !animating; },
            { .between = [&] { animating = zx::AnimationScheduler::shared().tick(); }, .step = 0.05 });
    }

    std::shared_ptr<cfgService> cfg;
    std::vector<std::shared_ptr<eqRadarCtrl>> pages;
};

// The render tests of the map page: the sample service on a port of their
// own, pictures under <build>/map-render, and a locale a test may set.
class MapRenderFixture : public MapPageTest {
protected:
    void SetUp() override
    {
        MapPageTest::SetUp();
        ASSERT_TRUE(m_service.start());
        ::setenv("ZEPHYRIX_SERVICE_PORT", std::to_string(m_service.port()).c_str(), 1);
        m_folder = std::filesystem::path(ZX_BINARY_DIR) / "map-render";
        std::filesystem::create_directories(m_folder);
    }

    void TearDown() override
    {
        m_locale.reset();
        cRidge::cancelDownloadsExceptZoom(-1);
        zx::RunLoop::main().runUntilIdle();
        cRidge::createAnnotations(nullptr, nullptr);
        MapPageTest::TearDown();
        waitForPageReloads();
        m_service.stop();
        ::unsetenv("ZEPHYRIX_SERVICE_PORT");
    }

    std::string png(const std::string& name) const { return (m_folder / name).string(); }

    // A page of the location filling a shown window, over `region`, its
    // reload begun.
    struct ShownPage {
        std::shared_ptr<zx::Window> window;
        std::shared_ptr<eqRadarCtrl> page;
    };
    ShownPage reloadingPage(const sLocation& location, const zx::CoordinateRegion& region)
    {
        auto window = zx::Window::create(zx::Screen::mainScreen().bounds());
        window->makeKeyAndVisible();
        auto page = makePage(location.m_pGUID(), window->bounds());
        window->addSubview(page);
        page->m_mapView()->setRegion(region);
        page->setM_regionRequest(page->m_mapView()->region());
        page->setM_zoomLevelRequest(page->Mapzoomlevel());
        page->setFirstStartZoom(false);
        page->reloadDataBack();
        return { window, page };
    }

    // Runs the main loop, rendering each tenth of a second, until `done` or
    // the deadline; a failure tells what the page had come to and which
    // requests the sample service received and answered.
    ::testing::AssertionResult renderUntil(
        const std::string& what, const std::function<bool()>& done, const eqRadarCtrl& page, zx::OffscreenHost& host)
    {
        return zx::testing::runMainLoopUntil(
            what, done, { .between = [&] { host.renderFrame(); }, .explain = [&] { return pageAndRequests(page); } });
    }

    std::string pageAndRequests(const eqRadarCtrl& page) const
    {
        std::string text = std::string("page: ") + (page.isReloading() ? "reloading" : "reloaded") + ", "
            + std::to_string(page.filesToLoad()) + " tiles loading, frame time " + page.lastStatus().value_or("none")
            + ", location's zone " + (page.locationZone() ? "known" : "unknown") + "\n";
        return text + "requests as the sample service received and answered them:\n" + m_service.requestLog();
    }

    zx::SampleService m_service;
    std::filesystem::path m_folder;
    std::optional<zx::ScopedLocale> m_locale;
};

// Whether inner lies within outer, give or take half a point.
inline bool withinRect(const zx::Rect& outer, const zx::Rect& inner)
{
    return inner.minX() >= outer.minX() - 0.5 && inner.minY() >= outer.minY() - 0.5
        && inner.maxX() <= outer.maxX() + 0.5 && inner.maxY() <= outer.maxY() + 0.5;
}

} // namespace maptest
