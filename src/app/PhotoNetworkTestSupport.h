#pragma once

// Shared by the tests of the JSON requests, the photo network's screens and
// What's New: the settings screens' fixture (temporary home, sample service,
// window, offscreen host, links recorded), a network that is up, the photo
// network's hosts on the sample service, and the alerts shown.

#include "app/DataManager.h"
#include "app/IInstagramAppDelegate.h"
#include "app/SharingPopoverDelegate.h"

#include "controls/UIUtils.h"
#include "settings-ui/SettingsScreensTestSupport.h"

#include "platform/net/Reachability.h"
#include "platform/runtime/AppContext.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Window.h"

namespace photo_test {

class RecordingPhotoApp : public IInstagramAppDelegate, public SharingPopoverDelegate {
public:
    void showPostToigViewController() override { ++publishScreens; }
    void dismissPopover() override { ++dismissals; }
    int publishScreens { 0 };
    int dismissals { 0 };
};

class PhotoNetworkTest : public settings_ui_test::SettingsScreenTest {
protected:
    static constexpr const char* kAPIHost = "api.photos.localhost";
    static constexpr const char* kAuthHost = "auth.photos.localhost";
    static constexpr const char* kRedirect = "https://www.zephyrixclock.localhost";

    void SetUp() override
    {
        SettingsScreenTest::SetUp();
        useNetwork(true);
        auto cfg = cfgService::sharedCfgService();
        cfg->setTextSetting(Setting::PhotoAPIHost, service.url(kAPIHost, ""));
        cfg->setTextSetting(Setting::PhotoAuthorizationHost, service.url(kAuthHost, "/"));
        cfg->setTextSetting(Setting::PhotoRedirect, std::string(kRedirect));
        cfg->setTextSetting(Setting::PhotoWebAddress, std::string("https://www.photos.localhost"));
        DataManager::sharedObject().setDelegate(&app);
        alertsBefore = zx::Window::windows().size();
    }

    void TearDown() override
    {
        DataManager::sharedObject().setDelegate(nullptr);
        for (Setting setting : { Setting::PhotoAPIHost, Setting::PhotoAuthorizationHost, Setting::PhotoRedirect,
                 Setting::PhotoWebAddress, Setting::PhotoClientIdentifier, Setting::PhotoAppScheme })
            cfgService::sharedCfgService()->removeSetting(setting);
        while (auto* alert = shownAlert())
            alert->dismissWithClickedButtonIndex(0, false);
        settle(0.1);
        m_network.reset();
        SettingsScreenTest::TearDown();
    }

    // The network the screens' network test sees, until the test ends.
    void useNetwork(bool up)
    {
        zx::Reachability::Flags flags = up ? zx::Reachability::Flags(zx::Reachability::Reachable) : 0u;
        m_network.emplace(zx::AppContext::amended<UIUtils::Hooks>([flags](UIUtils::Hooks& hooks) {
            hooks.reachability = std::make_shared<zx::Reachability>([flags] { return flags; });
        }));
    }

    // The newest alert on the screen, or nullptr.
    zx::AlertView* shownAlert()
    {
        host.renderFrame();
        auto windows = zx::Window::windows();
        for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
            for (auto& view : (*it)->subviews()) {
                if (auto* alert = dynamic_cast<zx::AlertView*>(view.get()); alert && !alert->isHidden())
                    return alert;
            }
        }
        return nullptr;
    }

    // The requests the photo network's API received.
    std::vector<zx::SampleRequest> apiRequests() const { return service.requestsTo(kAPIHost); }

    void serveUser(const std::string& body, int status = 200)
    {
        service.serveText("/v1/users/self", body, kAPIHost, status, "application/json");
    }

    RecordingPhotoApp app;
    size_t alertsBefore { 0 };
    std::optional<zx::AppContext::Scope> m_network;
};

} // namespace photo_test
