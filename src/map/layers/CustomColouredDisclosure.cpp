/*
 * Strokes either a check mark or a chevron in the colour of the current highlight state. The
 * setters only store a value and request a redraw; drawRect then works out the shape afresh from
 * the flags, the bounds and the layout direction.
 */
#include "map/layers/CustomColouredDisclosure.h"

#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Path.h"
#include "platform/ui/LayoutLoader.h"

using namespace zx;

CustomColouredDisclosure::CustomColouredDisclosure(const Rect& frame)
    : Control(frame)
{
    setBackgroundColor(Color::clear());
}

std::shared_ptr<CustomColouredDisclosure> CustomColouredDisclosure::accessoryWithColor(const Color& color)
{
    auto disclosure = std::make_shared<CustomColouredDisclosure>(Rect(0, 0, 15, 15));
    disclosure->setAccessoryColor(color);
    return disclosure;
}

void CustomColouredDisclosure::setAccessoryColor(const Color& color)
{
    m_accessoryColor = color;
    setNeedsDisplay();
}

void CustomColouredDisclosure::setHighlightedColor(const Color& color)
{
    m_highlightedColor = color;
    setNeedsDisplay();
}

void CustomColouredDisclosure::setCheck(bool check)
{
    m_check = check;
    setNeedsDisplay();
}

void CustomColouredDisclosure::setHollow(bool hollow)
{
    m_hollow = hollow;
    setNeedsDisplay();
}

void CustomColouredDisclosure::setHighlighted(bool highlighted)
{
    // The base class keeps the flag that drawRect reads through isHighlighted, and the redraw is
    // needed because the stroke colour depends on it.
    Control::setHighlighted(highlighted);
    setNeedsDisplay();
}

void CustomColouredDisclosure::drawRect(const Rect&)
{
    auto* ctx = currentContext();
    if (!ctx)
        return;
    Rect b = bounds();
    Color stroke = isHighlighted() ? highlightedColor() : accessoryColor();
    Path line;
    StrokeStyle style;
    if (m_check) {
        // The mark hangs from the right edge at a fixed height. In a width of 15, r is 12 and the
        // points are (12, 3), (5.7, 13.5) and (2.55, 10).
        double r = b.maxX() - 3;
        line.moveTo(Point(r, 3));
        line.lineTo(Point(r - 6.3, 13.5));
        line.lineTo(Point(r - 9.45, 10));
        style.width = 3;
        style.cap = LineCap::Round;
        style.join = LineJoin::Round;
    } else {
        // The chevron points onwards: to the left where the screen reads right to left.
        bool mirrored = LayoutLoader::direction() == LayoutLoader::Direction::RightToLeft;
        // In a 15 by 15 box the tip is at x 10 and the back at 5.5; mirrored, they are at 5 and
        // 9.5. The middle row is 7.5 either way.
        double tip = mirrored ? b.minX() + 5 : b.maxX() - 5;
        double back = mirrored ? tip + 4.5 : tip - 4.5;
        double m = b.midY();
        line.moveTo(Point(back, m - 4.5));
        line.lineTo(Point(tip, m));
        line.lineTo(Point(back, m + 4.5));
        style.width = 3;
        style.cap = LineCap::Square;
        style.join = LineJoin::Miter;
    }
    ctx->setStrokeColor(stroke);
    ctx->strokePath(line, style);
    if (m_check && m_hollow) {
        // The core drawn again in black, thin, so the mark reads as hollow.
        style.width = 1;
        ctx->setStrokeColor(Color::black());
        ctx->strokePath(line, style);
    }
}
