#pragma once

#include "platform/gfx/Image.h"
#include "platform/views/View.h"

#include <memory>

class UIMultiSegmentedControl;
class UIThemeItemDelegate;

namespace zx {
class ImageView;
}

// One theme of the theme carousel: its preview picture, and along its bottom
// the sun/moon selector that gives the theme the day slot, the night slot or
// both (shown only while day/night switching is on). A lit icon is never
// taken back by a tap: a slot moves when another theme's item takes it.
class UIThemeItem : public zx::View {
public:
    UIThemeItem(const zx::Rect& frame, int theme);
    static std::shared_ptr<UIThemeItem> create(const zx::Rect& frame, int theme);

    int m_ect() const { return m_theme; }
    UIThemeItemDelegate* delegate() const { return m_delegate; }
    void setDelegate(UIThemeItemDelegate* delegate) { m_delegate = delegate; }
    zx::ImageView* m_pImageView() const { return m_imageView.get(); }
    UIMultiSegmentedControl* m_psegControl() const { return m_segments.get(); }

    // The selector's height: 40 points on a pad, 30 on a phone.
    static double selectorHeight();
    void Load();
    void segControlChanged(zx::View* sender);
    void setImage(const zx::ImagePtr& image);
    void setThemeActive(bool active);

    void layoutSubviews() override;

private:
    void placeSubviews(const zx::Rect& frame);

    int m_theme;
    std::shared_ptr<zx::ImageView> m_imageView;
    std::shared_ptr<UIMultiSegmentedControl> m_segments;
    UIThemeItemDelegate* m_delegate { nullptr };
};
