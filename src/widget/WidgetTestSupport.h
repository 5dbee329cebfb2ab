#pragma once

// Shared pieces of the widget tests: a home of their own, the sample weather
// service on 127.0.0.1, a phone screen, a manual clock, a clean settings
// store whose copy in the app group the widget reloads, and widgets built and
// shown the way the desktop host does it.

#include "settings/ewtWidgetType.h"
#include "widget/LocationShareModel.h"
#include "widget/TodayViewController.h"
#include "widget/WidgetExtensionContext.h"

#include "clock/clockCtrl.h"
#include "feeds/PageReloaderTestSupport.h"
#include "forecast/forecastCtrl.h"
#include "i18n/CTessalyLanguage.h"
#include "sample-service/SampleService.h"
#include "screen-parts/weatherServiceFeed.h"
#include "settings/cfgService.h"
#include "settings/sLocation.h"

#include "platform/base/Clock.h"
#include "platform/base/DeviceProfile.h"
#include "platform/foundation/TestHome.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/runtime/AppContext.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/RunLoop.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

class WidgetTest : public ::testing::Test {
protected:
    using SC = zx::DeviceProfile::ScreenClass;
    static constexpr double kNow = 1781000000.0;

    void SetUp() override
    {
        zx::useProgramTestHome("zx-widget");
        ASSERT_TRUE(m_service.start());
        ::setenv("ZEPHYRIX_SERVICE_PORT", std::to_string(m_service.port()).c_str(), 1);
        zx::DeviceProfile::setCurrent(zx::DeviceProfile(SC::Phone4_7));
        cfgService::resetDeviceCaches();
        zx::Application::shared().resetForTesting();
        zx::Application::shared().dispatchDidBecomeActive();
        m_clock.clock().set(kNow);
        m_appContext.emplace(zx::AppContext::amended([](zx::AppContext& context) {
            context.hooks<CTessalyLanguage::Hooks>().preferredLanguages
                = [] { return std::vector<std::string> { "en-US" }; };
            context.hooks<clockCtrl::Hooks>().serviceFactory = [] { return std::make_unique<weatherServiceFeed>(); };
            context.hooks<forecastCtrl::Hooks>().serviceFactory = [] { return std::make_unique<weatherServiceFeed>(); };
        }));
        cfgService::setWidgetType(ewtApplication);
        auto cfg = cfgService::sharedCfgService();
        cfg->loadPrefs();
        while (cfg->count() > 0)
            cfg->deleteLocation(0);
        cfg->setLastKnownLocation(std::nullopt);
        cfg->setLastKnownLocationRequiresGeocoding(false);
        cfg->setWidgetColorScheme(0);
        cfg->setCityPosition(0);
        cfg->setGeoServicesType(0);
        if (auto group = cfgService::sharedGroup()) {
            for (const char* key : { LocationFixRecord::kLatitudeKey, LocationFixRecord::kLongitudeKey,
                     LocationFixRecord::kAccuracyKey, LocationFixRecord::kTimeKey })
                group->removeObject(key);
        }
        cfg->savePrefsEx(true);
    }

    void TearDown() override
    {
        dropWidget();
        // The pages' reloads end before the environment changes under them.
        waitForPageReloads();
        m_systemVersion.reset();
        m_appContext.reset();
        cfgService::setWidgetType(ewtApplication);
        clockCtrl::setWidgetClockScale(0);
        m_service.stop();
        ::unsetenv("ZEPHYRIX_SERVICE_PORT");
        zx::Application::shared().resetForTesting();
        zx::DeviceProfile::setCurrent(std::nullopt);
        cfgService::resetDeviceCaches();
    }

    // Saved as the application saves: into its file and the app group.
    void addLocation(const std::string& code, const std::string& name, bool widget = false)
    {
        auto cfg = cfgService::sharedCfgService();
        cfg->addLocation(sLocation::init(code, name));
        if (widget)
            cfg->setWidgetForLocation(cfg->count() - 1, true);
        cfg->savePrefsEx(true);
    }

    static zx::Size compactMaximum() { return { 359, 110 }; }
    static zx::Size expandedMaximum() { return { 359, 616 }; }

    // Builds and shows a widget of the type in the display mode, as its host
    // does; without `appear` it is only built (and starts no reloads).
    TodayViewController& showWidget(int type, int mode, bool withContext = true, bool appear = true)
    {
        dropWidget();
        cfgService::setWidgetType(type);
        if (withContext) {
            m_context = std::make_shared<WidgetExtensionContext>(compactMaximum(), expandedMaximum());
            m_context->setWidgetActiveDisplayMode(mode);
            m_context->setURLOpener([this](const std::string& url) {
                m_opened.push_back(url);
                return true;
            });
        } else {
            m_context.reset();
        }
        m_widget = TodayViewController::create(m_context);
        m_widget->loadViewIfNeeded();
        if (appear)
            m_widget->viewWillAppear(false);
        return *m_widget;
    }

    // Lets every reload of the widget's controls end before it goes.
    void dropWidget()
    {
        if (!m_widget)
            return;
        m_widget->viewWillDisappear(false);
        // Reloads keep their control until they end; none may outlive the test.
        trackControls();
        auto controls = std::move(m_controls);
        m_controls.clear();
        std::weak_ptr<TodayViewController> gone = m_widget;
        m_widget.reset();
        // Layout checks and held names keep the controller for their 2 s.
        zx::RunLoop::main().advanceAndRun(3.0);
        EXPECT_TRUE(zx::RunLoop::main().runUntil([&] { return gone.expired(); }, 20));
        EXPECT_TRUE(zx::RunLoop::main().runUntil(
            [&] { return std::all_of(controls.begin(), controls.end(), [](const auto& c) { return c.expired(); }); },
            30));
        zx::RunLoop::main().runFor(0.05);
    }

    void settle() { zx::RunLoop::main().runFor(0.05); }

    // Remembers the widget's controls now, so that the test waits for their
    // reloads even when the widget drops them before it ends.
    void trackControls()
    {
        if (!m_widget)
            return;
        for (zx::View* control :
            { static_cast<zx::View*>(m_widget->m_pClockCtrl()), static_cast<zx::View*>(m_widget->m_pForecastCtrl()),
                static_cast<zx::View*>(m_widget->m_pNowForecastCtrl()) }) {
            if (control)
                m_controls.push_back(control->shared_from_this());
        }
    }

    zx::SampleService m_service;
    zx::ScopedManualClock m_clock;
    std::shared_ptr<WidgetExtensionContext> m_context;
    std::shared_ptr<TodayViewController> m_widget;
    std::vector<std::string> m_opened;
    std::vector<std::weak_ptr<zx::View>> m_controls;
    // Another system version for the widget to behave by, until the test ends.
    void useSystemVersion(double version)
    {
        m_systemVersion.emplace(zx::AppContext::amended<TodayViewController::Hooks>(
            [version](TodayViewController::Hooks& hooks) { hooks.systemVersion = version; }));
    }

    // What the program would hand the widget, with the tests' stand-ins.
    std::optional<zx::AppContext::Scope> m_appContext;
    std::optional<zx::AppContext::Scope> m_systemVersion;
};
