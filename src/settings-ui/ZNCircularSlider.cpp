/*
 * Converts between times of day and whole-degree angles, and lets the user drag two handles around
 * a ring to change them. The times are held only as the two angles; the texts, the handle squares
 * and the lit arc are derived from them. loadTimes() sets both angles from seconds, while a drag
 * goes through movehandle() and then sends a value-changed event, whose listeners can read
 * getTimeForHandle(). Both paths write to the text fields, so initWithFrame() must first have run
 * with updateSize false.
 */
#include "settings-ui/ZNCircularSlider.h"

#include "settings/cfgService.h"

#include "platform/base/Date.h"
#include "platform/base/DateFormatter.h"
#include "platform/base/TimeZone.h"
#include "platform/gfx/Gradient.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Path.h"
#include "platform/gfx/TextLayout.h"
#include "platform/ui/TextField.h"
#include "platform/views/Touch.h"

#include <cmath>
#include <numbers>

namespace {

int g_dialSize = 320;

zx::Font dialFont()
{
    return zx::Font("Futura-CondensedExtraBold", 20);
}

double radians(double degrees)
{
    return degrees * std::numbers::pi / 180;
}

// A polyline along the ring from angle `from` counter-clockwise on the screen
// to angle `to`.
zx::Path ringArc(zx::Point centre, double radius, int from, int to)
{
    // Whole turns are added until the end is not before the start, so an arc may cross angle 0:
    // from 350 to 10 runs to 370 and has 21 points, one per degree. Equal angles give a single
    // point and no line.
    int end = to;
    while (end < from)
        end += 360;
    zx::Path path;
    for (int a = from; a <= end; ++a) {
        // The angle is negated because y grows downwards, while angles here grow
        // counter-clockwise.
        zx::Point p(centre.x + radius * std::cos(-radians(a)), centre.y + radius * std::sin(-radians(a)));
        if (a == from)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    return path;
}

} // namespace

int ZNCircularSlider::sharedDialSize()
{
    return g_dialSize;
}

void ZNCircularSlider::setSharedDialSize(int size)
{
    g_dialSize = size;
}

ZNCircularSlider::ZNCircularSlider(const zx::Rect& frame, bool updateSize)
    : zx::Control(frame)
{
    initWithFrame(frame, updateSize);
}

double ZNCircularSlider::handleSize()
{
    return cfgService::scaleX(cfgService::isIPad() ? 10 : 20);
}

// Shifts by 90 degrees, as midnight is at the top but angle 0 at the right, then reverses the
// direction. 18:00 is 64800 s: 270 - 90 = 180, giving 180. Midnight gives -90, wrapped to 270, and
// so 90. 06:00 gives 360, not 0. The cut to int moves a time between steps to the later one: 06:02
// gives 359.5, kept as 359, which reads back as 06:04.
int ZNCircularSlider::angleForSeconds(double seconds)
{
    double w = seconds / 60 / 1440 * 360 - 90;
    if (w < 0)
        w += 360;
    return int(360 - w);
}

// Undoes angleForSeconds() at 240 seconds per degree. Angles 0 and 360 both give 21600 (06:00).
// Angle 90 gives 86400, so midnight comes back as the end of the day and not as 0.
double ZNCircularSlider::secondsForAngle(int angle)
{
    double w = angle - 90;
    if (w < 0)
        w += 360;
    return (360 - w) * 4 * 60;
}

// With updateSize false this sets up the view and creates the text fields; with true it only
// recomputes the radius and moves the existing fields, so it can run on every layout pass without
// adding subviews.
void ZNCircularSlider::initWithFrame(const zx::Rect& frame, bool updateSize)
{
    double width = frame.size.width;
    double height = frame.size.height;
    if (!updateSize) {
        setOpaque(false);
        setBackgroundColor(zx::Color(0, 0, 0, 0));
        m_activeHandle = -1;
    }
    m_radius = int(width / 2 - 60);
    zx::Size box = zx::TextLayout::measure("88:88 AM", dialFont());
    // The two boxes leave a gap of one text height around the centre. In a view 320 high with text
    // 24 high, the upper box spans 124 to 148 and the lower one starts at 172.
    zx::Rect below((width - box.width) / 2, (height + box.height) / 2, box.width, box.height);
    zx::Rect above((width - box.width) / 2, (height - box.height) / 2 - box.height, box.width, box.height);
    if (!updateSize) {
        m_textField = std::make_shared<zx::TextField>(below);
        m_textField2 = std::make_shared<zx::TextField>(above);
        for (auto& field : { m_textField, m_textField2 }) {
            field->setBackgroundColor(zx::Color(0, 0, 0, 0));
            field->setTextColor(zx::Color(1, 1, 1, 0.8));
            field->setTextAlignment(zx::TextAlignment::Center);
            field->setFont(dialFont());
            field->setEnabled(false);
            addSubview(field);
        }
        return;
    }
    m_textField->setFrame(below);
    m_textField2->setFrame(above);
}

void ZNCircularSlider::layoutSubviews()
{
    zx::Control::layoutSubviews();
    initWithFrame(frame(), true);
}

// Replaces both times without sending a value-changed event, unlike a drag. The angles must be set
// before showTimes(), which reads them.
void ZNCircularSlider::loadTimes(double handle1Seconds, double handle2Seconds)
{
    m_angle = angleForSeconds(handle1Seconds);
    m_angle2 = angleForSeconds(handle2Seconds);
    showTimes();
    setNeedsDisplay();
}

void ZNCircularSlider::showTimes()
{
    m_textField->setText(getTimeStringForHandle(1));
    m_textField2->setText(getTimeStringForHandle(2));
}

int ZNCircularSlider::handleAngle(int handle) const
{
    if (handle == 1)
        return m_angle;
    if (handle == 2)
        return m_angle2;
    return 0;
}

float ZNCircularSlider::getTimeForHandle(int handle) const
{
    if (handle != 1 && handle != 2)
        return 21600;
    return float(secondsForAngle(handleAngle(handle)));
}

std::string ZNCircularSlider::getTimeStringForHandle(int handle) const
{
    zx::DateFormatter formatter;
    // The handle's seconds count from midnight, so they are formatted in GMT; the local zone would
    // shift the time shown.
    formatter.setTimeZone(zx::TimeZone::gmt());
    formatter.setTimeStyle(zx::DateFormatter::Style::Short);
    formatter.setDateStyle(zx::DateFormatter::Style::None);
    return formatter.stringFromDate(zx::Date(getTimeForHandle(handle)));
}

// Gives the top left corner of a square of handleSize() centred on the ring, not the point on the
// ring itself; getHandleRect() relies on this.
zx::Point ZNCircularSlider::pointFromAngle(int angle) const
{
    double hs = handleSize();
    zx::Size size = bounds().size;
    return zx::Point(std::round(size.width / 2 - hs / 2 + m_radius * std::cos(-radians(angle))),
        std::round(size.height / 2 - hs / 2 + m_radius * std::sin(-radians(angle))));
}

zx::Rect ZNCircularSlider::getHandleRect(int handle) const
{
    double hs = handleSize();
    zx::Point corner = pointFromAngle(handleAngle(handle));
    // Twice the handle size, still centred on the ring. In a 320 point view with radius 100 and
    // handle size 20, angle 0 has its corner at (250, 150), so the square starts at (240, 140), is
    // 40 wide and has its centre at (260, 160).
    return zx::Rect(corner.x - hs / 2, corner.y - hs / 2, hs * 2, hs * 2);
}

void ZNCircularSlider::movehandle(zx::Point point, int handle)
{
    if (handle == 1 || handle == 2) {
        zx::Size size = bounds().size;
        // Only the direction from the centre counts, so the finger may leave the ring while
        // dragging. atan2 runs clockwise here because y grows downwards; a finger straight below
        // the centre gives 90, stored as 270, which is 12:00.
        double degrees = std::atan2(point.y - size.height / 2, point.x - size.width / 2) * 180 / std::numbers::pi;
        if (degrees < 0)
            degrees += 360;
        int angle = 360 - int(std::floor(degrees));
        (handle == 1 ? m_angle : m_angle2) = angle;
        (handle == 1 ? m_textField : m_textField2)->setText(getTimeStringForHandle(handle));
    }
    setNeedsDisplay();
}

bool ZNCircularSlider::beginTrackingWithTouch(const zx::Touch& touch, const zx::Event*)
{
    // Handle 1 is tested first and wins where the two squares overlap.
    zx::Point p = touch.locationInView(this);
    if (getHandleRect(1).contains(p)) {
        m_activeHandle = 1;
        return true;
    }
    if (getHandleRect(2).contains(p)) {
        m_activeHandle = 2;
        return true;
    }
    return false;
}

bool ZNCircularSlider::continueTrackingWithTouch(const zx::Touch& touch, const zx::Event*)
{
    zx::Point p = touch.locationInView(this);
    // Both squares are taken before either handle moves, so moving the first cannot affect the
    // test for the second. A handle that is not the active one follows only while the finger lands
    // inside its square.
    zx::Rect first = getHandleRect(1);
    zx::Rect second = getHandleRect(2);
    bool moved = false;
    // A handle the finger passes over is picked up and travels along.
    if (first.contains(p) || m_activeHandle == 1) {
        movehandle(p, 1);
        moved = true;
    }
    if (second.contains(p) || m_activeHandle == 2) {
        movehandle(p, 2);
        moved = true;
    }
    // Sent after the moves, so that listeners read the new angles.
    sendActionsForControlEvents(zx::ControlEventValueChanged);
    return moved;
}

void ZNCircularSlider::endTrackingWithTouch(const zx::Touch*, const zx::Event*)
{
    // 0 matches neither handle, so no handle stays active after the touch.
    m_activeHandle = 0;
}

void ZNCircularSlider::drawRect(const zx::Rect& rect)
{
    auto* ctx = currentContext();
    if (!ctx)
        return;
    zx::Size size = bounds().size;
    zx::Point centre(size.width / 2, size.height / 2);
    double hs = handleSize();

    ctx->save();
    ctx->setStrokeColor(zx::Color(0, 0, 0));
    ctx->setLineWidth(20);
    ctx->setLineCap(zx::LineCap::Butt);
    zx::Path ring;
    ring.addEllipse(zx::Rect(centre.x - m_radius, centre.y - m_radius, m_radius * 2.0, m_radius * 2.0));
    ctx->strokePath(ring);
    ctx->restore();

    // The lit arc: a gradient seen through a mask of the arc with a soft edge.
    double side = sharedDialSize();
    // Whole-number division: the blur grows by one for every 20 degrees of handle 2, so an angle
    // of 150 gives 7.
    int blur = m_angle2 / 20;
    // The arc is drawn with the view's own centre and radius into an image of the shared dial
    // size, which is then laid over the bounds. The two sizes have to agree for the arc to lie on
    // the ring.
    auto mask = zx::Image::render(zx::Size(side, side), 1, [&](zx::GraphicsContext& m) {
        m.setStrokeColor(zx::Color(1, 0, 0));
        m.setLineWidth(hs);
        m.setShadow(zx::Point(0, 0), blur, zx::Color(0, 0, 0));
        // Counter-clockwise from the end of the night back to its beginning. For 20:00 to 06:00
        // the angles are 150 and 360, so the arc runs from 360 to 510: 150 degrees, or ten hours.
        m.strokePath(ringArc(centre, m_radius, m_angle, m_angle2));
    });
    ctx->save();
    if (mask)
        ctx->clipToMask(bounds(), *mask);
    zx::Gradient gradient({ zx::Color(0, 0, 1), zx::Color(1, 1, 1) });
    ctx->drawLinearGradient(gradient, zx::Point(rect.origin.x + rect.size.width / 2, rect.origin.y),
        zx::Point(rect.origin.x + rect.size.width / 2, rect.maxY()));
    ctx->restore();

    ctx->save();
    ctx->setStrokeColor(zx::Color(1, 1, 1, 0.05));
    ctx->setLineWidth(1);
    ctx->setLineCap(zx::LineCap::Round);
    // Ten points either side of the radius are the edges of the black ring, which is 20 wide.
    ctx->strokePath(ringArc(centre, m_radius + 10, 0, m_angle2));
    ctx->strokePath(ringArc(centre, m_radius - 10, 0, m_angle2));
    ctx->restore();

    // Drawn last so that the handles cover the ring and the arc.
    for (int handle : { 1, 2 }) {
        ctx->save();
        ctx->setShadow(zx::Point(0, 0), 3, zx::Color(0, 0, 0));
        ctx->setFillColor(zx::Color(1, 1, 1));
        ctx->fillEllipse(getHandleRect(handle));
        ctx->restore();
    }
}
