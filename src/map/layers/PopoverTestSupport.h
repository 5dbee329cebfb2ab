#pragma once

// Shared set-up of the map popovers' tests: a settings home of their own, a
// device screen with a white key window, a manual clock, an English (or other)
// translator, and a recorder of the change reports the popovers send.

#include "map/layers/IPopoverPropertyChanged.h"

#include "feeds/CAlertList.h"
#include "i18n/CTessalyLanguage.h"
#include "settings/cfgService.h"

#include "platform/base/Clock.h"
#include "platform/base/DeviceProfile.h"
#include "platform/foundation/TestHome.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/OffscreenHost.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace popovertest {

class ChangeRecorder : public IPopoverPropertyChanged {
public:
    void propertyChanged(zx::Control*) override { ++controls; }
    void propertyChanged(zx::ViewController* popover) override { senders.push_back(popover); }
    int reports() const { return int(senders.size()); }
    std::vector<zx::ViewController*> senders;
    int controls { 0 };
};

inline void useLanguage(const std::string& code, const std::string& locale)
{
    CTessalyLanguage::setPreferredLanguagesProvider([code] { return std::vector<std::string> { code }; });
    CTessalyLanguage::setLocaleIdentifierProvider([locale] { return std::optional<std::string>(locale); });
    CTessalyLanguage::resetCache();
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
        cfg = cfgService::sharedCfgService();
        cfg->loadPrefs();
        for (const char* key : { "alertappfeatures", "alertmapguioptions", "wxmaptimemode", "wxmapdatamode",
                 "wxfcastmode", "mapdetail", "maplabels", "excludemapalerts", "excludepushalerts", "radmap" })
            cfg->removeValueForKey(key);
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
        device.reset();
        device.emplace(zx::DeviceProfile(screen));
        cfgService::resetDeviceCaches();
        zx::Screen::mainScreen().refresh();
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

} // namespace popovertest
