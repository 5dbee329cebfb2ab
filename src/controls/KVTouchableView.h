#pragma once

#include "controls/KVPopoverDelegates.h"

#include "platform/views/View.h"

#include <vector>

// The transparent full-screen background under a popover: a touch on it is
// reported to its delegate, unless it lands in one of the pass-through views;
// so is the desktop's Escape.
class KVTouchableView : public zx::View {
public:
    explicit KVTouchableView(const zx::Rect& frame);
    KVTouchableViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(KVTouchableViewDelegate* delegate) { m_delegate = delegate; }
    const std::vector<zx::View*>& passthroughViews() const { return m_passthroughViews; }
    void setPassthroughViews(std::vector<zx::View*> views) { m_passthroughViews = std::move(views); }
    bool isPassthroughView(const zx::View* view) const;

    zx::View* hitTest(zx::Point point, const zx::Event* event) override;
    bool handleEscape() override;

protected:
    void touchesBegan(const zx::TouchSet& touches, const zx::Event* event) override;

private:
    KVTouchableViewDelegate* m_delegate { nullptr };
    std::vector<zx::View*> m_passthroughViews;
    bool m_testHits { false };
};
