/*
 * Declares the view that frames a popover's content and reports how it was placed. The geometry is
 * fixed in the constructor; a different content size or anchor takes a new object. The accessors
 * then tell the owner which side was chosen and whether height was lost.
 */
#pragma once

#include "controls/KVPopoverContainerViewProperties.h"
#include "controls/KVPopoverDelegates.h"

#include "platform/gfx/Image.h"
#include "platform/views/View.h"

#include <memory>

// A popover's frame: the stretched background and the arrow that points at
// the anchor, placed within the display area, holding the content view.
class KVPopoverContainerView : public zx::View {
public:
    // The anchor and the display area share one coordinate system, and the resulting frame is in
    // it as well. The owner converts the frame if the superview uses another.
    KVPopoverContainerView(zx::Size contentSize, const zx::Rect& anchorRect, const zx::Rect& displayArea,
        unsigned permittedArrowDirections, const KVPopoverContainerViewProperties& properties);

    unsigned arrowDirection() const { return m_arrowDirection; }
    zx::Rect arrowRect() const { return m_arrowRect; }
    zx::Rect bgRect() const { return m_bgRect; }
    zx::Point offset() const { return m_offset; }
    zx::Point arrowOffset() const { return m_arrowOffset; }
    zx::Size correctedSize() const { return m_correctedSize; }
    // A mask of the KVPopoverOverflow flags for top and bottom; cuts at the left or right are not
    // reported.
    int m_eowfOptions() const { return m_overflow; }
    const KVPopoverContainerViewProperties& properties() const { return m_properties; }
    const zx::ImagePtr& arrowImage() const { return m_arrowImage; }

    zx::Rect contentRect() const;
    zx::Size contentSize() const { return contentRect().size; }
    zx::View* contentView() const { return m_contentView.get(); }
    void setContentView(std::shared_ptr<zx::View> view);

    bool pointInside(zx::Point point, const zx::Event* event) const override;

protected:
    void drawRect(const zx::Rect& rect) override;
    void touchesBegan(const zx::TouchSet&, const zx::Event*) override { }
    void touchesMoved(const zx::TouchSet&, const zx::Event*) override { }
    void touchesEnded(const zx::TouchSet&, const zx::Event*) override { }
    void touchesCancelled(const zx::TouchSet&, const zx::Event*) override { }

private:
    // Must run before initFrame(), which builds the view's frame from the rectangles and offset
    // stored here.
    void determineGeometry(zx::Size size, const zx::Rect& anchor, const zx::Rect& display, unsigned permitted);
    void initFrame();

    KVPopoverContainerViewProperties m_properties;
    zx::ImagePtr m_bgImage;
    zx::ImagePtr m_arrowImage;
    unsigned m_arrowDirection { KVPopoverArrowDirectionUnknown };
    zx::Rect m_arrowRect;
    // Relative to the uncropped layout until initFrame(), and in this view's own coordinates
    // afterwards.
    zx::Rect m_bgRect;
    zx::Point m_offset;
    zx::Point m_arrowOffset;
    // Content plus margins before cropping, so it can exceed the size of m_bgRect.
    zx::Size m_correctedSize;
    std::shared_ptr<zx::View> m_contentView;
    int m_overflow { 0 };
};
