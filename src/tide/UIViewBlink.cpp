/*
 * Blinks a view through a chain of animations, the completion of one starting the next; the blocks
 * hold a shared pointer, so the view lives until the chain ends.
 */
#include "tide/UIViewBlink.h"

#include "platform/views/View.h"

#include <memory>

void UIViewBlink::blinkWithDuration(zx::View& view, double duration, double speed, std::function<void()> completion)
{
    auto self = view.shared_from_this();
    zx::View::animateWithDuration(
        speed, [self] { self->setAlpha(0); },
        [self, duration, speed, completion](
            bool) { privateBlinkWithDuration(*self, duration, speed, 0, true, completion); });
}

void UIViewBlink::privateBlinkWithDuration(
    zx::View& view, double duration, double speed, double accumulatedTime, bool hide, std::function<void()> completion)
{
    auto self = view.shared_from_this();
    zx::View::animateWithDuration(
        speed, [self, hide] { self->setAlpha(hide ? 0 : 1); },
        [self, duration, speed, accumulatedTime, hide, completion](bool) {
            // The sum is tested after the step has run and grows by speed, which must be above 0
            // for the chain to end. The last step may have hidden the view, hence the alpha of 1.
            if (accumulatedTime >= duration) {
                self->setAlpha(1);
                if (completion)
                    completion();
                return;
            }
            privateBlinkWithDuration(*self, duration, speed, accumulatedTime + speed, !hide, completion);
        });
}
