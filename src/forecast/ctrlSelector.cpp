/*
 * Lays an image over the strip's chosen tile and shows it only while the strip has tiles. A change
 * of the strip starts a one-shot timer, whose callback compares the tile count with the last known
 * state and fades the image when that differs. The picture itself changes separately, with the
 * alert state, and only in the light scheme. Stopping the timer is final: nothing here turns the
 * watching on again.
 */
#include "forecast/ctrlSelector.h"

#include "forecast/ctrlDays.h"
#include "screen-parts/ctrlItem.h"
#include "screen-parts/efcMode.h"

#include "controls/TransitionImageView.h"
#include "settings/cfgService.h"

#include "platform/base/Clock.h"
#include "platform/runtime/Timer.h"
#include "platform/views/ViewAnimationOptions.h"
#include "settings/eclColorScheme.h"
#include "settings/screen/cfgScreen.h"

#include <cmath>

ctrlSelector::ctrlSelector(const zx::Rect& frame, ctrlDays* days, int mode, int colorScheme)
    : zx::View(frame)
    , m_pDayCtrl(days)
    , m_efcMode(mode)
    , m_eclColorScheme(colorScheme)
{
    // Has to come before updateImage below, which takes switched-off interaction as the sign of a
    // compact strip and then loads no picture.
    setUserInteractionEnabled(!ctrlItem::isCompactMode(mode));
    m_pImgView = TransitionImageView::create({ { 0, 0 }, markerSize() });
    updateImage(kAlertInitial);
    m_pImgView->setHidden(true);
    m_pImgView->setTransitionTime(1.0);
    m_pImgView->setUserInteractionEnabled(false);
    addSubview(m_pImgView);
    m_beatOrigin = zx::Clock::timeNow();
    m_blWatching = mode != efcNowWidget;
}

ctrlSelector::~ctrlSelector()
{
    stopTimer();
}

zx::Size ctrlSelector::markerSize() const
{
    bool compact = ctrlItem::isCompactMode(m_efcMode);
    return { ctrlItem::standardTileWidth(compact), ctrlItem::stripHeight(compact) };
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
    if (m_eclColorScheme == eclLight)
        name = kind == kAlertShown ? "awselector" : "wselector";
    m_pImgView->setImage(cfgScreen::imageNamedForDevice(std::string(name)), true);
}

void ctrlSelector::showAlert(bool alert)
{
    if (m_eclColorScheme != eclLight)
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
    // The animation holds the image itself and not the marker, so it can finish after the marker
    // is gone.
    auto image = m_pImgView;
    zx::View::animateWithDuration(
        0.3, 0, zx::ViewAnimationOptionCurveEaseOut, [image, visible] { image->setHidden(!visible); });
}

void ctrlSelector::stripChanged()
{
    if (!m_blWatching || (m_pTimer && m_pTimer->isValid()))
        return;
    constexpr double beat = 0.5;
    double since = zx::Clock::timeNow() - m_beatOrigin;
    // Time left to the next beat: 1.2 s after the start gives (2 + 1) * 0.5 - 1.2 = 0.3 s. Exactly
    // on a beat it is a full 0.5 s, never zero.
    double wait = (std::floor(since / beat) + 1) * beat - since;
    // The callback uses this, so it first asks the weak handle whether the marker still exists.
    auto alive = m_weakFactory.weak();
    m_pTimer = zx::Timer::scheduled(wait, false, [this, alive] {
        if (alive)
            updateTimer();
    });
}

void ctrlSelector::stopTimer()
{
    m_blWatching = false;
    if (m_pTimer && m_pTimer->isValid())
        m_pTimer->invalidate();
}
