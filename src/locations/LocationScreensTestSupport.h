#pragma once

#include "locations/LocationsTestSupport.h"
#include "settings-kit/PreferencesViewControllerDelegate.h"
#include "settings-ui/SettingsScreens.h"

#include "settings/sLocation.h"

#include "platform/base/Clock.h"
#include "platform/base/DeviceProfile.h"
#include "platform/hosts/OffscreenHost.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <optional>
#include <vector>

namespace locations_test {

// What the main screen hears from the list.
class RecordingPreferences : public PreferencesViewControllerDelegate {
public:
    void preferencesViewControllerDidFinish(zx::ViewController*) override { reports.push_back("finish"); }
    void preferencesViewControllerDidFinishWithRestart(zx::ViewController*) override { reports.push_back("restart"); }
    void preferencesViewControllerDidFinishEx(zx::ViewController*, bool update, int page) override
    {
        reports.push_back("ex " + std::to_string(update) + " " + std::to_string(page));
    }
    void preferencesViewControllerDidFinishWithPage(zx::ViewController*, int page) override
    {
        reports.push_back("page " + std::to_string(page));
    }
    void preferencesViewControllerDidFinishWithReload(zx::ViewController*) override { reports.push_back("reload"); }
    std::vector<std::string> reports;
};

// A phone screen with a key window, a manual clock and an offscreen host, the
// sample service, and a saved-location list that a test fills.
class LocationScreenFixture : public SampleServiceFixture {
protected:
    void SetUp() override
    {
        SampleServiceFixture::SetUp();
        device.emplace(zx::DeviceProfile(zx::DeviceProfile::ScreenClass::Phone4_7));
        zx::Screen::mainScreen().refresh();
        window = zx::Window::create(zx::Screen::mainScreen().bounds());
        window->setBackgroundColor(zx::Color(1, 1, 1));
        window->makeKeyAndVisible();
        // As the program's wiring does: the list opens the settings' panels by name.
        SettingsScreens::registerAll();
        setLocations({});
    }

    void TearDown() override
    {
        window->setRootViewController(nullptr);
        window->setHidden(true);
        zx::RunLoop::main().reset();
        device.reset();
        zx::Screen::mainScreen().refresh();
        SampleServiceFixture::TearDown();
    }

    // Replaces the saved locations by (code, name) pairs.
    void setLocations(const std::vector<std::pair<std::string, std::string>>& locations)
    {
        auto cfg = cfgService::sharedCfgService();
        cfg->loadPrefs();
        while (cfg->count() > 0)
            cfg->deleteLocation(0);
        for (auto& [code, name] : locations)
            cfg->addLocation(sLocation::init(code, name));
        cfg->savePrefs();
    }

    std::vector<std::string> savedNames()
    {
        auto cfg = cfgService::sharedCfgService();
        std::vector<std::string> names;
        for (int i = 0; i < cfg->count(); ++i)
            names.push_back(cfg->getLocation(i)->m_pName().value_or("?"));
        return names;
    }

    std::vector<std::string> savedCodes()
    {
        auto cfg = cfgService::sharedCfgService();
        std::vector<std::string> codes;
        for (int i = 0; i < cfg->count(); ++i)
            codes.push_back(cfg->getLocation(i)->m_pCode().value_or("?"));
        return codes;
    }

    // Shows a screen as the root of a navigation stack in the window.
    std::shared_ptr<zx::NavigationController> show(std::shared_ptr<zx::ViewController> screen)
    {
        auto navigation = std::make_shared<zx::NavigationController>(std::move(screen));
        window->setRootViewController(navigation);
        frame();
        return navigation;
    }

    zx::ImagePtr frame() { return host.renderFrame(); }

    // Lets manual time pass in frames, so that timers and animations run.
    void step(double seconds)
    {
        const double frameTime = 1.0 / 30;
        for (double t = 0; t < seconds - 1e-9; t += frameTime) {
            host.advance(frameTime);
            host.renderFrame();
        }
    }

    std::optional<zx::ScopedDeviceProfile> device;
    zx::ScopedManualClock clock;
    std::shared_ptr<zx::Window> window;
    zx::OffscreenHost host;
};

} // namespace locations_test
