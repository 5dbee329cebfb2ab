#include "forecast/ctrlSelector.h"

#include "forecast/ctrlDays.h"
#include "forecast/ctrlItem.h"

#include "controls/TransitionImageView.h"
#include "settings/cfgService.h"

#include "platform/ui/ViewAnimationOptions.h"
#include "settings/screen/cfgScreen.h"

ctrlSelector::ctrlSelector(const zx::Rect& frame, ctrlDays* days, int mode, int colorScheme)
    : zx::View(frame)
    , m_pDayCtrl(days)
    , m_efcMode(mode)
    , m_eclColorScheme(colorScheme)
{
    setUserInteractionEnabled(!ctrlItem::isCompactMode(mode));
    m_pImgView = TransitionImageView::create({ { 0, 0 }, markerSize() });
    updateImage(kAlertInitial);
    m_pImgView->setHidden(true);
    m_pImgView->setTransitionTime(1.0);
    m_pImgView->setUserInteractionEnabled(false);
    addSubview(m_pImgView);
    if (mode != 8) {
        std::weak_ptr<bool> alive = m_alive;
        m_pTimer = std::make_unique<zx::ForegroundTimer>(0.5, [this, alive] {
            if (alive.lock())
                updateTimer();
        });
    }
}

ctrlSelector::~ctrlSelector()
{
    stopTimer();
}

zx::Size ctrlSelector::markerSize() const
{
    bool compact = ctrlItem::isCompactMode(m_efcMode);
    return { ctrlDays::standardTileWidth(compact), ctrlItem::stripHeight(compact) };
}

void ctrlSelector::layoutSubviews()
{
    zx::View::layoutSubviews();
    m_pImgView->setFrame({ { 0, 0 }, markerSize() });
}

void ctrlSelector::updateImage(int kind)
{
    m_eslAlertMode_ = kind;
    // The compact strips show no marker image.
    if (!isUserInteractionEnabled())
        return;
    const char* name = "selector";
    if (m_eclColorScheme == 1)
        name = kind == kAlertShown ? "awselector" : "wselector";
    m_pImgView->setImage(cfgScreen::imageNamedForDevice(std::string(name)), true);
}

void ctrlSelector::showAlert(bool alert)
{
    if (m_eclColorScheme != 1)
        return;
    if (alert && m_eslAlertMode_ != kAlertShown)
        updateImage(kAlertShown);
    else if (!alert && m_eslAlertMode_ == kAlertShown)
        updateImage(kAlertNone);
}

void ctrlSelector::updateTimer()
{
    bool visible = m_pDayCtrl && m_pDayCtrl->itemCount() > 0;
    if (visible == m_blVisible_)
        return;
    m_blVisible_ = visible;
    auto image = m_pImgView;
    zx::View::animateWithDuration(
        0.3, 0, zx::ViewAnimationOptionCurveEaseOut, [image, visible] { image->setHidden(!visible); });
}

void ctrlSelector::stopTimer()
{
    if (m_pTimer && m_pTimer->isValid())
        m_pTimer->invalidate();
}
