/*
 * Adapts the radar control with its options bar to the main screen's page interface: the
 * constructor builds one control from the request, and later calls forward to it or to the map
 * control inside it.
 */
#include "app/RadarModePage.h"

#include "map/eqRadarCtrl.h"
#include "map/eqRadarCtrlWithOptions.h"

RadarModePage::RadarModePage(const MainScreenPageRequest& request)
    : m_radar(eqRadarCtrlWithOptions::create(request.frame, request.guid, request.title, request.cfg))
{ }

RadarModePage::~RadarModePage() = default;

// The returned pointer shares ownership, so a holder keeps the control alive even after this page
// is gone.
std::shared_ptr<zx::View> RadarModePage::pageView() const
{
    return m_radar;
}

void RadarModePage::setExpiredTime(int update)
{
    m_radar->setExpiredTime(update);
}

void RadarModePage::setStatusDelegate(clockStatusNotify* delegate)
{
    m_radar->setStatusDelegate(delegate);
}

void RadarModePage::reloadDataBack()
{
    m_radar->reloadDataBack();
}

// Dereferencing first selects the control's own overloaded arrow operator, so the call lands on
// the object that operator yields.
void RadarModePage::reloadDataBackForced()
{
    (*m_radar)->reloadDataBackForced();
}

void RadarModePage::stop()
{
    m_radar->stop();
}

bool RadarModePage::viewActivated()
{
    m_radar->viewActivated();
    // True whatever the control's activation did.
    return true;
}

IMainScreenPage::Text RadarModePage::getWeatherDescription()
{
    return m_radar->getWeatherDescription();
}

// Read from the inner control at each call; the page keeps no copy.
IMainScreenPage::Text RadarModePage::m_pstrLocation() const
{
    return m_radar->getInternalCtrl()->m_pstrLocation();
}

IMainScreenPage::Text RadarModePage::m_pstrLocationGUID() const
{
    return m_radar->getInternalCtrl()->m_pstrLocationGUID();
}

void RadarModePage::setupDisplayMode(int orientation)
{
    m_radar->setupDisplayMode(orientation);
}
