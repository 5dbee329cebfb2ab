#pragma once

#include "settings-kit/PreferencesScreen.h"

#include "platform/services/MailComposer.h"

#include <memory>
#include <optional>
#include <string>

class UIUnderlinedButton;

namespace zx {
class AlertView;
class Button;
class ImageView;
class Label;
class Timer;
}

// About: the program's picture and version, and buttons that recommend the
// program by mail, open our questions, contact and home pages in the browser,
// ask for a store review, list our other programs, show the privacy policy
// and mail the diagnostic data to support. Stores no setting. A link no
// program takes, and a diagnostic mail too long for a link, are said in an
// alert; the whole mail is kept as a draft file in the pictures folder.
class aboutVC : public PreferencesScreen, public zx::MailComposeDelegate {
public:
    aboutVC();
    ~aboutVC() override;

    zx::Label* m_pVersion() const { return m_version.get(); }
    zx::Button* m_ptell() const { return m_tell.get(); }
    zx::Button* m_pfaq() const { return m_faq.get(); }
    int m_iCounter() const { return m_counter; }
    // The last alert the screen showed, and the draft of the last diagnostic mail.
    zx::AlertView* lastAlert() const { return m_alert.get(); }

    // "Version: 1.2 (34)", or "" without a version.
    static std::string versionText();
    static std::string contactURL();
    static std::string faqURL();

    void viewDidLoad() override;
    void setupButton(zx::Button* button);

    void continueClick();
    void reviewClick();
    void contactClick();
    void FAQClick();
    void MoreAppsClick();
    void privacyClick();
    void sendReportClick();
    void linkClick();

    void mailComposeControllerDidFinish(
        zx::MailComposer& composer, zx::MailComposeResult result, const std::optional<std::string>& error) override;

private:
    void open(const std::string& url);
    void showAlert(const std::string& title, const std::string& message);

    std::shared_ptr<zx::ImageView> m_imageView;
    std::shared_ptr<zx::Label> m_version;
    std::shared_ptr<zx::Button> m_tell, m_review, m_faq, m_techSupport, m_sendProductData, m_moreApps, m_privacy;
    int m_counter { 0 };
    std::shared_ptr<UIUnderlinedButton> m_link;
    std::shared_ptr<zx::Label> m_appName;
    std::shared_ptr<zx::MailComposer> m_productData;
    std::shared_ptr<zx::AlertView> m_alert;
};
