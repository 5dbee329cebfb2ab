#pragma once

#include "platform/gfx/Image.h"
#include "platform/ui/PageControl.h"
#include "platform/views/ScrollView.h"
#include "platform/views/ScrollViewDelegate.h"
#include "platform/views/TapGestureRecognizer.h"
#include "platform/views/View.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zx {
class Timer;
}

// A paging strip of pictures that turns to the next one every few seconds
// and wraps after the last. A drag pauses it; it starts again 3 s after the
// drag began. A tap hands the shown picture's name to the tap handler. Taken
// off the window it showed in (its panel away, a screen over it), or not
// shown yet, it waits, and turns a delay after it is in one.
class adSlideShow : public zx::View, public zx::ScrollViewDelegate {
public:
    static constexpr int kPageTag = 9540717;
    static constexpr double kRestartDelay = 3.0;
    using TapHandler = std::function<void(const std::string* name)>;

    explicit adSlideShow(const zx::Rect& frame = {});
    ~adSlideShow() override;
    static std::shared_ptr<adSlideShow> create(const zx::Rect& frame = {})
    {
        auto show = std::make_shared<adSlideShow>(frame);
        show->setDefaultValues();
        return show;
    }

    // Names that load no picture are left out.
    void addImagesFromResources(const std::vector<std::string>& names);
    void addImage(zx::ImagePtr image);
    void loadImages();
    void start();
    void next();
    void stop();
    void handleSingleTap();
    void setTapHandler(TapHandler handler) { m_tapHandler = std::move(handler); }

    int currentIndex() const { return m_currentIndex; }
    double delay() const { return m_delay; }
    bool doStop() const { return m_doStop; }
    const std::vector<std::string>& names() const { return m_names; }
    size_t imageCount() const { return m_images.size(); }
    zx::ScrollView* scrollView() const { return m_pScrollView.get(); }
    zx::PageControl* pageControl() const { return m_pPage.get(); }

    void scrollViewWillBeginDragging(zx::ScrollView&) override;
    void scrollViewDidEndDecelerating(zx::ScrollView&) override;
    void scrollViewDidEndScrollingAnimation(zx::ScrollView&) override;

protected:
    void layoutSubviews() override;
    void didMoveToWindow() override;

private:
    void setDefaultValues();
    int pageAtOffset() const;
    void cancelNext();
    void readShownPageOnly();

    std::vector<zx::ImagePtr> m_images;
    std::vector<std::string> m_names;
    std::shared_ptr<zx::ScrollView> m_pScrollView;
    std::shared_ptr<zx::PageControl> m_pPage;
    std::shared_ptr<zx::TapGestureRecognizer> m_pSingleTap;
    std::shared_ptr<zx::Timer> m_pManualTimer;
    std::shared_ptr<zx::Timer> m_pNextTimer;
    int m_currentIndex { 0 };
    double m_delay { 4.0 };
    bool m_doStop { true };
    bool m_leftWindow { false }; // taken off the window it showed in
    TapHandler m_tapHandler;
};
