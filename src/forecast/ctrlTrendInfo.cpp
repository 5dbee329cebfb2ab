/*
 * Builds and runs the panel that appears over the trend graph, either as two strips of picture
 * buttons or as a blurred background with a one-line caption, depending on the mode given at
 * construction. The panel starts transparent; show() sets its caption and pictures, makes it
 * opaque and starts a timer that calls hide(). A button press, whether it comes from the button's
 * own action or from doClick(), ends in onBtn(), which updates the panel first and then passes the
 * choice to the superview if that is a ctrlTrend.
 */
#include "forecast/ctrlTrendInfo.h"

#include "forecast/ctrlTrend.h"
#include "screen-parts/forecastCommon.h"

#include "controls/VerticallyAlignedLabel.h"
#include "i18n/CTessalyLanguage.h"
#include "settings/cfgService.h"
#include "settings/eclColorScheme.h"
#include "settings/screen/cfgScreen.h"

#include "platform/layers/BlurEffect.h"
#include "platform/runtime/Timer.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/VisualEffectView.h"

using namespace forecast_ui;

namespace {

// The switch in onBtn() repeats these tags as literals, so the two must change together. Tags
// below 1000 are ignored there.
constexpr int kWindowTags[] = { 1001, 1002, 1003 };
constexpr int kDisplayTags[] = { 1101, 1102 };

} // namespace

ctrlTrendInfo::ctrlTrendInfo(
    const zx::Rect& frame, std::shared_ptr<CTessalyLanguage> language, int mode, int graphOptions, int colorScheme)
    : zx::View(frame)
    , m_mode(mode)
    , m_eclColorScheme(colorScheme)
    , m_eccGraphOptions_(graphOptions)
{
    setAlpha(0);
    setBackgroundColor(zx::Color::clear());
    double W = frame.size.width;
    double H = frame.size.height;
    // Every scheme other than eclDark gets the light look.
    bool light = colorScheme != eclDark;
    // One drawing serves every screen scale.
    const char* header = light ? "wheader" : "header";
    m_pImage = zx::ImageView::create({ 0, 0, W, H });
    m_pImage->setImage(zx::Image::named(header));
    m_pImage->setUserInteractionEnabled(false);
    addSubview(m_pImage);

    m_pBlurView = zx::VisualEffectView::create(
        zx::BlurEffect::effectWithStyle(light ? zx::BlurEffectStyle::Light : zx::BlurEffectStyle::Dark));
    m_pBlurView->setFrame({ 0, 0, W, H });
    m_pBlurView->setUserInteractionEnabled(false);
    m_pBlurView->setHidden(true);
    addSubview(m_pBlurView);

    // Only this mode creates buttons. In other modes the button and strip pointers stay null,
    // which placeButtons(), updateModeImage() and doClick() test for.
    if (mode == kTrend) {
        m_pImageMode = zx::ImageView::create(windowStripFrame());
        addSubview(m_pImageMode);
        m_pImageInfo = zx::ImageView::create(displayStripFrame());
        addSubview(m_pImageInfo);
        updateModeImage();
        // The strip pictures are added before the buttons, so the buttons lie on top of them. The
        // action captures the raw pointer because a shared one held by the button's own action
        // would keep the button alive for good.
        auto makeButton = [this](int tag, const zx::Rect& frame) {
            auto button = zx::Button::create(zx::ButtonType::Custom, frame);
            button->setTag(tag);
            zx::Button* raw = button.get();
            button->addAction(
                [this, raw](zx::Control&, zx::ControlEvents) { onBtn(raw); }, zx::ControlEventTouchUpInside);
            addSubview(button);
            return button;
        };
        zx::Rect strip = windowStripFrame();
        double third = strip.size.width / 3;
        std::shared_ptr<zx::Button>* windows[] = { &m_pbtn1, &m_pbtn2, &m_pbtn3 };
        for (int i = 0; i < 3; ++i)
            *windows[i]
                = makeButton(kWindowTags[i], { strip.origin.x + i * third, strip.origin.y, third, strip.size.height });
        zx::Rect info = displayStripFrame();
        double half = info.size.width / 2;
        m_pinfo1 = makeButton(kDisplayTags[0], { info.origin.x, info.origin.y, half, info.size.height });
        m_pinfo2 = makeButton(kDisplayTags[1], { info.origin.x + half, info.origin.y, half, info.size.height });
    }

    m_pLabel = VerticallyAlignedLabel::create({ 0, 0, W, H });
    m_pLabel->setBackgroundColor(zx::Color::clear());
    m_pLabel->setFont(cfgScreen::defaultFontOfSize(14, 14));
    m_pLabel->setTextColor(light ? zx::Color::black() : zx::Color::white());
    m_pLabel->setTextAlignment(zx::TextAlignment::Center);
    m_pLabel->setNumberOfLines(1);
    m_pLabel->setIsDrawBack(false);
    if (!light) {
        m_pLabel->setOutlineColor(zx::Color::black());
        m_pLabel->setOutlineSize(1);
    }
    m_pLabel->setUserInteractionEnabled(false);
    addSubview(m_pLabel);

    // The description panel shows the blur and the label; the trend panel hides both and leaves
    // just its two strips.
    if (mode == kDescription) {
        m_pBlurView->setHidden(false);
        m_pImage->setHidden(true);
    } else {
        m_pLabel->setHidden(true);
        m_pImage->setHidden(true);
    }

    // Two captions serve both panel kinds, so m_strPress holds the full-description text and
    // m_strTemp the short-description text when the mode is kDescription.
    if (language) {
        m_strPress = language->translateFrom(mode == kDescription ? "Full descriptions" : "Pressure");
        m_strTemp = language->translateFrom(mode == kDescription ? "Short descriptions" : "Temperature");
    }
}

ctrlTrendInfo::~ctrlTrendInfo()
{
    if (m_pHideTimer)
        m_pHideTimer->invalidate();
}

// Both strips are measured from the panel's middle and straddle its top edge, since y runs from
// -s(20) to s(20). With s() taken as 1:1 and a width of 320, this strip covers x 138 to 298 and
// the display strip 22 to 128, leaving a gap of 10.
zx::Rect ctrlTrendInfo::windowStripFrame() const
{
    return { frame().size.width / 2 - s(22), -s(20), s(160), s(40) };
}

zx::Rect ctrlTrendInfo::displayStripFrame() const
{
    return { frame().size.width / 2 - s(138), -s(20), s(106), s(40) };
}

zx::Button* ctrlTrendInfo::windowButton(int index) const
{
    switch (index) {
    case 0:
        return m_pbtn1.get();
    case 1:
        return m_pbtn2.get();
    case 2:
        return m_pbtn3.get();
    default:
        return nullptr;
    }
}

zx::Button* ctrlTrendInfo::displayButton(int index) const
{
    return index == 0 ? m_pinfo1.get() : index == 1 ? m_pinfo2.get() : nullptr;
}

// A value that matches no case, such as 0 or an or-ed set of windows, leaves the previous picture
// in place.
void ctrlTrendInfo::updateModeImage()
{
    if (m_pImageMode) {
        const char* name = m_eccGraphOptions_ == ctrlTrend::kPast ? "trendbtn1"
            : m_eccGraphOptions_ == ctrlTrend::kAround            ? "trendbtn2"
            : m_eccGraphOptions_ == ctrlTrend::kFuture            ? "trendbtn3"
                                                                  : nullptr;
        if (name)
            m_pImageMode->setImage(cfgScreen::imageNamedForDevice(std::string(name)));
    }
    if (m_pImageInfo) {
        const char* name = m_etmDisplayMode_ == ctrlTrend::kPressureInFront ? "trendinfo1"
            : m_etmDisplayMode_ == ctrlTrend::kTemperatureInFront           ? "trendinfo2"
                                                                            : nullptr;
        if (name)
            m_pImageInfo->setImage(cfgScreen::imageNamedForDevice(std::string(name)));
    }
}

void ctrlTrendInfo::placeButtons()
{
    if (!m_pImageMode || !m_pImageInfo)
        return;
    // When the past is the only possible window there is nothing to choose, so the window strip
    // disappears and the display strip moves to the centre. At width 320 and 1:1 scale its x goes
    // from 22 to (320 - 106) / 2 = 107. Because the frame is computed afresh on each call, it
    // returns to 22 once other windows are possible.
    bool windows = m_eccPossibleOptions_ != ctrlTrend::kPast;
    for (auto* button : { m_pbtn1.get(), m_pbtn2.get(), m_pbtn3.get() }) {
        button->setHidden(!windows);
        button->setEnabled(windows);
    }
    m_pImageMode->setHidden(!windows);
    zx::Rect info = displayStripFrame();
    if (!windows)
        info.origin.x = (frame().size.width - info.size.width) / 2;
    m_pImageInfo->setFrame(info);
    zx::Rect first = m_pinfo1->frame();
    // The buttons must follow the picture, or taps would land beside it. Only x changes; the
    // second button starts where the first ends, at 107 + 53 = 160 in the example.
    m_pinfo1->setFrame({ info.origin.x, first.origin.y, first.size.width, first.size.height });
    zx::Rect second = m_pinfo2->frame();
    m_pinfo2->setFrame({ info.origin.x + first.size.width, second.origin.y, second.size.width, second.size.height });
}

void ctrlTrendInfo::show(int displayMode)
{
    m_etmDisplayMode_ = displayMode;
    if (displayMode == kTemperature || displayMode == kShortDescription)
        m_pLabel->setText(m_strTemp);
    else if (displayMode == kPressure || displayMode == kFullDescription)
        m_pLabel->setText(m_strPress);
    placeButtons();
    updateModeImage();

    // A repeated call drops the running timer, so the panel stays up for a full kShowSeconds from
    // the latest call.
    if (m_pHideTimer) {
        m_pHideTimer->invalidate();
        m_pHideTimer.reset();
    }
    // Despite its prefix this is a counter. Resetting it before hide() and raising it afterwards
    // leaves it at exactly 1 however often show() is called, so the single hide() from the timer
    // brings it back to 0.
    m_blIsVisible_ = 0;
    hide();
    setAlpha(1);
    m_blIsVisible_ = m_blIsVisible_ < 0 ? 1 : m_blIsVisible_ + 1;
    // The weak pointer keeps the timer from prolonging the panel's life; if the panel is gone when
    // it fires, nothing happens.
    std::weak_ptr<zx::View> weak = weak_from_this();
    m_pHideTimer = zx::Timer::scheduled(kShowSeconds, false, [weak] {
        if (auto self = std::static_pointer_cast<ctrlTrendInfo>(weak.lock()))
            self->hide();
    });
}

void ctrlTrendInfo::hide()
{
    setAlpha(0);
    m_blIsVisible_ = m_blIsVisible_ > 0 ? m_blIsVisible_ - 1 : 0;
}

// The point is compared with button frames, so it must be in the panel's own coordinates, where
// the upper half of the strips has negative y. The result tells which strip was hit, or 0 for
// none.
int ctrlTrendInfo::doClick(zx::Point point, int)
{
    if (!isActive() || !m_pbtn1 || !m_pbtn2 || !m_pbtn3 || !m_pinfo1 || !m_pinfo2)
        return 0;
    for (auto* button : { m_pbtn1.get(), m_pbtn2.get(), m_pbtn3.get() }) {
        // Hidden window buttons keep their frames and may lie under the centred display strip, so
        // they have to be skipped here.
        if (!button->isHidden() && button->frame().contains(point)) {
            onBtn(button);
            return kWindowButton;
        }
    }
    for (auto* button : { m_pinfo1.get(), m_pinfo2.get() }) {
        if (!button->isHidden() && button->frame().contains(point)) {
            onBtn(button);
            return kDisplayButton;
        }
    }
    return 0;
}

void ctrlTrendInfo::onBtn(zx::Button* button)
{
    if (!button || button->tag() < 1000)
        return;
    int tag = button->tag();
    bool newWindow = false;
    bool newMode = false;
    switch (tag) {
    case 1001:
        m_eccGraphOptions_ = ctrlTrend::kPast;
        newWindow = true;
        break;
    case 1002:
        m_eccGraphOptions_ = ctrlTrend::kAround;
        newWindow = true;
        break;
    case 1003:
        m_eccGraphOptions_ = ctrlTrend::kFuture;
        newWindow = true;
        break;
    case 1101:
        m_etmDisplayMode_ = ctrlTrend::kPressureInFront;
        newMode = true;
        break;
    case 1102:
        m_etmDisplayMode_ = ctrlTrend::kTemperatureInFront;
        newMode = true;
        break;
    default:
        break;
    }
    // Saved before show(), which overwrites m_etmDisplayMode_ with kButton. The copy is used only
    // when a display button was pressed.
    int displayMode = m_etmDisplayMode_;
    show(kButton);
    // The last shown mode is now the button press; the strip shows the choice.
    if (newMode && m_pImageInfo)
        m_pImageInfo->setImage(cfgScreen::imageNamedForDevice(
            std::string(displayMode == ctrlTrend::kPressureInFront ? "trendinfo1" : "trendinfo2")));
    // The graph is told only when it is the direct superview; otherwise the press changes just the
    // panel.
    auto* graph = dynamic_cast<ctrlTrend*>(superview());
    if (!graph)
        return;
    if (newWindow)
        graph->setNewTrendMode(m_eccGraphOptions_);
    if (newMode)
        graph->setNewTrendDisplayMode(displayMode);
}
