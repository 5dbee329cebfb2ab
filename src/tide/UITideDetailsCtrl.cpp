/*
 * Hosts one tideCtrl page over its whole bounds and relays the page's status to its own delegate.
 * A status that arrives while no delegate is set is dropped, so set it before load().
 */
#include "tide/UITideDetailsCtrl.h"

#include "tide/tideCtrl.h"

UITideDetailsCtrl::UITideDetailsCtrl(const zx::Rect& frame, const Text& station, const Text& name, bool darkMap)
    : zx::View(frame)
{
    m_pDetails = tideCtrl::create(bounds(), station, std::nullopt, name, 1);
    m_pDetails->setM_blDetailsForDarkBackground(darkMap);
    m_pDetails->setStatusDelegate(this);
    addSubview(m_pDetails);
}

UITideDetailsCtrl::~UITideDetailsCtrl()
{
    m_delegate = nullptr;
    // The page holds this view as a bare pointer, so the link is cut before the view goes.
    m_pDetails->setStatusDelegate(nullptr);
    m_pDetails->removeFromSuperview();
}

void UITideDetailsCtrl::load()
{
    m_pDetails->reloadDataBack();
}

void UITideDetailsCtrl::statusChanged(int status, const Text& text)
{
    if (m_delegate)
        m_delegate->statusChanged(status, text);
}

void UITideDetailsCtrl::layoutSubviews()
{
    m_pDetails->setFrame(bounds());
    zx::View::layoutSubviews();
}
