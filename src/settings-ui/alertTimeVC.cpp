/*
 * Turns a slider position into one of the fixed delivery times in kTimes and back again. The
 * slider works on indexes, the settings hold the times themselves, and textForTime words a stored
 * time for the label. Each change of the slider is snapped to a whole step, saved and shown. On
 * the way out, the time read in viewDidLoad is compared with the stored one, and alert screens on
 * the navigation stack are told only if they differ.
 */
#include "settings-ui/alertTimeVC.h"

#include "settings-kit/SettingsListCells.h"
#include "settings-kit/settingsUICommon.h"
#include "settings-ui/alertVC.h"

#include "i18n/CTessalyLanguage.h"
#include "settings/cfgService.h"

#include "platform/base/Format.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cstdlib>

using namespace settings_ui;

namespace {

constexpr int kSliderTag = 2;

} // namespace

alertTimeVC::alertTimeVC()
    : PreferencesScreen("alertTimeVC")
{
    outlet("m_pLblDistance1", &m_choice);
    outlet("m_pSldDistance", &m_slider);
    outlet("m_pLblTimeInfo", &m_info);
}

// The two special times are tested first, because the general wording would otherwise print them
// as minutes. Times before activation are stored as negative numbers, so -30 is shown as 30
// minutes.
std::string alertTimeVC::textForTime(int time)
{
    if (time == kPublished)
        return translated("Notify when alert published");
    if (time == 0)
        return translated("Notify when alert becomes active");
    return zx::formatTranslated(translated("Notify %d minutes before alert becomes active"),
        "Notify %d minutes before alert becomes active", std::abs(time));
}

int alertTimeVC::positionForTime(int time)
{
    for (size_t i = 0; i < kTimes.size(); ++i) {
        if (kTimes[i] == time)
            return int(i);
    }
    // A time missing from the table, such as -15, falls to index 7, which stands for time 0.
    return int(kTimes.size()) - 1;
}

void alertTimeVC::viewDidLoad()
{
    PreferencesScreen::viewDidLoad();
    setTitle(translated("Delivery time"));
    // Kept for viewWillDisappear, which uses it to tell whether the screen was left with a
    // different time.
    m_savedTime = settings().getAlertDeliveryTime();
    if (m_info) {
        m_info->setText(translated("Please note that publication date depends on NWS. In some cases alerts can be "
                                   "published right on the time of activation."));
        SettingsListCells::fitWidth(*m_info);
    }
    if (m_choice) {
        m_choice->setBackgroundColor(zx::Color(0, 0, 0, 0));
        m_choice->setTextColor(zx::Color(1, 1, 1));
        m_choice->setTextAlignment(zx::TextAlignment::Center);
        SettingsListCells::fitWidth(*m_choice);
    }
    if (m_slider) {
        m_slider->setMinimumValue(0);
        m_slider->setMaximumValue(double(kTimes.size() - 1));
        m_slider->setTag(kSliderTag);
        m_slider->addAction([this](zx::Control& sender, zx::ControlEvents) { sliderMagMoveEnd(&sender); },
            zx::ControlEventValueChanged);
    }
    // Placed after the range is set, so that the index from positionForTime lands on the 0 to 7
    // scale.
    updateSettings(true);
    updateControls();
}

void alertTimeVC::updateSettings(bool placeSlider)
{
    int time = settings().getAlertDeliveryTime();
    if (m_choice)
        m_choice->setText(textForTime(time));
    if (placeSlider && m_slider)
        m_slider->setValue(double(positionForTime(time)), false);
}

void alertTimeVC::updateControls()
{
    settings();
    if (m_choice) {
        m_choice->setEnabled(true);
        m_choice->setAlpha(1.0);
    }
    if (m_slider) {
        m_slider->setEnabled(true);
        m_slider->setAlpha(1.0);
    }
}

void alertTimeVC::sliderMagMoveEnd(zx::View* sender)
{
    if (!sender)
        return;
    if (sender->tag() == kSliderTag && m_slider) {
        // Adding 0.5 before the cut to int rounds to the nearest step: 3.4 gives 3, which is -40
        // minutes, and 3.6 gives 4, which is -30. The clamp keeps the index inside kTimes.
        int position = std::clamp(int(m_slider->value() + 0.5), 0, int(kTimes.size()) - 1);
        m_slider->setValue(double(position), false);
        auto& cfg = settings();
        cfg.setAlertDeliveryTime(kTimes[size_t(position)]);
        cfg.savePrefs();
    }
    // The slider has already been snapped above, so only the label needs refreshing.
    updateSettings(false);
}

void alertTimeVC::viewWillDisappear(bool animated)
{
    PreferencesScreen::viewWillDisappear(animated);
    // Covering this screen with another one also makes it disappear; only removal from its parent
    // counts as leaving it.
    auto* navigation = navigationController();
    if (!navigation || !isMovingFromParentViewController())
        return;
    if (settings().getAlertDeliveryTime() == m_savedTime)
        return;
    // The alert screen is looked up by type on the stack, so this screen needs no pointer to it,
    // and nothing happens if none is there.
    for (auto& screen : navigation->viewControllers()) {
        if (auto* alerts = dynamic_cast<alertVC*>(screen.get()))
            alerts->updateAlertTime();
    }
}
