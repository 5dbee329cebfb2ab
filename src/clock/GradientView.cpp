/*
 * Paints a dial's ring decoration. One routine walks an arc in small steps and fills a trapezoid
 * per step, asking the caller's functions for radii and colour. The decoration draws thin lines
 * first, then uses that routine for a dark-to-light inner arc and for the eight arcs of the bezel.
 * The stored angle decides where the inner arc starts and ends.
 */
#include "clock/GradientView.h"

#include "clock/clockCtrl.h"
#include "clock/clockScale.h"

#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Path.h"

#include <cmath>
#include <numbers>

using namespace clock_ui;

namespace {

zx::Point centerOf(const zx::Rect& r)
{
    return { r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2 };
}

} // namespace

GradientView::GradientView()
{
    // Changes are never animated implicitly: the ring redraws only when asked.
    setNeedsDisplayOnBoundsChange(true);
}

void GradientView::setAngle(double degrees)
{
    // Drawing compares this for equality with 300, 330 and 360, so 299.9 takes the general case.
    m_dAngle_ = degrees;
    setNeedsDisplay();
}

zx::Point GradientView::pointForTrapezoidWithAngle(double angle, double radius, zx::Point center)
{
    return { center.x + radius * std::cos(angle), center.y + radius * std::sin(angle) };
}

void GradientView::drawGradientInContext(zx::GraphicsContext& context, double startAngle, double endAngle,
    const RadiusFunction& inner, const RadiusFunction& outer, const ColorFunction& color, int n, zx::Point center,
    double scale)
{
    context.save();
    context.setLineWidth(1.0);
    context.setMiterLimit(0);
    zx::Point in = pointForTrapezoidWithAngle(startAngle, inner(0), center);
    zx::Point out = pointForTrapezoidWithAngle(startAngle, outer(0), center);
    double sweep = endAngle - startAngle;
    for (int i = 0; i < n; ++i) {
        // Radii are read at the step's far edge, colour at its near one. With n = 84 the last
        // colour is taken at 83/84, one step short of the end, though the shape reaches endAngle.
        double t = static_cast<double>(i) / n;
        double t2 = t + 1.0 / n;
        double a = startAngle + sweep * t + sweep / n;
        zx::Point nextIn = pointForTrapezoidWithAngle(a, inner(t2), center);
        zx::Point nextOut = pointForTrapezoidWithAngle(a, outer(t2), center);
        zx::Point mid { (in.x + nextIn.x + nextOut.x + out.x) / 4, (in.y + nextIn.y + nextOut.y + out.y) / 4 };
        // Resizes the piece about the mean of its corners: 1 leaves neighbours sharing an edge,
        // less opens gaps between them.
        auto scaled = [&](zx::Point p) {
            return zx::Point { mid.x + (p.x - mid.x) * scale, mid.y + (p.y - mid.y) * scale };
        };
        zx::Path path;
        path.moveTo(scaled(in));
        path.lineTo(scaled(nextIn));
        path.lineTo(scaled(nextOut));
        path.lineTo(scaled(out));
        path.close();
        zx::Color c = color(t);
        context.setFillColor(c);
        context.setStrokeColor(c);
        context.fillPath(path);
        context.strokePath(path);
        in = nextIn;
        out = nextOut;
    }
    context.restore();
}

void GradientView::drawSectorsInContect(zx::GraphicsContext& context, const zx::Rect& rect) const
{
    zx::Point c = centerOf(rect);
    context.save();
    context.setLineWidth(s(1));
    context.setStrokeColor(zx::Color(1, 1, 1, 0.3));
    for (int i = 0; i < 12; ++i) {
        // Half a step off the ticks, at -15, 15, 45 and so on, so each line falls midway between
        // two hours.
        double a = radians(-15 + 30 * i);
        context.strokeLine(pointForTrapezoidWithAngle(a, s(88), c), pointForTrapezoidWithAngle(a, s(155), c));
    }
    // The hour ticks: faint black strokes inward from the hour arc.
    context.setStrokeColor(zx::Color(0, 0, 0, 0.3));
    for (int i = 0; i < 12; ++i) {
        double a = radians(30 * i);
        context.strokeLine(pointForTrapezoidWithAngle(a, s(85), c), pointForTrapezoidWithAngle(a, s(75), c));
    }
    context.restore();
}

void GradientView::drawDecorationInContext(zx::GraphicsContext& context)
{
    double w = s(5), r1 = s(88), r2 = s(158);
    zx::Point c = centerOf(bounds());
    // The lines come first because the opaque rings then cover their ends: ticks reach out to 85
    // where the inner arc begins at 83, and sector lines reach 155 where the bezel begins at 153.
    drawSectorsInContect(context, bounds());
    // The arc runs backwards. For 300 it goes from 210 to -165 degrees, 375 in all, so its light
    // end paints over the first 15 degrees of its dark start.
    double start = m_dAngle_ == 300 ? 210 : (m_dAngle_ == 330 ? 240 : 180);
    double end = (m_dAngle_ == 360 ? 0 : m_dAngle_) - 465;
    drawGradientInContext(
        context, radians(start), radians(end), [&](double) { return r1 - w; }, [&](double) { return r1; },
        [](double t) { return zx::Color(t * 254 / 255, t * 254 / 255, t * 254 / 255, 1); }, 84, c, 1.0);
    for (int arc = 0; arc < 8; ++arc) {
        double from = 45 + 45 * arc;
        bool down = arc % 2 == 0;
        drawGradientInContext(
            context, radians(from), radians(from + 45), [&](double) { return r2 - w; }, [&](double) { return r2; },
            [down](double t) {
                double light = 254.0 / 255, dark = 80.0 / 255;
                // Even arcs darken and odd ones lighten, so the shades meet at every join,
                // including the last arc's end at 405 degrees, where the first begins.
                double g = down ? light + (dark - light) * t : dark + (light - dark) * t;
                return zx::Color(g, g, g, 1);
            },
            32, c, 1.0);
    }
}
