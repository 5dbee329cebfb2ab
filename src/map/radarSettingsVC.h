#pragma once

#include "settings-kit/PreferencesScreen.h"

#include <memory>

class eqRadarSettings;
namespace zx {
class ScrollView;
class SegmentedControl;
}

// The radar and satellite animation settings: one settings panel per layer in
// its own scroll view, a Radar/Satellite selector that fades between them (the
// choice is remembered), and OK, which applies both panels and closes.
class radarSettingsVC : public PreferencesScreen {
public:
    static constexpr double kFadeDuration = 0.5;

    radarSettingsVC();
    ~radarSettingsVC() override;

    // Registers the screen with the options list under its class name.
    static void registerScreen();

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewDidLoadEx(bool layoutOnly);
    void done() override;
    void onSegmentChanged();
    // Re-lays the screen out for a device orientation (1 to 4 and above 6).
    void setupDisplayMode(int orientation);

    eqRadarSettings* m_pSettings() const { return m_radar.get(); }
    eqRadarSettings* m_pSettingsSatellite() const { return m_satellite.get(); }
    zx::ScrollView* m_pScrollView() const { return m_scrollView.get(); }
    zx::ScrollView* m_pScrollViewSatellite() const { return m_scrollViewSatellite.get(); }
    zx::SegmentedControl* m_pSegmentedControl() const { return m_segments.get(); }

private:
    std::shared_ptr<eqRadarSettings> m_radar;
    std::shared_ptr<eqRadarSettings> m_satellite;
    std::shared_ptr<zx::ScrollView> m_scrollView;
    std::shared_ptr<zx::ScrollView> m_scrollViewSatellite;
    std::shared_ptr<zx::SegmentedControl> m_segments;
};
