#pragma once

#include "events/eventTab.h"

#include "screen-parts/IAlertList.h"

#include <memory>
#include <vector>

class CTessalyLanguage;
class cityDay;
class ctrlAlert;
class ctrlItem;
namespace zx {
class ImageView;
class Label;
}

// The alert tab of the events panel and the body of the map's alert popover
// (mode 3): one card per alert slot of a forecast tile, the weather alerts
// first, then the special days; without either, a picture and "There are no
// weather alerts for this location.". A tap on a card's header opens it and
// dims the cards below it, or closes it.
class ctrlAlerts : public eventTab, public IAlertList {
public:
    ctrlAlerts(const zx::Rect& frame, std::shared_ptr<CTessalyLanguage> language, int mode, int colorScheme);
    ~ctrlAlerts() override;
    static std::shared_ptr<ctrlAlerts> create(
        const zx::Rect& frame, std::shared_ptr<CTessalyLanguage> language, int mode, int colorScheme)
    {
        return std::make_shared<ctrlAlerts>(frame, std::move(language), mode, colorScheme);
    }
    // The body of the map's alert popover, in the interface language.
    static std::shared_ptr<IAlertList> createForAlertMap(const zx::Rect& frame);

    // Lays the list out again for the frame.
    void updateLayout(const zx::Rect& frame);
    void loadAlert(ctrlItem* item);
    // 0 nothing, 7 a card opened or closed, 10 a probe (mode 1) on a card header.
    int doClick(zx::Point pointInWindow, int mode) override;
    // A card is open that is not open by default.
    bool isExpanded() const;
    double getHeight() override;
    zx::View& cardView() override { return *this; }
    void showAlertsOf(const std::shared_ptr<cityDay>& item) override;
    void loadTab(const std::shared_ptr<ctrlItem>& item) override { loadAlert(item.get()); }

    const std::vector<std::shared_ptr<ctrlAlert>>& cards() const { return m_parrAlerts; }
    zx::ImageView* noAlertImage() const { return m_pNoAlertImage.get(); }
    zx::Label* noAlertText() const { return m_pNoAlertText.get(); }

    void touchesEnded(const zx::TouchSet& touches, const zx::Event* event) override;

protected:
    void layoutSubviews() override;

private:
    void removeCards();

    int m_efcMode { 0 };
    std::vector<std::shared_ptr<ctrlAlert>> m_parrAlerts;
    std::shared_ptr<zx::ImageView> m_pNoAlertImage;
    std::shared_ptr<zx::Label> m_pNoAlertText;
    int m_eclColorScheme { 0 };
    std::shared_ptr<CTessalyLanguage> m_lang;
};
