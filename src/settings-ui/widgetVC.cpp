/*
 * Lets the user set up the widgets: location, clock mode, icon set, small size and dark
 * background. The three buttons open popovers whose lists answer through the selected... methods;
 * these store the value, save it and end in changed(), which refreshes the controls and closes the
 * popover. The two switches store and save directly. A single popover slot is shared by the
 * buttons, so one popover at most is open. updateControls reads the settings afresh, which makes
 * them the only source of what the screen shows.
 */
#include "settings-ui/widgetVC.h"

#include "settings-kit/SettingsListCells.h"
#include "settings-kit/settingsUICommon.h"
#include "settings-ui/LocationsVC.h"
#include "settings-ui/MakerWebPages.h"
#include "settings-ui/clockModePopover.h"
#include "settings-ui/iconsetPopover.h"

#include "controls/KVPopoverController.h"
#include "i18n/CTessalyLanguage.h"
#include "settings/TranslatorAdapter.h"
#include "settings/cfgService.h"

#include "platform/base/Format.h"
#include "platform/runtime/Application.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Switch.h"
#include "platform/views/ScrollView.h"

using namespace settings_ui;

namespace {

// The dark widget background needs a system that draws widgets on a dark face.
constexpr double kDarkBackgroundSystemVersion = 10.0;

} // namespace

widgetVC::widgetVC()
    : PreferencesScreen("widgetVC")
{
    setTitle(translated("Widget"));
    outlet("m_pScrollView", &m_scroll);
    outlet("m_lblCity", &m_cityLabel);
    outlet("m_pbtnLocations", &m_locationButton);
    outlet("m_actLocation", &m_locationActivity);
    outlet("m_lblAlertSound", &m_modeLabel);
    outlet("m_pbtnSound", &m_modeButton);
    outlet("m_actAlertSound", &m_modeActivity);
    outlet("m_plblIconset", &m_iconsetLabel);
    outlet("m_pbtnIconset", &m_iconsetButton);
    outlet("m_pactIconset", &m_iconsetActivity);
    outlet("m_plblMini", &m_miniLabel);
    outlet("m_pswMini", &m_miniSwitch);
    outlet("m_plblColor", &m_colorLabel);
    outlet("m_pswColor", &m_colorSwitch);
    outlet("m_plblAlertInfo", &m_hint);
    outlet("m_pbtnFAQ", &m_faqButton);
    outlet("m_pbtnReport", &m_reportButton);
    // The handlers capture this, so they may run only while the screen exists.
    action("showLocationsPopover", [this] { showLocationsPopover(); });
    action("soundPopover", [this] { soundPopover(); });
    action("iconsetPopover", [this] { iconsetPopover(); });
    action("swMiniChanged:", [this] { swMiniChanged(); });
    action("swColorChanged:", [this] { swColorChanged(); });
    action("clickFAQ", [this] { clickFAQ(); });
    action("clickReport", [this] { clickReport(); });
}

widgetVC::~widgetVC()
{ }

void widgetVC::viewDidLoad()
{
    PreferencesScreen::viewDidLoad();
    setTitle(translated("Widget"));
    if (m_scroll) {
        m_scroll->setBackgroundColor(zx::Color(0, 0, 0, 0));
        m_scroll->setClipsToBounds(true);
        m_scroll->setScrollEnabled(true);
        m_scroll->setShowsVerticalScrollIndicator(true);
        m_scroll->setContentSize(zx::Size(320, 550));
        m_scroll->flashScrollIndicators();
    }
    // The colon is added after translation because the text is looked up without it; the labels
    // below have it inside the text they look up.
    setText(m_modeLabel.get(), zx::format("%@:", translated("Weather data")));
    setText(m_hint.get(), translated("Select a city for Today screen extension"));
    if (m_faqButton) {
        // The short button holds the longer translations ("Вопросы и ответы") whole.
        m_faqButton->setTitle(translated("FAQ"));
        SettingsListCells::fitWidth(*m_faqButton->titleLabel());
    }
    if (m_reportButton)
        m_reportButton->setTitle(translated("Report a problem"));
    setText(m_cityLabel.get(), translated("City:"));
    setText(m_iconsetLabel.get(), translated("Forecast clock icons:"));
    setText(m_miniLabel.get(), translated("Mini:"));
    setText(m_colorLabel.get(), translated("Dark background on widgets:"));
    // Below 10.0 the switch stays visible but can't be used: 9.3 disables it, 10.0 does not.
    if (m_colorSwitch && cfgService::screenFacts().systemVersion < kDarkBackgroundSystemVersion)
        m_colorSwitch->setEnabled(false);
    // The flag is read only here, so setM_blCallFromWidget has to be called before the view loads;
    // later calls add no button.
    if (m_callFromWidget)
        addOKButton();
    updateControls();
}

// Gives the activity indicator that belongs to a kIndicator value. The result can be null, both
// for a value without an indicator here, such as kIndicatorNone, and for an outlet that was not
// set.
zx::ActivityIndicatorView* widgetVC::indicatorForRow(int row) const
{
    switch (row) {
    case kIndicatorClockMode:
        return m_modeActivity.get();
    case kIndicatorLocation:
        return m_locationActivity.get();
    default:
        return nullptr;
    }
}

// Brings the controls in line with the settings. Each one is handled by itself, so a missing
// outlet does not keep the others from being updated.
void widgetVC::updateControls()
{
    auto& cfg = settings();
    if (m_locationButton) {
        auto location = cfg.getLocationObjectWithWidget();
        if (!location) {
            // No flagged location reads "(Auto)"; a flagged one without a name leaves the title
            // unchanged.
            m_locationButton->setTitle(translated("(Auto)"));
        } else if (auto name = location->m_pName()) {
            m_locationButton->setTitle(
                cfgService::isFollowByLocation(location->m_pCode()) ? zx::format("%@ %@", *name, "➣") : *name);
        }
    }
    auto lang = CTessalyLanguage::sharedLanguage();
    // Both name lookups below borrow this adapter by pointer, so it has to stay in scope until the
    // last of them.
    TranslatorAdapter<CTessalyLanguage> adapter(lang);
    if (m_modeButton) {
        auto* indicator = indicatorForRow(m_indicatorRow);
        // The mode button is busy while the indicator of the last changed row is visible or the
        // mode's own indicator is spinning. Before any change the row is kIndicatorNone, whose
        // indicator is null, so only the second test counts. After a location change, a visible
        // location indicator dims this button too.
        bool busy = (indicator && !indicator->isHidden()) || (m_modeActivity && m_modeActivity->isAnimating());
        m_modeButton->setEnabled(!busy);
        m_modeButton->setAlpha(busy ? 0.5 : 1.0);
        m_modeButton->setTitle(cfgService::clockMode2Str(cfg.getClockModeWidget(), &adapter));
    }
    // Only a stored 1 shows as on; any other value shows as off. The same holds for the colour
    // switch.
    if (m_miniSwitch)
        m_miniSwitch->setOn(cfg.getWidgetClockScale() == 1);
    if (m_colorSwitch)
        m_colorSwitch->setOn(cfg.getWidgetColorScheme() == 1);
    if (m_iconsetButton)
        m_iconsetButton->setTitle(cfgService::iconset2Str(cfg.getIconsetWidget(), &adapter));
}

void widgetVC::closePopover()
{
    m_popover.close();
}

// Shared by the three row buttons, which differ only in the list they show and the button it is
// anchored to. This screen is passed as the popover's delegate, so a dismissal from outside
// reaches popoverControllerDidDismissPopover and empties the slot.
void widgetVC::presentPopover(std::shared_ptr<zx::ViewController> content, zx::View* anchor)
{
    m_popover.present(std::move(content), *view(), anchor, m_scroll.get(), zx::Rect(160, 80, 1, 1),
        improvedContainerViewProperties(), this);
}

void widgetVC::showLocationsPopover()
{
    // An open popover is closed whichever button opened it, so changing to another list takes a
    // second tap.
    if (m_popover) {
        closePopover();
        return;
    }
    auto list = std::make_shared<LocationsVC>(view());
    list->setDelegate(this);
    list->setListType(kWidgetListType);
    list->setM_pHighlightLocation(settings().getLocationWithWidget());
    presentPopover(std::move(list), m_locationButton.get());
}

void widgetVC::soundPopover()
{
    if (m_popover) {
        closePopover();
        return;
    }
    auto list = std::make_shared<clockModePopover>();
    // The list has to know that it edits the widget's mode before it is measured and shown.
    list->setM_blWidget(true);
    list->setM_pBackgroundView(view());
    list->setDelegate(this);
    // The size is settled after the list is configured and before it is presented.
    list->updateSize();
    presentPopover(std::move(list), m_modeButton.get());
}

void widgetVC::iconsetPopover()
{
    if (m_popover) {
        closePopover();
        return;
    }
    // The leading :: is needed: inside this class the plain name means the method, which hides the
    // popover class of the same name.
    auto list = std::make_shared<::iconsetPopover>();
    list->setM_pBackgroundView(view());
    list->setDelegate(this);
    list->updateSize();
    presentPopover(std::move(list), m_iconsetButton.get());
}

// Common end of the three choices. The row is stored first because updateControls reads it to
// decide whether the mode button is busy.
void widgetVC::changed(int indicator)
{
    m_indicatorRow = indicator;
    updateControls();
    closePopover();
}

void widgetVC::selectedLocation(const std::optional<std::string>& identifier)
{
    auto& cfg = settings();
    if (identifier) {
        int index = cfg.getPositionForLocation(identifier);
        // An unknown identifier gives a negative position: the flag and the saved settings stay as
        // they are, yet the popover still closes.
        if (index >= 0) {
            cfg.setWidgetForLocation(index, true);
            cfg.savePrefsEx(true);
        }
    } else if (int index = cfg.getLocationIndexWithWidget(); index >= 0) {
        // No identifier stands for the automatic row, so the flag is taken off the location that
        // has it. If none has it, nothing is saved.
        cfg.setWidgetForLocation(index, false);
        cfg.savePrefsEx(true);
    }
    changed(kIndicatorLocation);
}

void widgetVC::selectedValueType(int mode)
{
    auto& cfg = settings();
    cfg.setClockModeWidget(mode);
    cfg.savePrefsEx(true);
    changed(kIndicatorClockMode);
}

void widgetVC::selectedIconset(int iconset)
{
    auto& cfg = settings();
    cfg.setIconsetWidget(iconset);
    cfg.savePrefsEx(true);
    changed(kIndicatorClockMode);
}

// The switch already shows its new state when this runs, so the state is only stored, as 1 or 0,
// and no refresh is needed.
void widgetVC::swMiniChanged()
{
    if (!m_miniSwitch)
        return;
    auto& cfg = settings();
    cfg.setWidgetClockScale(m_miniSwitch->isOn() ? 1 : 0);
    cfg.savePrefsEx(true);
}

// Works as swMiniChanged does, for the background: on is stored as 1, off as 0.
void widgetVC::swColorChanged()
{
    if (!m_colorSwitch)
        return;
    auto& cfg = settings();
    cfg.setWidgetColorScheme(m_colorSwitch->isOn() ? 1 : 0);
    cfg.savePrefsEx(true);
}

std::string widgetVC::faqURL()
{
    return MakerWebPages::faqURL("ios", CTessalyLanguage::sharedLanguage()->GetLanguage(), true);
}

std::string widgetVC::reportURL()
{
    auto cfg = cfgService::sharedCfgService();
    // Uses the widget's location, read at the time of the call; it needs no open screen, being
    // static.
    return MakerWebPages::reportURL(cfg->getPushToken(), cfg->getLocationWithWidget());
}

void widgetVC::clickFAQ()
{
    zx::Application::shared().openURL(faqURL());
}

void widgetVC::clickReport()
{
    zx::Application::shared().openURL(reportURL());
}

KVPopoverContainerViewProperties widgetVC::improvedContainerViewProperties()
{
    return KVPopoverController::improvedContainerViewProperties();
}
