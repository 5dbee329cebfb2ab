/*
 * Declares the adapter that lets an eqMapCtrl serve as a main screen page.
 */
#pragma once

#include "app/IMainScreenPage.h"

#include <memory>

class eqMapCtrl;

// Mode 2's page: the earthquake map of one location.
class EQMapModePage final : public IMainScreenPage {
public:
    explicit EQMapModePage(const MainScreenPageRequest& request);
    ~EQMapModePage() override;

    // Returns a reference to the page's own pointer; copy it to keep the map beyond the page's
    // life.
    const std::shared_ptr<eqMapCtrl>& map() const { return m_map; }

    int mode() const override { return 2; }
    std::shared_ptr<zx::View> pageView() const override;
    void setExpiredTime(int update) override;
    void setStatusDelegate(clockStatusNotify* delegate) override;
    void reloadDataBack() override;
    void reloadDataBackForced() override;
    bool viewActivated() override;
    Text m_pstrLocation() const override;
    void setM_pstrLocation(const Text& location) override;
    Text m_pstrLocationGUID() const override;
    void zoomToEQLocation(double longitude, double latitude) override;
    observerServiceClient* observerClient() override;

private:
    // Shared with callers of pageView(), so the map can outlive this page.
    std::shared_ptr<eqMapCtrl> m_map;
};
