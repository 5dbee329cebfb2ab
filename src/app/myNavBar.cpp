/*
 * After the base layout has run, the first TransparentToolbar found among the subviews is moved to
 * the right edge, its width, height and vertical position unchanged.
 */
#include "app/myNavBar.h"

#include "controls/TransparentToolbar.h"

myNavBar::myNavBar(const zx::Rect& frame)
    : NavigationBar(frame)
{
    setTitleTextColor(zx::Color::white());
}

void myNavBar::layoutSubviews()
{
    NavigationBar::layoutSubviews();
    for (const auto& child : subviews()) {
        if (!dynamic_cast<TransparentToolbar*>(child.get()))
            continue;
        auto frame = child->frame();
        frame.origin.x = bounds().width() - frame.width();
        child->setFrame(frame);
        break;
    }
}
