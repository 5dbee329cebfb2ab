/*
 * Draws a round tide dial for the stretch between two tide events. load() turns the current time
 * into a fraction of that stretch, renders the band images, clears the base image and runs the
 * layout. The layout sizes the layers and, if a fraction is known and the base is empty, has
 * loadImage() paint ticks, rings, triangles and hand in one picture. The fraction and the hidden
 * state of the falling band are the shared state that the drawing reads, so both must be set
 * before it starts. Sizes are looked up by device at each use, so they follow a change of
 * orientation on a pad.
 */
#include "tide/UITideRichCtrl.h"

#include "controls/UIRadialLabel.h"
#include "feeds/sTideItem.h"
#include "settings/cfgService.h"
#include "tide/tideColors.h"

#include "platform/base/Clock.h"
#include "platform/base/Date.h"
#include "platform/gfx/Gradient.h"
#include "platform/gfx/Path.h"
#include "platform/ui/Screen.h"

#include <cmath>

namespace {

constexpr double kPi = M_PI;

zx::Color highBlue()
{
    return zx::Color::fromRGB8(39, 170, 225);
}
zx::Color lowNavy()
{
    return zx::Color::fromRGB8(51, 62, 95);
}

bool isPad()
{
    return cfgService::isIPad() || cfgService::isIPadRetina();
}
bool isLargePhone()
{
    return cfgService::isIPhoneXMax() || cfgService::isIPhoneXR() || cfgService::isIPhone5Inch();
}
bool isMidPhone()
{
    return cfgService::isIPhone4_7Inch() || cfgService::isIPhoneX();
}

std::shared_ptr<UIRadialLabel> rimText(const zx::Rect& frame, const char* text, double arc, double start)
{
    auto label = std::make_shared<UIRadialLabel>(frame);
    label->setText(text);
    label->setArcSize(arc);
    label->setStartAngle(start);
    label->setRadius(UITideRichCtrl::getRadialTextRadius());
    return label;
}

} // namespace

UITideRichCtrl::UITideRichCtrl(const zx::Rect& frame)
    : zx::View(frame)
{
    // The bands are added before the base image, so ticks, rings and hand lie over them.
    m_pGradientFalling = zx::ImageView::create(frame);
    m_pGradientRising = zx::ImageView::create(frame);
    m_pBase = zx::ImageView::create(frame);
    addSubview(m_pGradientFalling);
    addSubview(m_pGradientRising);
    addSubview(m_pBase);
    // The texts are stored reversed: the label sets its glyphs counter-clockwise.
    m_pArcTextRight = rimText(frame, "\u25B6\uFE0EgnillaF", 45, -kPi);
    m_pArcTextLeft = rimText(frame, "\u25B6\uFE0EgnisiR", 45, 0);
    m_pArcTextUp = rimText(frame, "ediT hgiH", 30, kPi / 2);
    m_pArcTextDown = rimText(frame, "ediT woL", 30, -kPi / 2);
    for (auto& text : { m_pArcTextRight, m_pArcTextLeft, m_pArcTextUp, m_pArcTextDown })
        addSubview(text);
}

UITideRichCtrl::~UITideRichCtrl() = default;

// The pad test comes first and is the one that depends on orientation. A device that matches no
// group gets the smallest face, 200.
float UITideRichCtrl::getRadSize()
{
    if (isPad())
        return cfgService::isLandscape() ? 325 : 450;
    if (isLargePhone())
        return 275;
    return isMidPhone() ? 240 : 200;
}

float UITideRichCtrl::getThikness()
{
    if (isPad())
        return cfgService::isLandscape() ? 30 : 50;
    if (isLargePhone())
        return 30;
    return isMidPhone() ? 25 : 20;
}

// Distance from the dial's centre to the rim texts: 275 / 2 + 20 = 157.5 on a large phone, 450 / 2
// + 50 = 275 on an upright pad.
float UITideRichCtrl::getRadialTextRadius()
{
    float half = getRadSize() / 2;
    if (isPad())
        return half + (cfgService::isLandscape() ? 40 : 50);
    return half + 20;
}

float UITideRichCtrl::triangleSide()
{
    if (isPad())
        return cfgService::isLandscape() ? 45 : 70;
    if (isLargePhone())
        return 40;
    return isMidPhone() ? 37 : 32;
}

float UITideRichCtrl::triangleInset()
{
    if (isPad())
        return cfgService::isLandscape() ? 5 : 18;
    if (isLargePhone())
        return 10;
    return isMidPhone() ? 7 : 5;
}

// Later tests overwrite earlier ones, so the order decides when a device matches several. The
// result is a radius, although the local is called size, and it is scaled to the screen width,
// unlike the face diameter.
float UITideRichCtrl::hubRadius()
{
    float size = 60;
    if (cfgService::isIPhoneXMax() || cfgService::isIPhoneXR())
        size = 80;
    if (cfgService::isIPhone5Inch())
        size = 80;
    if (isMidPhone())
        size = 70;
    if (isPad())
        size = cfgService::isLandscape() ? 50 : 70;
    return cfgService::scaleX(size);
}

// With y growing downwards a positive angle turns clockwise: pi / 2 lies straight below the
// centre.
zx::Point UITideRichCtrl::pointForTrapezoidWithAngle(double angle, double radius, zx::Point center)
{
    return zx::Point(center.x + radius * std::cos(angle), center.y + radius * std::sin(angle));
}

// Rising runs from -3 pi / 2 (down) over -pi (left) to -pi / 2 (up). Falling runs from 3 pi / 2
// (up) over 2 pi (right) to 5 pi / 2 (down). The end of one is the start of the other, so the hand
// does not jump at an event.
double UITideRichCtrl::handAngle(float percent, bool rising)
{
    double a = double(percent) * kPi;
    return rising ? a - 3 * kPi / 2 : a + 3 * kPi / 2;
}

void UITideRichCtrl::load(const sTideItem* prev, const sTideItem* next)
{
    // The earlier event alone decides the direction. If it is missing or of another type, both
    // bands are hidden and no fraction is computed.
    bool falling = prev && prev->m_ettType() == sTideItem::kHigh;
    bool rising = prev && prev->m_ettType() == sTideItem::kLow;
    double span = (falling || rising) && next ? next->m_dDate() - prev->m_dDate() : 0;
    // Comparing with this value exactly is sound: a computed fraction is either 0 or far larger in
    // size, since 1 minus a double cannot come that close to 0 without reaching it.
    m_dpercent_ = kNotSet;
    // Requiring a whole second keeps a zero or negative span out of the division below.
    long whole = lroundf(float(span));
    if (whole >= 1 && next) {
        // With events 21600 s apart and the next one 5400 s away the fraction is 1 - 5400 / 21600
        // = 0.75. Subtract before narrowing to float, which cannot hold present-day epoch seconds
        // exactly. Nothing clamps the result, so now has to lie between the two events.
        double now = zx::Date::now().timeIntervalSince1970();
        // In floating point: the whole-second quotient of two integers is 0 or 1.
        m_dpercent_ = float(1.0 - double(lroundf(float(next->m_dDate() - now))) / double(whole));
    }
    m_pGradientFalling->setHidden(!falling);
    m_pGradientRising->setHidden(!rising);
    float r = getRadSize();
    // Both images depend on the fraction, so they are rendered after it is set.
    m_pGradientFalling->setImage(gradientTide(zx::Size(r, r), true));
    m_pGradientRising->setImage(gradientTide(zx::Size(r, r), false));
    // The layout draws the base only when it has no image; without this reset the hand would stay
    // where it was.
    m_pBase->setImage(nullptr);
    layoutSubviews();
}

void UITideRichCtrl::layoutSubviews()
{
    zx::View::layoutSubviews();
    m_pBase->setFrame(bounds());
    for (auto& text : { m_pArcTextRight, m_pArcTextLeft, m_pArcTextUp, m_pArcTextDown }) {
        text->setFrame(bounds());
        text->setRadius(getRadialTextRadius());
        text->setNeedsDisplay();
    }
    // The bands are squares of the face's diameter, centred on the base, whose frame therefore has
    // to be set first.
    float r = getRadSize();
    for (auto& band : { m_pGradientFalling, m_pGradientRising }) {
        band->setFrame(zx::Rect(0, 0, r, r));
        band->setCenter(m_pBase->center());
    }
    // Without a fraction the base stays empty, so ticks, rings and triangles are absent along with
    // the hand.
    if (m_dpercent_ != kNotSet && !m_pBase->image())
        loadImage();
}

void UITideRichCtrl::loadImage()
{
    zx::Rect b = bounds();
    // With no area yet the base stays empty, and a later layout pass tries again.
    if (b.width() <= 0 || b.height() <= 0)
        return;
    double scale = zx::Screen::mainScreen().scale();
    // The direction is not stored; it is read back from the band that load() has hidden.
    bool rising = m_pGradientFalling->isHidden();
    auto image = zx::Image::render(b.size, scale, [&](zx::GraphicsContext& context) {
        zx::Point mid(b.width() / 2, b.height() / 2);
        // Three rings of width s follow each other outwards from half a point beyond the face: c
        // to c + s, then to c + 2s, then to c + 3s.
        double c = getRadSize() / 2 + 0.5;
        double s = cfgService::scaleX(5);
        drawSectorsInContect(context, zx::Rect(0, 0, b.width(), b.height()));
        auto constant = [](double r) { return [r](double) { return r; }; };
        // Blends from low to 254 twice per turn. With the sine, u = 0 gives low and u = 0.25 gives
        // 254; with the cosine it is the other way round.
        auto grey = [](double low, bool sine) {
            return [low, sine](double u) {
                double k = std::fabs(sine ? std::sin(2 * kPi * u) : std::cos(2 * kPi * u));
                double v = (254 * k + low * (1 - k)) / 255;
                return zx::Color(v, v, v, 1);
            };
        };
        // This ring starts at pi / 4 with the sine and the outer one at -3 pi / 4 with the cosine,
        // so one is brightest at the angles where the other is darkest.
        drawGradientInContext(context, kPi / 4, 9 * kPi / 4, constant(c), constant(c + s), grey(62, true), 168, mid, 1);
        auto gold = [](double) { return tide_ui::gold(); };
        drawGradientInContext(context, 0, 2 * kPi, constant(c + s), constant(c + 2 * s), gold, 84, mid, 1);
        drawGradientInContext(
            context, -3 * kPi / 4, 5 * kPi / 4, constant(c + 2 * s), constant(c + 3 * s), grey(66, false), 168, mid, 1);
        // Each triangle's box is centred on the rim and then moved inwards by o. With t = 32, o =
        // 5 and c = 100.5 the centre is 95.5 from the middle.
        double t = triangleSide(), o = triangleInset();
        drawTriangle(context, zx::Rect(mid.x - t / 2, mid.y - c - t / 2 + o, t, t), true);
        drawTriangle(context, zx::Rect(mid.x - t / 2, mid.y + c - t / 2 - o, t, t), false);
        drawArrow(context, zx::Rect(0, 0, b.width(), b.height()), m_dpercent_, rising);
    });
    m_pBase->setImage(image);
}

void UITideRichCtrl::drawSectorsInContect(zx::GraphicsContext& context, const zx::Rect& rect)
{
    double R = getRadSize(), T = getThikness();
    zx::Point mid(rect.midX(), rect.midY());
    context.save();
    context.setStrokeColor(zx::Color::white());
    context.setLineWidth(5);
    // For R = 200 and T = 20 the diameter is 157.5. The 5 point line then covers radii 76.25 to
    // 81.25 and overlaps the band's inner edge at 80.
    double d = R - 2 * T - 2.5;
    context.strokeEllipse(zx::Rect(mid.x - d / 2, mid.y - d / 2, d, d));
    // Collects count spokes, the first at 3 o'clock, in one path and strokes them together. The
    // radii may differ by index.
    auto strokes = [&](int count, double stepDegrees, double width, zx::LineCap cap,
                       const std::function<std::pair<double, double>(int)>& radii) {
        zx::Path path;
        for (int i = 0; i < count; ++i) {
            double a = i * stepDegrees * kPi / 180;
            auto [from, to] = radii(i);
            path.moveTo(pointForTrapezoidWithAngle(a, from, mid));
            path.lineTo(pointForTrapezoidWithAngle(a, to, mid));
        }
        zx::StrokeStyle style = context.strokeStyle();
        style.width = width;
        style.cap = cap;
        context.strokePath(path, style);
    };
    // For R = 200 and T = 20 these marks run from radius 75 to 71, and the fine ones below from 77
    // to 71.
    strokes(12, 30, 5, zx::LineCap::Round, [&](int) { return std::pair(R / 2 - T - 5, R / 2 - 1.2 * T - 5); });
    double thin = cfgService::scaleX(0.5);
    strokes(180, 2, thin, zx::LineCap::Butt, [&](int) { return std::pair(R / 2 - 0.9 * T - 5, R / 2 - 1.2 * T - 5); });
    strokes(60, 6, thin, zx::LineCap::Butt, [&](int i) {
        // Each fifth tick, one per 30 degrees, reaches further in: to 66.2 instead of 68.6 for R =
        // 200 and T = 20.
        double f = i % 5 == 0 ? 1.2 : 1.1;
        return std::pair(R / 2 - 0.9 * T - 5, R / 2 - 5 - 1.2 * f * T);
    });
    context.restore();
}

// Builds a ring from flat four-sided slices. The radius and colour functions take the position
// along the sweep from 0 to 1; a slice has a single colour, taken at its start.
void UITideRichCtrl::drawGradientInContext(zx::GraphicsContext& context, double startAngle, double endAngle,
    const RadiusFn& inner, const RadiusFn& outer, const ColorFn& color, int subdivisions, zx::Point center,
    double scale)
{
    if (subdivisions <= 0)
        return;
    context.save();
    context.setLineWidth(1);
    context.setMiterLimit(0);
    zx::Point pIn = pointForTrapezoidWithAngle(startAngle, inner(0), center);
    zx::Point pOut = pointForTrapezoidWithAngle(startAngle, outer(0), center);
    double step = 1.0 / subdivisions, sweep = endAngle - startAngle;
    for (int i = 0; i < subdivisions; ++i) {
        double u = double(i) / subdivisions, u1 = u + step;
        // The far edge of slice i, so the last slice ends at endAngle.
        double a = startAngle + sweep * u + sweep / subdivisions;
        zx::Point qIn = pointForTrapezoidWithAngle(a, inner(u1), center);
        zx::Point qOut = pointForTrapezoidWithAngle(a, outer(u1), center);
        zx::Point m((pIn.x + qIn.x + qOut.x + pOut.x) / 4, (pIn.y + qIn.y + qOut.y + pOut.y) / 4);
        // Scales a corner about the slice's own middle: 1 keeps neighbours touching, less would
        // open gaps between them.
        auto scaled = [&](zx::Point p) { return zx::Point(m.x + (p.x - m.x) * scale, m.y + (p.y - m.y) * scale); };
        zx::Path quad;
        quad.moveTo(scaled(pIn));
        quad.lineTo(scaled(qIn));
        quad.lineTo(scaled(qOut));
        quad.lineTo(scaled(pOut));
        quad.close();
        zx::Color c = color(u);
        context.setFillColor(c);
        context.setStrokeColor(c);
        context.fillPath(quad);
        // The outline in the fill's colour covers the fine seams that antialiasing leaves between
        // slices.
        context.strokePath(quad);
        // The far edge becomes the next slice's near edge, so neighbours share the same corner
        // points.
        pIn = qIn;
        pOut = qOut;
    }
    context.restore();
}

void UITideRichCtrl::drawTriangle(zx::GraphicsContext& context, const zx::Rect& r, bool top)
{
    context.save();
    context.setStrokeColor(zx::Color::white());
    context.setLineWidth(1);
    context.setFillColor(top ? highBlue() : lowNavy());
    // The top triangle points up and the other down. A positive shift moves either one away from
    // its tip, towards the dial's centre.
    auto triangle = [top](const zx::Rect& q, double shift) {
        zx::Path path;
        if (top) {
            path.moveTo(zx::Point(q.midX(), q.minY() + shift));
            path.lineTo(zx::Point(q.maxX(), q.maxY() + shift));
            path.lineTo(zx::Point(q.minX(), q.maxY() + shift));
        } else {
            path.moveTo(zx::Point(q.midX(), q.maxY() - shift));
            path.lineTo(zx::Point(q.maxX(), q.minY() - shift));
            path.lineTo(zx::Point(q.minX(), q.minY() - shift));
        }
        path.close();
        return path;
    };
    zx::Path outer = triangle(r, 0);
    context.fillPath(outer);
    context.strokePath(outer);
    // The inner outline is 10 percent smaller on each side: a 32 point triangle gets one of 25.6.
    context.strokePath(triangle(r.insetBy(r.width() * 0.1, r.height() * 0.1), 1));
    context.restore();
}

void UITideRichCtrl::drawArrow(zx::GraphicsContext& context, const zx::Rect& rect, float percent, bool rising)
{
    if (percent == kNotSet)
        return;
    zx::Point mid(rect.midX(), rect.midY());
    zx::Point end = pointForTrapezoidWithAngle(handAngle(percent, rising), getRadSize() / 2, mid);
    context.save();
    zx::StrokeStyle style = context.strokeStyle();
    style.cap = zx::LineCap::Round;
    style.width = 10;
    context.setStrokeColor(isPad() ? zx::Color(0.8, 0.8, 0.8, 1) : zx::Color::white());
    // The wide line goes first; the red one over it leaves a 2.5 point border on both sides.
    context.strokePath(zx::Path::line(mid, end), style);
    style.width = 5;
    context.setStrokeColor(zx::Color(1, 0, 0, 1));
    context.strokePath(zx::Path::line(mid, end), style);
    double h = hubRadius();
    // The hub is painted last and hides the inner part of the hand. The clip stays in force until
    // restore().
    context.clip(zx::Path::ellipseIn(zx::Rect(mid.x - h, mid.y - h, 2 * h, 2 * h)));
    context.drawRadialGradient(zx::Gradient({ zx::Color::darkGray(), zx::Color::black() }, { 0, 1 }), mid, 0, mid, h);
    context.restore();
}

zx::ImagePtr UITideRichCtrl::gradientTide(zx::Size size, bool falling) const
{
    if (size.width <= 0 || size.height <= 0)
        return nullptr;
    double T = getThikness();
    // Keeps the marker value out of the angles; the band is then worked out as for 0.
    float percent = m_dpercent_ == kNotSet ? 0 : m_dpercent_;
    double d = double(percent) * 180;
    double scale = zx::Screen::mainScreen().scale();
    return zx::Image::render(size, scale, [&](zx::GraphicsContext& context) {
        zx::Point mid(size.width / 2, size.height / 2);
        // The arc goes from the hand back to the last event. Falling at 0.5 it starts at 0
        // degrees, the right, and ends at 270, the top. These angles must agree with handAngle().
        double start = (falling ? d - 90 : d - 270) * kPi / 180;
        double end = (falling ? 270 : -270) * kPi / 180;
        // The radius is that of the band's centre line: for size 200 and T = 20 it is 90, so the
        // band fills 80 to 100 and just fits the image.
        zx::Path arc = zx::Path::arc(mid, (size.width - T) / 2, start, end, false);
        // The arc's bounds cover only the centre line, so half the thickness is added on each
        // side.
        zx::Rect box = arc.bounds().insetBy(-T / 2, -T / 2);
        context.beginTransparencyLayer();
        context.save();
        zx::StrokeStyle style = context.strokeStyle();
        style.width = T;
        style.cap = zx::LineCap::Butt;
        context.setStrokeStyle(style);
        // The clip takes its width from the stroke style, which has to be set before.
        context.clipToStrokedPath(arc);
        // The colours run along the longer side of the box, left to right if it is wider than high
        // and otherwise top to bottom.
        zx::Point to
            = box.width() > box.height() ? zx::Point(box.maxX(), box.minY()) : zx::Point(box.minX(), box.maxY());
        context.drawLinearGradient(zx::Gradient({ highBlue(), lowNavy() }, { 0, 1 }), box.origin, to);
        context.restore();
        context.endTransparencyLayer();
    });
}
