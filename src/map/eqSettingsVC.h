#pragma once

#include "settings-kit/PreferencesScreen.h"

#include <memory>
#include <string>

namespace zx {
class Button;
class Label;
class Slider;
class Switch;
class View;
}

// Which quakes the earthquake map and the other quake views show: a minimum
// magnitude and a maximum distance from the location (its right end means no
// limit), each with a slider and a label of the value, and the switch that
// turns quakes on. Every change is stored and saved at once; OK only closes.
class eqSettingsVC : public PreferencesScreen {
public:
    static constexpr int kMagnitudeTag = 1;
    static constexpr int kDistanceTag = 2;
    static constexpr int kMapTag = 3;
    static constexpr double kMaximumMagnitude = 10;
    static constexpr double kMaximumDistance = 15000;

    eqSettingsVC();

    // Registers the screen with the options list under its class name.
    static void registerScreen();

    // The labels' texts for the stored values.
    static std::string magnitudeText(double magnitude);
    static std::string distanceText(double distance, int sizeUnits, int windUnits);

    void viewDidLoad() override;
    void updateSettings(bool placeSliders);
    void updateControls();
    void sliderMagMoveStart(zx::View*) { }
    void sliderMagMoveEnd(zx::View* sender);
    void switchValueChanged();

    zx::Label* m_pLblSwitch() const { return m_switchLabel.get(); }
    zx::Label* m_pLblMagnitude1() const { return m_magnitudeLabel.get(); }
    zx::Label* m_pLblDistance1() const { return m_distanceLabel.get(); }
    zx::Slider* m_pSldMagnitude() const { return m_magnitude.get(); }
    zx::Slider* m_pSldDistance() const { return m_distance.get(); }
    zx::Switch* m_pSwitch() const { return m_switch.get(); }
    zx::Button* m_pMap() const { return m_map.get(); }
    zx::Switch* m_pEnable() const { return m_enable.get(); }
    zx::Label* m_pLblEnable() const { return m_enableLabel.get(); }

private:
    std::shared_ptr<zx::Label> m_switchLabel;
    std::shared_ptr<zx::Label> m_magnitudeLabel;
    std::shared_ptr<zx::Label> m_distanceLabel;
    std::shared_ptr<zx::Slider> m_magnitude;
    std::shared_ptr<zx::Slider> m_distance;
    std::shared_ptr<zx::Switch> m_switch;
    std::shared_ptr<zx::Button> m_map;
    std::shared_ptr<zx::Switch> m_enable;
    std::shared_ptr<zx::Label> m_enableLabel;
};
