#pragma once

#include "events/eventTab.h"
#include "events/tabPlaceholder.h"

#include <memory>

class CTessalyLanguage;
class buoyCtrl;
namespace zx {
class ImageView;
}

// The buoy tab of the events panel: the station card of the forecast's
// nearest buoy (card type 3) over a background picture, or a placeholder
// when the forecast names no station.
class ctrlBuoy : public eventTab {
public:
    ctrlBuoy(const zx::Rect& frame, std::shared_ptr<CTessalyLanguage> language, int mode, int colorScheme);
    ~ctrlBuoy() override;
    static std::shared_ptr<ctrlBuoy> create(
        const zx::Rect& frame, std::shared_ptr<CTessalyLanguage> language, int mode, int colorScheme)
    {
        return std::make_shared<ctrlBuoy>(frame, std::move(language), mode, colorScheme);
    }

    void updateLayout(const zx::Rect& frame);
    void loadBuoy(const ctrlItem& tile);
    void loadTab(const std::shared_ptr<ctrlItem>& item) override;
    double getHeight() override;

    buoyCtrl* card() const { return m_pViewBuoy.get(); }
    const tabPlaceholder& placeholder() const { return m_placeholder; }

protected:
    void layoutSubviews() override;

private:
    zx::Rect cardFrame(const zx::Rect& frame) const;

    int m_efcMode { 0 };
    int m_eclColorScheme { 0 };
    std::shared_ptr<zx::ImageView> m_pBuoyBack;
    std::shared_ptr<buoyCtrl> m_pViewBuoy;
    tabPlaceholder m_placeholder;
};
