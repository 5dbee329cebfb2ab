#pragma once

// Shared set-up of the map popovers' tests: a settings home of their own, a
// device screen with a white key window, a manual clock, an English (or other)
// translator, the cards of the other screens installed as the program does,
// and a recorder of the change reports the popovers send.

#include "map/layers/IPopoverPropertyChanged.h"
#include "map/layers/wxMapPopover.h"

#include "events/airQualityCtrl.h"
#include "events/buoyCtrl.h"
#include "events/ctrlAlerts.h"
#include "forecast/forecastCtrl.h"
#include "sample-service/SampleService.h"
#include "screen-parts/MapPopoverCards.h"
#include "tide/UITideDetailsCtrl.h"
#include "tide/tideCtrl.h"

#include "feeds/CAlertList.h"
#include "feeds/PageReloaderTestSupport.h"
#include "i18n/CTessalyLanguage.h"
#include "settings/SettingsResetTestSupport.h"
#include "settings/cfgService.h"

#include "i18n/LanguageTestSupport.h"
#include "platform/base/Clock.h"
#include "platform/base/DeviceProfile.h"
#include "platform/foundation/TestHome.h"
#include "platform/hosts/OffscreenHost.h"
#include "platform/net/HttpClient.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "settings/screen/DeviceTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace popovertest {

// A map region of New York, Albany and a place between them that the sample
// service makes up: one column of three cells.
inline const std::string kHudsonValley
    = "top=42.900000&left=-74.200000&bottom=40.300000&right=-73.600000&numberX=1&numberY=3&Population=2";

class ChangeRecorder : public IPopoverPropertyChanged {
public:
    void propertyChanged(zx::Control*) override { ++controls; }
    void propertyChanged(zx::ViewController* popover) override { senders.push_back(popover); }
    int reports() const { return int(senders.size()); }
    std::vector<zx::ViewController*> senders;
    int controls { 0 };
};

// The screens' own types behind a popover's cards.
inline forecastCtrl* forecastOf(const wxMapPopover& popover)
{
    return dynamic_cast<forecastCtrl*>(popover.forecastPanel());
}
inline airQualityCtrl* airOf(const wxMapPopover& popover)
{
    return dynamic_cast<airQualityCtrl*>(popover.airPanel());
}
inline buoyCtrl* buoyOf(const wxMapPopover& popover)
{
    return dynamic_cast<buoyCtrl*>(popover.buoyPanel());
}
inline UITideDetailsCtrl* tideOf(const wxMapPopover& popover)
{
    return dynamic_cast<UITideDetailsCtrl*>(popover.tidePanel());
}
template<class Popover> ctrlAlerts* alertsOf(const Popover& popover)
{
    return dynamic_cast<ctrlAlerts*>(popover.alertList());
}

class PopoverTest : public ::testing::Test {
protected:
    explicit PopoverTest(zx::DeviceProfile::ScreenClass screen = zx::DeviceProfile::ScreenClass::Phone4_7)
        : m_screen(screen)
    { }

    void SetUp() override
    {
        zx::useProgramTestHome("zx-map-popovers");
        useDevice(m_screen);
        useLanguage("en-US", "en_US");
        CAlertList::registerWithSettings();
        MapPopoverCards::install(
            { &forecastCtrl::createForMapPoint, &forecastCtrl::getSH_PortraitOnly, &buoyCtrl::createForMapPoint,
                &UITideDetailsCtrl::create, &airQualityCtrl::create, &ctrlAlerts::createForAlertMap });
        cfg = cfgService::sharedCfgService();
        cfg->loadPrefs();
        resetEverySetting(*cfg);
    }

    void TearDown() override
    {
        if (window)
            window->setHidden(true);
        window.reset();
        zx::RunLoop::main().reset();
        device.reset();
        cfgService::resetDeviceCaches();
        zx::Screen::mainScreen().refresh();
        useLanguage("en-US", "en_US");
    }

    void useDevice(zx::DeviceProfile::ScreenClass screen)
    {
        ::useDevice(device, zx::DeviceProfile(screen));
        window = zx::Window::create(zx::Screen::mainScreen().bounds());
        window->setBackgroundColor(zx::Color::fromRGB8(90, 110, 130));
        window->makeKeyAndVisible();
    }

    // Lets that much time pass on the manual clock, firing what falls due.
    void pass(double seconds) { zx::RunLoop::main().advanceAndRun(seconds); }

    zx::DeviceProfile::ScreenClass m_screen;
    std::optional<zx::ScopedDeviceProfile> device;
    zx::ScopedManualClock clock;
    std::shared_ptr<zx::Window> window;
    std::shared_ptr<cfgService> cfg;
    zx::OffscreenHost host;
};

// Point popovers whose panels load from the sample service; every panel a
// test made is waited for before the test ends, so that no reload outlives it.
class PanelsTest : public PopoverTest {
protected:
    void SetUp() override
    {
        PopoverTest::SetUp();
        ASSERT_TRUE(service.start());
        ::setenv("ZEPHYRIX_SERVICE_PORT", std::to_string(service.port()).c_str(), 1);
    }
    void TearDown() override
    {
        settle();
        waitForPageReloads();
        service.stop();
        ::unsetenv("ZEPHYRIX_SERVICE_PORT");
        PopoverTest::TearDown();
    }
    // Keeps the popover's panel to wait for it later.
    void track(wxMapPopover& popover)
    {
        if (auto* panel = forecastOf(popover))
            forecasts.push_back(std::static_pointer_cast<forecastCtrl>(panel->shared_from_this()));
        if (auto* panel = airOf(popover))
            airs.push_back(std::static_pointer_cast<airQualityCtrl>(panel->shared_from_this()));
        if (auto* panel = tideOf(popover); panel && panel->details())
            tides.push_back(std::static_pointer_cast<tideCtrl>(panel->details()->shared_from_this()));
    }
    // Waits (in real time) until every tracked panel has completed its reload.
    bool settle()
    {
        return zx::RunLoop::main().runUntil(
            [&] {
                for (const auto& f : forecasts)
                    if (f->m_esStatus() != forecastCtrl::kStatusCompleted)
                        return false;
                for (const auto& a : airs)
                    if (a->m_esStatus() != airQualityCtrl::kStatusCompleted)
                        return false;
                for (const auto& t : tides)
                    if (t->m_esStatus() != tideCtrl::kStatusCompleted)
                        return false;
                return true;
            },
            60);
    }
    // A map layer's answer ("regionfind" with the query), asked for as the
    // map page asks, at the test's moment.
    std::string mapLayer(const std::string& query)
    {
        service.setFixedTime(clock.clock().now());
        zx::HttpRequest request;
        request.url = service.url("forecast.svc1.localhost", "/wsi/wsiservices.aspx?url=regionfind&" + query);
        auto result = zx::HttpClient::sendSynchronousRequest(request);
        EXPECT_EQ(result.statusCode(), 200) << query;
        return result.body;
    }
    zx::SampleService service;
    std::vector<std::shared_ptr<forecastCtrl>> forecasts;
    std::vector<std::shared_ptr<airQualityCtrl>> airs;
    std::vector<std::shared_ptr<tideCtrl>> tides;
};

} // namespace popovertest
