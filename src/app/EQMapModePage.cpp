/*
 * Implements the main screen's page interface by forwarding to one eqMapCtrl, which is created
 * with the page and does the actual work. The page itself keeps no other state.
 */
#include "app/EQMapModePage.h"

#include "map/eqMapCtrl.h"

// The guid identifies the location when the request has one; otherwise the code takes its place.
EQMapModePage::EQMapModePage(const MainScreenPageRequest& request)
    : m_map(eqMapCtrl::create(request.frame, request.guid ? request.guid : request.code, request.cfg))
{ }

EQMapModePage::~EQMapModePage() = default;

std::shared_ptr<zx::View> EQMapModePage::pageView() const
{
    return m_map;
}

void EQMapModePage::setExpiredTime(int update)
{
    m_map->setExpiredTime(update);
}

void EQMapModePage::setStatusDelegate(clockStatusNotify* delegate)
{
    m_map->setStatusDelegate(delegate);
}

void EQMapModePage::reloadDataBack()
{
    m_map->reloadDataBack();
}

void EQMapModePage::reloadDataBackForced()
{
    m_map->reloadDataBackForced();
}

bool EQMapModePage::viewActivated()
{
    // The result is always true, whatever the map does on activation.
    m_map->viewActivated();
    return true;
}

IMainScreenPage::Text EQMapModePage::m_pstrLocation() const
{
    return m_map->m_pstrLocation();
}

void EQMapModePage::setM_pstrLocation(const Text& location)
{
    m_map->setM_pstrLocation(location);
}

IMainScreenPage::Text EQMapModePage::m_pstrLocationGUID() const
{
    return m_map->m_pstrLocation();
}

void EQMapModePage::zoomToEQLocation(double longitude, double latitude)
{
    m_map->zoomToEQLocation(longitude, latitude);
}

observerServiceClient* EQMapModePage::observerClient()
{
    // The pointer is non-owning: it stays valid only while something still holds the map.
    return m_map.get();
}
