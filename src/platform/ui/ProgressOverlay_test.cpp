/*
 * Checks the overlay's box geometry in both modes and the cancelling of a delayed hide by a later
 * show. The fixture supplies a 320 by 480 host view and a manual clock, and the tests move time by
 * advancing the main run loop.
 */
#include "platform/ui/ProgressOverlay.h"

#include "platform/ui/ActivityIndicatorView.h"

#include "platform/base/Clock.h"
#include "platform/runtime/RunLoop.h"

#include <gtest/gtest.h>

namespace zx {
namespace {

    struct ProgressOverlayTest : ::testing::Test {
        ScopedManualClock clock;
        std::shared_ptr<View> host = View::create(Rect(0, 0, 320, 480));
        // This body runs before the members are destroyed, so the run loop is reset while the
        // clock and host still exist.
        ~ProgressOverlayTest() override { RunLoop::main().reset(); }

        // Searches direct subviews only; the overlay keeps ownership of the result.
        static ActivityIndicatorView* spinnerOf(ProgressOverlay& overlay)
        {
            for (auto& subview : overlay.subviews())
                if (auto* spinner = dynamic_cast<ActivityIndicatorView*>(subview.get()))
                    return spinner;
            return nullptr;
        }
    };

    TEST_F(ProgressOverlayTest, TheBoxHoldsTheSpinnerOrTheTextAloneInTheMiddle)
    {
        auto overlay = ProgressOverlay::showOnView(host.get(), false);
        ASSERT_TRUE(overlay);
        EXPECT_EQ(overlay->superview(), host.get());
        EXPECT_TRUE(overlay->isShowing());
        overlay->layoutIfNeeded();
        ASSERT_TRUE(spinnerOf(*overlay));
        EXPECT_FALSE(spinnerOf(*overlay)->isHidden());
        Rect box = overlay->boxFrame();
        EXPECT_NEAR(box.midX(), 160, 0.5);
        EXPECT_DOUBLE_EQ(box.width(), box.height());

        overlay->setMode(ProgressOverlay::Mode::Text);
        overlay->setLabelText("Done");
        overlay->setMargin(10);
        overlay->layoutIfNeeded();
        EXPECT_TRUE(spinnerOf(*overlay)->isHidden());
        Rect textBox = overlay->boxFrame();
        // The text box loses the spinner's 37 points and its margin has gone from 20 to 10.
        EXPECT_LT(textBox.height(), box.height());
        EXPECT_GT(textBox.width(), textBox.height());
        EXPECT_EQ(ProgressOverlay::showOnView(nullptr, false), nullptr);
    }

    TEST_F(ProgressOverlayTest, ADelayedHideIsForgottenWhenTheOverlayShowsAgain)
    {
        auto overlay = ProgressOverlay::showOnView(host.get(), false);
        overlay->setRemoveFromSuperViewOnHide(true);
        overlay->hideAfterDelay(false, 1.0);
        RunLoop::main().advanceAndRun(0.5);
        overlay->show(false);
        // Brings the total to 1.5 seconds, past the hide due at 1.0, which show has made stale.
        RunLoop::main().advanceAndRun(1.0);
        EXPECT_EQ(overlay->superview(), host.get());
        overlay->hideAfterDelay(false, 1.0);
        RunLoop::main().advanceAndRun(1.1);
        EXPECT_EQ(overlay->superview(), nullptr);
        EXPECT_FALSE(overlay->isShowing());
    }

}
}
