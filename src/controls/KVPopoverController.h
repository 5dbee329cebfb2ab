#pragma once

#include "controls/KVPopoverContainerView.h"
#include "controls/KVPopoverContainerViewProperties.h"
#include "controls/KVPopoverDelegates.h"
#include "controls/KVTouchableView.h"

#include "platform/foundation/WeakPtrFactory.h"
#include "platform/ui/PopoverHost.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <vector>

// Presents a content view controller's view in a frame with an arrow pointing
// at an anchor rectangle, over a transparent background that closes it when
// the user touches outside.
// A content that asks for another size while shown gets it, the arrow kept on
// its anchor: a panel that learns its height from data it loads after opening.
class KVPopoverController : public KVTouchableViewDelegate, public zx::PopoverHost {
public:
    KVPopoverController();
    explicit KVPopoverController(std::shared_ptr<zx::ViewController> content);
    ~KVPopoverController() override;
    KVPopoverController(const KVPopoverController&) = delete;
    KVPopoverController& operator=(const KVPopoverController&) = delete;

    const std::shared_ptr<zx::ViewController>& contentViewController() const { return m_content; }
    void setContentViewController(std::shared_ptr<zx::ViewController> content);
    zx::Size popoverContentSize() const { return m_contentSize; }
    void setPopoverContentSize(zx::Size size) { m_contentSize = size; }
    const std::optional<KVPopoverContainerViewProperties>& containerViewProperties() const { return m_properties; }
    void setContainerViewProperties(std::optional<KVPopoverContainerViewProperties> properties)
    {
        m_properties = std::move(properties);
    }
    KVPopoverControllerDelegate* delegate() const { return m_delegate; }
    void setDelegate(KVPopoverControllerDelegate* delegate) { m_delegate = delegate; }
    const std::vector<zx::View*>& passthroughViews() const { return m_passthroughViews; }
    void setPassthroughViews(std::vector<zx::View*> views);
    bool isPopoverVisible() const override { return m_popoverVisible; }
    bool m_blDismissAnimated() const { return m_dismissAnimated; }

    KVPopoverContainerView* view() const { return m_view.get(); }
    KVTouchableView* backgroundView() const { return m_backgroundView.get(); }

    void presentPopoverFromRect(const zx::Rect& rect, zx::View* view, unsigned permittedArrowDirections, bool animated);
    void dismissPopoverAnimated(bool animated) override { dismissPopoverAnimated(animated, false); }
    void dismissPopoverAnimated(bool animated, bool userInitiated);

    void viewWasTouched(KVTouchableView& view) override;
    // Escape closes the popover as a touch outside it would.
    bool escapePressed(KVTouchableView& view) override;
    void preferredContentSizeDidChange(zx::ViewController& content) override;

    static KVPopoverContainerViewProperties defaultContainerViewProperties();
    // The frame presets screens build their properties from.
    static KVPopoverContainerViewProperties improvedContainerViewProperties();
    static KVPopoverContainerViewProperties locationListContainerViewProperties();
    static zx::View* keyView();
    static zx::Rect displayAreaForView(zx::View* view);

private:
    void updateBackgroundPassthroughViews();
    void finishDismissal(bool userInitiated);
    std::shared_ptr<KVPopoverContainerView> makeContainer(zx::Size size) const;

    std::shared_ptr<zx::ViewController> m_content;
    std::shared_ptr<KVPopoverContainerView> m_view;
    std::shared_ptr<KVTouchableView> m_backgroundView;
    bool m_popoverVisible { false };
    KVPopoverControllerDelegate* m_delegate { nullptr };
    zx::Size m_contentSize;
    std::optional<KVPopoverContainerViewProperties> m_properties;
    std::vector<zx::View*> m_passthroughViews;
    // Where the popover points and the room it has, in the background's space.
    zx::Rect m_anchor;
    zx::Rect m_displayArea;
    unsigned m_permittedArrows { 0 };
    bool m_dismissAnimated { true };
    // Lets a fade that ends after the controller is gone do nothing.
    zx::WeakPtrFactory<KVPopoverController> m_weakFactory { this };
};
