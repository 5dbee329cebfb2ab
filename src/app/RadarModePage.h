#pragma once

#include "app/IMainScreenPage.h"

#include <memory>

class eqRadarCtrlWithOptions;

// Mode 3's page: the radar and weather map of one location with its options bar.
class RadarModePage final : public IMainScreenPage {
public:
    explicit RadarModePage(const MainScreenPageRequest& request);
    ~RadarModePage() override;

    const std::shared_ptr<eqRadarCtrlWithOptions>& radar() const { return m_radar; }

    int mode() const override { return 3; }
    std::shared_ptr<zx::View> pageView() const override;
    void setExpiredTime(int update) override;
    void setStatusDelegate(clockStatusNotify* delegate) override;
    void reloadDataBack() override;
    void reloadDataBackForced() override;
    void stop() override;
    bool viewActivated() override;
    Text getWeatherDescription() override;
    Text m_pstrLocation() const override;
    // The identifier of the inner map page.
    Text m_pstrLocationGUID() const override;
    void setupDisplayMode(int orientation) override;

private:
    std::shared_ptr<eqRadarCtrlWithOptions> m_radar;
};
