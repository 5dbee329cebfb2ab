#pragma once

#include "forecast/IEventsPanel.h"

#include <memory>

class ctrlEvents;

// Puts the events panel on the forecast page's events detail page: the
// detail page knows the panel only through IEventsPanel, and this library sits
// above it, so the panel is plugged in once at start with install().
class EventsDetailPanel : public IEventsPanel {
public:
    explicit EventsDetailPanel(std::shared_ptr<ctrlEvents> panel);

    // Makes every events detail page built from now on hold an events panel.
    static void install();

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
