#include "settings-ui/moreAppsVC.h"

#include "settings-ui/MakerWebPages.h"

#include "i18n/CTessalyLanguage.h"
#include "settings/UIDeviceHardware.h"
#include "settings/cfgService.h"

#include "platform/base/Format.h"
#include "platform/runtime/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/LayoutLoader.h"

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

// The sign points the way the screen reads. A right-to-left mark makes the
// line read right to left whatever the title's script, so that the sign
// stands at its left end and is drawn mirrored ("<").
std::string moreAppsVC::openTitle(const std::string& title)
{
    bool rightToLeft = zx::LayoutLoader::direction() == zx::LayoutLoader::Direction::RightToLeft;
    return (rightToLeft ? "\u200F" : "") + title + " >";
}

void moreAppsVC::viewDidLoad()
{
    PreferencesScreen::viewDidLoad();
    std::string title = zx::format(CTessalyLanguage::sharedLanguage()->translateFrom("More apps by %@"), kMaker);
    setTitle(title);
    addOKButton();
    if (m_openButton)
        m_openButton->setTitle(openTitle(title));
    openPage();
}

void moreAppsVC::openPage()
{
    zx::Application::shared().openURL(pageURL());
}
