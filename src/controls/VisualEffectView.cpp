#include "controls/VisualEffectView.h"

VisualEffectView::VisualEffectView(int style, const zx::Rect& frame)
    : View(frame)
    , m_style(style)
{
    setBackgroundColor(veilColor(style));
    setUserInteractionEnabled(false);
}

zx::Color VisualEffectView::veilColor(int style)
{
    switch (style) {
    case 0:
        return zx::Color::white(0.97, 0.82);
    case 2:
        return zx::Color::white(0.11, 0.73);
    default:
        return zx::Color::white(1.0, 0.6);
    }
}
