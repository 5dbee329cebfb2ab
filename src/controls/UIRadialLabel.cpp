/*
 * Sets text around a circle by turning the drawing context a little before each glyph. drawRect()
 * shapes the text, collects the glyph widths and gets from glyphAngles() one turn per glyph, each
 * relative to the one before. Only setText() asks for a redraw; the other setters just store their
 * value.
 */
#include "controls/UIRadialLabel.h"

#include "settings/cfgService.h"

#include "platform/gfx/GlyphRun.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace zx;

UIRadialLabel::UIRadialLabel(const Rect& frame)
    : View(frame)
    , m_font("Helvetica", cfgService::isIPad() ? 18 : 9)
    , m_startAngle(-std::numbers::pi)
    , m_arcSize(100 * std::numbers::pi / 180)
{
    setBackgroundColor(Color::clear());
}

void UIRadialLabel::setText(std::string text)
{
    m_text = std::move(text);
    setNeedsDisplay();
}

double UIRadialLabel::arcSize() const
{
    return m_arcSize * 180 / std::numbers::pi;
}

void UIRadialLabel::setArcSize(double degrees)
{
    m_arcSize = degrees * std::numbers::pi / 180;
}

AttributedString UIRadialLabel::attributedString() const
{
    AttributedString::Attributes attributes;
    attributes.font = m_font;
    attributes.color = m_color;
    return AttributedString(m_text, attributes);
}

// The step grows with the font size, and small circles get an extra that shrinks with the
// diameter. With 9 points and a radius of 100 it is 9 * 0.12 / 22 + 9 / 200, about 0.094 radians.
// A negative radius counts by its size.
double UIRadialLabel::angularStep() const
{
    double k = m_font.pointSize() * 0.12 / 22;
    double diameter = 2 * std::fabs(m_radius);
    if (diameter < 250)
        k += 9 / diameter;
    return k;
}

std::vector<double> UIRadialLabel::glyphAngles(const std::vector<double>& widths) const
{
    std::vector<double> angles(widths.size(), 0);
    if (widths.empty())
        return angles;
    double widest = *std::max_element(widths.begin(), widths.end());
    double k = angularStep();
    double sum = 0;
    for (size_t i = 1; i < widths.size(); ++i) {
        // A glyph within two points of the widest gets more room after it. For widths 2, 9, 5 the
        // second turn is -k, since 2 + 2 is below 9, and the third is -(k + 0.035).
        double extra = widths[i - 1] + 2 >= widest ? 0.035 : 0;
        angles[i] = -(k + extra);
        sum += std::fabs(angles[i]);
    }
    // Filled in last because it needs the sum of the other turns; half of it centres the run. A
    // single glyph stands exactly at the start angle.
    angles[0] = m_startAngle + sum / 2;
    return angles;
}

std::vector<double> UIRadialLabel::glyphWidths() const
{
    std::vector<double> widths;
    if (m_text.empty())
        return widths;
    TextLayout layout(m_text, m_font);
    for (const auto& run : layout.glyphRuns())
        for (const auto& glyph : run.glyphs())
            widths.push_back(glyph.advance);
    return widths;
}

void UIRadialLabel::drawRect(const Rect& rect)
{
    auto* ctx = currentContext();
    if (!ctx || m_text.empty())
        return;
    TextLayout layout(m_text, m_font);
    auto runs = layout.glyphRuns();
    // Gathered in the same run and glyph order as the drawing loop, where one index runs on across
    // all runs.
    std::vector<double> widths;
    for (const auto& run : runs)
        for (const auto& glyph : run.glyphs())
            widths.push_back(glyph.advance);
    if (widths.empty())
        return;
    auto angles = glyphAngles(widths);

    ctx->save();
    // The arc is worked out with y growing upwards from the bottom-left corner.
    Rect b = bounds();
    ctx->translate(0, b.maxY() + b.minY());
    ctx->scale(1, -1);
    ctx->translate(rect.midX() + m_shiftH, (b.maxY() + b.minY()) - rect.midY() + m_shiftV);
    ctx->rotate(std::numbers::pi / 2);
    double x = 0;
    size_t i = 0;
    for (const auto& run : runs) {
        for (size_t g = 0; g < run.glyphs().size(); ++g, ++i) {
            // Turns add up, as the context is not restored between glyphs. A start angle of -pi
            // gives pi / 2 + pi in all, which points the y axis, along which the radius is laid,
            // to the right.
            ctx->rotate(-angles[i]);
            // Glyphs are shaped with y down; the text matrix stands them upright again.
            ctx->setTextMatrix(AffineTransform(1, 0, 0, -1, x - widths[i] / 2, m_radius));
            run.drawGlyph(*ctx, g, Point(0, 0), m_color);
            x -= widths[i];
        }
    }
    ctx->setTextMatrix(AffineTransform::identity());
    ctx->restore();
}
