/*
 * Declares the main-screen page that wraps one clockCtrl and forwards the page interface to it.
 */
#pragma once

#include "app/IMainScreenPage.h"

#include <memory>

// A forward declaration is enough to hold the pointer; pageView() converts it to zx::View and
// needs the full type, which the source file includes.
class clockCtrl;

// Mode 0's page: the forecast clock of one location.
class ClockModePage final : public IMainScreenPage {
public:
    explicit ClockModePage(const MainScreenPageRequest& request);
    ~ClockModePage() override;

    // Returns a reference to the page's own pointer; copy it to keep the control beyond the page.
    const std::shared_ptr<clockCtrl>& clock() const { return m_clock; }

    int mode() const override { return 0; }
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

private:
    std::shared_ptr<clockCtrl> m_clock;
};
