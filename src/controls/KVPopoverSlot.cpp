/*
 * Holds one popover controller for a screen: present builds and shows it, and close empties the
 * slot before dismissing.
 */
#include "controls/KVPopoverSlot.h"

KVPopoverSlot::~KVPopoverSlot()
{
    if (m_popover)
        m_popover->setDelegate(nullptr);
}

void KVPopoverSlot::present(std::shared_ptr<zx::ViewController> content, zx::View& host, zx::View* anchor,
    zx::View* anchorSpace, const zx::Rect& fallback, const KVPopoverContainerViewProperties& properties,
    KVPopoverControllerDelegate* delegate)
{
    zx::Rect frame = fallback;
    if (anchor) {
        frame = anchor->frame();
        // An anchor with neither a given space nor a superview keeps its frame unconverted.
        if (zx::View* space = anchorSpace ? anchorSpace : anchor->superview())
            frame = space->convertRectToView(frame, &host);
    }
    m_popover = std::make_shared<KVPopoverController>(std::move(content));
    m_popover->setContainerViewProperties(properties);
    m_popover->setDelegate(delegate);
    m_popover->presentPopoverFromRect(frame, &host, KVPopoverArrowDirectionAny, true);
}

void KVPopoverSlot::close()
{
    if (!m_popover)
        return;
    // The slot reads as empty during the dismissal, while the local pointer keeps the controller
    // alive until the call returns.
    auto popover = std::move(m_popover);
    popover->dismissPopoverAnimated(true);
}
