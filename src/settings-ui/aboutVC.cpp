/*
 * Runs the about page: it shows the app's version and a row of buttons that open web pages, start
 * a mail or push further screens. The constructor binds the layout's names to members and
 * handlers, and viewDidLoad() then fills in whatever views the layout supplied. Link buttons go
 * through open(), which reports a refused link in an alert. The product data takes another path,
 * through a mail composer that reports back to this screen as its delegate.
 */
#include "settings-ui/aboutVC.h"

#include "settings-kit/SettingsListCells.h"
#include "settings-kit/settingsUICommon.h"

#include "settings-kit/SettingsScreenRegistry.h"
#include "settings-ui/MakerWebPages.h"

#include "controls/Ratewise.h"
#include "controls/UIUnderlinedButton.h"
#include "i18n/CTessalyLanguage.h"
#include "settings/cfgService.h"

#include "platform/base/Format.h"
#include "platform/runtime/Application.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "settings/screen/cfgScreen.h"

using namespace settings_ui;

aboutVC::aboutVC()
    : PreferencesScreen("aboutVC")
{
    outlet("m_pImgView", &m_imageView);
    outlet("m_pVersion", &m_version);
    outlet("m_ptell", &m_tell);
    outlet("m_preview", &m_review);
    outlet("m_pfaq", &m_faq);
    outlet("m_ptechsupport", &m_techSupport);
    outlet("m_psendproductdata", &m_sendProductData);
    outlet("m_pmoreapps", &m_moreApps);
    outlet("m_pprivacy", &m_privacy);
    outlet("m_pappname", &m_appName);
    action("continueClick:", [this] { continueClick(); });
    action("reviewClick:", [this] { reviewClick(); });
    action("contactClick:", [this] { contactClick(); });
    action("FAQClick:", [this] { FAQClick(); });
    action("MoreAppsClick:", [this] { MoreAppsClick(); });
    action("privacyClick:", [this] { privacyClick(); });
    action("sendReportClick:", [this] { sendReportClick(); });
    action("linkClick:", [this] { linkClick(); });
}

// The composer is shared and may outlive the screen, so the delegate is cleared to keep a late
// result from reaching a destroyed object.
aboutVC::~aboutVC()
{
    if (m_productData)
        m_productData->setMailComposeDelegate(nullptr);
}

// An empty version gives an empty text rather than a label with nothing after the colon.
std::string aboutVC::versionText()
{
    std::string version = cfgService::getAppVersionBuild();
    if (version.empty())
        return "";
    return zx::format("%@: %@", translated("Version"), version);
}

void aboutVC::viewDidLoad()
{
    m_counter = 0;
    view()->setTag(kCloudBackgroundTag);
    // The link to our site stands below the version, made before the base
    // places the layout's views below the bar so that it moves with them.
    if (!m_link && m_version) {
        zx::Rect below = m_version->frame();
        // Moves down by the label's own height and leaves 20 points at each side: a view 320 wide
        // gives a link 280 wide.
        below.origin.y += below.size.height;
        below.origin.x = 20;
        below.size.width = view()->bounds().size.width - 40;
        m_link = UIUnderlinedButton::create(below);
        SettingsListCells::fitWidth(*m_link->titleLabel());
        m_link->setTitle(MakerWebPages::site().substr(8), zx::ControlStateNormal);
        m_link->setTitleColor(zx::Color(1, 1, 1), zx::ControlStateNormal);
        m_link->setAutoresizingMask(zx::AutoresizingFlexibleWidth);
        m_link->addAction([this](zx::Control&, zx::ControlEvents) { linkClick(); }, zx::ControlEventTouchUpInside);
        m_version->superview()->addSubview(m_link);
    }
    PreferencesScreen::viewDidLoad();
    setTitle(translated("About"));
    if (m_imageView)
        m_imageView->setImage(cfgScreen::imageNamedForDevice(std::string("320_2.png")));
    struct Titled {
        zx::Button* button;
        const char* title;
        bool framed;
    };
    // The titles are keys that go through translated() in the loop below. `framed` selects the
    // buttons that get the outline from setupButton(); the other two stay plain.
    const Titled buttons[] = {
        { m_tell.get(), "Tell a friend", true },
        { m_faq.get(), "FAQ", true },
        { m_moreApps.get(), "View more apps...", false },
        { m_privacy.get(), "Privacy policy", false },
        { m_techSupport.get(), "Report a problem", true },
        { m_review.get(), "Write review on App Store", true },
        { m_sendProductData.get(), "Send product data", true },
    };
    for (const auto& entry : buttons) {
        // A button the layout did not supply has a null outlet and is passed over.
        if (!entry.button)
            continue;
        entry.button->setTitle(translated(entry.title), zx::ControlStateNormal);
        SettingsListCells::fitWidth(*entry.button->titleLabel());
        if (entry.framed)
            setupButton(entry.button);
    }
    addOKButton();
    if (m_version) {
        m_version->setText(versionText());
        cfgScreen::roundedLayer(&m_version->layer(), 0, true);
    }
}

void aboutVC::setupButton(zx::Button* button)
{
    button->setTintColor(zx::Color(1, 1, 1));
    button->setBackgroundColor(zx::Color(0, 0, 0, 0));
    button->layer().setBorderWidth(1);
    button->layer().setBorderColor(zx::Color(1, 1, 1, 0.7));
}

// Built anew at each call, so the link carries the push token held at the moment of the tap.
std::string aboutVC::contactURL()
{
    return MakerWebPages::contactURL(cfgService::getAppID(), cfgService::sharedCfgService()->getPushToken());
}

std::string aboutVC::faqURL()
{
    return MakerWebPages::faqURL(cfgService::getAppID(), CTessalyLanguage::sharedLanguage()->GetLanguage(), false);
}

void aboutVC::showAlert(const std::string& title, const std::string& message)
{
    // The member keeps the alert referenced after this method returns; a later alert takes its
    // place.
    m_alert = zx::AlertView::create(title, message, nullptr, translated("Ok"));
    m_alert->show();
}

// The result may arrive after the screen has gone, so the callback holds a weak pointer and
// touches `this` only if that still resolves. shared_from_this() needs the screen to be owned by a
// shared_ptr already, so this must not be called from the constructor.
void aboutVC::open(const std::string& url)
{
    // The desktop may refuse the link after its opener started.
    std::weak_ptr<zx::ViewController> screen = shared_from_this();
    zx::Application::shared().openURL(url, [this, screen](bool taken) {
        if (!taken && screen.lock())
            showAlert("", translated("No program on this computer could open the link."));
    });
}

void aboutVC::continueClick()
{
    open(MakerWebPages::tellAFriendMailURL());
}

void aboutVC::reviewClick()
{
    Ratewise::rateApp();
}

void aboutVC::contactClick()
{
    open(contactURL());
}

void aboutVC::FAQClick()
{
    open(faqURL());
}

void aboutVC::linkClick()
{
    open(MakerWebPages::homeURL());
}

// The diagnostic data goes as a mail link's body. Where it is longer than a
// link may be, the link carries what fits and the user is told so.
void aboutVC::sendReportClick()
{
    // A second tap replaces the composer. The earlier one is detached first, so that its late
    // result does not raise an alert for a report that has been superseded.
    if (m_productData)
        m_productData->setMailComposeDelegate(nullptr);
    m_productData = std::make_shared<zx::MailComposer>();
    // The delegate, recipient, subject and body are all set before present(), which comes last so
    // that the mail is complete and its result has a receiver.
    m_productData->setMailComposeDelegate(this);
    m_productData->setToRecipients({ MakerWebPages::kSupportAddress });
    m_productData->setSubject("Zephyrix data");
    m_productData->setMessageBody(cfgService::sharedCfgService()->getAppDebugString(), false);
    m_productData->present();
}

void aboutVC::mailComposeControllerDidFinish(
    zx::MailComposer& composer, zx::MailComposeResult result, const std::optional<std::string>&)
{
    // Failure is tested first, so a shortened body that also failed gives only the failure
    // message. Any other result is silent unless the body was cut.
    if (result == zx::MailComposeResult::Failed)
        showAlert("", translated("No program on this computer could open the link."));
    else if (composer.isBodyShortened())
        showAlert(
            translated("Send product data"), translated("The message was too long for a mail link and was shortened."));
}

void aboutVC::MoreAppsClick()
{
    // The screen is requested by name, so this code needs no header for it; the string must match
    // the name the registry knows. This screen's own delegate and navigation controller are passed
    // on.
    SettingsScreenRegistry::pushScreen("moreAppsVC", delegate(), navigationController());
}

void aboutVC::privacyClick()
{
    SettingsScreenRegistry::pushScreen("privacyPolicyVC", delegate(), navigationController());
}
