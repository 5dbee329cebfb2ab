/*
 * Turns hourly values into 240 coloured radial strokes and draws them as a ring, inside the app's
 * dial or as part of the widget's picture. Setup picks the ring's size for the device, then the
 * values and the split position are stored, and update() asks for a redraw. Drawing goes through
 * strokes(), which blends colours and lengths between neighbouring hours except across the split,
 * where the last charted hour meets the first.
 */
#include "clock/CircleGradientLayer.h"

#include "clock/CClock.h"
#include "clock/clockCtrl.h"

#include "settings/cfgService.h"
#include "settings/ecmClockMode.h"

#include "platform/gfx/GraphicsContext.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

struct RGB {
    int r, g, b;
};

// Indexed by UV level; levels 12 to 15 share the last entry.
constexpr RGB kUV[12]
    = { { 83, 182, 1 }, { 113, 193, 0 }, { 153, 205, 0 }, { 248, 222, 1 }, { 248, 189, 1 }, { 249, 90, 0 },
          { 246, 84, 2 }, { 232, 43, 14 }, { 216, 1, 27 }, { 239, 0, 109 }, { 216, 37, 206 }, { 142, 151, 255 } };

zx::Color rgb(const RGB& c, double alpha = 1)
{
    return zx::Color::fromRGB8(c.r, c.g, c.b, alpha);
}

} // namespace

CircleGradientLayer::CircleGradientLayer() = default;

CircleGradientLayer::~CircleGradientLayer()
{
    m_pClock_ = nullptr;
    setMask(nullptr);
}

// The first matching device class wins, so the order of the tests matters. An unmatched device
// gets the same 5 and 103 that the members start with.
void CircleGradientLayer::setup()
{
    _numSegments = 12;
    if (clockCtrl::isWidgetBuild()) {
        setupForWidget();
        return;
    }
    using C = cfgService;
    if (C::isIPad()) {
        _circleWidth = 17;
        _circleRadius = 155;
    } else if (C::isiPhone3Inch() || C::isiPhone4Inch()) {
        _circleWidth = 10;
        _circleRadius = 77;
    } else if (C::isIPhone4_7Inch() || C::isIPhoneX()) {
        _circleWidth = 12;
        _circleRadius = 90;
    } else if (C::isIPhone5Inch() || C::isIPhoneXMax() || C::isIPhoneXR()) {
        _circleWidth = 15;
        _circleRadius = 100;
    } else {
        _circleWidth = 5;
        _circleRadius = 103;
    }
}

// The widget's ring lies just inside the hour labels, and its strokes are as
// long on every known device.
void CircleGradientLayer::setupForWidget()
{
    using C = cfgService;
    // The radius is scaled from the widget's layout, so the device class decides just the stroke
    // length below.
    _circleRadius = static_cast<float>(clockCtrl::scaleX(88) - clockCtrl::scaleX(4));
    bool known = C::isIPad() || C::isiPhone3Inch() || C::isiPhone4Inch() || C::isIPhone4_7Inch() || C::isIPhoneX()
        || C::isIPhone5Inch() || C::isIPhoneXMax() || C::isIPhoneXR();
    if (!known)
        _circleWidth = 5;
    else
        _circleWidth = C::sharedCfgService()->getWidgetClockScale() == 1 ? 10 : 13;
}

// Replaces the earlier values rather than merging, and unsets the split index, so setCurrentHour()
// has to come after this call. Neither of them asks for a redraw; update() does.
void CircleGradientLayer::setValues(int mode, const std::map<int, int>& values)
{
    m_pValues.clear();
    m_iSplitIndex_ = -1;
    m_ecm_ = mode;
    for (auto [position, value] : values)
        m_pValues[position] = value;
}

void CircleGradientLayer::setCurrentHour(int position, bool hourCorrection)
{
    m_iSplitIndex_ = position;
    m_blIsHourCorrection_ = hourCorrection;
}

// An absent position reads as 0, so a partly filled map still gives a full ring.
float CircleGradientLayer::getIndexValue(int position) const
{
    auto found = m_pValues.find(position);
    return found == m_pValues.end() ? 0.0f : static_cast<float>(found->second);
}

// Chance levels change colour at 20, 40, 60 and 80, each bound belonging to the higher band: 19 is
// white, 20 is already the next colour. UV levels outside 0 to 15, and other modes, give black.
zx::Color CircleGradientLayer::getColorForLevel(int level, int) const
{
    if (m_ecm_ == ecmPrecipitationChance) {
        if (level < 20)
            return zx::Color::fromRGB8(255, 255, 255);
        if (level < 40)
            return zx::Color::fromRGB8(0, 246, 255);
        if (level < 60)
            return zx::Color::fromRGB8(0, 174, 255);
        if (level < 80)
            return zx::Color::fromRGB8(0, 96, 255);
        return zx::Color::fromRGB8(0, 0, 255);
    }
    if (m_ecm_ == ecmUV) {
        if (level < 0 || level > 15)
            return zx::Color::black();
        return rgb(kUV[std::min(level, 11)], level == 0 ? 0.2 : 1.0);
    }
    return zx::Color::black();
}

void CircleGradientLayer::update()
{
    m_ecs = cfgService::sharedCfgService()->getColorScheme();
    setNeedsDisplay();
}

// Spreads the 12 hourly values over 20 strokes each, moving linearly towards the next hour and
// wrapping from 11 to 0. The next hour's own value starts the next segment: from 20 to 25, stroke
// 10 has 22.5 and stroke 19 has 24.75.
std::vector<double> CircleGradientLayer::strokeValues()
{
    constexpr int k = kStrokes / 12;
    std::vector<double> values;
    values.reserve(kStrokes);
    for (int i = 0; i < 12; ++i) {
        double v = getIndexValue(i);
        double next = getIndexValue(i == 11 ? 0 : i + 1);
        int p = m_iSplitIndex_;
        // The segment just before the split stays flat, so the newest hour does not blend into the
        // oldest: split 5 flattens segment 4, split 0 flattens segment 11. An unset split gives 11
        // in the first pass, which matches nothing there, and is then stored as 11, so segment 10
        // becomes the flat one.
        int flat = p < 1 ? 11 : p - 1;
        if (p < 0)
            m_iSplitIndex_ = 11;
        if (i == flat)
            next = v;
        for (int m = 0; m < k; ++m)
            values.push_back(v + (next - v) * m / k);
    }
    return values;
}

std::vector<CircleGradientLayer::Stroke> CircleGradientLayer::strokes()
{
    if (m_pValues.empty() || m_ecm_ == kNoMode)
        return {};
    int largest = 0;
    for (auto& [position, value] : m_pValues)
        largest = std::max(largest, static_cast<int>(value));
    std::vector<zx::Color> from, to;
    for (int i = 0; i < 12; ++i) {
        int j = i == 11 ? 0 : i + 1;
        // Gives the segment before the split one colour, matching its flat length.
        if (j == m_iSplitIndex_)
            j = i;
        from.push_back(getColorForLevel(static_cast<int>(getIndexValue(i)), largest));
        to.push_back(getColorForLevel(static_cast<int>(getIndexValue(j)), largest));
    }
    std::vector<double> values = strokeValues();
    auto [low, high] = std::minmax_element(values.begin(), values.end());
    double bottom = *low, top = *high;
    // Chance is measured from 0 to at least 80, so low chances stay short: a lone 10 gives 10/80,
    // while a peak of 90 fills the width. UV is measured against 10, and a 12 therefore reaches
    // 1.2 times the width.
    if (m_ecm_ == ecmPrecipitationChance) {
        bottom = 0;
        top = std::max(*high, 80.0);
    } else if (m_ecm_ == ecmUV) {
        bottom = 0;
        top = 10;
    }
    // Equal values in another mode would leave a range of 0; the floor of 1 keeps the division
    // below valid.
    double range = std::max(std::fabs(std::fabs(top) - std::fabs(bottom)), 1.0);
    constexpr int k = kStrokes / 12;
    std::vector<Stroke> result;
    result.reserve(kStrokes);
    for (int a = 0; a < kStrokes; ++a) {
        // Stroke 110 is in segment 5 with f = 0.5, halfway between its two colours.
        int segment = a / k;
        double f = static_cast<double>(a - segment * k) / k;
        const zx::Color& c0 = from[segment];
        const zx::Color& c1 = to[segment];
        zx::Color color(c0.r + (c1.r - c0.r) * f, c0.g + (c1.g - c0.g) * f, c0.b + (c1.b - c0.b) * f, 1.0);
        double fraction = (std::fabs(values[a]) - std::fabs(bottom)) / range;
        // With -90° at 12 o'clock, stroke 0 stands at -105° and stroke 10 at the top, so an hour's
        // segment is centred on its place on the dial.
        result.push_back({ -105 + 1.5 * a, values[a], fraction, color });
    }
    return result;
}

void CircleGradientLayer::drawInContext(zx::GraphicsContext& context)
{
    if (!clockCtrl::isWidgetBuild()) {
        drawStrokes(context);
        return;
    }
    // The widget has no face of its own: the ring draws the decoration, its
    // strokes and then the dial over them.
    drawDecorationInContext(context);
    drawStrokes(context);
    if (m_pClock_ && cfgService::screenFacts().systemVersion >= 10)
        m_pClock_->drawInContextForWidget(context);
}

double CircleGradientLayer::strokeWidth() const
{
    if (clockCtrl::isWidgetBuild())
        return clockCtrl::getWidgetClockScale() == 1 ? 0.5 : 1.0;
    return cfgService::isIPad() ? 2.0 : 1.0;
}

// Strokes end on the outer radius and grow inward: radius 90, width 12 and fraction 0.5 run from
// 84 to 90. Saving and restoring the context keeps the line width and colour from reaching the
// dial, which the widget draws next.
void CircleGradientLayer::drawStrokes(zx::GraphicsContext& context)
{
    auto list = strokes();
    if (list.empty())
        return;
    zx::Rect b = bounds();
    zx::Point c { b.origin.x + b.size.width / 2, b.origin.y + b.size.height / 2 };
    context.save();
    context.setLineWidth(strokeWidth());
    for (const auto& stroke : list) {
        double a = stroke.angleDegrees * std::numbers::pi / 180;
        context.setStrokeColor(stroke.color);
        context.strokeLine(pointForTrapezoidWithAngle(a, _circleRadius - _circleWidth * stroke.fraction, c),
            pointForTrapezoidWithAngle(a, _circleRadius, c));
    }
    context.restore();
}
