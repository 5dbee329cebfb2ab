/*
 * Stacks the map page over its options bar and carries events between the two. initWithFrame
 * builds both once, and later calls with blUpdateSize only fit them to the new frame. A choice on
 * the bar arrives in propertyChanged, which switches the map type and starts the curl down; the
 * reload waits for partialCurlAnimationDidFinish and happens only if the bar is dirty. The same
 * curl callbacks open the bar to screen readers and the keyboard and close it again. Calls
 * forwarded to the page do nothing until it has been built.
 */
#include "map/eqRadarCtrlWithOptions.h"

#include "map/eqRadarCtrl.h"
#include "map/eqRadarCtrlOptionsView.h"

#include "platform/map/MapView.h"
#include "platform/ui/SegmentedControl.h"

eqRadarCtrlWithOptions::eqRadarCtrlWithOptions(const zx::Rect& frame)
    : zx::View(frame)
{ }

// The page and the bar are shared objects and can outlive the wrapper, so both must drop their
// pointer to it here.
eqRadarCtrlWithOptions::~eqRadarCtrlWithOptions()
{
    if (m_pmainView)
        PartialCurl::setPartialCurlDelegate(*m_pmainView, nullptr);
    if (m_poptionsView) {
        m_poptionsView->setStatusDelegate(nullptr);
        m_poptionsView->removeFromSuperview();
    }
}

std::shared_ptr<eqRadarCtrlWithOptions> eqRadarCtrlWithOptions::create(
    const zx::Rect& frame, const Text& strLoc, const Text& strTitle, std::shared_ptr<cfgService> cfg)
{
    auto wrapper = std::make_shared<eqRadarCtrlWithOptions>(frame);
    wrapper->initWithFrame(frame, strLoc, strTitle, std::move(cfg), false);
    return wrapper;
}

void eqRadarCtrlWithOptions::initWithFrame(
    const zx::Rect& frame, const Text& strLoc, const Text& strTitle, std::shared_ptr<cfgService> cfg, bool blUpdateSize)
{
    setFrame(frame);
    zx::Rect inside = bounds();
    // The bar and the page are built together, so testing the page covers both. This path uses
    // neither the texts nor cfg, which is why layoutSubviews can pass a null one.
    if (blUpdateSize && m_pmainView) {
        m_poptionsView->initWithFrame(inside, true);
        m_pmainView->setFrame(inside);
        m_pmainView->initWithFrame(inside, true);
        return;
    }
    // A second build call keeps the views that exist; only the frame set above has changed.
    if (m_pmainView)
        return;
    // cfg is copied here because the page, built further down, takes it by move.
    m_poptionsView = std::make_shared<eqRadarCtrlOptionsView>(inside, cfg);
    m_poptionsView->initWithFrame(inside, false);
    m_poptionsView->setStatusDelegate(this);
    // The page covers the options until it curls up: neither a screen reader
    // nor the keyboard reaches them unseen.
    m_poptionsView->setAccessibilityHidden(true);
    m_pmainView = eqRadarCtrl::create(inside, strLoc, strTitle, std::move(cfg));
    // The bar goes in first so that the page lies on top of it.
    addSubview(m_poptionsView);
    addSubview(m_pmainView);
    PartialCurl::setPartialCurlDelegate(*m_pmainView, this);
}

void eqRadarCtrlWithOptions::layoutSubviews()
{
    if (!m_pmainView)
        return;
    initWithFrame(frame(), m_pmainView->m_pstrLocation(), std::nullopt, nullptr, true);
}

void eqRadarCtrlWithOptions::setExpiredTime(int expiry)
{
    if (m_pmainView)
        m_pmainView->setExpiredTime(expiry);
}

void eqRadarCtrlWithOptions::setStatusDelegate(clockStatusNotify* delegate)
{
    if (m_pmainView)
        m_pmainView->setStatusDelegate(delegate);
}

void eqRadarCtrlWithOptions::reloadDataBack()
{
    if (m_pmainView)
        m_pmainView->reloadDataBack();
}

void eqRadarCtrlWithOptions::stop()
{
    if (m_pmainView)
        m_pmainView->stop();
}

bool eqRadarCtrlWithOptions::pageCurledUp() const
{
    // There is no separate flag: an alpha below 1 is what marks the page as curled up.
    return m_pmainView && m_pmainView->alpha() < 1;
}

void eqRadarCtrlWithOptions::propertyChanged(zx::Control* sender)
{
    // The cast gives null for a null sender or any other control, so such a call leaves the map
    // alone and just curls the page down.
    if (auto* style = dynamic_cast<zx::SegmentedControl*>(sender); style && m_pmainView && m_pmainView->m_mapView()) {
        int segment = style->selectedSegmentIndex();
        static const zx::MapType kTypes[] = { zx::MapType::Standard, zx::MapType::Satellite, zx::MapType::Hybrid };
        // An index outside 0 to 2 keeps the current map type and guards the array.
        if (segment >= 0 && segment < 3)
            m_pmainView->m_mapView()->setMapType(kTypes[segment]);
    }
    if (pageCurledUp())
        PartialCurl::animationPartialCurlDown(*m_pmainView);
}

void eqRadarCtrlWithOptions::updateControls()
{
    if (m_poptionsView)
        m_poptionsView->updateControls();
}

void eqRadarCtrlWithOptions::partialCurlAnimationWillStart(zx::View*, const std::string& animation)
{
    // The controls are refreshed before the bar comes into view, so it opens showing the stored
    // style.
    if (animation == PartialCurl::kAnimationPartialCurlUp) {
        updateControls();
        if (m_poptionsView)
            m_poptionsView->setAccessibilityHidden(false);
    }
}

void eqRadarCtrlWithOptions::partialCurlAnimationDidFinish(zx::View*, const std::string& animation)
{
    // This has to come before the early return below, since the bar must be hidden again even when
    // no style was changed.
    if (animation == PartialCurl::kAnimationPartialCurlDown && m_poptionsView)
        m_poptionsView->setAccessibilityHidden(true);
    if (animation != PartialCurl::kAnimationPartialCurlDown || !m_poptionsView || !m_poptionsView->m_blDirty())
        return;
    if (m_pmainView) {
        // The operation is set before the reload starts, so that the reload runs with it in place.
        m_pmainView->setM_eptzLastOperation(eqRadarCtrl::kOperationPage);
        m_pmainView->reloadDataBackForced();
    }
    // Clearing the mark keeps the next curl down from reloading again.
    m_poptionsView->setM_blDirty(false);
}

void eqRadarCtrlWithOptions::viewActivated()
{
    if (m_pmainView)
        m_pmainView->viewActivated();
}

void eqRadarCtrlWithOptions::setupDisplayMode(int orientation)
{
    // The page is brought down before it is laid out for the new orientation. pageCurledUp is
    // false without a page, so the pointer is valid here.
    if (pageCurledUp())
        PartialCurl::animationPartialCurlDown(*m_pmainView);
    if (m_pmainView)
        m_pmainView->setupDisplayMode(orientation);
}

std::string eqRadarCtrlWithOptions::getWeatherDescription()
{
    return m_pmainView ? m_pmainView->getWeatherDescription() : std::string();
}

void eqRadarCtrlWithOptions::removeFromSuperview()
{
    // Both links are made only when initWithFrame builds the views, so once removed the wrapper no
    // longer hears the curl or the bar.
    if (m_pmainView)
        PartialCurl::setPartialCurlDelegate(*m_pmainView, nullptr);
    if (m_poptionsView)
        m_poptionsView->setStatusDelegate(nullptr);
    zx::View::removeFromSuperview();
}
