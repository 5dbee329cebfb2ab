/*
 * Paints one map tile of hazards on the calling thread and finds which areas the tap point falls
 * in. A draw copies its tile's records from the overlay, reads the tap, the highlight and the
 * overlay's hit round together under m_lock, then paints with the lock released. Areas come first,
 * hit-tested even without a context, and storm tracks go on top. Setters may run meanwhile: hits
 * are handed back with the round they belong to, so a draw begun before a new tap cannot add to
 * the new tap's hits. Where both locks are needed, m_lock is taken before the overlay's own.
 */
#include "map/layers/HazardMapView.h"

#include "i18n/LanguageLocale.h"
#include "settings/cfgService.h"

#include "platform/base/DateFormatter.h"
#include "platform/gfx/TextLayout.h"
#include "platform/map/OverlayRenderer.h"
#include "settings/screen/cfgScreen.h"

#include <algorithm>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kMphPerKmh = 0.621371;

bool finite(zx::Point p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// Components run from 0 to 255. Rows must stay in rising order of `from`, because
// colorForWindSpeed keeps the last row that matches.
struct WindRow {
    double from; // mph, up to the next row
    uint8_t r, g, b;
};
// Half-open ranges: every speed has a category (the last row is open above).
constexpr WindRow kWindRows[] = {
    { 39, 123, 255, 0 },
    { 74, 254, 254, 0 },
    { 96, 255, 174, 0 },
    { 110, 255, 0, 0 },
    { 131, 254, 0, 254 },
    { 156, 255, 194, 255 },
};

} // namespace

bool hazardPointInPolygon(int count, const float* xs, const float* ys, float x, float y)
{
    if (count < 1 || !xs || !ys)
        return false;
    bool inside = false;
    for (int i = 0, j = count - 1; i < count; j = i++) {
        // An edge counts only when its ends lie on different sides of y, which skips level edges
        // and so keeps the divisor from being zero. For the square (0,0) (4,0) (4,4) (0,4) and the
        // point (2,2), only the edge at x = 4 lies to the right: one flip, inside.
        if ((ys[i] > y) != (ys[j] > y) && x < xs[i] + (y - ys[i]) * (xs[j] - xs[i]) / (ys[j] - ys[i]))
            inside = !inside;
    }
    return inside;
}

void hazardHatchFill(zx::GraphicsContext& context, const zx::Path& path, double unit, bool dark)
{
    context.save();
    context.clip(path);
    // Taken before the scale below, so it is in the caller's units; fillRect divides it by `unit`
    // to cover the same ground afterwards.
    zx::Rect area = context.clipBoundingBox();
    // The hatch is drawn in line units, each pattern cell one diagonal line.
    double pixelsPerUnit = std::hypot(context.userToDevice().a, context.userToDevice().b) * unit;
    zx::Color line = dark ? zx::Color(1, 1, 1, 0.8) : zx::Color(0.4, 0.4, 0.4, 0.8);
    auto hatch = std::make_shared<zx::Pattern>(
        zx::Size(5, 4), std::max(pixelsPerUnit, 0.05), [line](zx::GraphicsContext& cell) {
            cell.setStrokeColor(line);
            cell.setLineWidth(0.5);
            cell.strokeLine({ 0, 0 }, { 5, 4 });
        });
    context.scale(unit, unit);
    context.setFillPattern(hatch);
    context.setAlpha(context.alpha() * 0.5);
    context.fillRect(zx::Rect(area.minX() / unit, area.minY() / unit, area.width() / unit, area.height() / unit));
    // Drops the clip before the outline is stroked, which would otherwise lose its outer half. The
    // stroke uses the colour and width the caller has set.
    context.restore();
    context.strokePath(path);
}

HazardMapView::HazardMapView(std::shared_ptr<HazardOverlay> overlay)
    : zx::OverlayView(overlay)
    , m_overlay(std::move(overlay))
{ }

void HazardMapView::setTapCoordinate(const zx::LocationCoordinate2D& coordinate)
{
    // The tap and the new round of hits together, so that a draw reads the
    // tap with the round its hits count for.
    std::lock_guard guard(m_lock);
    m_tapCoordinate = coordinate;
    // A highlight set before the tap is lost here, so setActiveKeys has to come after
    // setTapCoordinate.
    m_parrActiveKeys.clear();
    if (m_overlay)
        m_overlay->resetHits();
}

zx::LocationCoordinate2D HazardMapView::tapCoordinate() const
{
    std::lock_guard guard(m_lock);
    return m_tapCoordinate;
}

// Infinity is the mark for no tap that drawMapRect looks for. The highlight, the hits found so far
// and the hit round all stay as they are; a new round begins only in setTapCoordinate.
void HazardMapView::clearTapCoordinate()
{
    std::lock_guard guard(m_lock);
    m_tapCoordinate = { std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity() };
}

// Keys are alert indexes in the feed: areas match them by m_iKey, track points by m_iAlert. No new
// round begins, so hits of an earlier highlight stay in the set until the next tap.
void HazardMapView::setActiveKeys(const std::vector<int32_t>& keys)
{
    std::lock_guard guard(m_lock);
    m_parrActiveKeys = { keys.begin(), keys.end() };
}

std::set<int32_t> HazardMapView::activeKeys() const
{
    std::lock_guard guard(m_lock);
    return m_parrActiveKeys;
}

// The default components are 0 to 255 but alpha is 0 to 1. NaN gives the default and anything
// under 39 a fixed light blue; 80 mph passes the rows 39 and 74 and takes the second.
zx::Color HazardMapView::colorForWindSpeed(double mph, float defaultR, float defaultG, float defaultB, float alpha)
{
    if (std::isnan(mph))
        return zx::Color(defaultR / 255.0, defaultG / 255.0, defaultB / 255.0, alpha);
    if (mph < kWindRows[0].from)
        return zx::Color(16 / 255.0, 240 / 255.0, 254 / 255.0, alpha);
    const WindRow* row = &kWindRows[0];
    for (const auto& candidate : kWindRows) {
        if (mph >= candidate.from)
            row = &candidate;
    }
    return zx::Color(row->r / 255.0, row->g / 255.0, row->b / 255.0, alpha);
}

// Bits above the lower 24 are ignored: 0xFF8000 gives 1, 0.502 and 0.
zx::Color HazardMapView::colorWithRGBHex(uint32_t hex, float alpha)
{
    return zx::Color(((hex >> 16) & 0xFF) / 255.0, ((hex >> 8) & 0xFF) / 255.0, (hex & 0xFF) / 255.0, alpha);
}

void HazardMapView::moveToPoint(const HazardPathBase& base, zx::Point point)
{
    base.path->moveTo({ base.base.x + point.x * base.scale, base.base.y + point.y * base.scale });
}

void HazardMapView::addLineToPoint(const HazardPathBase& base, zx::Point point)
{
    base.path->lineTo({ base.base.x + point.x * base.scale, base.base.y + point.y * base.scale });
}

void HazardMapView::addCurveToPoint(
    const HazardPathBase& base, zx::Point point, zx::Point controlPoint1, zx::Point controlPoint2)
{
    auto at = [&](zx::Point p) { return zx::Point(base.base.x + p.x * base.scale, base.base.y + p.y * base.scale); };
    base.path->cubicTo(at(controlPoint1), at(controlPoint2), at(point));
}

// Two arms turned half a circle from each other, with tips 25 units from the centre on both axes.
// drawTrack passes a fifth of a road width as the unit, which puts the tips 5 road widths out. The
// last line returns to the start, so the outline closes.
void HazardMapView::addHurricaneGlyph(const HazardPathBase& base)
{
    moveToPoint(base, { 15.07, 7.94 });
    addLineToPoint(base, { 15.09, 7.94 });
    addCurveToPoint(base, { -25, 25 }, { 6.38, 18.06 }, { -6.99, 23.74 });
    addCurveToPoint(base, { -6.66, 12.79 }, { -11.89, 20.25 }, { -5.77, 16.19 });
    addCurveToPoint(base, { -15.09, -7.94 }, { -17.97, 9.58 }, { -22.13, -0.68 });
    addCurveToPoint(base, { 25, -25 }, { -6.38, -18.06 }, { 6.99, -23.74 });
    addCurveToPoint(base, { 6.66, -12.74 }, { 11.82, -20.23 }, { 5.72, -16.16 });
    addCurveToPoint(base, { 18.46, 0.03 }, { 13.79, -10.53 }, { 18.46, -4.4 });
    addCurveToPoint(base, { 15.05, 7.95 }, { 18.46, 4.41 }, { 17.2, 5.71 });
    addLineToPoint(base, { 15.07, 7.94 });
}

void HazardMapView::drawWithBasePoint(const std::string& text, zx::GraphicsContext& context, zx::Point basePoint,
    double angle, const zx::Font& font, const zx::Color& textColor, double unit)
{
    context.save();
    context.setFillColor(textColor);
    zx::Size size = text.empty() ? zx::Size() : zx::TextLayout::measure(text, font);
    // The order matters: the text turns about basePoint, and the scale comes last so that the
    // measured size, in font units, still centres it.
    context.translate(basePoint.x, basePoint.y);
    context.rotate(angle);
    context.scale(unit, unit);
    if (!text.empty())
        zx::TextLayout::drawAtPoint(context, text, { -size.width / 2, -size.height / 2 }, font, textColor);
    context.restore();
}

std::string HazardMapView::getTrackPointString(const HazardRecord& record)
{
    // trackRecord stores 0 for a missing time, which ends up here.
    if (record.m_dTime < 1.0)
        return {};
    // Tiles are drawn on workers: each draws with a formatter of its own.
    zx::DateFormatter formatter("dd MMM", zx::TimeZone::local(), languageLocale::current());
    return formatter.stringFromDate(zx::Date::fromTimeIntervalSinceReferenceDate(record.m_dTime));
}

void HazardMapView::drawMapRect(const zx::MapRect& mapRect, double zoomScale, zx::GraphicsContext* context)
{
    if (!m_overlay)
        return;
    double roadWidth = zx::roadWidthAtZoomScale(zoomScale);
    double half = roadWidth / 2;
    zx::Rect tileRect = rectForMapRect(mapRect);
    // Only the size of this square is used. It reaches 105 half road widths from a point; the
    // farthest label centre is 70 away, which leaves 35 for half the text. Longer labels or
    // distances need a larger square, or neighbouring tiles will cut them.
    zx::MapRect labelArea = mapRectForRect(zx::Rect(tileRect.minX(), tileRect.minY(), 210 * half, 210 * half));
    HazardRecords records = m_overlay->hazardsInMapRect(mapRect, labelArea, zoomScale);

    std::optional<zx::Point> tap;
    std::set<int32_t> highlighted;
    uint64_t round = 0;
    {
        // setTapCoordinate changes the tap and the round under this same lock, so a draw sees both
        // old or both new.
        std::lock_guard guard(m_lock);
        if (m_tapCoordinate.latitude != std::numeric_limits<double>::infinity())
            tap = pointForMapPoint(zx::mapPointForCoordinate(m_tapCoordinate));
        highlighted = m_parrActiveKeys;
        round = m_overlay->hitRound();
    }
    drawAreas(records, context, roadWidth, tap, highlighted, round);
    if (!context) {
        freeHazardRecords(records);
        return;
    }
    drawTrack(records, *context, tileRect, roadWidth, highlighted);
    freeHazardRecords(records);

    // Storms near the 180th meridian reach across it: a tile at one edge of
    // the world also draws the glyphs and labels of the other edge.
    double reach = labelArea.width() / 2;
    // At the left edge the query moves one world width right and the drawing moves back by as
    // much, so a point 10 units before the right edge lands 10 units left of the left one. Areas
    // in the result are skipped by drawTrack.
    for (double shift : { zx::kMapWorldSize, -zx::kMapWorldSize }) {
        bool nearEdge = shift > 0 ? mapRect.minX() < reach : mapRect.maxX() > zx::kMapWorldSize - reach;
        if (!nearEdge)
            continue;
        HazardRecords across = m_overlay->hazardsInMapRect(mapRect.offsetBy(shift, 0), labelArea, zoomScale);
        context->save();
        context->translate(-shift, 0);
        drawTrack(across, *context, tileRect.offsetBy(shift, 0), roadWidth, highlighted);
        context->restore();
    }
}

void HazardMapView::drawAreas(const HazardRecords& records, zx::GraphicsContext* context, double roadWidth,
    const std::optional<zx::Point>& tap, const std::set<int32_t>& highlighted, uint64_t round)
{
    for (const auto& record : records) {
        if (record.m_eKind == HazardRecord::kTrackPoint || record.m_iCount == 0)
            continue;
        zx::Path path;
        std::vector<float> xs, ys;
        bool started = false;
        for (const auto& vertex : record.m_pPoints) {
            zx::Point point = pointForMapPoint(vertex);
            if (tap) {
                xs.push_back(static_cast<float>(point.x));
                ys.push_back(static_cast<float>(point.y));
            }
            if (!context || !finite(point))
                continue;
            if (started) {
                path.lineTo(point);
            } else {
                path.moveTo(point);
                started = true;
            }
        }
        // Highlighted areas count as hits even when the tap misses them. This runs before the
        // context check, so that a draw without a context still reports them.
        bool hit = (tap
                       && hazardPointInPolygon(static_cast<int>(xs.size()), xs.data(), ys.data(),
                           static_cast<float>(tap->x), static_cast<float>(tap->y)))
            || highlighted.count(record.m_iKey);
        if (hit)
            m_overlay->setHit(record.m_iKey, round);
        if (!context || !started)
            continue;
        path.close();
        context->setLineWidth(roadWidth / 2);
        if (!hit) {
            context->setFillColor(colorWithRGBHex(record.m_uColor, m_overlay->transparency()));
            context->setStrokeColor(colorWithRGBHex(record.m_uColor, 1.0f));
            context->fillPath(path);
            context->strokePath(path);
            continue;
        }
        context->setStrokeColor(colorWithRGBHex(record.m_uColor, 1.0f));
        hazardHatchFill(*context, path, roadWidth, m_overlay->whitefill());
    }
}

// A point whose glyph would touch the last glyph drawn before it on its
// track gets neither glyph nor label. Worked out along the whole track, so
// every tile a label reaches into agrees and no label is cut at a tile edge.
bool HazardMapView::crowdedOnTrack(const HazardRecord& record, double roadWidth) const
{
    const double rw = roadWidth;
    std::optional<zx::Rect> lastDrawn;
    // Goes through all the overlay's records, not the tile's. Track keys repeat between alerts, so
    // the alert is compared before the key.
    for (const auto& point : m_overlay->records()) {
        if (point.m_eKind != HazardRecord::kTrackPoint || point.m_iCount == 0 || point.m_iAlert != record.m_iAlert)
            continue;
        zx::Point p = pointForMapPoint(point.m_pPoints[0]);
        zx::Rect glyph(p.x - 2.5 * rw, p.y - 2.5 * rw, 5 * rw, 5 * rw);
        // The negative inset widens the box by 2.5 road widths a side, so points are crowded when
        // closer than 7.5 on both axes. With points at 0, 5 and 10 road widths along a line, the
        // second is dropped and the third, measured against the first, is drawn.
        bool crowded = lastDrawn && glyph.insetBy(-2.5 * rw, -2.5 * rw).intersects(*lastDrawn);
        if (point.m_iKey == record.m_iKey)
            return crowded;
        if (!crowded)
            lastDrawn = glyph;
    }
    return false;
}

void HazardMapView::drawTrack(const HazardRecords& records, zx::GraphicsContext& context, const zx::Rect& tileRect,
    double roadWidth, const std::set<int32_t>& highlighted)
{
    const double rw = roadWidth;
    const double h = rw / 2;
    const zx::Color labelColor = m_overlay->whitefill() ? zx::Color::white() : zx::Color::black();
    for (const auto& record : records) {
        if (record.m_eKind != HazardRecord::kTrackPoint || record.m_iCount == 0)
            continue;
        bool isHighlighted = highlighted.count(record.m_iAlert) > 0;
        zx::MapPoint here = record.m_pPoints[0];
        zx::Point p = pointForMapPoint(here);
        zx::Rect glyph(p.x - 2.5 * rw, p.y - 2.5 * rw, 5 * rw, 5 * rw);
        // trackRecord leaves these points unset at the ends of a track; a zero in either
        // coordinate is read as no neighbour.
        bool hasNext = record.m_ptNext.x != 0 && record.m_ptNext.y != 0;
        bool hasPrevious = record.m_ptPrev.x != 0 && record.m_ptPrev.y != 0;
        zx::Point next = hasNext ? pointForMapPoint(record.m_ptNext) : zx::Point();
        zx::Point previous = hasPrevious ? pointForMapPoint(record.m_ptPrev) : zx::Point();
        bool crowded = crowdedOnTrack(record, rw);

        // A segment that crosses the 180th meridian (more than half the
        // world apart) is drawn as two pieces meeting the map's edges.
        zx::Point end = next;
        std::optional<zx::Point> restart;
        if (hasNext && std::abs(record.m_ptNext.x - here.x) > zx::kMapWorldSize / 2) {
            // b is moved by one world width to make the line continuous, and y is read off where
            // it meets e1. In a world 1000 wide, from (980, 100) to (30, 150), b becomes (1030,
            // 150) and y at 999.72 is 119.72; the second piece starts at that height at x = 0.28.
            zx::MapPoint e1 = zx::mapPointForCoordinate({ 0, 179.9 });
            zx::MapPoint e2 = zx::mapPointForCoordinate({ 0, -179.9 });
            zx::MapPoint a = here, b = record.m_ptNext;
            if (b.x < a.x) {
                b.x += zx::kMapWorldSize;
            } else {
                b.x -= zx::kMapWorldSize;
                std::swap(e1, e2);
            }
            if (std::abs(a.x - b.x) < 1.0)
                continue;
            double y = a.y + (e1.x - a.x) * (a.y - b.y) / (a.x - b.x);
            end = pointForMapPoint({ e1.x, y });
            restart = pointForMapPoint({ e2.x, y });
        }

        zx::Color defaultColour = record.m_eState == HazardRecord::kCurrent ? zx::Color(1, 0, 0, 1)
            : record.m_eState == HazardRecord::kForecast                    ? zx::Color(0, 1, 0, 1)
                                                                            : zx::Color(0, 0, 1, 1);
        zx::Color wind = colorForWindSpeed(record.m_iWind * kMphPerKmh, static_cast<float>(defaultColour.r * 255),
            static_cast<float>(defaultColour.g * 255), static_cast<float>(defaultColour.b * 255), 1.0f);
        zx::Color segmentColour = record.m_eState == HazardRecord::kPast ? zx::Color::white() : zx::Color(1, 0, 0, 1);

        // Each point draws just the segment to its successor, so no segment is drawn twice within
        // one pass.
        if (hasNext) {
            context.save();
            context.setStrokeColor(segmentColour);
            context.setLineWidth(rw);
            if (record.m_eState == HazardRecord::kPast)
                context.setLineDash(0, { 5 * rw, 2.5 * rw });
            context.strokeLine(p, end);
            if (restart)
                context.strokeLine(*restart, next);
            context.restore();
        }

        // The stem aims at the next point if that lies to the right, otherwise at the previous
        // one. A point with neither gets no label.
        bool towardsEnd = hasNext && p.x < end.x;
        bool hasDirection = towardsEnd || hasPrevious;
        zx::Point direction = towardsEnd ? end : previous;
        if (isHighlighted && !crowded && hasDirection) {
            double length = std::hypot(direction.x - p.x, direction.y - p.y);
            zx::Point stem = length > 0
                ? zx::Point(p.x + 5 * rw * (direction.x - p.x) / length, p.y + 5 * rw * (direction.y - p.y) / length)
                : zx::Point(NAN, NAN);
            if (finite(stem)) {
                context.save();
                context.setStrokeColor(segmentColour);
                context.setLineWidth(rw);
                context.strokeLine(p, stem);
                context.restore();
            }
            int index = record.m_iPointIndex;
            double angle = std::atan((stem.y - p.y) / (stem.x - p.x)) + ((index & 1) ? -kPi / 2 : kPi / 2);
            // Odd indexes go above the track and even ones below, and the distance changes every
            // two points: 1 and 2 are near (35), 3 and 4 far (70), 5 and 6 near again. This keeps
            // neighbouring dates apart.
            int k = (index + (index & 1)) / 2;
            double distance = (k & 1) ? h * 35 : h * 70;
            zx::Point label(p.x + std::cos(angle) * distance, p.y + std::sin(angle) * distance);
            if (finite(label)) {
                context.save();
                context.setStrokeColor(labelColor);
                context.setLineWidth(rw / 4);
                context.strokeLine(p, label);
                context.restore();
                // Sized in road widths: 10 on phones, 5 on pads (scaled up there).
                zx::Font font = cfgScreen::defaultFontOfSize(10, 5, 0);
                // Undoes the quarter turn, so the text runs along the track and is never upside
                // down.
                double textAngle = angle >= 0 ? angle - kPi / 2 : angle + kPi / 2;
                drawWithBasePoint(getTrackPointString(record), context, label, textAngle, font, labelColor, rw);
            }
        }

        // The segment is already drawn by now, so the line stays unbroken where a glyph is left
        // out.
        if (crowded)
            continue;
        zx::Path shape;
        if (record.m_eState == HazardRecord::kCurrent || record.m_eState == HazardRecord::kForecast)
            addHurricaneGlyph({ &context, &shape, p, rw / 5 });
        else
            shape.addEllipse(glyph);
        // Painted last, over the ends of the segments and the stem that meet at this point.
        context.setLineWidth(h);
        context.setStrokeColor(zx::Color::white());
        context.setFillColor(wind);
        context.fillPath(shape);
        context.strokePath(shape);
    }
}
