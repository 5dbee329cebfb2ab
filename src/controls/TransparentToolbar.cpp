/*
 * Makes the toolbar clear and non-opaque on construction and overrides its drawing with an empty
 * body, so no background is painted.
 */
#include "controls/TransparentToolbar.h"

using namespace zx;

TransparentToolbar::TransparentToolbar(const Rect& frame)
    : Toolbar(frame)
{
    applyTranslucentBackground();
}

void TransparentToolbar::applyTranslucentBackground()
{
    setBackgroundColor(Color::clear());
    setOpaque(false);
    setTranslucent(true);
}

void TransparentToolbar::drawRect(const Rect&)
{ }
