#include "app/SlidingRootVC.h"

#include "app/ZephyrixClockViewController.h"

#include "settings/cfgService.h"

#include "platform/ui/TransitionCoordinator.h"
#include "platform/views/View.h"

namespace {

// The container relayouts with the landscape-left orientation whatever the
// new size: it only needs the call, not the value.
constexpr auto kRelayoutOrientation = static_cast<zx::DeviceProfile::Orientation>(4);

std::string layoutName()
{
    return cfgService::isIPad() ? std::string(SlidingRootVC::kLayoutName) + "-ipad" : SlidingRootVC::kLayoutName;
}

}

SlidingRootVC::SlidingRootVC(MainScreenFactory makeMainScreen)
    : SlidingViewController(layoutName())
    , m_makeMainScreen(std::move(makeMainScreen))
{
    m_resetObserver = std::make_unique<NamedObserver>(TopDidReset, this, [this] { didReset(); });
}

SlidingRootVC::~SlidingRootVC() = default;

std::shared_ptr<ZephyrixClockViewController> SlidingRootVC::makeMainScreen()
{
    return m_makeMainScreen ? m_makeMainScreen() : std::make_shared<ZephyrixClockViewController>();
}

ZephyrixClockViewController* SlidingRootVC::topMainScreen() const
{
    return dynamic_cast<ZephyrixClockViewController*>(topViewController());
}

void SlidingRootVC::viewDidLoad()
{
    SlidingViewController::viewDidLoad();
    m_mainScreen = makeMainScreen();
    setTopViewController(m_mainScreen);
}

void SlidingRootVC::didReset()
{
    if (topMainScreen() && m_mainScreen)
        m_mainScreen->viewDidAppear(true);
}

void SlidingRootVC::slideBackToWeatherVC()
{
    zx::Rect leaving = topViewController() ? topViewController()->view()->frame() : view()->bounds();
    setTopViewController(m_mainScreen);
    // The main screen starts fully off screen at the left and slides in.
    m_mainScreen->view()->setFrame({ -leaving.size.width, leaving.origin.y, leaving.size.width, leaving.size.height });
    resetTopView();
}

bool SlidingRootVC::handleEscape()
{
    if (ViewController::handleEscape())
        return true;
    // What the main screen or the side menu presents covers the whole window.
    for (auto* shown : { topViewController(), underRightViewController() }) {
        if (shown && shown->presentedViewController() && shown->handleEscape())
            return true;
    }
    // Off screen, the top screen is on its way to being replaced; the slide ends by itself.
    if (underRightShowing() && !topViewIsOffScreen()) {
        resetTopView();
        return true;
    }
    return topViewController() && topViewController()->handleEscape();
}

void SlidingRootVC::restartTopViewController()
{
    m_mainScreen = makeMainScreen();
    setTopViewController(m_mainScreen);
}

bool SlidingRootVC::shouldAutorotateToInterfaceOrientation(zx::DeviceProfile::Orientation orientation)
{
    return cfgService::shouldAutorotateToInterfaceOrientation(static_cast<int>(orientation));
}

unsigned SlidingRootVC::supportedInterfaceOrientations()
{
    return static_cast<unsigned>(cfgService::supportedInterfaceOrientations());
}

void SlidingRootVC::viewWillTransitionToSize(zx::Size size, zx::TransitionCoordinator& coordinator)
{
    SlidingViewController::viewWillTransitionToSize(size, coordinator);
    coordinator.animateAlongsideTransition(
        [this] {
            if (m_mainScreen)
                m_mainScreen->didRotate();
            willAnimateRotationToInterfaceOrientation(kRelayoutOrientation, 0);
        },
        [this] { didRotateFromInterfaceOrientation(kRelayoutOrientation); });
}
