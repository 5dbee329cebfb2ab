#pragma once

#include "platform/views/View.h"

#include <memory>

namespace zx {
class Button;
class ImageView;
}

// Two buttons over a dark blur, a sun (tag 1, the day slot) at the left and a
// moon (tag 2, the night slot) at the right. Any number of them can be
// selected; a selected one shows its icon fully, the other one faded. The
// owner attaches its actions to the buttons.
class UIMultiSegmentedControl : public zx::View {
public:
    static constexpr int kSun = 1;
    static constexpr int kMoon = 2;

    explicit UIMultiSegmentedControl(const zx::Rect& frame);
    static std::shared_ptr<UIMultiSegmentedControl> create(const zx::Rect& frame);

    // The tags in `mask` whose buttons are selected.
    int isSegmentSelected(int mask) const;
    void setSegmentSelected(int mask);
    zx::Button* button1() const { return m_button1.get(); }
    zx::Button* button2() const { return m_button2.get(); }
    zx::ImageView* image1() const { return m_image1.get(); }
    zx::ImageView* image2() const { return m_image2.get(); }

    void layoutSubviews() override;

private:
    std::shared_ptr<zx::View> m_blur;
    std::shared_ptr<zx::Button> m_button1, m_button2;
    std::shared_ptr<zx::ImageView> m_image1, m_image2;
};
