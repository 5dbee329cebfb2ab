/*
 * Passes a page's reports on to the main screen, checked against the mode and identifier the relay
 * was built with. Status, paging and map reports go through only while that page is the shown one;
 * otherwise they are dropped.
 */
#include "app/PageStatusRelay.h"

#include "app/ZephyrixClockViewController.h"

void PageStatusRelay::statusChanged(int status, const Text& text)
{
    if (m_screen.isShownPage(m_mode, m_guid))
        m_screen.statusChanged(status, text);
}

// Passed on whichever page is shown, since the report carries the location's own codes.
void PageStatusRelay::locationNameChanged(
    const Text& code, const Text& codeW, const Text& codeF, const Text& name, const Text& state)
{
    m_screen.locationNameChanged(code, codeW, codeF, name, state);
}

void PageStatusRelay::updateCurrentLocationRequest(const Text& guid)
{
    m_screen.updateCurrentLocationRequest(guid);
}

void PageStatusRelay::showInfo(int kind)
{
    m_screen.showInfo(kind);
}

void PageStatusRelay::showNextView(int direction)
{
    if (m_screen.isShownPage(m_mode, m_guid))
        m_screen.showNextView(direction);
}

void PageStatusRelay::statusImageChanged(int bits)
{
    if (m_screen.isShownPage(m_mode, m_guid))
        m_screen.statusImageChanged(bits);
}

void PageStatusRelay::showMapView(double longitude, double latitude, int position)
{
    if (m_screen.isShownPage(m_mode, m_guid))
        m_screen.showMapView(longitude, latitude, position);
}

void PageStatusRelay::backFromMapView()
{
    if (m_screen.isShownPage(m_mode, m_guid))
        m_screen.backFromMapView();
}
