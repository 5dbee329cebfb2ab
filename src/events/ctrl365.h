#pragma once

#include "events/eventTab.h"

#include <memory>

class CTessalyLanguage;
class centralCtrl;
class roundCtrl;
namespace zx {
class ImageView;
}

// The 365-day tab of the events panel: the round chart of the location's
// climate archive with its centre panel over the middle, and three colour
// scales below it (temperature, water temperature, precipitation).
class ctrl365 : public eventTab {
public:
    ctrl365(const zx::Rect& frame, std::shared_ptr<CTessalyLanguage> language, int mode, int colorScheme);
    ~ctrl365() override;
    static std::shared_ptr<ctrl365> create(
        const zx::Rect& frame, std::shared_ptr<CTessalyLanguage> language, int mode, int colorScheme)
    {
        return std::make_shared<ctrl365>(frame, std::move(language), mode, colorScheme);
    }

    void updateLayout(const zx::Rect& frame);
    void loadArchive(const ctrlItem& tile);
    void loadTab(const std::shared_ptr<ctrlItem>& item) override;
    double getHeight() override { return 0; }
    void setDetailPos(double position) override;
    // A finished tap selects the day under it; a probe answers the chart's 10
    // only on the ring of bars (not over the centre panel nor outside).
    int doClick(zx::Point pointInWindow, int mode) override;
    void updateScaleImages();
    // A hidden tab stops the chart's blinking; shown again, it blinks on.
    void setHidden(bool hidden) override;

    roundCtrl* chart() const { return m_pView365.get(); }
    centralCtrl* central() const { return m_pCentral.get(); }
    zx::ImageView* tempScale() const { return m_pTempScale.get(); }
    zx::ImageView* waterScale() const { return m_pWaterScale.get(); }
    zx::ImageView* ppcpScale() const { return m_pPPCPScale.get(); }
    int m_etempUnits() const { return m_etempUnits_; }

protected:
    void layoutSubviews() override;

private:
    int m_efcMode { 0 };
    int m_eclColorScheme { 0 };
    std::shared_ptr<roundCtrl> m_pView365;
    std::shared_ptr<centralCtrl> m_pCentral;
    std::shared_ptr<zx::ImageView> m_pTempScale;
    std::shared_ptr<zx::ImageView> m_pWaterScale;
    std::shared_ptr<zx::ImageView> m_pPPCPScale;
    std::shared_ptr<zx::ImageView> m_pTempScaleIcon;
    std::shared_ptr<zx::ImageView> m_pWaterScaleIcon;
    std::shared_ptr<zx::ImageView> m_pPPCPScaleIcon;
    int m_etempUnits_ { 0 };
    zx::Rect m_rectVisible;
};
