/*
 * Shows a web page with the maker's other programs. The address is built from the program type,
 * the language number and the device model, then loaded once the view is there.
 */
#include "settings-ui/moreAppsVC.h"

#include "settings-ui/MakerWebPages.h"

#include "i18n/CTessalyLanguage.h"
#include "settings/UIDeviceHardware.h"
#include "settings/cfgService.h"

#include "platform/base/Format.h"
#include "platform/ui/WebView.h"

namespace {

// The maker's name stands as it is in every language; only the words around it are translated.
constexpr const char* kMaker = "Tessaly";

} // namespace

// The outlet ties the named view to the member, which can stay empty; the other methods test it
// before use.
moreAppsVC::moreAppsVC()
    : PreferencesScreen("moreAppsVC")
{
    outlet("m_pWebView", &m_webView);
}

// The web view is shared and may outlive this screen, so its delegate is cleared before it leaves
// the view tree.
moreAppsVC::~moreAppsVC()
{
    if (!m_webView)
        return;
    m_webView->setDelegate(nullptr);
    m_webView->removeFromSuperview();
}

std::string moreAppsVC::pageURL()
{
    std::string hardware = UIDeviceHardware::platformString();
    // An empty model is sent as "Unknown", so the address is built with a model in it.
    return MakerWebPages::moreAppsURL(cfgService::getAppType(), CTessalyLanguage::sharedLanguage()->GetLanguage(),
        hardware.empty() ? "Unknown" : hardware);
}

void moreAppsVC::viewDidLoad()
{
    PreferencesScreen::viewDidLoad();
    // The phrase is translated with its %@ still in place, and the name is put in afterwards, so a
    // translation can move it.
    setTitle(zx::format(CTessalyLanguage::sharedLanguage()->translateFrom("More apps by %@"), kMaker));
    addOKButton();
    if (m_webView) {
        m_webView->setBrowserButtonTitle(CTessalyLanguage::sharedLanguage()->translateFrom("Open in Browser"));
        m_webView->loadRequest(pageURL());
    }
}
