/*
 * Adapts a ctrlEvents panel to IEventsPanel by sharing ownership of it and forwarding calls, with
 * a null check and a pointer conversion only when a tile is loaded.
 */
#include "events/EventsDetailPanel.h"

#include "events/ctrlEvents.h"

#include "screen-parts/ctrlItem.h"

// The panel must not be null, since the forwarding methods dereference it unchecked.
EventsDetailPanel::EventsDetailPanel(std::shared_ptr<ctrlEvents> panel)
    : m_panel(std::move(panel))
{ }

std::shared_ptr<IEventsPanel> EventsDetailPanel::make(const zx::Rect& frame, std::shared_ptr<CTessalyLanguage> language,
    std::shared_ptr<cfgService> cfg, int mode, int colorScheme)
{
    return std::make_shared<EventsDetailPanel>(
        ctrlEvents::create(frame, std::move(language), std::move(cfg), mode, colorScheme));
}

// Shares ownership, so the view can outlive this adapter while a caller holds it.
std::shared_ptr<zx::View> EventsDetailPanel::panelView()
{
    return m_panel;
}

void EventsDetailPanel::setDelegate(IRequestResync* delegate)
{
    m_panel->setDelegate(delegate);
}

// A null tile leaves the panel as it was; any other must already be owned by a shared_ptr, or
// shared_from_this throws.
void EventsDetailPanel::loadEvents(ctrlItem* item)
{
    if (!item)
        return;
    // The panel's queued loads keep the tile alive while they wait.
    m_panel->loadEvents(std::static_pointer_cast<ctrlItem>(item->shared_from_this()));
}

// The point stays in window coordinates; nothing is converted here.
int EventsDetailPanel::doClick(zx::Point windowPoint, int mode)
{
    return m_panel->doClick(windowPoint, mode);
}

void EventsDetailPanel::setDetailPos(double position)
{
    m_panel->setDetailPos(position);
}

double EventsDetailPanel::getHeight()
{
    return m_panel->getHeight();
}

double EventsDetailPanel::getSelectedLat()
{
    return m_panel->getSelectedLat();
}

double EventsDetailPanel::getSelectedLon()
{
    return m_panel->getSelectedLon();
}

int EventsDetailPanel::getSelectedPos()
{
    return m_panel->getSelectedPos();
}
