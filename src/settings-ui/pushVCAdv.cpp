/*
 * Runs a small settings screen with one working switch, which picks between two formats for
 * negative temperatures and previews the result as a picture. Turning the switch saves the
 * setting, starts a request for the badge location and then redraws the controls. While the
 * request runs, a spinner takes the switch's place, and its end brings the switch back. The
 * picture is chosen from the switch, not from the stored setting, so the switch has to be set
 * before updateControls runs.
 */
#include "settings-ui/pushVCAdv.h"

#include "settings-kit/SettingsListCells.h"
#include "settings-kit/settingsUICommon.h"
#include "settings-ui/MakerWebPages.h"
#include "settings-ui/PushSettingsUpdate.h"

#include "i18n/CTessalyLanguage.h"
#include "settings/cfgService.h"
#include "settings/screen/cfgScreen.h"

#include "platform/base/Locale.h"
#include "platform/runtime/Application.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Switch.h"

using namespace settings_ui;

pushVCAdv::pushVCAdv()
    : PreferencesScreen("pushVCAdv")
{
    settings();
    setTitle(translated("Advanced"));
    outlet("m_lblNegative", &m_negativeLabel);
    outlet("m_lblNegativeAlert", &m_negativeAlertLabel);
    outlet("m_swNegative", &m_negative);
    outlet("m_actNegative", &m_activity);
    outlet("m_swNegativeAlert", &m_negativeAlert);
    outlet("m_pimgIcon", &m_icon);
    outlet("m_pbtnFAQ", &m_faqButton);
    outlet("m_pbtnReport", &m_reportButton);
    action("switchNegChanged", [this] { switchNegChanged(); });
    action("clickFAQ", [this] { clickFAQ(); });
    action("clickReport", [this] { clickReport(); });
    action("done", [this] { done(); });
}

pushVCAdv::~pushVCAdv()
{
    // Empties the handle given to a running request before the members are destroyed, since its
    // callbacks capture a bare this.
    m_weakFactory.invalidate();
}

// For example, (true, ",") gives push_icon7_0zpt, (true, ".") gives push_icon7_0thk, and (false,
// ",") gives push_icon7 because the separator then plays no part.
std::string pushVCAdv::pictureName(bool secondFormat, const std::string& separator)
{
    if (!secondFormat)
        return "push_icon7";
    return separator.find(',') != std::string::npos ? "push_icon7_0zpt" : "push_icon7_0thk";
}

void pushVCAdv::viewDidLoad()
{
    PreferencesScreen::viewDidLoad();
    addOKButton();
    for (auto [label, text] : { std::pair { m_negativeLabel.get(), "How to display a negative numbers" },
             std::pair { m_negativeAlertLabel.get(), "Negative numbers (-7) will be shown as:" } }) {
        if (!label)
            continue;
        label->setText(translated(text));
        SettingsListCells::fitWidth(*label);
    }
    if (m_faqButton) {
        // The short button holds the longer translations ("Вопросы и ответы") whole.
        m_faqButton->setTitle(translated("FAQ"));
        SettingsListCells::fitWidth(*m_faqButton->titleLabel());
    }
    if (m_reportButton)
        m_reportButton->setTitle(translated("Report a problem"));
    // Only a stored 1 counts as on. This has to come before updateControls, which reads the switch
    // to choose the picture.
    if (m_negative)
        m_negative->setOn(settings().getPushNegativeFormat2() == 1);
    updateControls();
}

void pushVCAdv::switchNegChanged()
{
    // The status methods touch the spinner and the switch only when this is 1, so it is set before
    // the request starts.
    m_currentIndicator = 1;
    auto& cfg = settings();
    // A missing switch is stored as 0, the same as one turned off.
    cfg.setPushNegativeFormat2(m_negative && m_negative->isOn() ? 1 : 0);
    cfg.savePrefs();
    updateServer();
    updateControls();
}

void pushVCAdv::updateControls()
{
    // Without a badge location there is nothing to format, so both switches are disabled.
    bool badge = settings().getLocationWithBadge().has_value();
    for (zx::Switch* control : { m_negative.get(), m_negativeAlert.get() }) {
        if (control)
            control->setEnabled(badge);
    }
    if (!m_icon)
        return;
    bool on = m_negative && m_negative->isOn();
    m_icon->setImage(cfgScreen::imageNamedForDevice(
        pictureName(on, on ? zx::Locale::current().groupingSeparator() : std::string())));
    // Follows the enabled state set in the loop above, so the order matters; a missing switch also
    // dims the picture.
    m_icon->setAlpha(m_negative && m_negative->isEnabled() ? 1.0 : 0.5);
}

void pushVCAdv::updateServer()
{
    // Overwritten only by a real code, so the last badge location stays known here after the badge
    // is turned off.
    if (auto code = settings().getLocationWithBadge())
        m_location = code;
    // Without a badge location ever seen nothing is asked for; the request
    // carries what the user's settings enable, like any forecast.
    PushSettingsUpdate::start(
        m_location, m_weakFactory.weak(), [this] { setStatusDownloading(); },
        [this](const std::optional<std::string>&) { setStatusCompleted(); }, PushSettingsUpdate::Request::Defaults);
}

void pushVCAdv::setStatusDownloading()
{
    m_status = 1;
    if (m_currentIndicator != 1)
        return;
    if (m_activity) {
        m_activity->setHidden(false);
        m_activity->startAnimating();
    }
    if (m_negative)
        m_negative->setHidden(true);
}

void pushVCAdv::setStatusCompleted()
{
    // Set at the end of a request whatever its outcome: updateServer drops the string handed to
    // the completion, so the switch returns after a failure too.
    m_status = 3;
    if (m_currentIndicator != 1)
        return;
    if (m_activity) {
        m_activity->stopAnimating();
        m_activity->setHidden(true);
    }
    if (m_negative)
        m_negative->setHidden(false);
}

void pushVCAdv::clickFAQ()
{
    zx::Application::shared().openURL(
        MakerWebPages::faqURL("ios", CTessalyLanguage::sharedLanguage()->GetLanguage(), "push", 1));
}

void pushVCAdv::clickReport()
{
    auto& cfg = settings();
    // The badge location may be empty here and is passed on as it is.
    zx::Application::shared().openURL(
        MakerWebPages::reportURL(cfg.getPushToken(), cfg.getLocationWithBadge(), "iospush"));
}
