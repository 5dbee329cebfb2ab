#pragma once

#include "settings-kit/commonView.h"

#include "controls/BTBlurredViewDelegate.h"
#include "controls/KVPopoverDelegates.h"

#include <memory>

class ZNCircularSlider;

namespace zx {
class Label;
}

// The popover that defines the night: a title and the 24-hour dial, loaded
// with the stored night end (handle 1) and begin (handle 2). It saves
// nothing itself: the opener reads the two times when the popover closes.
class NightPopoverVC : public commonView, public KVPopoverContentDelegate, public BTBlurredViewDelegate {
public:
    explicit NightPopoverVC(const std::string& nibName = "nightpopover");
    ~NightPopoverVC() override;

    zx::View* m_pBackgroundView() const { return m_backgroundView; }
    void setM_pBackgroundView(zx::View* view) { m_backgroundView = view; }
    KVPopoverControllerDelegate* delegate() const { return m_delegate; }
    void setDelegate(KVPopoverControllerDelegate* delegate) { m_delegate = delegate; }
    ZNCircularSlider* slider() const { return m_slider.get(); }
    zx::Label* label() const { return m_label.get(); }

    void updateSize();
    double getStartTime() const;
    double getEndTime() const;

    void loadView() override;
    void contentOverflow(int flags) override;
    std::optional<zx::ImagePtr> blurImageForBlurredView(BTBlurredView&, const zx::ImagePtr& image) override;
    unsigned supportedInterfaceOrientations() override;

private:
    std::shared_ptr<zx::Label> m_label;
    std::shared_ptr<ZNCircularSlider> m_slider;
    zx::View* m_backgroundView { nullptr };
    KVPopoverControllerDelegate* m_delegate { nullptr };
};
