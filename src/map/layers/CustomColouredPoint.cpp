/*
 * Fills a right-angled triangle with the accessory colour; setting a colour stores it and requests
 * a redraw.
 */
#include "map/layers/CustomColouredPoint.h"

#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Path.h"

using namespace zx;

CustomColouredPoint::CustomColouredPoint(const Rect& frame)
    : Control(frame)
{
    setBackgroundColor(Color::clear());
}

std::shared_ptr<CustomColouredPoint> CustomColouredPoint::accessoryWithColor(const Color& color)
{
    auto point = std::make_shared<CustomColouredPoint>(Rect(0, 0, 15, 15));
    point->setAccessoryColor(color);
    return point;
}

void CustomColouredPoint::setAccessoryColor(const Color& color)
{
    m_accessoryColor = color;
    setNeedsDisplay();
}

void CustomColouredPoint::drawRect(const Rect& rect)
{
    auto* ctx = currentContext();
    if (!ctx)
        return;
    Path corner;
    // For a rectangle from (0, 0) to (15, 15) the corners are (0, 0), (15, 0) and (0, 15), so the
    // slanted edge runs from top right to bottom left.
    corner.moveTo(Point(rect.minX(), rect.minY()));
    corner.lineTo(Point(rect.maxX(), rect.minY()));
    corner.lineTo(Point(rect.minX(), rect.maxY()));
    corner.close();
    ctx->setFillColor(m_accessoryColor);
    ctx->fillPath(corner);
}
