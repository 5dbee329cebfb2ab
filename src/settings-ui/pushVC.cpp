/*
 * Runs the screen that chooses which location and value the home screen badge shows, and how
 * negative numbers and alerts are handled. A change takes one path: a handler writes the setting
 * and saves it, then registerChange starts a server update and refreshes the controls. The update
 * answers later through callbacks tied to m_weakFactory, which swap the changed control for a
 * spinner and back. Location, value type and sound are picked in popovers that share m_popover, so
 * a tap while one is open closes it.
 */
#include "settings-ui/pushVC.h"

#include "settings-kit/SettingsListCells.h"
#include "settings-kit/SettingsScreenRegistry.h"
#include "settings-kit/settingsUICommon.h"
#include "settings-ui/LocationsVC.h"
#include "settings-ui/MakerWebPages.h"
#include "settings-ui/PushNotice.h"
#include "settings-ui/PushSettingsUpdate.h"
#include "settings-ui/PushValueTypeVC.h"

#include "controls/KVPopoverController.h"
#include "controls/SoundPopoverVC.h"
#include "i18n/CTessalyLanguage.h"
#include "settings/cfgService.h"
#include "settings/sLocation.h"
#include "settings/screen/cfgScreen.h"
#include "settings/settingModes.h"

#include "platform/base/Format.h"
#include "platform/gfx/AttributedString.h"
#include "platform/gfx/TextLayout.h"
#include "platform/runtime/Application.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Switch.h"
#include "platform/views/ScrollView.h"
#include "platform/views/TapGestureRecognizer.h"

using namespace settings_ui;

namespace {

// The outlets can be empty, so this helper and isOn accept null; a missing switch reads as off.
void setEnabled(zx::Control* control, bool enabled)
{
    if (control)
        control->setEnabled(enabled);
}

bool isOn(zx::Switch* control)
{
    return control && control->isOn();
}

} // namespace

pushVC::pushVC()
    : PreferencesScreen("pushVC")
{
    settings();
    setTitle(translated("Home screen badge"));
    outlet("m_pScrollView", &m_scroll);
    outlet("m_lblCity", &m_cityLabel);
    outlet("m_pbtnLocations", &m_locationButton);
    outlet("m_actLocation", &m_locationActivity);
    outlet("m_lblFeelsLike", &m_valueLabel);
    outlet("m_btnFeelsLike", &m_valueButton);
    outlet("m_actFeelsLike", &m_valueActivity);
    outlet("m_lblNegative", &m_negativeLabel);
    outlet("m_swNegative", &m_negative);
    outlet("m_actNegative", &m_negativeActivity);
    outlet("m_plblNegativeInfo", &m_negativeInfo);
    outlet("m_lblFormat", &m_formatLabel);
    outlet("m_lblFormat2", &m_format2Label);
    outlet("m_swFormat2", &m_format2);
    outlet("m_actFormat2", &m_format2Activity);
    outlet("m_pimgIcon", &m_icon);
    outlet("m_lblNegativeAlert", &m_negativeAlertLabel);
    outlet("m_swNegativeAlert", &m_negativeAlert);
    outlet("m_actNegativeAlert", &m_negativeAlertActivity);
    outlet("m_lblNegativeAlertS", &m_negativeAlertSoundLabel);
    outlet("m_swNegativeAlertS", &m_negativeAlertSound);
    outlet("m_actNegativeAlertS", &m_negativeAlertSoundActivity);
    outlet("m_lblEveryChangeAlert", &m_everyChangeLabel);
    outlet("m_swEveryChangeAlert", &m_everyChange);
    outlet("m_actEveryChangeAlert", &m_everyChangeActivity);
    outlet("m_lblEveryChangeAlertS", &m_everyChangeSoundLabel);
    outlet("m_pbtnSound", &m_soundButton);
    outlet("m_actEveryChangeAlertS", &m_everyChangeSoundActivity);
    outlet("m_pbtnAdvanced", &m_advancedButton);
    outlet("m_pbtnFAQ", &m_faqButton);
    outlet("m_pbtnReport", &m_reportButton);
    outlet("m_PushNote", &m_pushNote);
    outlet("m_PushBackground", &m_backgroundText);
    outlet("m_btnBackground", &m_backgroundButton);
    action("switchNegChanged", [this] { switchNegChanged(); });
    action("switchNegAlertChanged", [this] { switchNegAlertChanged(); });
    action("switchNegAlertSChanged", [this] { switchNegAlertSChanged(); });
    action("switchFormat2Changed", [this] { switchFormat2Changed(); });
    action("switchEveryChangeChanged", [this] { switchEveryChangeChanged(); });
    action("showLocationsPopover", [this] { showLocationsPopover(); });
    action("clickFeelsLike", [this] { clickFeelsLike(); });
    action("soundPopover", [this] { soundPopover(); });
    action("showAdvanced", [this] { showAdvanced(); });
    action("clickFAQ", [this] { clickFAQ(); });
    action("clickReport", [this] { clickReport(); });
    action("showBackground", [this] { showBackground(); });
}

// The factory is invalidated first, so that a late server reply or notification cannot reach a
// screen being destroyed. The observer is set in viewDidLoad and is empty if the view was never
// loaded.
pushVC::~pushVC()
{
    m_weakFactory.invalidate();
    if (m_activeObserver)
        zx::NotificationCenter::defaultCenter().removeObserver(*m_activeObserver);
}

std::string pushVC::defaultBackgroundMessage()
{
    return translated("Zephyrix HD will display temperature using home screen badge. You may use 'Follow me' "
                      "location for background tracking.");
}

KVPopoverContainerViewProperties pushVC::improvedContainerViewProperties()
{
    return KVPopoverController::improvedContainerViewProperties();
}

void pushVC::layoutScrollImages()
{
    // The height is fixed, not measured from the content, so a row placed below 1450 would need a
    // larger number here to be scrolled to.
    if (m_scroll)
        m_scroll->setContentSize(zx::Size(320, 1450));
}

// A long translation ("Значок на иконке показывает") beside the value
// button takes a second line rather than shrink below 9 points.
void pushVC::fitValueCaption()
{
    if (!m_valueLabel)
        return;
    m_valueLabel->setNumberOfLines(2);
    m_valueLabel->setLineBreakMode(zx::LineBreakMode::WordWrap);
    m_valueLabel->setAdjustsFontSizeToFitWidth(false);
    zx::Rect frame = m_valueLabel->frame();
    // A text that needs a third line ("Das / Symbolkennzeichen / zeigt")
    // shrinks until two hold it, down to 9 points.
    zx::Font font = m_valueLabel->font();
    // The extra half point absorbs rounding: with a line height of 20, a text 40.5 high still
    // counts as two lines and one 41 high does not.
    auto tooTall = [&](const zx::Font& f) {
        return zx::TextLayout::measure(m_valueLabel->text(), f, frame.width()).height > 2 * f.lineHeight() + 0.5;
    };
    // The size falls in half-point steps and the last step is cut at 9: 10.2 gives 9.7, 9.2 and
    // then 9.
    while (font.pointSize() > 9 && tooTall(font))
        font = font.withSize(std::max(9.0, font.pointSize() - 0.5));
    m_valueLabel->setFont(font);
    // The text is measured again because the font may have shrunk. A height of 33.2 becomes 34 + 2
    // = 36; in a frame at y 10 and 21 high, the middle stays at 20.5 and the top moves to 2.5.
    double lines = zx::TextLayout::measure(m_valueLabel->text(), m_valueLabel->font(), frame.width()).height;
    lines = std::ceil(lines) + 2;
    if (lines > frame.height()) {
        // The row has room above and below the button for the second line.
        m_valueLabel->setFrame({ frame.minX(), frame.midY() - lines / 2, frame.width(), lines });
    }
}

void pushVC::viewDidLoad()
{
    PreferencesScreen::viewDidLoad();
    addOKButton();
    if (m_scroll) {
        m_scroll->setBackgroundColor(zx::Color(0, 0, 0, 0));
        m_scroll->setShowsVerticalScrollIndicator(true);
        m_scroll->setClipsToBounds(true);
        layoutScrollImages();
        m_scroll->flashScrollIndicators();
    }
    setTranslatedText(m_cityLabel.get(), "City:");
    setTranslatedText(m_valueLabel.get(), "The icon badge shows the");
    fitValueCaption();
    setTranslatedText(m_negativeLabel.get(), "Negative values");
    setTranslatedText(m_formatLabel.get(), "Method to display negative numbers");
    setTranslatedText(m_format2Label.get(), "Negative numbers (-7) will be displayed as");
    setTranslatedText(m_negativeAlertLabel.get(), "Warn if temperature is equal to or below zero");
    setTranslatedText(m_negativeAlertSoundLabel.get(), "Sound");
    setTranslatedText(m_everyChangeLabel.get(), "Send a notification each time the temperature changes");
    setTranslatedText(m_everyChangeSoundLabel.get(), "Sound");
    if (m_advancedButton)
        m_advancedButton->setTitle(translated("Advanced"));
    if (m_faqButton) {
        // The short button holds the longer translations ("Вопросы и ответы") whole.
        m_faqButton->setTitle(translated("FAQ"));
        SettingsListCells::fitWidth(*m_faqButton->titleLabel());
    }
    if (m_reportButton)
        m_reportButton->setTitle(translated("Report a problem"));
    auto& cfg = settings();
    // Only a stored 1 turns a switch on. The switches are filled before updateControls runs below,
    // since it reads their positions to decide what is enabled.
    if (m_negative)
        m_negative->setOn(cfg.getPushNegative() == 1);
    if (m_negativeAlert)
        m_negativeAlert->setOn(cfg.getPushNegativeAlert() == 1);
    if (m_negativeAlertSound)
        m_negativeAlertSound->setOn(cfg.getPushNegativeAlertSound() == 1);
    if (m_format2)
        m_format2->setOn(cfg.getPushNegativeFormat2() == 1);
    if (m_everyChange)
        m_everyChange->setOn(cfg.getPushEveryChange() == 1);
    if (m_pushNote) {
        zx::AttributedString::Attributes look;
        look.color = zx::Color(1, 1, 1);
        look.underline = true;
        m_pushNote->setAttributedText(zx::AttributedString(
            translated("For more settings goto your Home Screen -> Settings -> Notifications -> Zephyrix HD"), look));
        m_pushNote->setUserInteractionEnabled(true);
        m_pushNote->addGestureRecognizer(zx::TapGestureRecognizer::create([this](auto&) { showBackground(); }));
    }
    if (m_backgroundButton) {
        m_backgroundButton->setTitle(translated("Zephyrix HD settings"));
        // The button stays hidden until showNotice finds a warning to go with it.
        m_backgroundButton->setHidden(true);
    }
    if (m_backgroundText) {
        m_backgroundText->setText(defaultBackgroundMessage());
        m_backgroundText->setTextColor(zx::Color(1, 1, 1));
    }
    // The user may come back from the system settings with other permissions, so the notice and
    // controls are refreshed whenever the program becomes active. The guard ties the callback to
    // this screen's lifetime.
    m_activeObserver = zx::NotificationCenter::defaultCenter().addObserver(
        zx::kApplicationDidBecomeActiveNotification, nullptr, m_weakFactory.guard([this](auto&) { updateControls(); }));
    updateControls();
}

// The two warnings are asked for only when the location is a follow-me one; for a fixed location
// both texts stay empty. Without a warning the default message and white colour are put back,
// which clears one shown earlier.
void pushVC::showNotice(const std::shared_ptr<sLocation>& location)
{
    std::string background, position;
    if (location && cfgService::isFollowByLocation(location->m_pCode())) {
        background = PushNotice::backgroundRefreshWarning();
        position = PushNotice::locationWarning();
    }
    bool warn = PushNotice::hasWarning(background, position);
    if (m_backgroundText) {
        m_backgroundText->setText(warn ? PushNotice::joined(background, position) : defaultBackgroundMessage());
        m_backgroundText->setTextColor(warn ? PushNotice::warningColour() : zx::Color(1, 1, 1));
    }
    if (m_backgroundButton)
        m_backgroundButton->setHidden(!warn);
}

// Brings titles and enabled states in line with the settings and the switches. It sends and saves
// nothing, so it can be called at any time after the view has loaded.
void pushVC::updateControls()
{
    auto& cfg = settings();
    if (m_negativeInfo) {
        m_negativeInfo->setText(isOn(m_negative.get())
                ? translated("Negative numbers will be displayed as positive")
                : translated("Apple's badge system doesn't support zero and negative numbers"));
        SettingsListCells::fitWidth(*m_negativeInfo);
    }
    if (m_locationButton) {
        auto location = cfg.getLocationObjectWithBadge();
        if (!location) {
            m_locationButton->setTitle(translated("(None)"));
        } else {
            // A location without a name leaves the title as it was. A follow-me location gets the
            // arrow after its name.
            if (auto name = location->m_pName())
                m_locationButton->setTitle(
                    cfgService::isFollowByLocation(location->m_pCode()) ? zx::format("%@ %@", *name, "➣") : *name);
            showNotice(location);
        }
    }
    if (m_valueButton)
        m_valueButton->setTitle(translated(cfg.getPushValueType() == epvFeelsLike ? "Feels like" : "Temperature"));
    // Without a badge location there is nothing to configure, so the controls that depend on it
    // are disabled while the location button stays usable.
    bool badge = cfg.getLocationWithBadge().has_value();
    setEnabled(m_negative.get(), badge);
    setEnabled(m_everyChange.get(), badge);
    // A disabled button greys its title out itself, legibly.
    setEnabled(m_valueButton.get(), badge);
    // Negative numbers need a badge location and the switch on; the alert, the format and the
    // icon's strength follow this one value.
    bool negative = badge && isOn(m_negative.get());
    setEnabled(m_negativeAlert.get(), negative);
    setEnabled(m_format2.get(), negative);
    if (m_icon) {
        m_icon->setAlpha(negative ? 1.0 : 0.5);
        m_icon->setImage(
            cfgScreen::imageNamedForDevice(std::string(isOn(m_format2.get()) ? "push_icon700" : "push_icon7_ios7")));
    }
    if (m_soundButton) {
        bool everyChange
            = m_everyChange && m_everyChange->isEnabled() && m_everyChange->isOn() && !m_everyChange->isHidden();
        // The sound can be picked only while the notification switch is usable and on, and no
        // sound request is running.
        bool enabled = everyChange && !(m_everyChangeSoundActivity && m_everyChangeSoundActivity->isAnimating());
        m_soundButton->setEnabled(enabled);
        // A sound that is on with type 3 reads "Sound 3"; one that is off reads "(None)", whatever
        // type is stored.
        m_soundButton->setTitle(cfg.getPushEveryChangeSound() != 0
                ? zx::format("%@ %d", translated("Sound"), cfg.getPushEveryChangeSoundType())
                : translated("(None)"));
    }
    if (m_negativeAlertSound) {
        // The alert switch's enabled state was set earlier in this same pass, so this block has to
        // stay after it. Turning off negative values therefore disables the alert and its sound
        // together.
        bool enabled = m_negativeAlert && m_negativeAlert->isEnabled() && m_negativeAlert->isOn()
            && !m_negativeAlert->isHidden();
        m_negativeAlertSound->setEnabled(enabled);
        m_negativeAlertSound->setAlpha(enabled ? 1.0 : 0.5);
    }
}

// The switch handlers share this path and differ only in control, indicator and setter. The
// setting is saved before registerChange, so the server update starts from the stored value. A
// missing control stores 0.
void pushVC::switchChanged(zx::Switch* control, Indicator indicator, void (cfgService::*setter)(int))
{
    auto& cfg = settings();
    (cfg.*setter)(isOn(control) ? 1 : 0);
    cfg.savePrefs();
    registerChange(indicator);
}

void pushVC::switchNegChanged()
{
    switchChanged(m_negative.get(), Negative, &cfgService::setPushNegative);
}

void pushVC::switchNegAlertChanged()
{
    switchChanged(m_negativeAlert.get(), NegativeAlert, &cfgService::setPushNegativeAlert);
}

void pushVC::switchNegAlertSChanged()
{
    switchChanged(m_negativeAlertSound.get(), NegativeAlertSound, &cfgService::setPushNegativeAlertSound);
}

void pushVC::switchFormat2Changed()
{
    switchChanged(m_format2.get(), Format2, &cfgService::setPushNegativeFormat2);
}

void pushVC::switchEveryChangeChanged()
{
    switchChanged(m_everyChange.get(), EveryChange, &cfgService::setPushEveryChange);
}

// The indicator must be set before updateServer, which copies it to know which control to cover.
// The refresh comes last so that it sees a control already hidden for the request.
void pushVC::registerChange(Indicator indicator)
{
    m_currentIndicator = indicator;
    updateServer();
    updateControls();
}

void pushVC::presentPopover(std::shared_ptr<zx::ViewController> content, zx::View* anchor)
{
    // The rectangle is one point in size, halfway across the view and 80 down: in a view 320 wide
    // it lies at x 160.
    m_popover.present(std::move(content), *view(), anchor, nullptr, zx::Rect(view()->bounds().size.width / 2, 80, 1, 1),
        improvedContainerViewProperties(), this);
}

void pushVC::closePopover()
{
    m_popover.close();
}

// A popover dismissed by the user has to be dropped here, because the methods that open one test
// m_popover and would otherwise treat the next tap as a request to close.
void pushVC::popoverControllerDidDismissPopover(KVPopoverController&)
{
    m_popover.forget();
}

// The first tap opens the list and a second closes it. The current badge location is passed along
// to be highlighted.
void pushVC::showLocationsPopover()
{
    if (m_popover) {
        closePopover();
        return;
    }
    auto list = std::make_shared<LocationsVC>(view());
    list->setDelegate(this);
    list->setListType(2);
    list->setM_pHighlightLocation(settings().getLocationWithBadge());
    presentPopover(list, m_locationButton.get());
}

// An empty identifier means that no location is to carry the badge, so the mark is taken off the
// present one. An identifier not found among the saved locations gives a negative index and
// changes no setting. The update and the closing follow in each case.
void pushVC::selectedLocation(const std::optional<std::string>& identifier)
{
    auto& cfg = settings();
    if (identifier) {
        int index = cfg.getPositionForLocation(identifier);
        if (index >= 0) {
            cfg.setBadgeForLocation(index, true);
            cfg.savePrefs();
        }
    } else if (auto badge = cfg.getLocationObjectWithBadge()) {
        badge->setM_blBadge(false);
        cfg.savePrefs();
    }
    registerChange(Location);
    closePopover();
}

void pushVC::clickFeelsLike()
{
    if (m_popover) {
        closePopover();
        return;
    }
    auto list = std::make_shared<PushValueTypeVC>();
    list->setM_pBackgroundView(view());
    list->setDelegate(this);
    presentPopover(list, m_valueButton.get());
}

// Saving comes before registerChange, which refreshes the button's title from the stored type.
void pushVC::selectedValueType(int type)
{
    auto& cfg = settings();
    cfg.setPushValueType(type);
    cfg.savePrefs();
    registerChange(ValueType);
    closePopover();
}

void pushVC::soundPopover()
{
    if (m_popover) {
        closePopover();
        return;
    }
    auto sounds = std::make_shared<SoundPopoverVC>("SoundPopover");
    sounds->setM_pBackgroundView(view());
    sounds->setDelegate(this);
    auto& cfg = settings();
    // Row 0 stands for no sound, so it is highlighted when the sound is off, even if a type is
    // still stored.
    sounds->setM_iHighlighted(cfg.getPushEveryChangeSound() != 0 ? cfg.getPushEveryChangeSoundType() : 0);
    presentPopover(sounds, m_soundButton.get());
}

// The row sets both values: row 0 stores off and type 0, and row 3 stores on and type 3.
// soundPopover turns them back into a row.
void pushVC::selectedIndex(int row)
{
    auto& cfg = settings();
    cfg.setPushEveryChangeSound(row != 0 ? 1 : 0);
    cfg.setPushEveryChangeSoundType(row);
    cfg.savePrefs();
    registerChange(EveryChangeSound);
    closePopover();
}

void pushVC::showAdvanced()
{
    SettingsScreenRegistry::pushScreen("pushVCAdv", delegate(), navigationController());
}

// Both a tap on the underlined note and the button shown with a warning lead here.
void pushVC::showBackground()
{
    zx::Application::shared().openURL(kSettingsPageURL);
}

void pushVC::clickFAQ()
{
    zx::Application::shared().openURL(
        MakerWebPages::faqURL("ios", CTessalyLanguage::sharedLanguage()->GetLanguage(), "push", 1));
}

void pushVC::clickReport()
{
    auto& cfg = settings();
    zx::Application::shared().openURL(
        MakerWebPages::reportURL(cfg.getPushToken(), cfg.getLocationWithBadge(), "iospush"));
}

// m_location keeps the last badge location seen. After the badge is taken off there is no current
// one, and the update is still sent for the location that had it. With no saved location either,
// the code passed on is empty.
void pushVC::updateServer()
{
    auto& cfg = settings();
    if (auto code = cfg.getLocationWithBadge())
        m_location = code;
    // Fixed now: the location (the first saved one while no badge location
    // was ever seen) and the control the request's spinner covers.
    std::optional<std::string> code = m_location;
    if (!code) {
        if (auto first = cfg.getLocation(0))
            code = first->m_pCode();
    }
    // The indicator is copied because m_currentIndicator can change before the reply. If the user
    // flips Negative and then Format2, the first reply still brings back the Negative switch.
    int indicator = m_currentIndicator;
    PushSettingsUpdate::start(
        code, m_weakFactory.weak(), [this, indicator] { setStatusDownloading(indicator); },
        [this, indicator](const std::optional<std::string>&) { setStatusCompleted(indicator); });
}

// This and controlFor must cover the same indicators: a case added to one alone would show a
// spinner over a visible control, or hide a control with no spinner. An unknown number gives null,
// which both status methods accept.
zx::ActivityIndicatorView* pushVC::activityFor(int indicator) const
{
    switch (indicator) {
    case Negative:
        return m_negativeActivity.get();
    case NegativeAlert:
        return m_negativeAlertActivity.get();
    case Location:
        return m_locationActivity.get();
    case NegativeAlertSound:
        return m_negativeAlertSoundActivity.get();
    case Format2:
        return m_format2Activity.get();
    case ValueType:
        return m_valueActivity.get();
    case EveryChange:
        return m_everyChangeActivity.get();
    case EveryChangeSound:
        return m_everyChangeSoundActivity.get();
    default:
        return nullptr;
    }
}

// Three of the settings are changed through buttons, not switches, so the common view type is
// returned; hiding is all the callers need.
zx::View* pushVC::controlFor(int indicator) const
{
    switch (indicator) {
    case Negative:
        return m_negative.get();
    case NegativeAlert:
        return m_negativeAlert.get();
    case Location:
        return m_locationButton.get();
    case NegativeAlertSound:
        return m_negativeAlertSound.get();
    case Format2:
        return m_format2.get();
    case ValueType:
        return m_valueButton.get();
    case EveryChange:
        return m_everyChange.get();
    case EveryChangeSound:
        return m_soundButton.get();
    default:
        return nullptr;
    }
}

// The spinner takes the place of the changed control, which also keeps the user from changing it
// again while its request runs. m_status is one value for the whole screen, while spinner and
// control belong to one setting.
void pushVC::setStatusDownloading(int indicator)
{
    m_status = 1;
    if (auto* activity = activityFor(indicator)) {
        activity->setHidden(false);
        activity->startAnimating();
    }
    if (auto* control = controlFor(indicator))
        control->setHidden(true);
}

void pushVC::setStatusCompleted(int indicator)
{
    // A failed request is not shown: the settings stay saved and the next
    // forecast request carries them anyway.
    m_status = 3;
    if (auto* activity = activityFor(indicator)) {
        activity->stopAnimating();
        activity->setHidden(true);
    }
    // The control comes back whatever the reply was, or a failed request would leave the setting
    // out of reach.
    if (auto* control = controlFor(indicator))
        control->setHidden(false);
}
