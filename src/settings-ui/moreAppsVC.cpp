#include "settings-ui/moreAppsVC.h"

#include "settings-kit/SettingsListCells.h"
#include "settings-ui/MakerWebPages.h"

#include "i18n/CTessalyLanguage.h"
#include "settings/UIDeviceHardware.h"
#include "settings/cfgService.h"

#include "platform/base/Format.h"
#include "platform/runtime/Application.h"
#include "platform/ui/Button.h"

namespace {

// The maker's name stands as it is in every language; only the words around it are translated.
constexpr const char* kMaker = "Tessaly";

} // namespace

moreAppsVC::moreAppsVC()
    : PreferencesScreen("moreAppsVC")
{
    outlet("m_pbtnOpen", &m_openButton);
    action("openPage", [this] { openPage(); });
}

std::string moreAppsVC::pageURL()
{
    std::string hardware = UIDeviceHardware::platformString();
    return MakerWebPages::moreAppsURL(cfgService::getAppType(), CTessalyLanguage::sharedLanguage()->GetLanguage(),
        hardware.empty() ? "Unknown" : hardware);
}

void moreAppsVC::viewDidLoad()
{
    PreferencesScreen::viewDidLoad();
    std::string title = zx::format(CTessalyLanguage::sharedLanguage()->translateFrom("More apps by %@"), kMaker);
    setTitle(title);
    addOKButton();
    if (m_openButton)
        m_openButton->setTitle(SettingsListCells::forwardTitle(title));
    openPage();
}

void moreAppsVC::openPage()
{
    zx::Application::shared().openURL(pageURL());
}
