/*
 * Draws one tile's dot and the lines towards its neighbours. drawRect asks for three points, whose
 * heights all come from yFor, which places the result of normalised inside the margins. The
 * neighbours' points lie outside the tile, and clipping cuts the lines at its edges. The strip's
 * limits and the neighbours' temperatures must be set before drawing, since nothing here works
 * them out.
 */
#include "screen-parts/ctrlGraphItem.h"

#include "screen-parts/ctrlItem.h"
#include "screen-parts/efcMode.h"
#include "screen-parts/forecastCommon.h"

#include "settings/cfgService.h"
#include "settings/eclColorScheme.h"

#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Path.h"

#include <cmath>

using namespace forecast_ui;

namespace {

bool isCompact(int mode)
{
    return mode == efcMapDays || mode == efcMapHours || mode == efcDayWidget || mode == efcMultiViewWidget;
}

} // namespace

ctrlGraphItem::ctrlGraphItem(const zx::Rect& frame, int mode, int colorScheme)
    : zx::View(frame)
    , m_efcMode_(mode)
    , m_eclColorScheme(colorScheme)
{
    setBackgroundColor(zx::Color::clear());
    setOpaque(false);
    setUserInteractionEnabled(false);
}

double ctrlGraphItem::normalised(double t) const
{
    double max = m_dGraphMaxTemp_;
    double min = m_dGraphMinTemp_;
    // A strip whose temperatures are all equal has no range; its dots go to mid-height.
    if (m_dTemp_ == max && min == m_dTemp_)
        return 0.5;
    double range;
    double distance;
    // Each sign case yields the span and the distance down from the maximum. For max 10, min -5
    // and t 0 these are 15 and 10, giving 1 - 10/15, about 0.33.
    if (max >= 0 && min >= 0) {
        range = max - min;
        distance = std::fabs(std::fabs(max) - std::fabs(t));
    } else if (max < 0 && min < 0) {
        range = std::fabs(std::fabs(max) - std::fabs(min));
        distance = std::fabs(std::fabs(max) - std::fabs(t));
    } else {
        range = max + std::fabs(min);
        distance = std::fabs(max - t);
    }
    // Keeps the division below from dividing by zero.
    if (std::fabs(range) < 0.0001)
        range = 1.0;
    return 1 - distance / range;
}

double ctrlGraphItem::yFor(double temperature, double height) const
{
    // The margin of s(3) leaves room for the dot's radius of s(2): the maximum lands at m and the
    // minimum at height - m.
    double m = s(3);
    double inner = height - 2 * m;
    return inner - normalised(temperature) * inner + m;
}

zx::Point ctrlGraphItem::dotCenter() const
{
    zx::Rect b = bounds();
    return { b.size.width / 2, yFor(m_dTemp_, b.size.height) };
}

std::optional<zx::Point> ctrlGraphItem::leftPoint() const
{
    if (m_dPrevTemp_ == kUnset)
        return std::nullopt;
    // The neighbour's centre is half a standard tile beyond this tile's edge.
    double w = ctrlItem::standardTileWidth(isCompact(m_efcMode_));
    return zx::Point { -w / 2, yFor(m_dPrevTemp_, bounds().size.height) };
}

std::optional<zx::Point> ctrlGraphItem::rightPoint() const
{
    if (m_dNextTemp_ == kUnset)
        return std::nullopt;
    double w = ctrlItem::standardTileWidth(isCompact(m_efcMode_));
    zx::Rect b = bounds();
    return zx::Point { b.size.width + w / 2, yFor(m_dNextTemp_, b.size.height) };
}

void ctrlGraphItem::drawRect(const zx::Rect&)
{
    zx::GraphicsContext* ctx = currentContext();
    if (!ctx)
        return;
    zx::Color color = m_eclColorScheme == eclLight ? zx::Color::darkGray() : zx::Color(0.4667, 0.4667, 0.4667, 1);
    ctx->save();
    ctx->clipToRect(bounds());
    ctx->setFillColor(color);
    ctx->setStrokeColor(color);
    zx::Point p = dotCenter();
    double r = s(2);
    ctx->fillEllipse({ p.x - r, p.y - r, 2 * r, 2 * r });
    ctx->setLineWidth(s(1.2));
    for (const auto& neighbour : { leftPoint(), rightPoint() }) {
        if (neighbour)
            ctx->strokePath(zx::Path::line(p, *neighbour));
    }
    ctx->restore();
}
