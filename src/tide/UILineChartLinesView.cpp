/*
 * Turns the delegate's points into a stroke layer and a fill layer for each line that is not
 * empty. reloadData walks the lines and drawLine sorts a copy, lets linePath build a thinned path,
 * and extends that path down to the bottom for the fill. Layers are found again by class and tag,
 * so a reload updates them and a selection recolours them without building paths again. A new size
 * causes a reload during layout; new data does not, so the owner must call reloadData.
 */
#include "tide/UILineChartLinesView.h"

#include <algorithm>
#include <cmath>

namespace {

// Counts stored points, hidden ones included. A line of 35 points is read at 0, 10, 20 and 30, and
// its last four points do not reach the path.
constexpr size_t kVertexStep = 10;
constexpr double kSlopeTolerance = 0.01;

// Both limits are exclusive. Slopes of -2 and -2.005 count as the same, while -2 and -2.02 do not.
bool within(double value, double centre)
{
    return value > centre - kSlopeTolerance && value < centre + kSlopeTolerance;
}

}

UILineChartLinesView::UILineChartLinesView(const zx::Rect& frame)
    : zx::View(frame)
{
    setBackgroundColor(zx::Color::clear());
}

// Works on its arguments alone and expects the points in x order. Each visible vertex is joined to
// the previous visible one, so hidden points are bridged and leave no gap.
zx::Path UILineChartLinesView::linePath(
    const UILineChartLine& sorted, bool smooth, float padding, double height, double& firstX, double& lastX)
{
    // std::clamp needs a lower limit that is not above the upper one, hence the inner max for low
    // views. With padding 10, a height of 200 allows 10 to 190, and a height of 15 gives 10 for
    // both limits.
    auto limitY = [&](double y) { return std::clamp(y, double(padding), std::max(double(padding), height - padding)); };
    zx::Path path;
    firstX = 0;
    lastX = 0;
    const UILineChartPoint* prev = nullptr;
    // Starts flat, so the first segment is compared with a slope of 0.
    double previousSlope = 0.0;
    for (size_t k = 0; k < sorted.size(); k += kVertexStep) {
        const auto& point = sorted[k];
        if (point.hidden)
            continue;
        zx::Point p = point.position;
        if (!prev) {
            path.moveTo(zx::Point(p.x, limitY(p.y)));
            firstX = p.x;
            lastX = p.x;
            prev = &point;
            continue;
        }
        zx::Point q = prev->position;
        double nextSlope = previousSlope;
        // Looks at the very next stored point, not at the next vertex ten places on. For the last
        // point of the line there is none, and the slope before the segment takes its place.
        if (k + 1 < sorted.size()) {
            zx::Point s = sorted[k + 1].position;
            nextSlope = (s.y - p.y) / (s.x - p.x);
        }
        double slope = (p.y - q.y) / (p.x - q.x);
        bool steep = p.y >= q.y + 1 || p.y <= q.y - 1;
        if (smooth && steep && !within(slope, previousSlope) && !within(slope, nextSlope)) {
            // Both controls lie at half the distance in x, each at the height of its own end, so
            // the curve leaves and arrives level. From (10, 100) to (20, 80) they are (15, 100)
            // and (15, 80).
            double m = q.x + (p.x - q.x) * 0.5;
            path.cubicTo(zx::Point(m, q.y), zx::Point(m, p.y), zx::Point(p.x, limitY(p.y)));
        } else {
            path.lineTo(zx::Point(p.x, limitY(p.y)));
        }
        lastX = p.x;
        previousSlope = slope;
        prev = &point;
    }
    return path;
}

void UILineChartLinesView::reloadData()
{
    // Recorded before the delegate check, so that layoutSubviews does not call again for the same
    // size when no delegate is set.
    m_drawnSize = bounds().size;
    if (!m_delegate)
        return;
    const UILineChartData& lines = m_delegate->chartDataForLineChartLinesView(*this);
    float padding = m_delegate->paddingForLineChartLinesView(*this);
    // Empty lines take no index: the layers of the shown lines are numbered without gaps.
    uint32_t index = 0;
    for (const auto& line : lines) {
        if (line.empty())
            continue;
        drawLine(line, index, padding);
        ++index;
    }
    setNeedsDisplay();
}

void UILineChartLinesView::layoutSubviews()
{
    zx::View::layoutSubviews();
    if (bounds().size != m_drawnSize)
        reloadData();
}

void UILineChartLinesView::drawLine(const UILineChartLine& points, uint32_t index, float padding)
{
    bool smooth = m_delegate->lineChartLinesViewSmoothLineAtLineIndex(*this, index);
    // The delegate's data is const and stays in its own order; the copy is sorted because linePath
    // depends on ascending x.
    UILineChartLine sorted = points;
    sortLineChartPoints(sorted);
    double height = bounds().height();
    double firstX = 0, lastX = 0;
    zx::Path path = linePath(sorted, smooth, padding, height, firstX, lastX);

    std::shared_ptr<UILineLayer> line;
    // The lookup returns a plain pointer, while addSublayer below is given shared ownership, so
    // the existing owner is recovered through shared_from_this.
    if (auto* existing = lineLayerForLineIndex(index))
        line = std::static_pointer_cast<UILineLayer>(existing->shared_from_this());
    else
        line = UILineLayer::create();
    std::shared_ptr<UIGraphFillLayer> fill;
    if (auto* existing = fillLayerForLineIndex(index))
        fill = std::static_pointer_cast<UIGraphFillLayer>(existing->shared_from_this());
    else
        fill = UIGraphFillLayer::create();
    line->setTag(index);
    fill->setTag(index);

    line->setLineStyle(m_delegate->lineChartLinesViewLineStyleForLineAtLineIndex(*this, index));
    line->setStrokeColor(m_delegate->lineChartLinesViewColorForLineAtLineIndex(*this, index));
    fill->setFillColor(m_delegate->lineChartLinesViewFillColorForLineAtLineIndex(*this, index));
    auto cap = smooth ? zx::LineCap::Round : zx::LineCap::Butt;
    auto join = smooth ? zx::LineJoin::Round : zx::LineJoin::Miter;
    line->setLineCap(cap);
    line->setLineJoin(join);
    fill->setLineCap(cap);
    fill->setLineJoin(join);

    line->setLineWidth(m_delegate->lineChartLinesViewWidthForLineAtLineIndex(*this, index));
    line->setPath(path);
    line->setFrame(bounds());

    zx::Path area = path;
    // Without a visible point there is no outline to extend. Otherwise the area runs down under
    // the last vertex and back under the first: for x from 10 to 30, height 200 and padding 0 it
    // adds (30, 200) and (10, 200).
    if (path.hasCurrentPoint()) {
        area.lineTo(zx::Point(lastX, height - padding));
        area.lineTo(zx::Point(firstX, height - padding));
    }
    fill->setPath(area);
    fill->setFrame(bounds());

    layer().addSublayer(fill);
    layer().addSublayer(line);
    // Runs on each redraw, and the band from the previous one is replaced.
    fill->initGradient(m_delegate->chartExtremumDataForLineChartLinesView(*this));
}

// Checks the class as well as the tag, because the line and the fill of one index share the same
// tag.
UILineLayer* UILineChartLinesView::lineLayerForLineIndex(uint32_t index) const
{
    for (const auto& sublayer : layer().sublayers()) {
        auto* line = dynamic_cast<UILineLayer*>(sublayer.get());
        if (line && line->tag() == index)
            return line;
    }
    return nullptr;
}

UIGraphFillLayer* UILineChartLinesView::fillLayerForLineIndex(uint32_t index) const
{
    for (const auto& sublayer : layer().sublayers()) {
        auto* fill = dynamic_cast<UIGraphFillLayer*>(sublayer.get());
        if (fill && fill->tag() == index)
            return fill;
    }
    return nullptr;
}

void UILineChartLinesView::setSelectedLineIndex(int32_t index, bool animated)
{
    m_selectedLineIndex = index;
    if (!m_delegate)
        return;
    // Layer colours change at once; the selection shows through opacity and colour alone.
    for (const auto& sublayer : layer().sublayers()) {
        if (auto* line = dynamic_cast<UILineLayer*>(sublayer.get())) {
            // Widening to 64 bits keeps the comparison signed. Compared as 32-bit unsigned, -1
            // would turn into 4294967295 and could equal a tag.
            bool selected = int64_t(line->tag()) == index;
            line->setStrokeColor(selected
                    ? m_delegate->lineChartLinesViewSelectedColorForLineAtLineIndex(*this, line->tag())
                    : m_delegate->lineChartLinesViewColorForLineAtLineIndex(*this, line->tag()));
            // With no selection, index -1, lines are fully opaque; otherwise the lines not
            // selected drop to half.
            line->setOpacity(selected || index == -1 ? 1.0 : 0.5);
        } else if (auto* fill = dynamic_cast<UIGraphFillLayer*>(sublayer.get())) {
            bool selected = int64_t(fill->tag()) == index;
            fill->setFillColor(selected
                    ? m_delegate->lineChartLinesViewSelectedFillColorForLineAtLineIndex(*this, fill->tag())
                    : m_delegate->lineChartLinesViewFillColorForLineAtLineIndex(*this, fill->tag()));
            fill->setOpacity(index == -1 ? 1.0 : 0.5);
        }
    }
}
