#include "platform/ui/ViewActivation.h"

#include "platform/ui/AccessibilityTree.h"
#include "platform/ui/TouchInjector.h"
#include "platform/ui/Window.h"

namespace zx {

namespace {

    // Apart from the host's fingers (the mouse is finger 0), so a tap made
    // here never ends a drag the user is making.
    constexpr int kActivationFinger = 4242;

} // namespace

bool ViewActivation::activate(View& view)
{
    Window* window = view.window();
    Rect shown = AccessibilityTree::screenRect(view);
    if (!window || window->isHidden() || shown.isEmpty())
        return false;
    if (auto* itself = dynamic_cast<ActivatedByItself*>(&view)) {
        auto keep = view.shared_from_this();
        itself->activateItself();
        return true;
    }
    Point middle = shown.offsetBy(-window->frame().origin.x, -window->frame().origin.y).center();
    auto keep = view.shared_from_this();
    TouchInjector touches;
    touches.touchDown(kActivationFinger, middle);
    touches.touchUp(kActivationFinger, middle);
    return true;
}

}
