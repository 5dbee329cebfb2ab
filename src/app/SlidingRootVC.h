#pragma once

#include "app/NamedObserver.h"

#include "platform/ui/SlidingViewController.h"

#include <functional>
#include <memory>

class ZephyrixClockViewController;

// The window's root: a side-panel container whose top screen is the main
// weather screen and whose right panel is the side menu. It keeps the one main
// screen while the side menu puts other screens on top, brings it back, makes
// a new one after a colour-scheme change and tells it when it shows again.
class SlidingRootVC : public zx::SlidingViewController {
public:
    using MainScreenFactory = std::function<std::shared_ptr<ZephyrixClockViewController>()>;
    static constexpr const char* kLayoutName = "SlidingRootVC";

    // `makeMainScreen` makes each new main screen (tests put recording screens
    // in); the default makes a ZephyrixClockViewController.
    explicit SlidingRootVC(MainScreenFactory makeMainScreen = {});
    ~SlidingRootVC() override;

    ZephyrixClockViewController* m_pQuorvadialVC() const { return m_mainScreen.get(); }
    // The main screen while it is the top screen, else nullptr.
    ZephyrixClockViewController* topMainScreen() const;

    void slideBackToWeatherVC();
    void restartTopViewController();
    void didReset();

    // Escape closes, topmost first: a screen presented over the window, the
    // side menu (the main screen slides back), then what the top screen shows.
    bool handleEscape() override;

    void viewDidLoad() override;
    bool shouldAutorotateToInterfaceOrientation(zx::DeviceProfile::Orientation orientation) override;
    unsigned supportedInterfaceOrientations() override;
    void viewWillTransitionToSize(zx::Size size, zx::TransitionCoordinator& coordinator) override;

private:
    std::shared_ptr<ZephyrixClockViewController> makeMainScreen();

    MainScreenFactory m_makeMainScreen;
    std::shared_ptr<ZephyrixClockViewController> m_mainScreen;
    std::unique_ptr<NamedObserver> m_resetObserver;
};
