#pragma once

#include "settings-kit/PreferencesScreen.h"

#include <array>
#include <memory>

namespace zx {
class Label;
class Slider;
class View;
}

// When a severe-weather alert is pushed: when it is published, 60 to 10
// minutes before it becomes active, or when it becomes active. The slider
// moves in eight steps and stores each step at once; the alert screen below
// registers the choice with the service when this screen is left changed.
class alertTimeVC : public PreferencesScreen {
public:
    static constexpr int kPublished = -9999;
    static constexpr std::array<int, 8> kTimes = { kPublished, -60, -50, -40, -30, -20, -10, 0 };

    alertTimeVC();

    zx::Label* m_pLblDistance1() const { return m_choice.get(); }
    zx::Slider* m_pSldDistance() const { return m_slider.get(); }
    zx::Label* m_pLblTimeInfo() const { return m_info.get(); }
    int m_iSavedOptions() const { return m_savedTime; }

    // The text shown for a stored delivery time.
    static std::string textForTime(int time);
    // The slider position of a delivery time (the last one for a time not offered).
    static int positionForTime(int time);

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    void updateSettings(bool placeSlider);
    void updateControls();
    void sliderMagMoveEnd(zx::View* sender);

private:
    std::shared_ptr<zx::Label> m_choice;
    std::shared_ptr<zx::Slider> m_slider;
    std::shared_ptr<zx::Label> m_info;
    int m_savedTime { 0 };
};
