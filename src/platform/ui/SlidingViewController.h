#pragma once

#include "platform/ui/ViewController.h"
#include "platform/views/PanGestureRecognizer.h"

#include <functional>
#include <memory>

namespace zx {

enum class SlidingSide { Left, Right };

// How wide the right panel is: the whole container (the top view slides
// aside over it), or just the reveal amount at the right edge.
enum class SlidingWidthLayout { FullWidth, RevealAmount };

// A side-panel container: a top screen that slides aside to reveal a panel
// lying under it at the right. While the panel shows, a tap on the part of
// the top screen still in view slides it back, and a drag there pulls it back
// by hand. The drag recogniser (panGesture) can also be put on a view of the
// top screen, so that dragging it leftwards pulls the panel out: on release
// the top screen settles open or closed by where it is and how fast it moves.
// Posts its notifications (with itself as object) on the default notification center.
class SlidingViewController : public ViewController {
public:
    static constexpr const char* UnderRightWillAppear = "SlidingViewUnderRightWillAppear";
    static constexpr const char* UnderRightWillDisappear = "SlidingViewUnderRightWillDisappear";
    static constexpr const char* TopDidAnchorLeft = "SlidingViewTopDidAnchorLeft";
    static constexpr const char* TopDidAnchorRight = "SlidingViewTopDidAnchorRight";
    static constexpr const char* TopWillReset = "SlidingViewTopWillReset";
    static constexpr const char* TopDidReset = "SlidingViewTopDidReset";
    static constexpr double kSlideDuration = 0.25;

    using Animations = std::function<void()>;
    using Completion = std::function<void()>;

    SlidingViewController() = default;
    explicit SlidingViewController(std::string layoutName)
        : ViewController(std::move(layoutName))
    { }

    ViewController* topViewController() const { return m_top.get(); }
    // The new top screen keeps the frame of the one it replaces.
    void setTopViewController(std::shared_ptr<ViewController> controller);
    ViewController* underRightViewController() const { return m_underRight.get(); }
    void setUnderRightViewController(std::shared_ptr<ViewController> controller);
    double anchorLeftRevealAmount() const { return m_revealAmount; }
    void setAnchorLeftRevealAmount(double amount);
    SlidingWidthLayout underRightWidthLayout() const { return m_widthLayout; }
    void setUnderRightWidthLayout(SlidingWidthLayout layout);

    // Slides the top screen to a side; to the left it reveals the right panel by the reveal amount.
    void anchorTopViewTo(SlidingSide side, Animations animations = {}, Completion onComplete = {});
    // Moves the top screen fully off the screen to a side.
    void anchorTopViewOffScreenTo(SlidingSide side, Animations animations = {}, Completion onComplete = {});
    // Slides the top screen back to its rest position.
    void resetTopView() { resetTopViewWithAnimations({}, {}); }
    void resetTopViewWithAnimations(Animations animations, Completion onComplete);
    bool underRightShowing() const { return m_position == Position::AnchoredLeft || m_position == Position::OffLeft; }

    // The drag that slides the top screen by hand, made on first use.
    const std::shared_ptr<PanGestureRecognizer>& panGesture();
    // How fast (points a second) a released drag must move to settle in its direction whatever its place.
    static constexpr double kSettleVelocity = 100;
    bool topViewIsOffScreen() const { return m_position == Position::OffLeft || m_position == Position::OffRight; }

    void viewDidLoad() override;
    void willAnimateRotationToInterfaceOrientation(DeviceProfile::Orientation orientation, double duration) override;
    void didRotateFromInterfaceOrientation(DeviceProfile::Orientation fromOrientation) override;

protected:
    std::vector<ViewController*> appearanceChildren() const override;
    // Lays the top screen and the panel out for the container's bounds.
    void relayout();

private:
    enum class Position { Rest, AnchoredLeft, AnchoredRight, OffLeft, OffRight };

    void moveTopView(Position position, Animations animations, Completion onComplete, double duration = kSlideDuration);
    void handlePan(PanGestureRecognizer& pan);
    std::shared_ptr<PanGestureRecognizer> makePan();
    double topOffset(Position position) const;
    Rect underRightFrame() const;
    void showUnderRight();
    void updateResetCatcher();
    void post(const char* name);

    std::shared_ptr<ViewController> m_top;
    std::shared_ptr<ViewController> m_underRight;
    std::shared_ptr<View> m_resetCatcher;
    std::shared_ptr<PanGestureRecognizer> m_pan;
    double m_panStartX { 0 };
    double m_revealAmount { 280 };
    SlidingWidthLayout m_widthLayout { SlidingWidthLayout::RevealAmount };
    Position m_position { Position::Rest };
    bool m_underRightOnScreen { false };
    // The top screen's view when it last came to rest (or first moved):
    // another in its place is a new screen for the keyboard's focus. Only
    // compared, never reached: the screen may be gone.
    const View* m_restingTop { nullptr };
};

}
