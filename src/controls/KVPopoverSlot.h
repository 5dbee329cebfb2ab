#pragma once

#include "controls/KVPopoverController.h"

#include <memory>

// The one popover a screen shows at a time. A screen asks whether it shows
// before opening another (a second tap on the button that opened it closes it
// instead), and lets go of it once its delegate hears it was dismissed.
class KVPopoverSlot {
public:
    KVPopoverSlot() = default;
    // A popover still on screen when its screen goes no longer reports to it.
    ~KVPopoverSlot();
    KVPopoverSlot(const KVPopoverSlot&) = delete;
    KVPopoverSlot& operator=(const KVPopoverSlot&) = delete;

    KVPopoverController* controller() const { return m_popover.get(); }
    explicit operator bool() const { return m_popover != nullptr; }

    // Shows content over `host`, pointing at `anchor`, whose frame is in the
    // coordinates of `anchorSpace` (the anchor's superview when nullptr).
    // Without an anchor it points at `fallback`, in the host's coordinates.
    void present(std::shared_ptr<zx::ViewController> content, zx::View& host, zx::View* anchor, zx::View* anchorSpace,
        const zx::Rect& fallback, const KVPopoverContainerViewProperties& properties,
        KVPopoverControllerDelegate* delegate);
    // Dismisses the popover shown, if any, and forgets it.
    void close();
    // The popover went away by itself (its delegate was told).
    void forget() { m_popover.reset(); }

private:
    std::shared_ptr<KVPopoverController> m_popover;
};
