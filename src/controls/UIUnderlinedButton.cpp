/*
 * Draws a button with a line under its title, taking the line's place from the title label's frame
 * and its colour from the title's text colour.
 */
#include "controls/UIUnderlinedButton.h"

#include "platform/gfx/GraphicsContext.h"

using namespace zx;

UIUnderlinedButton::UIUnderlinedButton(const Rect& frame, ButtonType type)
    : Button(frame, type)
{
    layer().setNeedsDisplayOnBoundsChange(true);
}

Rect UIUnderlinedButton::underlineRect() const
{
    Rect label = titleLabel()->frame();
    // The descender is added to the label's bottom edge: with maxY 30 and a descender of -4 the
    // line runs at y 27.
    double y = label.maxY() + titleLabel()->font().descender() + 1;
    return Rect(label.minX(), y, label.width(), 0);
}

void UIUnderlinedButton::drawRect(const Rect& rect)
{
    // The button's own drawing comes first so that the line lies over it.
    Button::drawRect(rect);
    auto* ctx = currentContext();
    if (!ctx)
        return;
    // The title's frame follows the last layout; make it current before reading it.
    Rect line = underlineRect();
    ctx->setStrokeColor(titleLabel()->textColor());
    ctx->setLineWidth(1);
    ctx->strokeLine(line.origin, Point(line.maxX(), line.minY()));
}
