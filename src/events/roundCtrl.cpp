/*
 * Draws a year's archive as a ring of bars and turns touches on it into a selected day. Touches
 * and drags end in setTouchPoint, which stores the point and runs the blink timer; the day is
 * worked out from that point at the next drawRect, which also tells the item delegate. Bars and
 * water line come from images cached by kind, while pointer, grid and precipitation ticks are
 * drawn anew in each pass. Loading a different archive or calling resetCache empties that cache.
 * The scaled radii are static, so resetCache on one chart clears them for the others too.
 */
#include "events/roundCtrl.h"

#include "events/IArchiveItemEvents.h"
#include "events/orbit365Ctrl.h"
#include "feeds/roundArchive.h"
#include "i18n/LanguageLocale.h"

#include "platform/base/Calendar.h"
#include "platform/base/DateFormatter.h"
#include "settings/cfgService.h"
#include "settings/eclColorScheme.h"
#include "settings/screen/cfgScreen.h"

#include "platform/base/Utf8.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/runtime/Timer.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/views/PanGestureRecognizer.h"
#include "platform/views/TapGestureRecognizer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace {

// The circle holds 365 slots of about 0.986 degrees. A 366th day would land on day 0's ray again.
constexpr double kDegreesPerDay = 360.0 / 365.0;
constexpr double kDaysPerDegree = 365.0 / 360.0;
constexpr double kPi = 3.14159265358979323846;

double radians(double degrees)
{
    return degrees * kPi / 180;
}

// The angle of day i in the view's coordinates (0 points right, y downwards).
double dayAngle(int day)
{
    return radians(day * kDegreesPerDay - 90);
}

// Lengths every chart shares; they follow the device's scale and are made
// again after resetCache.
struct ChartValues {
    // Kept in units of a 1040-wide picture times the device's scale; drawGrid turns them into
    // points.
    std::array<double, 7> rings {};
    double monthRadius { 0 };
    double ppcpInner { 0 };
    double ppcpOuter { 0 };
};

std::optional<ChartValues>& sharedValues()
{
    static std::optional<ChartValues> values;
    return values;
}

// Makes the lengths on first use. The reference points into the shared optional, so it must not be
// kept across a resetCache.
const ChartValues& chartValues()
{
    auto& values = sharedValues();
    if (!values) {
        double s = orbit365Ctrl::getScale();
        ChartValues made;
        const double rings[] = { 80, 110, 140, 170, 200, 230, 260 };
        for (size_t i = 0; i < made.rings.size(); ++i)
            made.rings[i] = s * rings[i];
        made.monthRadius = s * 160;
        made.ppcpInner = s * 145;
        made.ppcpOuter = s * 150;
        values = made;
    }
    return *values;
}

// Tells a real reading from a gap: NaN and anything at or below kMissing count as no value.
bool isNumber(double value)
{
    return !std::isnan(value) && value > sArchiveItem::kMissing;
}

int colorScheme()
{
    return cfgService::sharedCfgService()->getColorScheme();
}

} // namespace

// The archive starts empty rather than null, so the other methods use m_pArchive without a check.
// The labels are created here once; later layouts only place them again.
roundCtrl::roundCtrl(const zx::Rect& frame)
    : zx::View(frame)
    , m_pArchive(std::make_shared<roundArchive>())
{
    setOpaque(false);
    setBackgroundColor(zx::Color::clear());
    // The handler captures this plainly: a weak pointer cannot be had yet, since no shared_ptr
    // owns the view while its constructor runs.
    m_pSwipeGesture = zx::PanGestureRecognizer::create([this](zx::GestureRecognizer& r) { onSwipeGesture(r); });
    m_pSwipeGesture->setDelegate(this);
    addGestureRecognizer(m_pSwipeGesture);
    // Two taps do nothing; the recogniser keeps them from reaching the page.
    m_pTapGesture = zx::TapGestureRecognizer::create([](zx::GestureRecognizer&) {});
    m_pTapGesture->setNumberOfTapsRequired(2);
    addGestureRecognizer(m_pTapGesture);
    chartValues();
    buildLabels(bounds(), false);
}

roundCtrl::~roundCtrl()
{
    m_itemDelegate = nullptr;
    for (auto& label : m_pWindLabels)
        label->removeFromSuperview();
    if (m_pSelectTimer)
        m_pSelectTimer->invalidate();
}

void roundCtrl::updateLayout()
{
    chartValues();
    buildLabels(bounds(), true);
}

void roundCtrl::layoutSubviews()
{
    updateLayout();
}

// With updateSize false it first creates the twelve labels, so that call must happen just once;
// with true it leaves their number, text and colour alone. Both ways it then places them.
void roundCtrl::buildLabels(const zx::Rect& rect, bool updateSize)
{
    // The labels of the lower half are turned so that they read upright.
    static constexpr double kRotation[12] = { 15, 46, 77, 105, 315, 345, 15, 46, 77, 285, 315, 345 };
    double s = orbit365Ctrl::getScale();
    zx::Point centre { rect.midX(), rect.midY() };
    double radius = chartValues().monthRadius;
    zx::Font font = cfgScreen::defaultFontOfSize(10, cfgService::isLandscape() ? 7 : 8, 0);
    if (!updateSize) {
        bool light = colorScheme() == eclLight;
        for (int i = 0; i < 12; ++i) {
            auto label = zx::Label::create();
            label->setBackgroundColor(zx::Color::clear());
            label->setTextColor(light ? zx::Color::black() : zx::Color::white());
            label->setTextAlignment(zx::TextAlignment::Center);
            label->setAutoresizesSubviews(false);
            label->setText(shortMonthName(i));
            addSubview(label);
            m_pWindLabels.push_back(std::move(label));
        }
    }
    for (int i = 0; i < static_cast<int>(m_pWindLabels.size()); ++i) {
        auto& label = m_pWindLabels[i];
        // Each label sits in the middle of its month's 30 degree sector, measured clockwise from
        // 12 o'clock: January at 15 degrees, May (i = 4) at 135. That is why x takes the sine and
        // y the negative cosine.
        double angle = radians(30.0 * i + 15);
        zx::Point at { centre.x + std::sin(angle) * radius, centre.y - std::cos(angle) * radius };
        // Three letters of some scripts (and "10月") run wider than the
        // label's usual width: such a label widens about its centre rather
        // than cutting its name.
        label->setTransform(zx::AffineTransform::identity());
        label->setFont(font);
        double width = std::max(s * 25, std::ceil(label->sizeThatFits({}).width) + 2);
        double height = s * 15;
        // The labels at 3 and 9 o'clock reach the chart's edge on a phone as
        // wide as the chart: keep each turned label inside the chart.
        double turn = radians(kRotation[i]);
        // Half the width of the turned label's bounding box. At scale 1, a 25 by 15 label turned
        // by 77 degrees needs 2.8 + 7.3 = 10.1 points to each side. September's centre falls at x
        // = 5.5 on a 320-point chart, so it is moved in to 10.1.
        double halfWidth = std::fabs(std::cos(turn)) * width / 2 + std::fabs(std::sin(turn)) * height / 2;
        // Bounds narrower than the label would give std::clamp a lower limit above the upper one,
        // which is undefined; then the label stays where it is.
        if (rect.width() > 2 * halfWidth)
            at.x = std::clamp(at.x, rect.minX() + halfWidth, rect.maxX() - halfWidth);
        // The frame is set while the label is unturned and the rotation comes last. Each layout
        // pass repeats this order, so turns do not add up.
        label->setFrame({ at.x - width / 2, at.y - height / 2, width, height });
        label->setTransform(zx::AffineTransform::makeRotation(turn));
    }
}

std::string roundCtrl::shortMonthName(int month)
{
    if (month < 0 || month >= 12)
        return std::to_string(month);
    // Formatter and calendar both use GMT. With differing zones, midnight on the first could be
    // formatted as the last day of the month before.
    zx::DateFormatter names("LLL", zx::TimeZone::gmt(), languageLocale::current());
    std::string name = names.stringFromDate(zx::Calendar::gmt().date(2001, month + 1, 1));
    if (name.empty())
        return std::to_string(month);
    // The ring has room for three letters a month (whole characters, not bytes).
    return zx::utf8Prefix(name, 3);
}

// The new data goes into a fresh archive object, so references taken from archive() earlier end
// with a successful load. The image cache has to go too, because its keys do not tell one archive
// from another.
bool roundCtrl::loadArchive(const roundArchive* archive)
{
    if (!archive)
        return false;
    if (m_pArchive->compareTo(const_cast<roundArchive&>(*archive)) == 0)
        return false;
    m_pImageCache.clear();
    auto fresh = std::make_shared<roundArchive>();
    fresh->loadFromArchive(archive);
    m_pArchive = std::move(fresh);
    return true;
}

// Takes the angle from 12 o'clock by the arc cosine, mirrors it for the left half and cuts it down
// to a whole slot. For (170, 10) around (160, 160) the angle is 3.81 degrees, times 365/360 is
// 3.87, so day 3.
std::optional<int> roundCtrl::dayForPoint(zx::Point point, zx::Point centre)
{
    double dx = point.x - centre.x;
    double dy = point.y - centre.y;
    double length = std::hypot(dx, dy);
    // The centre itself lies on no day's ray.
    if (length == 0 || !std::isfinite(length))
        return std::nullopt;
    // Rounding may push the quotient just past 1 or -1, where acos gives NaN.
    double cosine = std::clamp(-dy / length, -1.0, 1.0);
    double angle = std::acos(cosine) * 180 / kPi;
    // A point straight above the centre takes this branch as well: its angle becomes 360, its day
    // 365, and the check below folds that back to day 0.
    if (point.x <= centre.x)
        angle = 360 - angle;
    double day = std::trunc(angle * kDaysPerDegree);
    if (day >= 365 || day < 0)
        return 0;
    return static_cast<int>(day);
}

// The answer depends on the chart's square, corners included, and not on whether a day was stored.
// A point outside the square is still stored in the other modes, so a drag that slips off the
// chart keeps turning the pointer by its angle.
int roundCtrl::setTouchPoint(zx::Point point, int mode)
{
    zx::Rect chart = bounds();
    int answer = chart.contains(point) ? kInsideChart : 0;
    if (mode == 1)
        return answer;
    bool clearing = point.x == 0 && point.y == 0;
    if (!clearing && !dayForPoint(point, { chart.midX(), chart.midY() }))
        return answer;
    m_pntTouches_ = point;
    // A timer already running is left alone when the point moves, so the blink keeps its rhythm
    // during a drag.
    bool running = m_pSelectTimer && m_pSelectTimer->isValid();
    if (running && clearing) {
        m_pSelectTimer->invalidate();
        m_pSelectTimer.reset();
        m_iTimerSequence_ = 0;
    } else if (!running && !clearing) {
        startBlinkTimer();
    }
    setNeedsDisplay();
    return answer;
}

// Overwrites m_pSelectTimer without stopping it, so callers make sure that no timer is running.
// The callback holds a weak pointer: the repeating timer then does not keep the chart alive, and a
// tick after its end does nothing.
void roundCtrl::startBlinkTimer()
{
    std::weak_ptr<zx::View> weak = weak_from_this();
    m_pSelectTimer = zx::Timer::scheduled(0.5, true, [weak] {
        if (auto self = weak.lock())
            static_cast<roundCtrl*>(self.get())->onSelectTimer();
    });
}

// Odd counts draw the chosen day blanked, even ones draw it whole, so the picture changes every
// half second.
void roundCtrl::onSelectTimer()
{
    ++m_iTimerSequence_;
    setNeedsDisplay();
}

// The count goes back to 0, an even value, so the next pass shows the day's bar whole. With false
// the timer starts whether or not a day is selected.
void roundCtrl::stopTimer(bool stop)
{
    if (m_pSelectTimer) {
        m_pSelectTimer->invalidate();
        m_pSelectTimer.reset();
    }
    m_iTimerSequence_ = 0;
    if (!stop)
        startBlinkTimer();
}

bool roundCtrl::isBlinking() const
{
    return m_pSelectTimer && m_pSelectTimer->isValid();
}

void roundCtrl::resetCache()
{
    sharedValues().reset();
    m_pImageCache.clear();
}

// Both edges belong to the ring. With the inner radius left at 0 the whole disc counts, the centre
// included.
bool roundCtrl::isOnRing(zx::Point point) const
{
    zx::Rect chart = bounds();
    double d = std::hypot(point.x - chart.midX(), point.y - chart.midY());
    return d >= m_ringInnerRadius && d <= chart.width() / 2;
}

void roundCtrl::touchesBegan(const zx::TouchSet& touches, const zx::Event* event)
{
    zx::Point point;
    if (!touches.empty())
        point = touches.front()->locationInView(this);
    if (touches.empty() || isOnRing(point)) {
        setTouchPoint(point);
        return;
    }
    zx::View::touchesBegan(touches, event);
}

bool roundCtrl::gestureRecognizerShouldBegin(zx::GestureRecognizer& recognizer)
{
    if (&recognizer != m_pSwipeGesture.get())
        return true;
    // By the time the recogniser asks, the finger has already moved. Taking the translation off
    // gives the place where it came down, and that decides whose drag it is.
    zx::Point now = recognizer.locationInView(this);
    zx::Point moved = m_pSwipeGesture->translationInView(this);
    zx::Point start { now.x - moved.x, now.y - moved.y };
    if (!isOnRing(start))
        return false;
    // Along the ring the drag turns the pointer; across it (up or down over
    // the ring's top or bottom) it is the page's scroll.
    zx::Rect chart = bounds();
    double rx = start.x - chart.midX(), ry = start.y - chart.midY();
    // Only an inner radius of 0 lets the centre itself through to here; it has no direction to
    // divide by.
    double length = std::hypot(rx, ry);
    if (length <= 0)
        return true;
    // The dot product with the radius gives the movement across the ring, the cross product the
    // movement along it. Starting right above the centre, a move of (0, -12) gives across 12 and
    // along 0, so the page scrolls; (12, 0) gives the reverse. A tie goes to the chart.
    double across = std::fabs((moved.x * rx + moved.y * ry) / length);
    double along = std::fabs((moved.x * ry - moved.y * rx) / length);
    return along >= across;
}

void roundCtrl::onSwipeGesture(zx::GestureRecognizer& recognizer)
{
    // When the drag ends there is no touch left to ask for, so the last point is stored again and
    // the selection stays.
    if (recognizer.numberOfTouches() > 0)
        setTouchPoint(recognizer.locationOfTouch(0, this));
    else
        setTouchPoint(m_pntTouches_);
}

// The angle is in radians; since y grows downwards, a growing angle runs clockwise.
zx::Point roundCtrl::pointForTrapezoidWithAngle(double angle, double radius, zx::Point centre)
{
    return { centre.x + std::cos(angle) * radius, centre.y + std::sin(angle) * radius };
}

// Keeps the bars inside the precipitation ticks, which begin at 145. At 1.75 per degree a high of
// 36 reaches 80 + 63 = 143, but 38 would reach 146.5; at 1.4 it ends at 133.2. The water layer
// keeps 1.75 whatever the high.
double roundCtrl::getMultiply(int kind, double highest)
{
    double s = orbit365Ctrl::getScale();
    if ((kind & 1) && highest > 36)
        return s * 3.5 / 2.5;
    return s * 3.5 * 0.5;
}

zx::Color roundCtrl::colorForPPCP(double fraction, int scheme)
{
    static std::array<zx::Color, 100> palette;
    static std::optional<int> paletteScheme;
    zx::Color fallback = scheme == eclLight ? zx::Color::lightGray() : zx::Color::fromRGB8(58, 58, 58);
    // The palette is shared by all calls and filled again when the scheme changes, since its first
    // eleven entries hold that scheme's fallback colour.
    if (paletteScheme != scheme) {
        static constexpr uint32_t kBands[]
            = { 0xA0D2FF, 0x00C1FE, 0x3F8FF8, 0xFAF500, 0xF1AD10, 0xED800C, 0xED1000, 0xB90C08, 0xEC00EA };
        // Entries 11 to 20 take the first band, 21 to 30 the second, and 91 to 99 the ninth: for e
        // = 15, 14 / 10 - 1 is 0.
        for (int e = 0; e < 100; ++e)
            palette[e] = e <= 10 ? fallback : zx::Color::fromHex(kBands[std::min((e - 1) / 10 - 1, 8)]);
        paletteScheme = scheme;
    }
    // The negated test also catches NaN, which must not reach the conversion to an index.
    double scaled = std::trunc(fraction * 100);
    if (!(scaled >= 0))
        return fallback;
    return palette[static_cast<size_t>(std::min(scaled, 99.0))];
}

// Radius 80 stands for 0 °C, so values below zero reach inwards: -10 at 1.75 per degree ends at
// 62.5. The count is that of bars, or of water values after the first; a lone water value
// therefore gives 0 and leaves its image blank.
int roundCtrl::drawSectorsInContext(zx::Path& path, int kind, const zx::Rect& rect) const
{
    double s = orbit365Ctrl::getScale();
    zx::Point centre { rect.midX(), rect.midY() };
    const auto& days = m_pArchive->m_pItems();
    auto highest = m_pArchive->getExtremeItem(roundArchive::kHighest);
    int count = 0;
    if (kind & 1) {
        double k = getMultiply(kind, highest ? highest->m_dHi() : 0);
        for (size_t i = 0; i < days.size(); ++i) {
            double angle = dayAngle(static_cast<int>(i));
            path.moveTo(pointForTrapezoidWithAngle(angle, s * 80 + k * days[i]->m_dLo(), centre));
            path.lineTo(pointForTrapezoidWithAngle(angle, s * 80 + k * days[i]->m_dHi(), centre));
            ++count;
        }
        return count;
    }
    if (!(kind & 8) || !highest)
        return 0;
    double k = getMultiply(kind, highest->m_dHi());
    std::optional<double> previous;
    for (size_t i = 0; i < days.size(); ++i) {
        double water = days[i]->m_dWater();
        // Days without a reading are passed over and leave the previous value standing, so the
        // next reading is compared across the gap.
        if (!isNumber(water))
            continue;
        zx::Point at = pointForTrapezoidWithAngle(dayAngle(static_cast<int>(i)), k * water + s * 80, centre);
        if (!previous) {
            path.moveTo(at);
        } else {
            // A jump of a degree or more is a gap in the series, not a change of the sea.
            if (std::fabs(water - *previous) < 1.0)
                path.lineTo(at);
            ++count;
        }
        // Set even when no line was added, so a reading is compared with the one just before it
        // and not with the last one drawn.
        previous = water;
    }
    return count;
}

// The limit of 36 must stay the same as in getMultiply, because picture and bar length change
// together.
std::string roundCtrl::scaleImageName(int kind) const
{
    if ((kind & 8) && !(kind & 1))
        return "365w";
    auto highest = m_pArchive->getExtremeItem(roundArchive::kHighest);
    return highest && highest->m_dHi() <= 36 ? "365" : "365s";
}

// The kind alone is the cache key: once an image is kept, it is returned whatever size is asked
// for.
zx::ImagePtr roundCtrl::imageWithSize(zx::Size size, int kind)
{
    auto cached = m_pImageCache.find(kind);
    if (cached != m_pImageCache.end())
        return cached->second;
    double s = orbit365Ctrl::getScale();
    zx::Path path;
    int segments = drawSectorsInContext(path, kind, { 0, 0, size.width, size.height });
    auto scale = cfgScreen::imageNamedForDevice(scaleImageName(kind));
    auto image = zx::Image::render(size, zx::Screen::mainScreen().scale(), [&](zx::GraphicsContext& context) {
        if (segments == 0)
            return;
        zx::Point centre { size.width / 2, size.height / 2 };
        double half = s * 145;
        context.setLineCap(zx::LineCap::Butt);
        context.setLineJoin(zx::LineJoin::Round);
        // The outline: a hairline of black around every bar.
        context.setStrokeColor(zx::Color::black());
        // Half a point wider than the coloured stroke below, which leaves a quarter point of black
        // on each side.
        context.setLineWidth(s + 0.5);
        context.strokePath(path);
        context.save();
        // The clip is cut from the stroke at the current line width, so the width has to be set
        // before it.
        context.setLineWidth(s);
        context.clipToStrokedPath(path);
        if (scale)
            context.drawImage(*scale, { centre.x - half, centre.y - half, 2 * half, 2 * half });
        context.restore();
    });
    if (!m_pArchive->m_pItems().empty())
        m_pImageCache[kind] = image;
    return image;
}

void roundCtrl::drawRect(const zx::Rect&)
{
    zx::GraphicsContext* context = currentContext();
    if (!context)
        return;
    zx::Rect area = bounds();
    zx::Point centre { area.midX(), area.midY() };
    if (auto bars = imageWithSize(area.size, kTemperature))
        context->drawImage(*bars, area);
    if (auto water = imageWithSize(area.size, kWater))
        context->drawImage(*water, area);
    // Must come before drawPrecipitation, which reads the m_selectedDay set here to blank the
    // chosen day's tick.
    drawSelection(*context, centre);
    drawGrid(*context, centre);
    drawPrecipitation(*context, centre);
}

void roundCtrl::drawSelection(zx::GraphicsContext& context, zx::Point centre)
{
    m_selectedDay.reset();
    std::optional<int> day;
    if (m_pntTouches_.x != 0 || m_pntTouches_.y != 0)
        day = dayForPoint(m_pntTouches_, centre);
    const auto& days = m_pArchive->m_pItems();
    // Also covers an empty archive, where any day is past the end. The delegate then hears null
    // and can drop what it showed.
    if (!day || *day >= static_cast<int>(days.size())) {
        if (m_itemDelegate)
            m_itemDelegate->itemSelected(nullptr);
        return;
    }
    m_selectedDay = day;
    double s = orbit365Ctrl::getScale();
    bool light = colorScheme() == eclLight;
    const auto& item = *days[*day];
    double angle = dayAngle(*day);
    // The cached bar cannot be changed, so on odd counts the same line is painted over it in a
    // plain colour. It needs the scale drawSectorsInContext used, or the two would not cover each
    // other.
    if (m_iTimerSequence_ % 2) {
        auto highest = m_pArchive->getExtremeItem(roundArchive::kHighest);
        double k = getMultiply(kTemperature, highest ? highest->m_dHi() : 0);
        context.setLineWidth(s);
        context.setLineCap(zx::LineCap::Butt);
        context.setStrokeColor(light ? zx::Color::white() : zx::Color::black());
        context.strokeLine(pointForTrapezoidWithAngle(angle, s * 80 + k * item.m_dLo(), centre),
            pointForTrapezoidWithAngle(angle, s * 80 + k * item.m_dHi(), centre));
    }
    // A triangle with its tip on the outer end of the ticks at 150 and its base, two degrees wide,
    // at 160.
    zx::Path pointer;
    pointer.moveTo(pointForTrapezoidWithAngle(angle, s * 150, centre));
    pointer.lineTo(pointForTrapezoidWithAngle(angle - radians(1), s * 160, centre));
    pointer.lineTo(pointForTrapezoidWithAngle(angle + radians(1), s * 160, centre));
    pointer.close();
    zx::Color colour = light ? zx::Color::darkGray() : zx::Color::white();
    context.setFillColor(colour);
    context.setStrokeColor(colour);
    context.setLineWidth(s);
    context.fillPath(pointer);
    context.strokePath(pointer);
    // Runs in each drawing pass, so while the chart blinks the delegate hears the same day again
    // every half second. It gets the address of the archive's own item, not a copy.
    if (m_itemDelegate)
        m_itemDelegate->itemSelected(&item);
}

void roundCtrl::drawGrid(zx::GraphicsContext& context, zx::Point centre) const
{
    double s = orbit365Ctrl::getScale();
    bool light = colorScheme() == eclLight;
    context.setLineWidth(s * 0.5);
    context.setStrokeColor(zx::Color::white(light ? 0.3 : 1.0, 0.2));
    double outer = orbit365Ctrl::getCtrlSize().width / 2;
    for (int i = 0; i < 12; ++i) {
        // Twelve equal sectors, with the month labels halfway between the spokes. Days are spaced
        // by 365ths, so the two differ slightly: day 31 lies at 30.6 degrees, the spoke at 30.
        double angle = radians(30.0 * i - 90);
        context.strokeLine(
            pointForTrapezoidWithAngle(angle, s * 50, centre), pointForTrapezoidWithAngle(angle, outer, centre));
    }
    context.setLineWidth(0.5);
    context.setStrokeColor(zx::Color::white(light ? 0.3 : 0.5, 0.2));
    for (double r : chartValues().rings) {
        // Scales the 1040-wide picture to 320: the outermost ring, 260, becomes 160 times the
        // scale, half of a chart 320 units wide.
        double radius = 2 * r / 1040 * 320;
        context.strokeEllipse({ centre.x - radius, centre.y - radius, 2 * radius, 2 * radius });
    }
}

void roundCtrl::drawPrecipitation(zx::GraphicsContext& context, zx::Point centre) const
{
    auto wettest = m_pArchive->getExtremeItem(roundArchive::kWettest);
    // A year with no chance of rain at all gets no ring, not a ring of fallback-coloured ticks.
    if (!wettest || wettest->m_dPPCP() == 0)
        return;
    double s = orbit365Ctrl::getScale();
    int scheme = colorScheme();
    const auto& values = chartValues();
    const auto& days = m_pArchive->m_pItems();
    bool blinking = m_iTimerSequence_ % 2;
    // At the middle radius of 147.5 a day's slot is about 2.5 units wide, so ticks of 2 leave a
    // thin gap between neighbours.
    context.setLineWidth(2 * s);
    context.setLineCap(zx::LineCap::Butt);
    size_t count = std::min<size_t>(days.size(), 365);
    for (size_t i = 0; i < count; ++i) {
        if (blinking && m_selectedDay == static_cast<int>(i))
            continue;
        double angle = dayAngle(static_cast<int>(i));
        context.setStrokeColor(colorForPPCP(days[i]->m_dPPCP() / 100, scheme));
        context.strokeLine(pointForTrapezoidWithAngle(angle, values.ppcpInner, centre),
            pointForTrapezoidWithAngle(angle, values.ppcpOuter, centre));
    }
}
