/*
 * Draws one end of the stepper and picks the fill that shows its state. m_color holds the plain
 * colour and m_currentColor the one drawRect paints; the state setters derive the second from the
 * first and ask for a redraw. The base class is told of a state change first, since the highlight
 * and selection setters then read isEnabled().
 */
#include "controls/FXStepperButton.h"

#include "controls/FXStepperAdditions.h"

#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Path.h"

using namespace zx;

FXStepperButton::FXStepperButton(const Rect& frame, int style)
    : Button(frame, ButtonType::Custom)
    , m_style(style)
    , m_cornerRadius(static_cast<float>(0.2 * frame.height()))
{
    // A clear background lets what lies behind show through outside the rounded corners.
    setBackgroundColor(Color::clear());
    // The shape is built from the bounds, so a resize has to redraw it. The radius does not
    // follow: it stays at 0.2 of the height given here, 8 for a height of 40.
    layer().setNeedsDisplayOnBoundsChange(true);
}

void FXStepperButton::setStyle(int style)
{
    m_style = style;
    setNeedsDisplay();
}

void FXStepperButton::setColor(const Color& color)
{
    m_color = color;
    setCurrentColor(color);
}

void FXStepperButton::setCurrentColor(const Color& color)
{
    m_currentColor = color;
    setNeedsDisplay();
}

void FXStepperButton::setCornerRadius(float radius)
{
    m_cornerRadius = radius;
    setNeedsDisplay();
}

void FXStepperButton::setEnabled(bool enabled)
{
    Button::setEnabled(enabled);
    // Worked out from m_color, not from the colour now shown, so repeated calls do not add up.
    setCurrentColor(enabled ? m_color : m_color.withAlpha(0.7));
}

void FXStepperButton::setHighlighted(bool highlighted)
{
    Button::setHighlighted(highlighted);
    // A button disabled during a press, as at a limit, keeps its faded colour when the highlight
    // ends.
    if (isEnabled())
        setCurrentColor(highlighted ? colorDarkenedByFactor(m_color, 0.3f) : m_color);
}

void FXStepperButton::setSelected(bool selected)
{
    Button::setSelected(selected);
    if (isEnabled())
        setCurrentColor(selected ? colorDarkenedByFactor(m_color, 0.3f) : m_color);
}

void FXStepperButton::drawRect(const Rect& rect)
{
    auto* ctx = currentContext();
    if (!ctx)
        return;
    Rect r = bounds();
    unsigned corners = m_style == Minus ? (CornerTopLeft | CornerBottomLeft) : (CornerTopRight | CornerBottomRight);
    ctx->setFillColor(m_currentColor);
    ctx->fillPath(Path::roundedRect(r, corners, Size(m_cornerRadius, m_cornerRadius)));
    ctx->setFillColor(Color::white());
    if (m_style == Minus)
        drawMinusSymbol(r);
    else
        drawPlusSymbol(r);
    (void)rect;
}

void FXStepperButton::drawMinusSymbol(const Rect& rect)
{
    double w = rect.width();
    double h = rect.height();
    // In a 40 x 40 button the bar is 20 x 4.8 at (10, 17.6). The x offset starts from the height,
    // so the bar is centred across only when the button is square.
    currentContext()->fillRect(Rect((h - w / 2) / 2, (h - 0.12 * h) / 2, w / 2, 0.12 * h));
}

void FXStepperButton::drawPlusSymbol(const Rect& rect)
{
    double w = rect.width();
    double h = rect.height();
    // For 40 x 40, a is 22 and b is 18: the arms are 4 thick and run from 10 to 30.
    double a = 0.55 * w;
    double b = 0.45 * h;
    Path path;
    path.addLines(
        { Point(a, b), Point(0.75 * w, b), Point(0.75 * w, a), Point(a, a), Point(a, 0.75 * w), Point(b, 0.75 * w),
            Point(b, a), Point(0.25 * w, a), Point(0.25 * w, b), Point(b, b), Point(b, 0.25 * w), Point(a, 0.25 * w) });
    path.close();
    currentContext()->fillPath(path);
}
