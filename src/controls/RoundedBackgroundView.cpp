/*
 * Starts with a clear background, so what lies behind shows.
 */
#include "controls/RoundedBackgroundView.h"

using namespace zx;

RoundedBackgroundView::RoundedBackgroundView(const Rect& frame)
    : View(frame)
{
    setBackgroundColor(Color::clear());
}
