/*
 * Ties the earthquake preference controls to the stored settings. Loading the view prepares the
 * controls, then fills them from the settings; after that a slider or switch change is written to
 * the settings, saved, and the view is refreshed from what was stored. The settings are therefore
 * the one source for label texts and for the dimmed state. Controls are tested for null before
 * use, so the screen still works when an outlet was not connected.
 */
#include "map/eqSettingsVC.h"

#include "map/mapCommon.h"

#include "settings-kit/SettingsListCells.h"
#include "settings-kit/SettingsScreenRegistry.h"

#include "i18n/CTessalyLanguage.h"
#include "settings/cfgService.h"

#include "platform/base/Format.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Switch.h"

using namespace map_ui;

namespace {

// Codes compared with the size and wind unit settings in distanceText. Automatic leaves the choice
// of miles or kilometres to the wind unit.
constexpr int kSizeAutomatic = 0;
constexpr int kSizeImperial = 2;
constexpr int kWindMilesPerHour = 1;
constexpr double kDimmedAlpha = 0.5;

void styleValueLabel(zx::Label& label)
{
    label.setBackgroundColor(zx::Color::clear());
    label.setTextColor(zx::Color::white());
    label.setTextAlignment(zx::TextAlignment::Center);
    SettingsListCells::fitWidth(label);
}

} // namespace

eqSettingsVC::eqSettingsVC()
    : PreferencesScreen("eqSettingsVC")
{
    // The outlet names are those of the public accessors in the header, not of the members they
    // fill.
    outlet("m_pLblSwitch", &m_switchLabel);
    outlet("m_pLblMagnitude1", &m_magnitudeLabel);
    outlet("m_pLblDistance1", &m_distanceLabel);
    outlet("m_pSldMagnitude", &m_magnitude);
    outlet("m_pSldDistance", &m_distance);
    outlet("m_pSwitch", &m_switch);
    outlet("m_pMap", &m_map);
    outlet("m_pEnable", &m_enable);
    outlet("m_pLblEnable", &m_enableLabel);
}

void eqSettingsVC::registerScreen()
{
    // Each call of the factory builds a new screen and sets its delegate before handing it over.
    SettingsScreenRegistry::registerScreen("eqSettingsVC", [](PreferencesViewControllerDelegate* delegate) {
        auto screen = std::make_shared<eqSettingsVC>();
        screen->setDelegate(delegate);
        return std::static_pointer_cast<zx::ViewController>(screen);
    });
}

std::string eqSettingsVC::magnitudeText(double magnitude)
{
    return zx::format("%@: %0.1f", translated("Minimum magnitude"), magnitude);
}

std::string eqSettingsVC::distanceText(double distance, int sizeUnits, int windUnits)
{
    std::string title = translated("Maximum distance from location");
    // The exact comparison works because the slider's right end is this same constant. A value
    // just below it, such as 14999.6, still gets a number and reads 15000.
    if (distance == kMaximumDistance)
        return zx::format("%@: ∞", title);
    // An explicit size unit wins over the wind unit: size 0 with wind 1 gives miles, size 1 with
    // wind 1 gives kilometres. Only the unit word changes; the number is printed as passed in.
    bool miles = sizeUnits == kSizeImperial || (sizeUnits == kSizeAutomatic && windUnits == kWindMilesPerHour);
    return zx::format("%@: %0.0f %@", title, distance, translated(miles ? "mi" : "km"));
}

void eqSettingsVC::viewDidLoad()
{
    PreferencesScreen::viewDidLoad();
    setTitle(translated("Earthquakes"));
    if (m_map)
        m_map->setHidden(true);
    addOKButton();
    for (auto* label : { m_magnitudeLabel.get(), m_distanceLabel.get(), m_switchLabel.get() }) {
        if (label)
            styleValueLabel(*label);
    }
    // Both sliders share this handler, and the tags set below tell it which value to store.
    auto changed = [this](zx::Control& sender, zx::ControlEvents) { sliderMagMoveEnd(&sender); };
    if (m_magnitude) {
        // The range has to be in place before updateSettings sets the stored value at the end of
        // viewDidLoad.
        m_magnitude->setMinimumValue(0);
        m_magnitude->setMaximumValue(kMaximumMagnitude);
        m_magnitude->setTag(kMagnitudeTag);
        m_magnitude->setContinuous(true);
        m_magnitude->addAction(changed, zx::ControlEventValueChanged);
    }
    if (m_distance) {
        m_distance->setMinimumValue(0);
        m_distance->setMaximumValue(kMaximumDistance);
        m_distance->setTag(kDistanceTag);
        m_distance->setContinuous(true);
        m_distance->addAction(changed, zx::ControlEventValueChanged);
    }
    if (m_switchLabel) {
        m_switchLabel->setText(translated("Earthquakes"));
        m_switchLabel->setHidden(true);
    }
    if (m_switch) {
        // This switch is filled once and hidden; the one that reacts to the user is m_enable
        // below.
        m_switch->setOn(settings().getEQEnabled());
        m_switch->setHidden(true);
    }
    if (m_enableLabel) {
        m_enableLabel->setText(translated("Earthquakes"));
        m_enableLabel->setBackgroundColor(zx::Color::clear());
        m_enableLabel->setTextColor(zx::Color::white());
        SettingsListCells::fitWidth(*m_enableLabel);
    }
    if (m_enable) {
        m_enable->setOn(settings().getEQEnabled());
        m_enable->addAction(
            [this](zx::Control&, zx::ControlEvents) { switchValueChanged(); }, zx::ControlEventValueChanged);
    }
    // Comes last, when ranges, tags and label styles are ready. It places the sliders, and
    // updateControls then dims them if quakes are off.
    updateSettings(true);
    updateControls();
}

void eqSettingsVC::updateSettings(bool placeSliders)
{
    auto& cfg = settings();
    double magnitude = cfg.getMagnitude();
    double distance = cfg.getDistance();
    if (m_magnitudeLabel)
        m_magnitudeLabel->setText(magnitudeText(magnitude));
    if (m_distanceLabel)
        m_distanceLabel->setText(distanceText(distance, cfg.getSizeUnits(), cfg.getWindUnits()));
    // A change that came from a slider stops here, so the thumb is not moved while the user holds
    // it.
    if (!placeSliders)
        return;
    if (m_distance)
        m_distance->setValue(distance, false);
    if (m_magnitude)
        m_magnitude->setValue(magnitude, false);
}

void eqSettingsVC::sliderMagMoveEnd(zx::View* sender)
{
    if (!sender)
        return;
    auto& cfg = settings();
    // The value is read from the member slider, the sender only supplies the tag. A sender with
    // another tag stores no new value, but the settings are still saved and the labels rebuilt.
    if (sender->tag() == kMagnitudeTag && m_magnitude)
        cfg.setMagnitude(m_magnitude->value());
    else if (sender->tag() == kDistanceTag && m_distance)
        cfg.setDistance(m_distance->value());
    cfg.savePrefs();
    updateSettings(false);
}

void eqSettingsVC::switchValueChanged()
{
    auto& cfg = settings();
    // Without a connected switch this stores false.
    cfg.setEQEnabled(m_enable && m_enable->isOn());
    cfg.savePrefs();
    updateControls();
}

void eqSettingsVC::updateControls()
{
    bool enabled = settings().getEQEnabled();
    double alpha = enabled ? 1.0 : kDimmedAlpha;
    // The enable switch is left out on purpose of use: if it were disabled too, quakes could not
    // be turned on again. The element type is spelled out because the pointers have different
    // types.
    for (zx::View* view : std::initializer_list<zx::View*> {
             m_distanceLabel.get(), m_magnitudeLabel.get(), m_distance.get(), m_magnitude.get(), m_map.get() }) {
        if (!view)
            continue;
        // Views that are controls also stop taking input; the others only fade.
        if (auto* control = dynamic_cast<zx::Control*>(view))
            control->setEnabled(enabled);
        view->setAlpha(alpha);
    }
}
