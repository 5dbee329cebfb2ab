#include "settings-ui/moreAppsVC.h"

#include "settings-ui/MakerWebPages.h"

#include "i18n/CTessalyLanguage.h"
#include "settings/UIDeviceHardware.h"
#include "settings/cfgService.h"

#include "platform/runtime/Application.h"
#include "platform/ui/Button.h"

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
    std::string title = CTessalyLanguage::sharedLanguage()->translateFrom("More apps by Tessaly");
    setTitle(title);
    addOKButton();
    if (m_openButton)
        m_openButton->setTitle(title + " >");
    openPage();
}

void moreAppsVC::openPage()
{
    zx::Application::shared().openURL(pageURL());
}
