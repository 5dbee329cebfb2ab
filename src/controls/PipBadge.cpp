/*
 * Draws a small pill with a text centred in it, optionally with a gloss and a ring. The two
 * autoBadgeSize methods fit the frame to a text and then store it, while the setters only store a
 * value and ask for a redraw. Font size, ring width and outline are worked out afresh at each draw
 * from the scale, the text and the bounds, so a changed scale or text shows at once in the drawing
 * but not in the frame.
 */
#include "controls/PipBadge.h"

#include "settings/cfgService.h"
#include "settings/screen/cfgScreen.h"

#include "platform/base/DeviceProfile.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/TextLayout.h"

#include <numbers>

using namespace zx;

namespace {
// Counts UTF-8 code points by skipping continuation bytes, those of the form 10xxxxxx: "é" stored
// as C3 A9 counts as 1.
size_t characterCount(const std::string& text)
{
    size_t n = 0;
    for (unsigned char c : text)
        n += (c & 0xC0) != 0x80;
    return n;
}
}

PipBadge::PipBadge(const std::string& text, const Color& textColor, const Color& insetColor, bool frame,
    const Color& frameColor, double scale, bool shining)
    : View(Rect(0, 0, 25, 25))
    , m_textColor(textColor)
    , m_insetColor(insetColor)
    , m_frameColor(frameColor)
    , m_frame(frame)
    , m_shining(shining)
    , m_scale(scale)
{
    setContentScaleFactor(zx::DeviceProfile::current().scale());
    setBackgroundColor(Color::clear());
    // Needs m_scale, so it runs after the initialisers; it replaces the 25 by 25 starting size and
    // stores the text.
    autoBadgeSizeWithString(text);
}

void PipBadge::setBadgeText(const std::string& text)
{
    // The frame stays as it is; a longer text needs one of the autoBadgeSize methods to get more
    // room.
    m_text = text;
    setNeedsDisplay();
}

void PipBadge::setBadgeTextColor(const Color& color)
{
    m_textColor = color;
    setNeedsDisplay();
}

void PipBadge::setBadgeInsetColor(const Color& color)
{
    m_insetColor = color;
    setNeedsDisplay();
}

void PipBadge::setBadgeFrameColor(const Color& color)
{
    m_frameColor = color;
    setNeedsDisplay();
}

void PipBadge::setBadgeFrame(bool frame)
{
    m_frame = frame;
    setNeedsDisplay();
}

void PipBadge::setBadgeShining(bool shining)
{
    m_shining = shining;
    setNeedsDisplay();
}

void PipBadge::setBadgeCornerRoundness(double roundness)
{
    m_cornerRoundness = roundness;
    setNeedsDisplay();
}

void PipBadge::setBadgeScaleFactor(double scale)
{
    m_scale = scale;
    setNeedsDisplay();
}

void PipBadge::autoBadgeSizeWithString(const std::string& text)
{
    // Measured at a fixed size of 6 and scaled afterwards: w = 20 with 3 characters at scale 2
    // gives 2 * (20 + 3 + 19) = 84 by 38.
    double w = TextLayout::measure(text, cfgScreen::defaultFontOfSize(6, 6, 1)).width;
    size_t n = characterCount(text);
    Rect f = frame();
    if (n < 2)
        f.size = Size(25 * m_scale, 25 * m_scale);
    else
        f.size = Size(m_scale * (w + n + 19), 19 * m_scale);
    setFrame(f);
    setBadgeText(text);
}

void PipBadge::autoBadgeSizeWithStringEx(const std::string& text, const Rect& rectCenter)
{
    size_t n = characterCount(text);
    // Same rule as textFontSize, but applied to the new text, since m_text still holds the old one
    // here.
    double size = m_scale * 13.5 * (n < 2 ? 1.2 : 1.0);
    double w = TextLayout::measure(text, cfgScreen::defaultFontOfSize(size, size, 1)).width;
    Rect f = frame();
    if (n < 2)
        f.size = Size(25 * m_scale, 25 * m_scale);
    else
        f.size = Size(w + n, 19 * m_scale);
    // Only x is centred and y is kept: a rectangle from 100 with width 40 puts a 25 wide badge at
    // 107.5. An empty rectangle leaves the origin alone.
    if (!rectCenter.isEmpty())
        f.origin.x = rectCenter.minX() + rectCenter.width() / 2 - f.width() / 2;
    setFrame(f);
    setBadgeText(text);
}

double PipBadge::textFontSize() const
{
    return m_scale * 13.5 * (characterCount(m_text) < 2 ? 1.2 : 1.0);
}

double PipBadge::ringWidth() const
{
    return m_scale > 1 ? 1.0 + m_scale * 0.25 : 1.0;
}

Path PipBadge::pillPath(const Rect& R) const
{
    const double pi = std::numbers::pi;
    // Radius and inset derive from maxY, which equals the height because drawRect passes bounds
    // that start at 0. At height 25 and roundness 0.4, r is 10 and p is 2.5, so upper and lower
    // arc centres meet at 12.5 and the ends become half circles.
    double r = R.maxY() * m_cornerRoundness;
    double p = R.maxY() * 0.1;
    Path path;
    path.addArc(Point(R.maxX() - p - r, R.minY() + p + r), r, 3 * pi / 2, 0, true);
    path.addArc(Point(R.maxX() - p - r, R.maxY() - p - r), r, 0, pi / 2, true);
    path.addArc(Point(R.minX() + p + r, R.maxY() - p - r), r, pi / 2, pi, true);
    path.addArc(Point(R.minX() + p + r, R.minY() + p + r), r, pi, 3 * pi / 2, true);
    path.close();
    return path;
}

void PipBadge::drawRect(const Rect&)
{
    auto* ctx = currentContext();
    if (!ctx)
        return;
    Rect R = bounds();
    Path path = pillPath(R);
    // Saving and restoring confines the shadow to the fill, so gloss, ring and text are drawn
    // without it.
    ctx->save();
    ctx->setShadow(Point(1, 1), 3, Color::black());
    ctx->setFillColor(m_insetColor);
    ctx->fillPath(path);
    ctx->restore();
    if (m_shining) {
        ctx->save();
        ctx->clip(path);
        Gradient g({ { 0, Color(0.92, 0.92, 0.92, 1.0) }, { 0.4, Color(0.88, 0.88, 0.88, 0.3) } });
        // The gradient ends at 90% of the height, which is the pill's lower edge after its inset.
        ctx->drawLinearGradient(g, Point(0, 0), Point(0, R.maxY() - R.maxY() * 0.1));
        ctx->restore();
    }
    if (m_frame) {
        ctx->setStrokeColor(m_frameColor);
        ctx->setLineWidth(ringWidth());
        ctx->strokePath(path);
    }
    if (!m_text.empty()) {
        double size = textFontSize();
        Font font = cfgScreen::defaultFontOfSize(size, size, 1);
        Size t = TextLayout::measure(m_text, font);
        TextLayout::drawAtPoint(
            *ctx, m_text, Point(R.width() / 2 - t.width / 2, R.height() / 2 - t.height / 2), font, m_textColor);
    }
}
