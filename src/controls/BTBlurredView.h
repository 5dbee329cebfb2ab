#pragma once

#include "controls/BTBlurredViewDelegate.h"

#include "platform/ui/ImageView.h"
#include "platform/views/View.h"

#include <memory>

class VisualEffectView;

// Shows a blurred copy of what lies behind it: a snapshot of a background view,
// cut to the rectangle this view covers and blurred, taken when the view enters
// a window (or when the owner asks); or, when created with the hardware flag,
// a system blur that takes no snapshot.
class BTBlurredView : public zx::View {
public:
    static constexpr int kSystemBlurTag = 9540717;

    explicit BTBlurredView(const zx::Rect& frame = {});
    BTBlurredView(const zx::Rect& frame, bool hardwareBlur);
    BTBlurredView(const zx::Rect& frame, zx::View* backgroundView, zx::Point relativeOrigin, bool hardwareBlur = false);
    ~BTBlurredView() override;

    zx::View* backgroundView() const { return m_backgroundView; }
    void setBackgroundView(zx::View* view) { m_backgroundView = view; }
    zx::Point relativeOrigin() const { return m_relativeOrigin; }
    void setRelativeOrigin(zx::Point origin) { m_relativeOrigin = origin; }
    int m_ebsStyle() const { return m_borderStyle; }
    void setM_ebsStyle(int style) { m_borderStyle = style; }
    bool manualRefreshForBackground() const { return m_manualRefresh; }
    void setManualRefreshForBackground(bool manual) { m_manualRefresh = manual; }
    BTBlurredViewDelegate* delegateBlurredView() const { return m_delegate; }
    void setDelegateBlurredView(BTBlurredViewDelegate* delegate) { m_delegate = delegate; }

    bool usesSystemBlur() const { return m_pBlurImageView != nullptr; }
    int hardwareBlurEffectStyle() const { return m_besHardwareBlurEffectStyle; }
    zx::View* backgroundScrollView() const { return m_backgroundScrollView; }
    zx::View* dynamicBackgroundScrollView() const { return m_dynamicBackgroundScrollView.get(); }
    zx::Point dynamicBackgroundContentOffset() const { return m_dynamicContentOffset; }
    VisualEffectView* visualEffectView() const { return m_pvisualEffectView.get(); }

    void refreshBackground();
    void setFrame(const zx::Rect& frame) override;

    static zx::ImagePtr grabScreenFromBackgroundView(zx::View* view);
    static zx::Point combinePoint(zx::Point a, zx::Point b) { return a + b; }
    static zx::Point reversePoint(zx::Point p) { return { -p.x, -p.y }; }
    // The small-radius dark look of the alert-map panels.
    static zx::ImagePtr applyDarkEffect2(const zx::ImagePtr& image);

protected:
    void didMoveToWindow() override;

private:
    void switchToSystemBlur();
    void enterWindowWithSnapshot();
    zx::Point scrolledContentOffset() const;
    void cutAndBlur(const zx::ImagePtr& source);
    zx::ImagePtr blurImage(const zx::ImagePtr& cutOut);

    zx::View* m_backgroundView { nullptr };
    zx::Point m_relativeOrigin;
    int m_borderStyle { 0 };
    bool m_manualRefresh { false };
    BTBlurredViewDelegate* m_delegate { nullptr };
    zx::View* m_backgroundScrollView { nullptr };
    std::shared_ptr<zx::View> m_dynamicBackgroundScrollView;
    zx::Point m_dynamicContentOffset;
    std::shared_ptr<zx::ImageView> m_pBlurImageView;
    std::shared_ptr<VisualEffectView> m_pvisualEffectView;
    int m_besHardwareBlurEffectStyle { 2 };
};
