#pragma once

// Shared pieces of the main screen's tests: a page that records what the
// screen asks of it, a feed service that records its requests, and a phone
// screen with a key window, the manual clock and a settings store whose
// locations a test sets.

#include "app/IMainScreenPage.h"
#include "app/ZephyrixClockViewController.h"

#include "clock/clockCtrl.h"
#include "feeds/PageReloaderTestSupport.h"
#include "feeds/feedInfo.h"
#include "feeds/weatherService.h"
#include "i18n/CTessalyLanguage.h"
#include "sample-service/SampleAlertMap.h" // the alert areas a tap on the map hands over
#include "sample-service/SampleService.h"
#include "screen-parts/clockFeedService.h"
#include "screen-parts/clockStatusNotify.h"
#include "screen-parts/weatherServiceFeed.h"
#include "settings/cfgService.h"
#include "settings/sLocation.h"

#include "platform/base/Clock.h"
#include "platform/base/DeviceProfile.h"
#include "platform/base/Locale.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/MainThread.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/TestHome.h"
#include "platform/hosts/OffscreenHost.h"
#include "platform/runtime/AppContext.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "platform/views/View.h"

#include "i18n/LanguageTestSupport.h"
#include "platform/base/LogTestSupport.h"
#include "settings/screen/DeviceTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace main_screen_test {

// True when the rectangle lies within the other, give or take half a point.
inline bool inside(const zx::Rect& inner, const zx::Rect& outer)
{
    return inner.minX() >= outer.minX() - 0.5 && inner.maxX() <= outer.maxX() + 0.5
        && inner.minY() >= outer.minY() - 0.5 && inner.maxY() <= outer.maxY() + 0.5;
}

class RecordingPage : public IMainScreenPage {
public:
    explicit RecordingPage(const MainScreenPageRequest& request)
        : m_request(request)
        , m_location(request.mode >= 2 ? request.guid : request.code)
        , m_view(zx::View::create(request.frame))
    { }

    int mode() const override { return m_request.mode; }
    std::shared_ptr<zx::View> pageView() const override { return m_view; }
    void setExpiredTime(int update) override { note("expiry " + std::to_string(update)); }
    void setStatusDelegate(clockStatusNotify* delegate) override
    {
        m_delegate = delegate;
        note(delegate ? "delegate" : "no delegate");
    }
    void reloadDataBack() override { note("reload"); }
    void reloadDataBackForced() override { note("forced"); }
    void reloadDataFast() override { note("fast"); }
    void stopTimer(bool stop) override { note(stop ? "stopTimer YES" : "stopTimer NO"); }
    void stop() override { note("stop"); }
    bool viewActivated() override
    {
        note("activated");
        return true;
    }
    Text m_pstrLocation() const override { return m_location; }
    void setM_pstrLocation(const Text& code) override
    {
        m_location = code;
        note("code " + code.value_or("nil"));
    }
    Text m_pstrLocationGUID() const override { return m_request.guid; }
    Text m_pstrLocationForeca() const override { return m_foreca; }
    Text m_pstrLocationWSI() const override { return m_wsi; }
    void setBadgeTemp(bool badge, int, int, bool) override { m_badge = badge; }
    bool getBadgeTemp() const override { return m_badge; }
    void setDetail(int index, bool) override { note("detail " + std::to_string(index)); }
    void zoomToEQLocation(double longitude, double latitude) override
    {
        note("zoom " + std::to_string(int(longitude)) + " " + std::to_string(int(latitude)));
    }

    // Reports as the page would from its reload.
    void report(int status, const Text& text = std::nullopt)
    {
        if (m_delegate)
            m_delegate->statusChanged(status, text);
    }
    void swipe(int direction)
    {
        if (m_delegate)
            m_delegate->showNextView(direction);
    }

    bool has(const std::string& call) const { return std::count(m_calls.begin(), m_calls.end(), call) > 0; }
    int count(const std::string& call) const { return int(std::count(m_calls.begin(), m_calls.end(), call)); }
    void clear() { m_calls.clear(); }
    const std::vector<std::string>& calls() const { return m_calls; }
    const MainScreenPageRequest& request() const { return m_request; }
    clockStatusNotify* delegate() const { return m_delegate; }
    void setProviderCodes(Text foreca, Text wsi)
    {
        m_foreca = std::move(foreca);
        m_wsi = std::move(wsi);
    }

private:
    void note(std::string call) { m_calls.push_back(std::move(call)); }

    MainScreenPageRequest m_request;
    Text m_location;
    Text m_foreca;
    Text m_wsi;
    bool m_badge { false };
    std::shared_ptr<zx::View> m_view;
    clockStatusNotify* m_delegate { nullptr };
    std::vector<std::string> m_calls;
};

// Records every forecast request with the thread it ran on.
struct FeedRequests {
    struct Request {
        std::string code;
        int options { 0 };
        int expiry { 0 };
        bool onMainThread { false };
        int pass { 0 };
    };
    std::mutex lock;
    std::vector<Request> requests;
    int pass { 0 };
};

class RecordingFeedService final : public clockFeedService {
public:
    explicit RecordingFeedService(std::shared_ptr<FeedRequests> log)
        : m_log(std::move(log))
    { }
    int checkLocation(const Text&) override { return 0; }
    std::unique_ptr<feedInfo> requestService(const Text& code, int options, int expiry) override
    {
        // A slow service: the main thread must keep turning meanwhile.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::lock_guard guard(m_log->lock);
        m_log->requests.push_back({ code.value_or(""), options, expiry, zx::MainThread::isCurrent(), m_log->pass });
        return nullptr;
    }
    int getLastErrorCode() const override { return 0; }
    std::string getLastErrorString() const override { return {}; }

private:
    std::shared_ptr<FeedRequests> m_log;
};

class MainScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        zx::useProgramTestHome("zx-app-screen");
        device.emplace(zx::DeviceProfile(zx::DeviceProfile::ScreenClass::Phone4_7));
        zx::Screen::mainScreen().refresh();
        zx::Application::shared().resetForTesting();
        zx::Application::shared().dispatchDidBecomeActive();
        ::useLanguage("en-US", "en_US");
        cfg = cfgService::sharedCfgService();
        cfg->loadPrefs();
        setLocations({});
        cfg->setUpdate(2);
        cfg->setGUIMode(0);
        cfg->setCityPosition(0);
        cfg->setLastKnownLocation(std::nullopt);
        cfg->setLastKnownLocationRequiresGeocoding(false);
        cfg->savePrefs();
        window = zx::Window::create(zx::Screen::mainScreen().bounds());
        window->makeKeyAndVisible();
    }

    void TearDown() override
    {
        m_locale.reset();
        if (window) {
            window->setRootViewController(nullptr);
            window->setHidden(true);
        }
        screen.reset();
        window.reset();
        zx::RunLoop::main().runUntilIdle();
        zx::RunLoop::main().reset();
        device.reset();
        zx::Screen::mainScreen().refresh();
        zx::Application::shared().resetForTesting();
        cfgService::resetDeviceCaches();
    }

    // The render tests: another device, with a new black window of its size.
    void useDevice(zx::DeviceProfile::ScreenClass screenClass)
    {
        ::useDevice(device, zx::DeviceProfile(screenClass));
        window = zx::Window::create(zx::Screen::mainScreen().bounds());
        window->setBackgroundColor(zx::Color::black());
        window->makeKeyAndVisible();
    }

    // Another interface language and the locale that goes with it.
    void useLanguage(const std::string& language, const std::string& identifier)
    {
        ::useLanguage(language, identifier);
        m_locale.emplace(identifier);
    }

    // Replaces the saved locations by (code, name) pairs; identifiers are "g<index>".
    void setLocations(const std::vector<std::pair<std::string, std::string>>& locations)
    {
        while (cfg->count() > 0)
            cfg->deleteLocation(0);
        int index = 0;
        for (auto& [code, name] : locations) {
            auto location = sLocation::init(code, name);
            location->setM_pGUID("g" + std::to_string(index++));
            cfg->addLocation(location);
        }
        cfg->savePrefs();
    }

    // The real pages' feeds come from `service` (started here), with no feed stored yet.
    void feedFromSampleService(zx::SampleService& service)
    {
        ASSERT_TRUE(service.start());
        ::setenv("ZEPHYRIX_SERVICE_PORT", std::to_string(service.port()).c_str(), 1);
        for (const auto& name : zx::FileUtil::listFolder(zx::Paths::documents())) {
            if (name != "zxclockprefs.plist")
                zx::FileUtil::removeTree(zx::FileUtil::join(zx::Paths::documents(), name));
        }
        weatherService::resetCountersForTesting();
        m_sampleServiceContext.emplace(zx::AppContext::amended<clockCtrl::Hooks>(
            [](clockCtrl::Hooks& hooks) { hooks.serviceFactory = weatherServiceFeed::make; }));
    }

    // Lets the pages' reloads end (they hand their last reference back to the
    // main loop) before the service and its port go.
    void stopSampleService(zx::SampleService& service)
    {
        waitForPageReloads();
        m_sampleServiceContext.reset();
        service.stop();
        ::unsetenv("ZEPHYRIX_SERVICE_PORT");
    }

    // A main screen whose modes make recording pages, shown in the window.
    ZephyrixClockViewController& open(bool recordingPages = true)
    {
        screen = std::make_shared<ZephyrixClockViewController>();
        if (recordingPages) {
            for (int mode = 0; mode < 4; ++mode) {
                screen->setPageFactory(mode, [this](const MainScreenPageRequest& request) {
                    auto page = std::make_shared<RecordingPage>(request);
                    made.push_back(page);
                    return page;
                });
            }
        }
        window->setRootViewController(screen);
        frame();
        return *screen;
    }

    zx::ImagePtr frame() { return host.renderFrame(); }

    // The recording page of a mode and location identifier.
    RecordingPage* page(int mode, const std::string& guid) const
    {
        auto& table = screen->table(mode);
        auto found = table.find(guid);
        return found == table.end() ? nullptr : dynamic_cast<RecordingPage*>(found->second.get());
    }
    RecordingPage* shown() const
    {
        auto guid = screen->m_pstrCurrentLocationGUID();
        return guid ? page(screen->weatherMode(), *guid) : nullptr;
    }
    bool onScreen(RecordingPage* page) const { return page && page->pageView()->superview() == screen->view(); }

    zx::ScopedManualClock clock;
    std::optional<zx::ScopedDeviceProfile> device;
    std::shared_ptr<cfgService> cfg;
    std::shared_ptr<zx::Window> window;
    zx::OffscreenHost host;
    std::shared_ptr<ZephyrixClockViewController> screen;
    std::vector<std::shared_ptr<RecordingPage>> made;
    std::optional<zx::ScopedLocale> m_locale;
    // The clocks reload from the sample service while it runs.
    std::optional<zx::AppContext::Scope> m_sampleServiceContext;
    // A screen that logs an error failed, whatever it drew.
    zx::ErrorLogGuard m_errorLog;
};

} // namespace main_screen_test
