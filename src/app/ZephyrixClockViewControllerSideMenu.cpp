// The side menu's place beside the main screen: the container's right panel,
// pulled out by the menu button or by a drag from the screen's right edge.
#include "app/ZephyrixClockViewController.h"

#include "app/SlidingRightVC.h"
#include "app/SlidingRootVC.h"

#include "settings/cfgService.h"

#include "platform/views/GestureRecognizerDelegate.h"
#include "platform/views/PanGestureRecognizer.h"
#include "platform/views/Touch.h"
#include "platform/views/View.h"

namespace {

// How far the top screen slides aside to show the side menu, points on a phone.
constexpr float kRevealAmount = 280;
// A drag pulls the side menu out when it starts this close to the right
// edge, so that drags elsewhere stay with the pages (the clock's dial, the
// day strip, the map).
constexpr double kEdgeWidth = 30;

// Stateless, so one filter serves every main screen the container makes.
class EdgeDragFilter final : public zx::GestureRecognizerDelegate {
public:
    bool gestureRecognizerShouldReceiveTouch(zx::GestureRecognizer& recognizer, const zx::Touch& touch) override
    {
        auto* view = recognizer.view();
        return !view || touch.locationInView(view).x >= view->bounds().maxX() - kEdgeWidth;
    }
};

EdgeDragFilter& edgeDragFilter()
{
    static EdgeDragFilter filter;
    return filter;
}

} // namespace

void ZephyrixClockViewController::installSideMenu()
{
    auto* container = dynamic_cast<SlidingRootVC*>(parentViewController());
    if (!container || !cfgService::prefersRightPanel())
        return;
    if (!container->underRightViewController()) {
        container->setUnderRightViewController(std::make_shared<SlidingRightVC>(m_pCfgService));
        container->setAnchorLeftRevealAmount(cfgService::scaleX(kRevealAmount));
        container->setUnderRightWidthLayout(zx::SlidingWidthLayout::FullWidth);
    }
    auto& layer = view()->layer();
    layer.setShadowColor(zx::Color::black());
    layer.setShadowOpacity(0.75);
    layer.setShadowRadius(10);
    auto pan = container->panGesture();
    pan->setDelegate(&edgeDragFilter());
    view()->addGestureRecognizer(pan);
}
