/*
 * Declares the adapter through which the main screen drives a forecastCtrl as an IMainScreenPage,
 * with page() as the way to the concrete control.
 */
#pragma once

#include "app/IMainScreenPage.h"

#include <memory>

// A forward declaration is enough for holding a shared_ptr; code that calls members through page()
// must include the control's own header.
class forecastCtrl;

// Mode 1's page: the forecast page of one location (day strip, detail pager, events).
class DaysModePage final : public IMainScreenPage {
public:
    explicit DaysModePage(const MainScreenPageRequest& request);
    ~DaysModePage() override;

    // The reference is to the member itself, so it is valid only while this object lives; copy the
    // pointer to keep the control longer.
    const std::shared_ptr<forecastCtrl>& page() const { return m_page; }

    int mode() const override { return 1; }
    std::shared_ptr<zx::View> pageView() const override;
    void setExpiredTime(int update) override;
    void setStatusDelegate(clockStatusNotify* delegate) override;
    void reloadDataBack() override;
    void reloadDataBackForced() override;
    void reloadDataFast() override;
    void stopTimer(bool stop) override;
    bool viewActivated() override;
    Text getWeatherDescription() override;
    bool showsForecast() const override;
    Text m_pstrLocation() const override;
    void setM_pstrLocation(const Text& code) override;
    Text m_pstrLocationGUID() const override;
    Text m_pstrLocationForeca() const override;
    Text m_pstrLocationWSI() const override;
    void setBadgeTemp(bool badgeTemp, int negative, int format2, bool feelsLike) override;
    bool getBadgeTemp() const override;
    void resetSelected() override;
    void setDetail(int index, bool animation) override;

private:
    std::shared_ptr<forecastCtrl> m_page;
};
