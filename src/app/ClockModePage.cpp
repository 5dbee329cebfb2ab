/*
 * Adapts a clockCtrl to the main screen's page interface. The constructor builds the control from
 * the request, and the other methods pass calls and text straight through to it, so the page holds
 * no state besides that pointer. Only viewActivated() and showsForecast() add an answer of their
 * own.
 */
#include "app/ClockModePage.h"

#include "clock/clockCtrl.h"
#include "feeds/cityCode.h"

// The methods below use m_clock unchecked, so create() has to return an object.
ClockModePage::ClockModePage(const MainScreenPageRequest& request)
    : m_clock(clockCtrl::create(request.frame, request.code, request.guid))
{ }

ClockModePage::~ClockModePage() = default;

std::shared_ptr<zx::View> ClockModePage::pageView() const
{
    return m_clock;
}

void ClockModePage::setExpiredTime(int update)
{
    m_clock->setExpiredTime(update);
}

void ClockModePage::setStatusDelegate(clockStatusNotify* delegate)
{
    m_clock->setStatusDelegate(delegate);
}

void ClockModePage::reloadDataBack()
{
    m_clock->reloadDataBack();
}

void ClockModePage::reloadDataBackForced()
{
    m_clock->reloadDataBackForced();
}

void ClockModePage::reloadDataFast()
{
    m_clock->reloadDataFast();
}

void ClockModePage::stopTimer(bool stop)
{
    m_clock->stopTimer(stop ? 1 : 0);
}

bool ClockModePage::viewActivated()
{
    m_clock->viewActivated();
    // The result is fixed, whatever the clock does on activation.
    return true;
}

IMainScreenPage::Text ClockModePage::getWeatherDescription()
{
    return m_clock->getWeatherDescription();
}

bool ClockModePage::showsForecast() const
{
    // This is the control's inner clock, not the control that the page's own clock() returns;
    // while it is null the page reports no forecast.
    auto* clock = m_clock->clock();
    return clock && clock->holdsWeather();
}

IMainScreenPage::Text ClockModePage::m_pstrLocation() const
{
    return m_clock->m_pstrLocation();
}

void ClockModePage::setM_pstrLocation(const Text& code)
{
    m_clock->setM_pstrLocation(code);
}

IMainScreenPage::Text ClockModePage::m_pstrLocationGUID() const
{
    return m_clock->m_pstrLocationGUID();
}

IMainScreenPage::Text ClockModePage::m_pstrLocationForeca() const
{
    return m_clock->m_pstrLocationForeca();
}

IMainScreenPage::Text ClockModePage::m_pstrLocationWSI() const
{
    return m_clock->m_pstrLocationWSI();
}
