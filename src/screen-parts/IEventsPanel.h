#pragma once

#include "platform/gfx/Point.h"
#include "platform/gfx/Rect.h"

#include <functional>
#include <memory>

class CTessalyLanguage;
class IRequestResync;
class cfgService;
class ctrlItem;
namespace zx {
class View;
}

// The events panel (alerts, earthquakes, archive, tide, buoy and air tabs) as
// the events detail page sees it. The panel lives in a sibling of the forecast
// page's library; a program's wiring hands its maker to the detail pages in
// its context (ctrlDetailItem::Hooks).
class IEventsPanel {
public:
    // Makes a panel (frame, translator, settings store, page mode, colour scheme).
    using Factory = std::function<std::shared_ptr<IEventsPanel>(const zx::Rect& frame,
        std::shared_ptr<CTessalyLanguage> language, std::shared_ptr<cfgService> cfg, int mode, int colorScheme)>;

    virtual ~IEventsPanel() = default;
    virtual std::shared_ptr<zx::View> panelView() = 0;
    // Not owned; nullptr before the page goes.
    virtual void setDelegate(IRequestResync* delegate) = 0;
    virtual void loadEvents(ctrlItem* item) = 0;
    // A tap (mode 0) or a probe while the pager hit-tests (mode 1) at a point
    // of the window; bits from 0x100 up open a tab. Answers 1 for a tapped
    // earthquake line, 11 for a control that drags by itself, else 0.
    virtual int doClick(zx::Point windowPoint, int mode) = 0;
    // The pager's position (the y origin every page is given).
    virtual void setDetailPos(double position) = 0;
    // The height of the panel's content.
    virtual double getHeight() = 0;
    virtual double getSelectedLat() = 0;
    virtual double getSelectedLon() = 0;
    virtual int getSelectedPos() = 0;
};
