/*
 * Puts a forecastCtrl behind the main screen's page interface. The constructor creates the control
 * from the request, and the methods forward to it, so values set through this class are handed on
 * and no copy is kept here.
 */
#include "app/DaysModePage.h"

#include "forecast/ctrlDays.h"
#include "forecast/forecastCtrl.h"

// The control is created once and not replaced later. The methods dereference m_page without a
// check, so create() has to return a non-null pointer.
DaysModePage::DaysModePage(const MainScreenPageRequest& request)
    : m_page(forecastCtrl::create(
        request.frame, 0, request.code, request.guid, request.cfg, request.alertTitle, request.colorScheme))
{ }

DaysModePage::~DaysModePage() = default;

// The caller gets shared ownership, so the view can outlive this object. The conversion to
// zx::View needs the full forecastCtrl definition, hence its include above.
std::shared_ptr<zx::View> DaysModePage::pageView() const
{
    return m_page;
}

void DaysModePage::setExpiredTime(int update)
{
    m_page->setExpiredTime(update);
}

void DaysModePage::setStatusDelegate(clockStatusNotify* delegate)
{
    m_page->setStatusDelegate(delegate);
}

void DaysModePage::reloadDataBack()
{
    m_page->reloadDataBack();
}

void DaysModePage::reloadDataBackForced()
{
    m_page->reloadDataBackForced();
}

void DaysModePage::reloadDataFast()
{
    m_page->reloadDataFast();
}

void DaysModePage::stopTimer(bool stop)
{
    m_page->stopTimer(stop);
}

bool DaysModePage::viewActivated()
{
    m_page->viewActivated();
    // Reports true whatever the control did with the activation.
    return true;
}

bool DaysModePage::showsForecast() const
{
    auto* days = m_page->m_pDaysCtrl();
    // A missing day control and one with zero items both give false; a single item is enough for
    // true. The null test must come first.
    return days && days->itemCount() > 0;
}

IMainScreenPage::Text DaysModePage::getWeatherDescription()
{
    return m_page->getWeatherDescription();
}

IMainScreenPage::Text DaysModePage::m_pstrLocation() const
{
    return m_page->m_pstrLocation();
}

void DaysModePage::setM_pstrLocation(const Text& code)
{
    m_page->setM_pstrLocation(code);
}

IMainScreenPage::Text DaysModePage::m_pstrLocationGUID() const
{
    return m_page->m_pstrLocationGUID();
}

IMainScreenPage::Text DaysModePage::m_pstrLocationForeca() const
{
    return m_page->m_pstrLocationForeca();
}

IMainScreenPage::Text DaysModePage::m_pstrLocationWSI() const
{
    return m_page->m_pstrLocationWSI();
}

void DaysModePage::setBadgeTemp(bool badgeTemp, int negative, int format2, bool feelsLike)
{
    m_page->setBadgeTemp(badgeTemp, negative, format2, feelsLike);
}

bool DaysModePage::getBadgeTemp() const
{
    return m_page->getBadgeTemp();
}

void DaysModePage::resetSelected()
{
    m_page->resetSelected();
}

void DaysModePage::setDetail(int index, bool animation)
{
    m_page->setDetail(index, animation);
}
