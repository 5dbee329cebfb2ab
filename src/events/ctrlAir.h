#pragma once

#include "events/eventTab.h"
#include "events/tabPlaceholder.h"

#include <memory>
#include <vector>

class CTessalyLanguage;
class airCtrl;
class airSectionCtrl;
class cityDay;

// The air-quality tab of the events panel: the place's overall index card
// and one small card per pollutant in two columns, or a placeholder when the
// forecast has no air quality. Control mode 0 is the events tab, 1 the
// air-quality page of a map station.
class ctrlAir : public eventTab {
public:
    ctrlAir(
        int controlMode, const zx::Rect& frame, std::shared_ptr<CTessalyLanguage> language, int mode, int colorScheme);
    ~ctrlAir() override;
    static std::shared_ptr<ctrlAir> create(
        int controlMode, const zx::Rect& frame, std::shared_ptr<CTessalyLanguage> language, int mode, int colorScheme)
    {
        return std::make_shared<ctrlAir>(controlMode, frame, std::move(language), mode, colorScheme);
    }

    void updateLayout(const zx::Rect& frame);
    // With a tile its values of the tile's day; without one, the current
    // values of a current-conditions item. The update flag only places the
    // pollutant cards again.
    void loadAir(const ctrlItem* tile, const cityDay* item, bool updateSize);
    void loadTab(const std::shared_ptr<ctrlItem>& item) override { loadAir(item.get(), nullptr, false); }
    double getHeight() override;

    airCtrl* card() const { return m_pViewAir.get(); }
    const std::vector<std::shared_ptr<airSectionCtrl>>& sections() const { return m_pSections; }
    const tabPlaceholder& placeholder() const { return m_placeholder; }

protected:
    void layoutSubviews() override;

private:
    zx::Rect cardFrame(const zx::Rect& frame, double height) const;
    void placeSections();

    int m_efcMode { 0 };
    // Where the air tab is shown: the page of its own has no tab strip above it.
    enum : int { kEventsTab = 0, kAirQualityPage = 1 };
    int m_eactrlMode { kEventsTab };
    int m_eclColorScheme { 0 };
    std::shared_ptr<airCtrl> m_pViewAir;
    std::vector<std::shared_ptr<airSectionCtrl>> m_pSections;
    tabPlaceholder m_placeholder;
};
