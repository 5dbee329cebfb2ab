/*
 * Paints its whole bounds in one grey and redraws when their size changes.
 */
#include "controls/RoundedBackgroundSelectedView.h"

#include "platform/gfx/GraphicsContext.h"

using namespace zx;

RoundedBackgroundSelectedView::RoundedBackgroundSelectedView(const Rect& frame)
    : View(frame)
{
    setBackgroundColor(Color::clear());
    layer().setNeedsDisplayOnBoundsChange(true);
}

void RoundedBackgroundSelectedView::drawRect(const Rect&)
{
    // Without a current context nothing is painted.
    if (auto* ctx = currentContext())
        ctx->fillRect(bounds(), kSelectedGray);
}
