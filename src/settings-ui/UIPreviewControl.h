#pragma once

#include "platform/views/View.h"

#include <memory>

class UIThemeItemDelegate;

namespace zx {
class ImageView;
}

// The background pictures of the day slot's theme (left, tag 1) and of the
// night slot's theme (right, tag 2) side by side; a tap on one tells the
// delegate. Red and green show where a picture is missing.
class UIPreviewControl : public zx::View {
public:
    static constexpr double kPictureRatio = 0.47904191616766467;

    explicit UIPreviewControl(const zx::Rect& frame);
    static std::shared_ptr<UIPreviewControl> create(const zx::Rect& frame);

    UIThemeItemDelegate* delegate() const { return m_delegate; }
    void setDelegate(UIThemeItemDelegate* delegate) { m_delegate = delegate; }
    zx::ImageView* m_pImageDay() const { return m_day.get(); }
    zx::ImageView* m_pImageNight() const { return m_night.get(); }
    // The background picture name shown for a slot (2 day, 4 night).
    static std::string imageNameForSlot(int slot);

    void Load();
    void tappedImage(zx::View* picture);

    void layoutSubviews() override;

private:
    void placeSubviews(const zx::Rect& frame);

    std::shared_ptr<zx::ImageView> m_day, m_night;
    UIThemeItemDelegate* m_delegate { nullptr };
};
