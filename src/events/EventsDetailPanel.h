#pragma once

#include "screen-parts/IEventsPanel.h"

#include <memory>

class ctrlEvents;

// Puts the events panel on the forecast page's events detail page: the
// detail page knows the panel only through IEventsPanel, and neither library
// sees the other, so a program's wiring hands make() to the page at start.
class EventsDetailPanel : public IEventsPanel {
public:
    explicit EventsDetailPanel(std::shared_ptr<ctrlEvents> panel);

    // An IEventsPanel::Factory: a panel for an events detail page.
    static std::shared_ptr<IEventsPanel> make(const zx::Rect& frame, std::shared_ptr<CTessalyLanguage> language,
        std::shared_ptr<cfgService> cfg, int mode, int colorScheme);

    std::shared_ptr<zx::View> panelView() override;
    void setDelegate(IRequestResync* delegate) override;
    void loadEvents(ctrlItem* item) override;
    int doClick(zx::Point windowPoint, int mode) override;
    void setDetailPos(double position) override;
    double getHeight() override;
    double getSelectedLat() override;
    double getSelectedLon() override;
    int getSelectedPos() override;

    ctrlEvents* panel() const { return m_panel.get(); }

private:
    std::shared_ptr<ctrlEvents> m_panel;
};
