/*
 * Shows the privacy policy page in a web view, with an address built from the program type, the
 * language number and the device model.
 */
#include "settings-ui/privacyPolicyVC.h"

#include "settings-ui/MakerWebPages.h"

#include "i18n/CTessalyLanguage.h"
#include "settings/UIDeviceHardware.h"
#include "settings/cfgService.h"

#include "platform/ui/WebView.h"

privacyPolicyVC::privacyPolicyVC()
    : PreferencesScreen("privacyPolicyVC")
{
    outlet("m_pWebView", &m_webView);
}

// Another owner may keep the web view alive after this screen, so it must stop pointing here as
// its delegate before it is removed.
privacyPolicyVC::~privacyPolicyVC()
{
    if (!m_webView)
        return;
    m_webView->setDelegate(nullptr);
    m_webView->removeFromSuperview();
}

std::string privacyPolicyVC::pageURL()
{
    std::string hardware = UIDeviceHardware::platformString();
    // An empty device model is replaced by "Unknown" in the address.
    return MakerWebPages::privacyURL(cfgService::getAppType(), CTessalyLanguage::sharedLanguage()->GetLanguage(),
        hardware.empty() ? "Unknown" : hardware);
}

void privacyPolicyVC::viewDidLoad()
{
    PreferencesScreen::viewDidLoad();
    setTitle(CTessalyLanguage::sharedLanguage()->translateFrom("Privacy Policy"));
    addOKButton();
    if (m_webView) {
        m_webView->setBrowserButtonTitle(CTessalyLanguage::sharedLanguage()->translateFrom("Open in Browser"));
        // The translator is set before loading starts, so it is in place for texts needed during
        // the load. It captures nothing and looks the language up on each call, so it does not
        // depend on this screen's lifetime.
        m_webView->setTranslator(
            [](const std::string& text) { return CTessalyLanguage::sharedLanguage()->translateFrom(text); });
        m_webView->loadRequest(pageURL());
    }
}
