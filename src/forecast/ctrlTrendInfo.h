#pragma once

#include "platform/views/View.h"

#include <memory>
#include <string>

class CTessalyLanguage;
class VerticallyAlignedLabel;
namespace zx {
class Button;
class ImageView;
class Timer;
class VisualEffectView;
}

// A small overlay that shows for 1.5 s and then vanishes. In mode 0 it is the
// trend graph's panel: two picture strips (which quantity is in front, and
// the time window) with invisible buttons over them; the graph hands it its
// taps, and a tap on a button while the panel shows changes the graph. In
// mode 1 it is the notice of the big-icon page that says which of the two
// weather descriptions is on screen.
class ctrlTrendInfo : public zx::View {
public:
    enum Mode { kTrend = 0, kDescription = 1 };
    // What show() was last asked for.
    enum Shown { kPressure = 0, kTemperature = 1, kFullDescription = 2, kShortDescription = 3, kButton = 4 };
    static constexpr double kShowSeconds = 1.5;
    // doClick answers.
    static constexpr int kWindowButton = 8;
    static constexpr int kDisplayButton = 9;

    ctrlTrendInfo(
        const zx::Rect& frame, std::shared_ptr<CTessalyLanguage> language, int mode, int graphOptions, int colorScheme);
    ~ctrlTrendInfo() override;
    static std::shared_ptr<ctrlTrendInfo> create(
        const zx::Rect& frame, std::shared_ptr<CTessalyLanguage> language, int mode, int graphOptions, int colorScheme)
    {
        return std::make_shared<ctrlTrendInfo>(frame, std::move(language), mode, graphOptions, colorScheme);
    }

    // Makes the panel opaque and active for 1.5 s; a running period starts again.
    void show(int displayMode);
    void hide();
    bool isActive() const { return m_blIsVisible_ > 0; }
    // A tap in the panel's coordinates: 8 a window button, 9 a display-mode
    // button, 0 nothing (also whenever the panel is not showing).
    int doClick(zx::Point point, int mode);
    void onBtn(zx::Button* button);
    void updateModeImage();

    int m_eccGraphOptions() const { return m_eccGraphOptions_; }
    void setM_eccGraphOptions(int options) { m_eccGraphOptions_ = options; }
    int m_eccPossibleOptions() const { return m_eccPossibleOptions_; }
    void setM_eccPossibleOptions(int options) { m_eccPossibleOptions_ = options; }
    int m_blIsVisible() const { return m_blIsVisible_; }
    void setM_blIsVisible(int count) { m_blIsVisible_ = count; }
    int m_etmDisplayMode() const { return m_etmDisplayMode_; }
    void setM_etmDisplayMode(int mode) { m_etmDisplayMode_ = mode; }
    int mode() const { return m_mode; }

    VerticallyAlignedLabel* label() const { return m_pLabel.get(); }
    zx::ImageView* windowStrip() const { return m_pImageMode.get(); }
    zx::ImageView* displayStrip() const { return m_pImageInfo.get(); }
    zx::Button* windowButton(int index) const;
    zx::Button* displayButton(int index) const;

private:
    zx::Rect windowStripFrame() const;
    zx::Rect displayStripFrame() const;
    void placeButtons();

    std::shared_ptr<VerticallyAlignedLabel> m_pLabel;
    std::shared_ptr<zx::ImageView> m_pImage;
    std::string m_strPress;
    std::string m_strTemp;
    int m_mode { 0 };
    int m_eclColorScheme { 0 };
    int m_eccGraphOptions_ { 0 };
    std::shared_ptr<zx::ImageView> m_pImageMode;
    std::shared_ptr<zx::Button> m_pbtn1, m_pbtn2, m_pbtn3;
    std::shared_ptr<zx::ImageView> m_pImageInfo;
    std::shared_ptr<zx::Button> m_pinfo1, m_pinfo2;
    std::shared_ptr<zx::VisualEffectView> m_pBlurView;
    std::shared_ptr<zx::Timer> m_pHideTimer;
    int m_eccPossibleOptions_ { 0 };
    int m_blIsVisible_ { 0 };
    int m_etmDisplayMode_ { -1 };
};
